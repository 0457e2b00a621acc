#include "nbl_element.h"

#include "nbl_generator.h"
#include "tzl_util.h"

int NBL_ELEMENT::m_language = 1;

NBL_ELEMENT::NBL_ELEMENT(NBL_GENERATOR *parent, const std::string &name)
    : m_parent(parent), m_name(name), m_key(), m_registered(parent != nullptr)
{
    if (m_parent)
        m_parent->insert(this, m_key);
}

NBL_ELEMENT::NBL_ELEMENT(const NBL_ELEMENT &other)
    : m_parent(other.m_parent), m_name(other.m_name), m_key(other.get_key()), m_registered(false)
{
}

NBL_ELEMENT &NBL_ELEMENT::operator=(const NBL_ELEMENT &other)
{
    NBL_GENERATOR *registered_with = m_registered ? m_parent : nullptr;
    m_parent = other.m_parent;
    m_name = other.m_name;
    set_key(other.get_key());
    if (registered_with)
        registered_with->element_renamed(this);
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
    return m_parent->get_hierarchical_name() + "|" + m_name;
}

void NBL_ELEMENT::set_name(const std::string &name)
{
    m_name = name;
    set_key(generate_key());
    if (m_parent && m_registered)
        m_parent->element_renamed(this);
}

void NBL_ELEMENT::change_name(const std::string &name)
{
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

std::string NBL_ELEMENT::own_key_until_filed(std::string &own_key)
{
    if (own_key.empty())
        return get_key();
    if (m_filed_key && *m_filed_key == own_key) {
        std::string().swap(own_key);
        return get_key();
    }
    return own_key;
}

std::string NBL_ELEMENT::get_parent_key()
{
    return m_parent ? m_parent->generate_key() : std::string();
}

std::string NBL_ELEMENT::get_parent_instance_name()
{
    if (!m_parent)
        return "NULLSTR";
    if (m_parent->get_slice_index() >= 0 && m_parent->get_array_parent())
        return m_parent->get_array_parent()->get_instance_name();
    return m_parent->get_instance_name();
}

std::string NBL_ELEMENT::convert_int_to_string(int value)
{
    return tzl_int_to_string(value);
}
