// RAM initialiser: once asked by `init`, walks the RAM addresses 0 to
// NUMWORDS-1 and writes one word into each, either zero, the word of an
// internal ROM built from INIT_FILE, or the word of an outside ROM read
// through rom_address, rom_rden, datain and, optionally, rom_data_ready.
// init_busy is high while it works.
#ifndef TZL_MRVMEM_INIT_H
#define TZL_MRVMEM_INIT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVMEM_INIT_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvmem_init_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_WIRE;

class TZL_MRVMEM_INIT : public NBL_GENERATOR {
public:
    TZL_MRVMEM_INIT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVMEM_INIT(const TZL_MRVMEM_INIT &other);
    ~TZL_MRVMEM_INIT() override;

    TZL_MRVMEM_INIT &operator[](int index) { return static_cast<TZL_MRVMEM_INIT &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // The settings checks; false when an error was posted.
    bool passes_error_check();

    // The widest word and address the initialiser builds.
    static const int MAX_WIDTH = 65536;
    static const int MAX_WIDTHAD = 31;

    // Where the written words come from.
    enum VARIANT { ZERO, INTERNAL_ROM, OUTSIDE_ROM_HANDSHAKE, OUTSIDE_ROM_LATENCY };

    // Parameters, in this order.
    NBL_PARAMETER_STRING INIT_FILE;
    NBL_PARAMETER_INTEGER NUMWORDS;
    NBL_PARAMETER_INTEGER WIDTHAD;
    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER ROM_READ_LATENCY;
    NBL_PARAMETER_STRING PORT_ROM_DATA_READY;
    NBL_PARAMETER_STRING INIT_TO_ZERO;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT init;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT rom_data_ready;
    NBL_PORT_OUTPUT ram_wren;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT ram_address;
    NBL_PORT_OUTPUT rom_address;
    NBL_PORT_OUTPUT rom_rden;
    NBL_PORT_OUTPUT init_busy;

private:
    TZL_MRVMEM_INIT &operator=(const TZL_MRVMEM_INIT &) = delete;

    bool internal_rom_requested();
    bool handshake_in_use();
    bool init_to_zero();
    // Refuses the sizes the netlist cannot be built with; false when one
    // was refused.
    bool passes_range_check();
    // The variant the settings ask for (posting the warning when there is
    // no data source).
    VARIANT choose_variant();

    // The netlist (tzl_mrvmem_init_netlist.cpp).
    NBL_WIRE &wire(const std::string &name);
    NBL_DFFE &new_register(const std::string &name, int width);
    void build_zero_variant();
    void build_rom_variant(VARIANT variant);
};

#endif
