// Base class of every object of a generator's netlist.
#ifndef NBL_ELEMENT_H
#define NBL_ELEMENT_H

#include <cstdint>
#include <map>
#include <string>

class NBL_GENERATOR;
class NBL_ELEMENT;

class NBL_ELEMENT {
public:
    NBL_ELEMENT(const NBL_ELEMENT &other);
    NBL_ELEMENT &operator=(const NBL_ELEMENT &other);

    virtual bool is_port() const { return false; }
    virtual bool is_parameter() const { return false; }
    virtual bool is_generator() const { return false; }
    virtual bool is_parameter_array() const { return false; }
    virtual std::string generate_key() { return m_name; }
    // The text generate_key() gives, read where the element holds it (gates
    // and ranges, whose keys embed their operands' keys and run long), or
    // else worked out into scratch.
    virtual const std::string &key_in_place(std::string &scratch)
    {
        scratch = generate_key();
        return scratch;
    }
    virtual std::string get_hierarchical_name() const;
    virtual ~NBL_ELEMENT();

    const std::string &get_name() const { return m_name; }
    NBL_GENERATOR *get_parent() const { return m_parent; }
    bool is_child_of(const NBL_GENERATOR *generator) const { return m_parent == generator; }
    const std::string &get_key() const { return m_filed_key ? *m_filed_key : m_key; }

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

    // Process-wide count of the changes that can alter what a generator
    // array's slices answer about their ports: an element filed, queued or
    // taken out of any registry, a port's used flag turned, a slice tied to
    // its array. An answer worked out from the slices stands while the count
    // does (NBL_PORT::is_used of an array's port).
    static uint64_t m_netlist_changes;
    static void netlist_changed() { ++m_netlist_changes; }

protected:
    // The name is taken over: elements are named with a text made for them.
    NBL_ELEMENT(NBL_GENERATOR *parent, std::string name);
    void set_name(const std::string &name);
    static void set_gen_language(int language) { m_language = language; }

    // Only the generator's registry sets the key of a pending element.
    friend class NBL_GENERATOR;
    // A new key, held by the element itself.
    void set_key(std::string key)
    {
        m_key = std::move(key);
        m_filed_key = nullptr;
    }
    // The registry entry at key now holds this element's key.
    void file_key(const std::string *key)
    {
        std::string().swap(m_key);
        m_filed_key = key;
    }
    // The registry entry at key is going (or passes to another element):
    // the element keeps a copy of the key.
    void unfile_key(const std::string *key)
    {
        if (m_filed_key != key)
            return;
        m_key = *key;
        m_filed_key = nullptr;
    }

    // The key of an element that works out a key of its own (gates, ranges):
    // own_key until the registry holds the same key, from then on the
    // registry's copy, and own_key is let go; an empty own_key reads the
    // element's key.
    std::string own_key_until_filed(std::string &own_key);
    // The same key, without a copy.
    const std::string &own_key_in_place(std::string &own_key);
    // The key as generate_key() gives it, for the registry to file: own_key
    // is handed over rather than copied, since the registry's copy is the
    // one read from then on.
    std::string own_key_for_filing(std::string &own_key);
    // The key the registry files the element under (generate_key()).
    virtual std::string key_for_filing() { return generate_key(); }

    NBL_GENERATOR *m_parent;
    std::string m_name;
    // The key, read through get_key(). Once the element is filed in its
    // generator's registry the key is held only there: m_filed_key points at
    // the registry's copy and m_key stays empty (keys of gates and ranges
    // run to hundreds of characters, and a netlist has many thousands).
    std::string m_key;
    const std::string *m_filed_key = nullptr;
    // Copies are never registered; their destruction must leave the registry
    // entry of the element they were copied from alone.
    bool m_registered;
    // The element's entry in the name index of the generator that indexed it
    // (null when it has none); copies start unindexed.
    NBL_GENERATOR *m_name_index_owner = nullptr;
    // The hash the element is indexed under there (of the name it had then).
    uint64_t m_name_hash = 0;
};

#endif
