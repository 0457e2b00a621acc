// Multiply-add generator class: one or two multipliers whose products are
// added (multiplier 1's product added or subtracted, MULTIPLIER1_DIRECTION)
// into WIDTH_RESULT bits.
//
// Multiplier 0 takes the low WIDTH_A bits of dataa and the low WIDTH_B bits
// of datab, multiplier 1 the next ones. Each operand is read as "UNSIGNED"
// or "SIGNED" after its REPRESENTATION_A / REPRESENTATION_B; a result wider
// than the products is sign- or zero-extended, a narrower one keeps the low
// bits.
//
// Three register levels, each chosen by a clock selector ("UNREGISTERED",
// "CLOCK0" to "CLOCK3") and a clear selector ("ACLR0" to "ACLR3", or
// "NONE" / "UNUSED" for no clear): the inputs (INPUT_REGISTER_A0, ...), the
// products (MULTIPLIER_REGISTER0, ...) and the sum (OUTPUT_REGISTER). A
// register on CLOCKk is clocked by clockk and enabled by enak; one on ACLRk
// is cleared (active high, asynchronous) by aclrk.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_MRVMULT_ADD_H
#define TZL_MRVMULT_ADD_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVMULT_ADD_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvmult_add_version(NBL_VERSION_MAP &versions);

class TZL_MRVMULT_ADD : public NBL_GENERATOR {
public:
    TZL_MRVMULT_ADD(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVMULT_ADD() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_A;
    NBL_PARAMETER_INTEGER WIDTH_B;
    NBL_PARAMETER_INTEGER WIDTH_C;
    NBL_PARAMETER_INTEGER WIDTH_RESULT;
    NBL_PARAMETER_INTEGER NUMBER_OF_MULTIPLIERS;
    NBL_PARAMETER_STRING REPRESENTATION_A;
    NBL_PARAMETER_STRING REPRESENTATION_B;
    NBL_PARAMETER_STRING port_signa;
    NBL_PARAMETER_STRING port_signb;
    NBL_PARAMETER_STRING port_addnsub1;
    NBL_PARAMETER_STRING INPUT_REGISTER_A0;
    NBL_PARAMETER_STRING INPUT_ACLR_A0;
    NBL_PARAMETER_STRING INPUT_REGISTER_A1;
    NBL_PARAMETER_STRING INPUT_ACLR_A1;
    NBL_PARAMETER_STRING INPUT_REGISTER_B0;
    NBL_PARAMETER_STRING INPUT_ACLR_B0;
    NBL_PARAMETER_STRING INPUT_REGISTER_B1;
    NBL_PARAMETER_STRING INPUT_ACLR_B1;
    NBL_PARAMETER_STRING INPUT_SOURCE_A0;
    NBL_PARAMETER_STRING INPUT_SOURCE_B0;
    NBL_PARAMETER_STRING MULTIPLIER_REGISTER0;
    NBL_PARAMETER_STRING MULTIPLIER_ACLR0;
    NBL_PARAMETER_STRING MULTIPLIER_REGISTER1;
    NBL_PARAMETER_STRING MULTIPLIER_ACLR1;
    NBL_PARAMETER_STRING MULTIPLIER1_DIRECTION;
    NBL_PARAMETER_STRING OUTPUT_REGISTER;
    NBL_PARAMETER_STRING OUTPUT_ACLR;
    NBL_PARAMETER_STRING DEDICATED_MULTIPLIER_CIRCUITRY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT clock0;
    NBL_PORT_INPUT clock1;
    NBL_PORT_INPUT clock2;
    NBL_PORT_INPUT clock3;
    NBL_PORT_INPUT ena0;
    NBL_PORT_INPUT ena1;
    NBL_PORT_INPUT ena2;
    NBL_PORT_INPUT ena3;
    NBL_PORT_INPUT aclr0;
    NBL_PORT_INPUT aclr1;
    NBL_PORT_INPUT aclr2;
    NBL_PORT_INPUT aclr3;
    NBL_PORT_OUTPUT result;

    // One signal of the datapath and, where it is registered, its register:
    // `name` carries the value after the stage, `name`_d before it.
    struct STAGE {
        std::string name;
        int width;
        int clock;  // 0 to 3, -1 when the stage is not registered
        int clear;  // 0 to 3, -1 when the register has no clear
    };

private:
    TZL_MRVMULT_ADD(const TZL_MRVMULT_ADD &) = delete;
    TZL_MRVMULT_ADD &operator=(const TZL_MRVMULT_ADD &) = delete;

    int multipliers();
    // The width in which products and their sum are formed.
    int full_width();
    // The stages in datapath order: the operands of each multiplier, its
    // product, then the sum.
    std::vector<STAGE> stages();
    NBL_PORT_INPUT &clock_port(int index);
    NBL_PORT_INPUT &ena_port(int index);
    NBL_PORT_INPUT &aclr_port(int index);
};

#endif
