// The active-serial block cell of a device family: the pins through which
// the device reaches its configuration flash, offered to user logic. The
// cell has no behaviour of its own (it is written as an instance of the
// library cell named by the family's library, with port-only simulation
// models); what matters is the set of signals by role:
//   dclkin  serial clock to the flash;
//   scein   active-low chip select (three lines on some families);
//   oe      output enable of the pins, active low (user logic drives it 0);
// one-line cells:
//   sdoin   serial data to the flash; data0out serial data from the flash;
// four-line cells:
//   datain[3:0] data to the flash, dataoe[3:0] the output enable of each
//   line (1: the device drives it), dataout[3:0] data from the flash.
#ifndef TZL_ASMI_ATOM_H
#define TZL_ASMI_ATOM_H

#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class TZL_ASMI_ATOM_ONE_LINE : public NBL_GENERATOR {
public:
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    NBL_PORT_INPUT dclkin;
    NBL_PORT_INPUT scein;
    NBL_PORT_INPUT oe;
    NBL_PORT_INPUT sdoin;
    NBL_PORT_OUTPUT data0out;

protected:
    TZL_ASMI_ATOM_ONE_LINE(NBL_GENERATOR *parent, const char *cell, const char *parameters, int count,
                           const char *vhdl_library)
        : NBL_GENERATOR(parent, cell, parameters, count), dclkin(this, "dclkin"), scein(this, "scein"),
          oe(this, "oe"), sdoin(this, "sdoin"), data0out(this, "data0out")
    {
        // A primitive written as an instance of the cell, never a file of
        // its own.
        set_primitive();
        set_vhdl_primitive();
        dont_generate_file();
        disable_lpm_type_output();
        update_vhdl_library(vhdl_library, true);
        set_instance_basename("asmiblock");
        process_port_widths();
    }

private:
    TZL_ASMI_ATOM_ONE_LINE(const TZL_ASMI_ATOM_ONE_LINE &) = delete;
    TZL_ASMI_ATOM_ONE_LINE &operator=(const TZL_ASMI_ATOM_ONE_LINE &) = delete;
};

class TZL_ASMI_ATOM_FOUR_LINES : public NBL_GENERATOR {
public:
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    NBL_PORT_INPUT dclkin;
    NBL_PORT_INPUT scein;
    NBL_PORT_INPUT oe;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT dataoe;
    NBL_PORT_OUTPUT dataout;

protected:
    // select_lines: the width of scein (1 or 3).
    TZL_ASMI_ATOM_FOUR_LINES(NBL_GENERATOR *parent, const char *cell, const char *parameters, int count,
                             const char *vhdl_library, int select_lines)
        : NBL_GENERATOR(parent, cell, parameters, count), dclkin(this, "dclkin"),
          scein(this, "scein", select_lines > 1 ? select_lines : 0), oe(this, "oe"), datain(this, "datain", 4),
          dataoe(this, "dataoe", 4), dataout(this, "dataout", 4)
    {
        // A primitive written as an instance of the cell, never a file of
        // its own.
        set_primitive();
        set_vhdl_primitive();
        dont_generate_file();
        disable_lpm_type_output();
        update_vhdl_library(vhdl_library, true);
        set_instance_basename("asmiblock");
        process_port_widths();
    }

private:
    TZL_ASMI_ATOM_FOUR_LINES(const TZL_ASMI_ATOM_FOUR_LINES &) = delete;
    TZL_ASMI_ATOM_FOUR_LINES &operator=(const TZL_ASMI_ATOM_FOUR_LINES &) = delete;
};

// The members every cell class adds over its shape.
#define TZL_ASMI_ATOM_MEMBERS(CLASS)                                                                  \
public:                                                                                               \
    explicit CLASS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0); \
    ~CLASS() override;                                                                                \
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;              \
    void get_version(NBL_VERSION_MAP &versions) override;

#define TZL_ASMI_ATOM_COPY(CLASS)                                                    \
    void CLASS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name) \
    {                                                                                \
        CLASS *cell = new CLASS(parent, nullptr, 0);                                 \
        cell->set_array_parent(parent);                                              \
        cell->set_slice_index(index);                                                \
        cell->set_instance_name(name);                                               \
    }

#endif
