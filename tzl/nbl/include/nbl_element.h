// Base class of every object of a generator's netlist.
#ifndef NBL_ELEMENT_H
#define NBL_ELEMENT_H

#include <string>

class NBL_GENERATOR;

class NBL_ELEMENT {
public:
    NBL_ELEMENT(const NBL_ELEMENT &other);
    NBL_ELEMENT &operator=(const NBL_ELEMENT &other);

    virtual bool is_port() const { return false; }
    virtual bool is_parameter() const { return false; }
    virtual bool is_generator() const { return false; }
    virtual bool is_parameter_array() const { return false; }
    virtual std::string generate_key() { return m_name; }
    virtual std::string get_hierarchical_name() const;
    virtual ~NBL_ELEMENT();

    const std::string &get_name() const { return m_name; }
    NBL_GENERATOR *get_parent() const { return m_parent; }
    bool is_child_of(const NBL_GENERATOR *generator) const { return m_parent == generator; }
    const std::string &get_key() const { return m_key; }

    void change_name(const std::string &name);
    void re_register();
    std::string get_parent_key();
    std::string get_parent_instance_name();

    static std::string convert_int_to_string(int value);

    // Process-wide output language: 0 MHDL, 1 Verilog, 2 VHDL, 3 Tcl.
    static int m_language;
    int get_gen_language() const { return m_language; }
    bool is_mhdl() const { return m_language == 0; }
    bool is_verilog() const { return m_language == 1; }
    bool is_vhdl() const { return m_language == 2; }
    bool is_tcl() const { return m_language == 3; }

protected:
    NBL_ELEMENT(NBL_GENERATOR *parent, const std::string &name);
    void set_name(const std::string &name);
    static void set_gen_language(int language) { m_language = language; }

    // Only the generator's registry sets the key of a pending element.
    friend class NBL_GENERATOR;

    NBL_GENERATOR *m_parent;
    std::string m_name;
    std::string m_key;
    // Copies are never registered; their destruction must leave the registry
    // entry of the element they were copied from alone.
    bool m_registered;
};

#endif
