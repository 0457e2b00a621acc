/*
 * Keeps netlist elements filed in their generator's registry under a text key. A registered
 * element that changes its name, key or generator gives the registry its old key as well, since
 * the entry is found by it. The own_key helpers let a derived type hold its key text only until
 * the registry has an equal one.
 */
#include "nbl_element.h"

#include <utility>

#include "nbl_generator.h"
#include "tzl_util.h"

// 1 writes Verilog and 2 VHDL; the gate writer takes other values as a third syntax.
int NBL_ELEMENT::m_language = 1;
uint64_t NBL_ELEMENT::m_netlist_changes = 0;

NBL_ELEMENT::NBL_ELEMENT(NBL_GENERATOR *parent, std::string name)
    : m_parent(parent), m_name(std::move(name)), m_key(), m_registered(parent != nullptr)
{
    // The key is still empty here: the derived part that would supply it is not built yet.
    if (m_parent)
        m_parent->insert(this, m_key);
}

// A copy carries the key but is not registered, so its destructor leaves the original's entry
// alone.
NBL_ELEMENT::NBL_ELEMENT(const NBL_ELEMENT &other)
    : m_parent(other.m_parent), m_name(other.m_name), m_key(other.get_key()), m_registered(false)
{
}

// The element takes the other's name, key and generator; a registered element
// stays registered, under its new key and with its new generator, which is
// the one its destructor leaves.
NBL_ELEMENT &NBL_ELEMENT::operator=(const NBL_ELEMENT &other)
{
    if (this == &other)
        return *this;
    // Read before m_parent is overwritten, or the old generator could no longer be told.
    NBL_GENERATOR *registered_with = m_registered ? m_parent : nullptr;
    const std::string old_key = registered_with ? get_key() : std::string();
    m_parent = other.m_parent;
    m_name = other.m_name;
    set_key(other.get_key());
    if (!registered_with)
        return *this;
    if (registered_with == m_parent) {
        registered_with->element_renamed(this, old_key);
        return *this;
    }
    registered_with->remove(this, old_key, false);
    m_registered = m_parent != nullptr;
    if (m_parent)
        m_parent->insert(this, m_key);
    return *this;
}

NBL_ELEMENT::~NBL_ELEMENT()
{
    if (m_parent && m_registered)
        m_parent->remove(this, get_key(), true);
}

std::string NBL_ELEMENT::get_hierarchical_name() const
{
    if (!m_parent)
        return m_name;
    // Generator "top|sub" and name "a" give "top|sub|a".
    return m_parent->get_hierarchical_name() + "|" + m_name;
}

void NBL_ELEMENT::set_name(const std::string &name)
{
    const std::string old_key = m_parent && m_registered ? get_key() : std::string();
    m_name = name;
    set_key(generate_key());
    if (m_parent && m_registered)
        m_parent->element_renamed(this, old_key);
}

void NBL_ELEMENT::change_name(const std::string &name)
{
    // Unlike set_name, this takes the element out and inserts it anew.
    if (m_parent && m_registered) {
        m_parent->remove(this, get_key(), false);
        m_name = name;
        set_key(generate_key());
        m_parent->insert(this, m_key);
    } else {
        m_name = name;
        set_key(generate_key());
    }
}

void NBL_ELEMENT::re_register()
{
    if (!m_parent || !m_registered)
        return;
    m_parent->remove(this, get_key(), false);
    set_key(generate_key());
    m_parent->insert(this, m_key);
}

std::string NBL_ELEMENT::own_key_until_filed(std::string &own_key) { return own_key_in_place(own_key); }

// An empty own_key means the text was already given up, so get_key answers.
const std::string &NBL_ELEMENT::own_key_in_place(std::string &own_key)
{
    if (own_key.empty())
        return get_key();
    if (m_filed_key && *m_filed_key == own_key) {
        // Swapping with a temporary releases the buffer, which clear() need not do.
        std::string().swap(own_key);
        return get_key();
    }
    return own_key;
}

// An unfiled key is moved out, leaving own_key empty: the result must be filed or the text is
// lost.
std::string NBL_ELEMENT::own_key_for_filing(std::string &own_key)
{
    if (own_key.empty() || (m_filed_key && *m_filed_key == own_key))
        return own_key_until_filed(own_key);
    std::string key;
    key.swap(own_key);
    return key;
}

std::string NBL_ELEMENT::get_parent_key()
{
    return m_parent ? m_parent->generate_key() : std::string();
}

std::string NBL_ELEMENT::get_parent_instance_name()
{
    if (!m_parent)
        return "NULLSTR";
    // A slice of an array answers with the array's instance name, not its own.
    if (m_parent->get_slice_index() >= 0 && m_parent->get_array_parent())
        return m_parent->get_array_parent()->get_instance_name();
    return m_parent->get_instance_name();
}

std::string NBL_ELEMENT::convert_int_to_string(int value)
{
    return tzl_int_to_string(value);
}
