#include "nbl_objlist.h"

NBL_OBJ_LIST::NBL_OBJ_LIST(int initial_size)
    : m_items(nullptr), m_current(-1), m_capacity(0), m_count(0), m_growth_size(64),
      m_owns_items(true)
{
    if (initial_size > 0) {
        m_items = new NBL_COLLECTABLE_OBJECT *[initial_size];
        for (int i = 0; i < initial_size; ++i)
            m_items[i] = nullptr;
        m_capacity = initial_size;
    }
}

NBL_OBJ_LIST::NBL_OBJ_LIST(const NBL_OBJ_LIST &other)
    : NBL_OBJECT(other), m_items(other.m_items), m_current(other.m_current),
      m_capacity(other.m_capacity), m_count(other.m_count),
      m_growth_size(other.m_growth_size), m_owns_items(false)
{
}

NBL_OBJ_LIST &NBL_OBJ_LIST::operator=(const NBL_OBJ_LIST &other)
{
    if (this != &other) {
        release();
        m_items = other.m_items;
        m_current = other.m_current;
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        m_growth_size = other.m_growth_size;
        m_owns_items = false;
    }
    return *this;
}

NBL_OBJ_LIST::~NBL_OBJ_LIST()
{
    release();
}

void NBL_OBJ_LIST::release()
{
    if (m_owns_items && m_items) {
        for (int i = 0; i < m_capacity; ++i)
            delete m_items[i];
        delete[] m_items;
    }
    m_items = nullptr;
    m_capacity = m_count = 0;
    m_current = -1;
    m_owns_items = true;
}

void NBL_OBJ_LIST::add(NBL_COLLECTABLE_OBJECT *object)
{
    if (m_count >= m_capacity) {
        // Linear growth: the list grows by the growth size each time it fills.
        int grow = m_growth_size > 0 ? m_growth_size : 1;
        int capacity = m_capacity + grow;
        NBL_COLLECTABLE_OBJECT **items = new NBL_COLLECTABLE_OBJECT *[capacity];
        for (int i = 0; i < m_capacity; ++i) {
            items[i] = m_items[i];
            m_items[i] = nullptr;
        }
        for (int i = m_capacity; i < capacity; ++i)
            items[i] = nullptr;
        if (m_owns_items)
            delete[] m_items;
        m_items = items;
        m_capacity = capacity;
        m_owns_items = true;
    }
    m_items[m_count++] = object;
}

void NBL_OBJ_LIST::set_at(NBL_COLLECTABLE_OBJECT *object, int index)
{
    if (index >= 0 && index < m_count)
        m_items[index] = object;
}

NBL_COLLECTABLE_OBJECT *NBL_OBJ_LIST::operator[](int index) const
{
    return m_items[index];
}

void NBL_OBJ_LIST::reset_list_iterator()
{
    m_current = -1;
}

bool NBL_OBJ_LIST::move_to_next_item()
{
    ++m_current;
    return m_current < m_count;
}

NBL_COLLECTABLE_OBJECT *NBL_OBJ_LIST::get_cur_item()
{
    return m_items[m_current];
}
