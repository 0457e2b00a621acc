// Bit ranges: a selection of bits high..low of another port.
#ifndef NBL_RANGE_H
#define NBL_RANGE_H

#include <ostream>
#include <string>

#include "nbl_port.h"

class NBL_PORT_OUTPUT_RANGE : public NBL_PORT {
public:
    NBL_PORT_OUTPUT_RANGE(NBL_GENERATOR *generator, NBL_PORT *parent, int high, int low);
    // The same, with the key (range_key of parent, generator, high and low)
    // worked out already by the look-up that missed it.
    NBL_PORT_OUTPUT_RANGE(NBL_GENERATOR *generator, NBL_PORT *parent, int high, int low, std::string key);
    NBL_PORT_OUTPUT_RANGE(const NBL_PORT_OUTPUT_RANGE &other);
    ~NBL_PORT_OUTPUT_RANGE() override;

    std::string generate_key() override;
    const std::string &key_in_place(std::string &) override { return own_key_in_place(m_range_key); }
    std::string key_for_filing() override { return own_key_for_filing(m_range_key); }
    static std::string generate_key_base(const std::string &base, int high, int low);
    // The key under which the selection of bits high..low of parent by a
    // range of generator is filed, before such a range exists.
    static std::string range_key(NBL_PORT *parent, NBL_GENERATOR *generator, int high, int low);
    // The range of those bits filed with generator, or a new one.
    static NBL_PORT_OUTPUT_RANGE *find_or_create(NBL_GENERATOR *generator, NBL_PORT *parent, int high,
                                                 int low);
    std::string get_hierarchical_name() const override;
    bool is_range_port() const override { return true; }
    bool check_range_driver_validity(NBL_GENERATOR *level) override;
    void set_range_port_used() override;
    bool is_std_logic_port() override { return get_bus_width() == 1; }

    NBL_PORT *get_range_driver() const { return m_range_parent; }
    void replace_range_driver(NBL_PORT *parent) { m_range_parent = parent; }
    int get_high_index() const { return m_high; }
    int get_low_index() const { return m_low; }

    // Assigning to a range drives the selected bits of its parent.
    NBL_PORT &operator=(const NBL_PORT_OUTPUT_RANGE &source);
    NBL_PORT &operator=(NBL_PORT &source);
    NBL_PORT &operator=(int value);
    NBL_PORT &operator=(const MLIB_UINTEGER &value);

    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;
    // Text of a range of this range: high and low are relative to this range
    // (a negative high stands for this range's own bits).
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *driven,
                               int high, int low);

protected:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

private:
    // The port that is not a range under the chain of ranges above this one,
    // and the offset of this range's parent's bits in it; null when the chain
    // has no end.
    NBL_PORT *base_port(int &offset) const;
    void dump_selection(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *driven, int high, int low,
                        bool walked);
    template <typename VALUE>
    NBL_PORT &assign_constant(const VALUE &value, const std::string &text, bool legal);

    NBL_PORT *m_range_parent;
    int m_high;
    int m_low;
    // The key, fixed when the range is made: it must not change when rtl_body
    // ends, nor read the parent when the generator files its elements late
    // (by then a member port may be gone).
    std::string m_range_key;
};

// The generator whose rtl_body makes connections on the elements of generator
// now: the generator itself inside its rtl_body, else the nearest ancestor
// inside its rtl_body.
NBL_GENERATOR *nbl_connection_level(NBL_GENERATOR *generator);

// Netlist objects made without a generator have nobody to delete them; they
// are kept here until the process ends.
void nbl_keep_orphan(NBL_ELEMENT *element);

#endif
