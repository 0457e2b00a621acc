// Paramodule information: what is known about a paramodule (its port and
// parameter objects, its VHDL library, whether it has a simulation model),
// looked up by name in a process-wide registry of descriptions.
//
// A description is registered under the paramodule's name; names compare
// without regard to the case of the ASCII letters. A PM_INFO made for a name
// that has no description reports an error (has_errors) and describes a
// paramodule without simulation model, objects or library.
#ifndef PM_INFO_H
#define PM_INFO_H

#include <string>
#include <vector>

// One port or parameter object of a paramodule.
class PM_OBJ_INFO {
public:
    PM_OBJ_INFO() = default;
    PM_OBJ_INFO(const std::string &name, bool port, int kind) : m_name(name), m_port(port), m_kind(kind) {}

    bool is_port() const { return m_port; }
    const std::string &get_name() const { return m_name; }
    int get_kind() const { return m_kind; }
    bool is_simulation_only() const { return m_simulation_only; }
    bool is_hint() const { return m_hint; }
    bool has_simulation_model() const { return m_simulation_model; }
    const std::string &get_first_text() const { return m_first_text; }
    const std::string &get_second_text() const { return m_second_text; }
    int get_in_use() const { return m_in_use; }

    PM_OBJ_INFO &set_simulation_only(bool value = true) { m_simulation_only = value; return *this; }
    PM_OBJ_INFO &set_hint(bool value = true) { m_hint = value; return *this; }
    PM_OBJ_INFO &set_simulation_model(bool value = true) { m_simulation_model = value; return *this; }
    PM_OBJ_INFO &set_texts(const std::string &first, const std::string &second = std::string())
    {
        m_first_text = first;
        m_second_text = second;
        return *this;
    }
    void set_in_use(int value) { m_in_use = value; }

private:
    std::string m_name;
    bool m_port = false;
    int m_kind = 0;
    bool m_simulation_only = false;
    bool m_hint = false;
    bool m_simulation_model = false;
    std::string m_first_text;
    std::string m_second_text;
    int m_in_use = 0;
};

// The description of one paramodule, as registered.
struct PM_DESCRIPTION {
    bool has_simulation_model = false;
    std::string vhdl_library;
    std::vector<PM_OBJ_INFO> objects;  // walked in this order
    std::vector<std::string> errors;   // problems of the description
};

class PM_INFO {
public:
    PM_INFO();
    virtual ~PM_INFO();
    PM_INFO(const PM_INFO &) = delete;
    PM_INFO &operator=(const PM_INFO &) = delete;

    // Loads the description of a paramodule; the variant is kept for the
    // caller and does not change the look-up.
    void set_function_name(const std::string &name, const std::string &variant);
    const std::string &get_function_name() const { return m_name; }
    const std::string &get_variant() const { return m_variant; }

    bool has_errors() const { return !m_errors.empty(); }
    void reset_error_message_list() { m_error_cursor = 0; }
    // The waiting messages one by one; an empty text after the last.
    std::string get_next_error_message();

    bool has_simulation_model() const { return m_description.has_simulation_model; }
    const std::string &get_vhdl_library() const { return m_description.vhdl_library; }

    // Walk over the port and parameter objects.
    void reset_pm_obj_map() { m_obj_cursor = 0; }
    PM_OBJ_INFO *get_next_pm_obj();
    // The object of a name (without regard to case), or null.
    PM_OBJ_INFO *get_pm_obj(const std::string &name);

    // The process-wide registry of descriptions.
    static void register_paramodule(const std::string &name, const PM_DESCRIPTION &description);
    static void unregister_paramodule(const std::string &name);
    static void clear_registry();

private:
    std::string m_name;
    std::string m_variant;
    PM_DESCRIPTION m_description;
    std::vector<std::string> m_errors;
    size_t m_error_cursor = 0;
    size_t m_obj_cursor = 0;
};

#endif
