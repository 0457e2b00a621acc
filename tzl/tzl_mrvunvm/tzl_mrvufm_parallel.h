// Parallel interface to the user flash block of Dovra II devices: a user
// circuit puts an address on addr, pulls one of the active-low requests
// nread, nwrite or nerase low, watches nbusy and receives the word read on
// dataout with a data_valid strobe. ACCESS_MODE "READ_WRITE" builds an
// interface that also programs and erases, any other value a read interface
// (both in tzl_mrvufm_parallel_circuits.cpp). A five-bit counter of 28
// states, clocked by the flash block's oscillator, sequences both.
#ifndef TZL_MRVUFM_PARALLEL_H
#define TZL_MRVUFM_PARALLEL_H

#include <map>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVUFM_PARALLEL_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvufm_parallel_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class TZL_DOVRAII_UFM;

class TZL_MRVUFM_PARALLEL : public NBL_GENERATOR {
public:
    TZL_MRVUFM_PARALLEL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVUFM_PARALLEL(const TZL_MRVUFM_PARALLEL &other);
    ~TZL_MRVUFM_PARALLEL() override;

    TZL_MRVUFM_PARALLEL &operator[](int index)
    {
        return static_cast<TZL_MRVUFM_PARALLEL &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    void update_resource_count();
    int lut_count() const { return m_lut_count; }

    // Ports and parameters, in this order.
    NBL_PORT_INPUT nwrite;
    NBL_PORT_INPUT nerase;
    NBL_PORT_INPUT nread;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT addr;
    NBL_PORT_INPUT oscena;
    NBL_PORT_OUTPUT nbusy;
    NBL_PORT_OUTPUT data_valid;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT osc;
    NBL_PARAMETER_STRING ACCESS_MODE;
    NBL_PARAMETER_STRING LPM_FILE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_INTEGER WIDTH_UFM_ADDRESS;
    NBL_PARAMETER_INTEGER WIDTH_ADDRESS;
    NBL_PARAMETER_INTEGER WIDTH_DATA;
    NBL_PARAMETER_INTEGER OSC_FREQUENCY;
    NBL_PARAMETER_INTEGER PROGRAM_TIME;
    NBL_PARAMETER_INTEGER ERASE_TIME;

protected:
    void read_only_operation();
    void read_write_operation();

private:
    TZL_MRVUFM_PARALLEL &operator=(const TZL_MRVUFM_PARALLEL &) = delete;

    // Shared steps of the two builders (here and in tzl_mrvufm_parallel_net.cpp).
    struct SETTINGS {
        int ufm_address_width;
        int address_width;
        int data_width;
        int program_time;
        int erase_time;
        std::string memory_file;
    };
    SETTINGS read_settings();
    // The widths leave the circuit a valid bit range.
    static bool buildable(const SETTINGS &s);
    // Posts the width errors in their order and corrects the two times.
    void check_settings(SETTINGS &s);
    TZL_DOVRAII_UFM &flash_block();
    void set_up_flash(TZL_DOVRAII_UFM &flash, const SETTINGS &s);
    // The flash block's ports to and from the "ufm_" wires; program, erase
    // and busy only in the circuit that programs.
    void connect_flash(TZL_DOVRAII_UFM &flash, bool programs);
    // A new named wire (width 0: one bit), kept for net().
    NBL_WIRE &wire(const std::string &name, int width = 0);
    NBL_WIRE &net(const std::string &name);
    // A new register named name, clocked by "ufm_osc" unless told otherwise.
    NBL_DFFE &reg(const std::string &name, int width = 0, bool osc_clock = true);
    void build_counter(bool waits);
    // From "real_decode" to "start_op", given "start_decode".
    void build_request_hold();
    // "copy_tmp_decode" to nbusy, given "tmp_decode".
    void build_busy_output();
    void build_data_valid();
    void build_address_side(NBL_PORT &operation);
    void build_output_register(NBL_WIRE &shift_q, int data_width);
    void build_gated_clock(const char *busy_name, NBL_PORT &request, const char *register_name,
                           const char *gated_name, const char *clock_name, const char *flash_name);

    int m_lut_count;
    std::map<std::string, NBL_WIRE *> m_wires;
    NBL_DFFE *m_data_valid_reg = nullptr;
};

#endif
