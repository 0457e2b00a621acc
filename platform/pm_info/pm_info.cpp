/*
 * Keeps paramodule descriptions in one mutex-guarded map and hands them out through PM_INFO.
 * set_function_name copies the entry under the lock, so the walks and look-ups that follow need no
 * lock and do not see later registrations. Each new name also discards the old errors and restarts
 * both cursors.
 */
#include "pm_info.h"

#include <map>
#include <mutex>

namespace {

struct LESS_NOCASE {
    static char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    bool operator()(const std::string &a, const std::string &b) const
    {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            char x = fold(a[i]);
            char y = fold(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        return a.size() < b.size();
    }
};

typedef std::map<std::string, PM_DESCRIPTION, LESS_NOCASE> REGISTRY;

// A local static is created on first use, so registrations made while other static objects are
// being constructed find the lock ready. The map below works the same way.
std::mutex &registry_lock()
{
    static std::mutex lock;
    return lock;
}

REGISTRY &registry()
{
    static REGISTRY descriptions;
    return descriptions;
}

bool equal_nocase(const std::string &a, const std::string &b)
{
    LESS_NOCASE less;
    return !less(a, b) && !less(b, a);
}

}  // namespace

PM_INFO::PM_INFO() = default;

PM_INFO::~PM_INFO() = default;

void PM_INFO::set_function_name(const std::string &name, const std::string &variant)
{
    m_name = name;
    m_variant = variant;
    m_description = PM_DESCRIPTION();
    m_errors.clear();
    m_error_cursor = 0;
    m_obj_cursor = 0;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(registry_lock());
        auto it = registry().find(name);
        if (it != registry().end()) {
            m_description = it->second;
            found = true;
        }
    }
    if (!found)
        m_errors.push_back("No description of paramodule " + name + " is known.");
    else
        m_errors = m_description.errors;
}

std::string PM_INFO::get_next_error_message()
{
    if (m_error_cursor >= m_errors.size())
        return std::string();
    return m_errors[m_error_cursor++];
}

PM_OBJ_INFO *PM_INFO::get_next_pm_obj()
{
    if (m_obj_cursor >= m_description.objects.size())
        return nullptr;
    // The pointer leads into this object's own copy, so changes made through it do not reach the
    // registry. It dies with the next set_function_name.
    return &m_description.objects[m_obj_cursor++];
}

PM_OBJ_INFO *PM_INFO::get_pm_obj(const std::string &name)
{
    for (PM_OBJ_INFO &object : m_description.objects)
        if (equal_nocase(object.get_name(), name))
            return &object;
    return nullptr;
}

void PM_INFO::register_paramodule(const std::string &name, const PM_DESCRIPTION &description)
{
    std::lock_guard<std::mutex> guard(registry_lock());
    // Registering a name again, in whatever case, replaces the earlier description.
    registry()[name] = description;
}

void PM_INFO::unregister_paramodule(const std::string &name)
{
    std::lock_guard<std::mutex> guard(registry_lock());
    registry().erase(name);
}

void PM_INFO::clear_registry()
{
    std::lock_guard<std::mutex> guard(registry_lock());
    registry().clear();
}
