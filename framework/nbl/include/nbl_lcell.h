// Small cells that generators place to shape how their logic maps onto the
// device: a carry-sum cell that passes a sum and a carry through, a soft
// buffer, a cascade buffer and a logic-cell buffer. Each is written as an
// instance of its library cell.
#ifndef NBL_LCELL_H
#define NBL_LCELL_H

#include <map>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_SIMULATOR;

class NBL_CARRY_SUM : public NBL_GENERATOR {
public:
    NBL_CARRY_SUM(NBL_GENERATOR *parent, int width = 0);
    ~NBL_CARRY_SUM() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    // Enters the cell's own "lut" count, traced from what drives "sin".
    void count_total_subdesign_resources(std::map<std::string, int, LESS_C_STRING> &resources) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;

    // Cells that a driver of "sin" costs; n <= 0 stands for one scalar use.
    int get_resource_count_for_regular_port(NBL_PORT *port, int n);
    int get_resource_count_for_range_port(NBL_PORT *range, int n);
    int get_resource_count_for_concat_port(NBL_PORT *concat, int n);

    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT sin;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT sout;

private:
    NBL_CARRY_SUM(const NBL_CARRY_SUM &) = delete;
    NBL_CARRY_SUM &operator=(const NBL_CARRY_SUM &) = delete;
    int count_for_driver(NBL_PORT *driver, int n);
};

class NBL_SOFT : public NBL_GENERATOR {
public:
    NBL_SOFT(NBL_GENERATOR *parent, int width = 0);
    ~NBL_SOFT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;

    static const char *get_in_port_name() { return m_in_port_name; }
    static const char *get_out_port_name() { return m_out_port_name; }

    NBL_PORT_INPUT in;
    NBL_PORT_OUTPUT out;

private:
    NBL_SOFT(const NBL_SOFT &) = delete;
    NBL_SOFT &operator=(const NBL_SOFT &) = delete;
    static const char *const m_in_port_name;
    static const char *const m_out_port_name;
};

class NBL_CASCADE : public NBL_GENERATOR {
public:
    NBL_CASCADE(NBL_GENERATOR *parent, int width = 0);
    ~NBL_CASCADE() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;

    NBL_PORT_INPUT in;
    NBL_PORT_OUTPUT out;

private:
    NBL_CASCADE(const NBL_CASCADE &) = delete;
    NBL_CASCADE &operator=(const NBL_CASCADE &) = delete;
};

class NBL_LCELL : public NBL_GENERATOR {
public:
    NBL_LCELL(NBL_GENERATOR *parent, int width = 0);
    ~NBL_LCELL() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;

    static const char *get_in_port_name() { return m_in_port_name; }
    static const char *get_out_port_name() { return m_out_port_name; }

    NBL_PORT_INPUT in;
    NBL_PORT_OUTPUT out;

private:
    NBL_LCELL(const NBL_LCELL &) = delete;
    NBL_LCELL &operator=(const NBL_LCELL &) = delete;
    static const char *const m_in_port_name;
    static const char *const m_out_port_name;
};

#endif
