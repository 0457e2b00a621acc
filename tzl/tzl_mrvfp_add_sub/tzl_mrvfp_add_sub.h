// Floating-point adder/subtractor generator: adds or subtracts two words of
// one sign bit, a WIDTH_EXP-bit biased exponent and a WIDTH_MAN-bit fraction
// and delivers the result and its flags PIPELINE clock cycles later.
//
// Which register groups of the fixed dataflow exist, how deep each
// arithmetic sub-module is pipelined and which adders take the carry-select
// form are read from constant tables, by PIPELINE and by a column chosen
// from the mantissa width, the device family and the speed or area choice.
#ifndef TZL_MRVFP_ADD_SUB_H
#define TZL_MRVFP_ADD_SUB_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_add_sub_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_PORT;
class NBL_WIRE;
struct TZL_MRVFP_ADD_SUB_PATH;

// One row of the pipeline tables for the selected column.
struct TZL_MRVFP_ADD_SUB_GROUP {
    std::string name;
    int threshold;  // the group exists from this PIPELINE on; 99 never
};
struct TZL_MRVFP_ADD_SUB_DEPTHS {
    std::string name;
    std::vector<int> depths;  // entry k - 1 for PIPELINE k, k from 1 to 15
};
struct TZL_MRVFP_ADD_SUB_FLAGS {
    std::string name;
    std::vector<bool> split;  // entry k - 1 for PIPELINE k
};

class TZL_MRVFP_ADD_SUB : public NBL_GENERATOR {
public:
    TZL_MRVFP_ADD_SUB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_ADD_SUB(const TZL_MRVFP_ADD_SUB &other);
    ~TZL_MRVFP_ADD_SUB() override;

    TZL_MRVFP_ADD_SUB &operator[](int index)
    {
        return static_cast<TZL_MRVFP_ADD_SUB &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DENORMAL_SUPPORT;
    NBL_PARAMETER_STRING REDUCED_FUNCTIONALITY;
    NBL_PARAMETER_STRING ROUNDING;
    NBL_PARAMETER_STRING DIRECTION;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING SPEED_OPTIMIZED;
    NBL_PARAMETER_STRING OPTIMIZE;
    NBL_PARAMETER_STRING EXCEPTION_HANDLING;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;
    NBL_PORT_OUTPUT zero;
    NBL_PORT_OUTPUT denormal;
    NBL_PORT_OUTPUT indefinite;
    NBL_PORT_OUTPUT nan;

protected:
    // True when every rule passes; posts one error per failed rule, all
    // rules running.
    bool perform_error_check();
    // base raised to exponent in 32-bit unsigned arithmetic; 1 for exponent 0.
    int power(int base, int exponent);
    // The table column from the family, SPEED_OPTIMIZED, OPTIMIZE and
    // WIDTH_MAN: sets family_index, area_optimized and wide_mantissa.
    void select_column();
    // The column of the tables that the selectors pick, 0 to 11.
    int column() const { return 6 * wide_mantissa + 2 * family_index + area_optimized; }

    // Loads the three maps with the selected column of the constant tables.
    void build_pipeline_table();
    // The register group exists at this PIPELINE.
    bool pipeline_reg(const std::string &group, int pipeline);
    // The internal pipeline depth of a sub-module at this PIPELINE.
    int module_reg(const std::string &name, int pipeline);
    // The adder takes the carry-select form at this PIPELINE.
    bool module_opt(const std::string &name, int pipeline);
    // A register named name + "_" + group between the two wires when the
    // group exists, else the wires joined.
    void connect_pipeline_node(const std::string &name, const std::string &group, int pipeline, NBL_WIRE *in,
                               NBL_WIRE *out);
    void connect_pipeline_bus(const std::string &name, const std::string &group, int pipeline, NBL_WIRE *in,
                              NBL_WIRE *out, int width);

    // One adder stage of the datapath: a single adder, or the carry-select
    // forms, as the tables say for the stage name. add_sub, cin and cout
    // may be null.
    void carry_select_adder(const std::string &name, int width, const std::string &direction,
                            const std::string &representation, int pipeline, bool increment_only, NBL_WIRE *dataa,
                            NBL_WIRE *datab, NBL_WIRE *add_sub, NBL_WIRE *cin, NBL_WIRE *result, NBL_WIRE *cout);

    std::map<std::string, TZL_MRVFP_ADD_SUB_GROUP> pipeline_reg_table;
    std::map<std::string, TZL_MRVFP_ADD_SUB_DEPTHS> module_reg_table;
    std::map<std::string, TZL_MRVFP_ADD_SUB_FLAGS> module_opt_table;
    int family_index;    // 0 other families, 1 Pendra II, 2 Brellin
    int area_optimized;  // 1 area, 0 speed
    int wide_mantissa;   // 1 when WIDTH_MAN is over 37

private:
    TZL_MRVFP_ADD_SUB &operator=(const TZL_MRVFP_ADD_SUB &) = delete;

    void connect_pipeline(const std::string &name, const std::string &group, int pipeline, NBL_WIRE *in,
                          NBL_WIRE *out, int width);
    // A register on the generator's clock, enable and clear.
    NBL_DFFE *stage_register(const std::string &name, int width);

    // The datapath, stage by stage: operand classification and alignment,
    // the mantissa addition, the normalisation, and the rounding with the
    // special results and the flags.
    void build_front(TZL_MRVFP_ADD_SUB_PATH &path);
    void build_addition(TZL_MRVFP_ADD_SUB_PATH &path);
    void build_normalisation(TZL_MRVFP_ADD_SUB_PATH &path);
    void build_rounding(TZL_MRVFP_ADD_SUB_PATH &path);
    // A wire of the datapath; width 1 makes a scalar.
    NBL_WIRE *new_wire(const std::string &name, int width);
    // Passes in through the register groups of a chain, each with the
    // wires signal_group_wi and signal_group_wo; returns the last wo wire.
    NBL_WIRE *chain(const std::string &signal, const std::vector<std::string> &groups, NBL_PORT &in, int width);
};

#endif
