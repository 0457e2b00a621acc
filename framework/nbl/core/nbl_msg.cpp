#include "nbl_msg.h"

#include <cstring>

namespace {

char *copy_c_string(const char *s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s);
    char *copy = new char[n + 1];
    std::memcpy(copy, s, n + 1);
    return copy;
}

}  // namespace

// ---------------------------------------------------------------- NBL_MSG

NBL_MSG::NBL_MSG() : m_help_id(nullptr), m_text(nullptr), m_type(0) {}

NBL_MSG::NBL_MSG(const NBL_MSG &other)
    : NBL_COLLECTABLE_OBJECT(other), m_help_id(copy_c_string(other.m_help_id)),
      m_text(copy_c_string(other.m_text)), m_type(other.m_type)
{
}

NBL_MSG &NBL_MSG::operator=(const NBL_MSG &other)
{
    if (this != &other) {
        create_msg(other.m_text, other.m_help_id);
        m_type = other.m_type;
    }
    return *this;
}

NBL_MSG::~NBL_MSG()
{
    delete[] m_help_id;
    delete[] m_text;
}

const char *NBL_MSG::get_msg_type() const
{
    switch (m_type) {
    case 1: return "ERROR";
    case 2: return "WARNING";
    case 3: return "INFO";
    case 4: return "DEBUG";
    default: return "";
    }
}

void NBL_MSG::set_msg_text(const char *text)
{
    char *copy = copy_c_string(text);
    delete[] m_text;
    m_text = copy;
}

void NBL_MSG::set_msg_help_id(const char *help_id)
{
    char *copy = copy_c_string(help_id);
    delete[] m_help_id;
    m_help_id = copy;
}

void NBL_MSG::create_msg(const char *text, const char *help_id)
{
    set_msg_text(text);
    set_msg_help_id(help_id);
}

NBL_ERROR_MSG *NBL_ERROR_MSG::create_error_msg(const char *text)
{
    NBL_ERROR_MSG *msg = new NBL_ERROR_MSG;
    msg->create_msg(text, nullptr);
    return msg;
}

NBL_WARNING_MSG *NBL_WARNING_MSG::create_warning_msg(const char *text)
{
    NBL_WARNING_MSG *msg = new NBL_WARNING_MSG;
    msg->create_msg(text, nullptr);
    return msg;
}

NBL_INFO_MSG *NBL_INFO_MSG::create_info_msg(const char *text)
{
    NBL_INFO_MSG *msg = new NBL_INFO_MSG;
    msg->create_msg(text, nullptr);
    return msg;
}

// ----------------------------------------------------------- NBL_MSG_POST

const char *const NBL_MSG_POST::msg_post_type_strings[4] = {"Error", "Info", "Warning", "Debug"};

NBL_MSG_POST::NBL_MSG_POST(NBL_MSG_REPORT *) : m_kind(0) {}

NBL_MSG_POST::NBL_MSG_POST(const NBL_MSG_POST &other)
    : m_kind(other.m_kind), m_text(other.m_text), m_format(other.m_format),
      m_arguments(other.m_arguments), m_help_id(other.m_help_id)
{
}

NBL_MSG_POST &NBL_MSG_POST::operator=(const NBL_MSG_POST &other)
{
    m_kind = other.m_kind;
    m_text = other.m_text;
    m_format = other.m_format;
    m_arguments = other.m_arguments;
    m_help_id = other.m_help_id;
    return *this;
}

NBL_MSG_POST::~NBL_MSG_POST() {}

void NBL_MSG_POST::set_report(NBL_MSG_REPORT *) {}

bool NBL_MSG_POST::post(NBL_MSG_REPORT *)
{
    return true;
}

const char *NBL_MSG_POST::get_type_string() const
{
    if (m_kind < 0 || m_kind > 3)
        return "";
    return msg_post_type_strings[m_kind];
}

void NBL_MSG_POST::fill_args(const char *literal, ...)
{
    va_list args;
    va_start(args, literal);
    fill_args(literal, args);
    va_end(args);
}

// fill_args (literal, va_list) and the placeholder formatter live in
// nbl_msg_format.cpp.

// -------------------------------------------------------- NBL_MSG_HANDLER

int NBL_MSG_HANDLER::m_error_count = 0;

// Most handlers (one a generator, thousands in a wide design) never hold a
// message: the slots come with the first one, 64 at a time.
NBL_MSG_HANDLER::NBL_MSG_HANDLER() : m_msg_list(0), m_cursor(-1)
{
    m_msg_list.set_growth_size(64);
}

NBL_MSG_HANDLER::~NBL_MSG_HANDLER()
{
    int count = m_msg_list.get_count();
    for (int i = 0; i < count; ++i) {
        delete static_cast<NBL_MSG *>(m_msg_list[i]);
        m_msg_list.set_at(nullptr, i);
    }
}

void NBL_MSG_HANDLER::post_error_msg(const char *text)
{
    m_msg_list.add(NBL_ERROR_MSG::create_error_msg(text));
    ++m_error_count;
}

void NBL_MSG_HANDLER::post_warning_msg(const char *text)
{
    m_msg_list.add(NBL_WARNING_MSG::create_warning_msg(text));
}

void NBL_MSG_HANDLER::post_info_msg(const char *text)
{
    m_msg_list.add(NBL_INFO_MSG::create_info_msg(text));
}

void NBL_MSG_HANDLER::post_msg(NBL_MSG_POST *post)
{
    if (!post)
        return;
    NBL_MSG *msg = nullptr;
    if (post->is_error_msg())
        msg = new NBL_ERROR_MSG;
    else if (post->is_warning_msg())
        msg = new NBL_WARNING_MSG;
    else if (post->is_info_msg())
        msg = new NBL_INFO_MSG;
    if (msg) {
        msg->set_msg_text(post->get_msg_text());
        msg->set_msg_help_id(post->get_msg_help_id());
        m_msg_list.add(msg);
        if (post->is_error_msg())
            ++m_error_count;
    }
    delete post;
}

// The handler keeps its own cursor, moving like the list's, so that reading
// the current message before the first move or after the last one answers
// null instead of reading outside the slots.
void NBL_MSG_HANDLER::reset_msg_list()
{
    m_msg_list.reset_list_iterator();
    m_cursor = -1;
}

bool NBL_MSG_HANDLER::move_to_next_msg()
{
    if (m_cursor < m_msg_list.get_count())
        ++m_cursor;
    return m_cursor < m_msg_list.get_count();
}

NBL_MSG *NBL_MSG_HANDLER::get_cur_msg()
{
    if (m_cursor < 0 || m_cursor >= m_msg_list.get_count())
        return nullptr;
    return static_cast<NBL_MSG *>(m_msg_list[m_cursor]);
}

// ---------------------------------------------------------- NBL_INTERFACE

NBL_MSG_I *NBL_INTERFACE::create_nbl_msg_i(const char *format, unsigned long number, ...)
{
    NBL_MSG_I *msg = new NBL_MSG_I;
    va_list args;
    va_start(args, number);
    msg->fill_args(format, args);
    va_end(args);
    return msg;
}

NBL_MSG_W *NBL_INTERFACE::create_nbl_msg_w(const char *format, unsigned long number, ...)
{
    NBL_MSG_W *msg = new NBL_MSG_W;
    va_list args;
    va_start(args, number);
    msg->fill_args(format, args);
    va_end(args);
    return msg;
}

NBL_MSG_E *NBL_INTERFACE::create_nbl_msg_e(const char *format, unsigned long number, ...)
{
    NBL_MSG_E *msg = new NBL_MSG_E;
    va_list args;
    va_start(args, number);
    msg->fill_args(format, args);
    va_end(args);
    return msg;
}

NBL_MSG_D *NBL_INTERFACE::create_nbl_msg_d(const char *format, ...)
{
    NBL_MSG_D *msg = new NBL_MSG_D;
    va_list args;
    va_start(args, format);
    msg->fill_args(format, args);
    va_end(args);
    return msg;
}

NBL_INTERFACE nbl_msg_interface_export;
NBL_INTERFACE *nbl_msg_interface = &nbl_msg_interface_export;
