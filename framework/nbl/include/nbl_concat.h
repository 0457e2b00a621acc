// Concatenations: a port whose bits come, in order, from other ports.
#ifndef NBL_CONCAT_H
#define NBL_CONCAT_H

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "nbl_port.h"

// One element of a concatenation: the bits high..low of the concatenation
// come from port.
class NBL_SUBCONCAT {
public:
    NBL_SUBCONCAT(NBL_PORT *port, int high, int low) : m_port(port), m_high(high), m_low(low) {}

    NBL_PORT *get_port() const { return m_port; }
    int get_high() const { return m_high; }
    int get_low() const { return m_low; }
    void set_port(NBL_PORT *port) { m_port = port; }
    void set_high(int high) { m_high = high; }
    void set_low(int low) { m_low = low; }

private:
    NBL_PORT *m_port;
    int m_high;
    int m_low;
};

// The elements of a concatenation, most significant first. A wire filled
// bit by bit from bit 0 upwards grows at its front, so the sequence keeps
// spare room before its first element as well as after its last: adding at
// either end moves none of the others.
class NBL_SUBCONCAT_LIST {
public:
    using iterator = NBL_SUBCONCAT **;
    using const_iterator = NBL_SUBCONCAT *const *;

    iterator begin() { return m_slots.data() + m_first; }
    iterator end() { return m_slots.data() + m_slots.size(); }
    const_iterator begin() const { return m_slots.data() + m_first; }
    const_iterator end() const { return m_slots.data() + m_slots.size(); }
    size_t size() const { return m_slots.size() - m_first; }
    bool empty() const { return size() == 0; }
    NBL_SUBCONCAT *front() const { return m_slots[m_first]; }
    NBL_SUBCONCAT *back() const { return m_slots.back(); }
    NBL_SUBCONCAT *&operator[](size_t n) { return m_slots[m_first + n]; }
    NBL_SUBCONCAT *operator[](size_t n) const { return m_slots[m_first + n]; }

    void push_back(NBL_SUBCONCAT *element) { m_slots.push_back(element); }
    void insert(iterator at, NBL_SUBCONCAT *element);
    void erase(iterator at);
    void clear()
    {
        m_slots.clear();
        m_first = 0;
    }
    // Takes the elements of a rebuilt sequence in place of its own.
    void assign(std::vector<NBL_SUBCONCAT *> &&elements)
    {
        m_slots = std::move(elements);
        m_first = 0;
    }

private:
    std::vector<NBL_SUBCONCAT *> m_slots;  // the elements are m_slots[m_first..]
    size_t m_first = 0;
};

class NBL_PORT_CONCAT : public NBL_PORT {
public:
    NBL_PORT_CONCAT(NBL_GENERATOR *generator, NBL_PORT &a, NBL_PORT &b);
    NBL_PORT_CONCAT(NBL_GENERATOR *generator, int width);
    NBL_PORT_CONCAT(const NBL_PORT_CONCAT &other);
    ~NBL_PORT_CONCAT() override;
    // Assigning to a concatenation is a connection, refused on the left-hand side.
    NBL_PORT_ASSIGNMENTS(NBL_PORT_CONCAT)

    std::string get_hierarchical_name() const override;
    bool is_concat_port() const override { return true; }
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;
    using NBL_PORT::operator,;
    NBL_PORT_CONCAT &operator,(NBL_PORT_CONCAT &concat) override;
    NBL_PORT_CONCAT &operator,(NBL_PORT &other) override;

    // --- the element sequence, most significant first ----------------------
    void add_port_higher_end(NBL_PORT *port);
    void add_port_lower_end(NBL_PORT *port);
    void add_at_index(NBL_PORT *port, int high, int low, NBL_PORT *target);
    void adjust_range_elements();
    void replace_concat_element(int n, NBL_SUBCONCAT *element);
    NBL_SUBCONCAT *get_concat_element(int n) const;
    int get_num_concat_elements() const { return static_cast<int>(m_elements.size()); }
    bool element_is_range_port(int n) const;
    bool has_bits_assigned(int low, int high) override;
    int get_elements_width();
    bool need_index() const { return m_need_index; }
    void set_need_index() { m_need_index = true; }

protected:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

private:
    void compress_runs();
    void report_error(const std::string &text, const char *cause, NBL_PORT *other) const;

    NBL_SUBCONCAT_LIST m_elements;
    bool m_whole;
    bool m_need_index;
};

#endif
