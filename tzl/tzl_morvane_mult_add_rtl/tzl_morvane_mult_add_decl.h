// The declared interface of a multiply-add unit, shared by the front end
// (module morvane_mult_add) and its register-transfer class (module
// morvane_mult_add_rtl): 53 ports and 263 parameters, each list in
// declaration order.  A class expands the lists with macros of its own to
// declare, construct and copy one member per entry.
#ifndef TZL_MORVANE_MULT_ADD_DECL_H
#define TZL_MORVANE_MULT_ADD_DECL_H

#include <array>

// IN(name, width, unconnected value): an input; a width of 0 is a scalar, a
// text is a width expression over the integer parameters.
// OUT(name, width): an output.
#define TZL_MORVANE_MULT_ADD_PORTS(IN, OUT)                \
    IN(dataa, "WIDTH_A*NUMBER_OF_MULTIPLIERS", 0)          \
    IN(datab, "WIDTH_B*NUMBER_OF_MULTIPLIERS", 0)          \
    IN(addnsub1, 0, 1)                                     \
    IN(addnsub3, 0, 1)                                     \
    IN(signa, 0, 0)                                        \
    IN(signb, 0, 0)                                        \
    IN(clock0, 0, 1)                                       \
    IN(clock1, 0, 1)                                       \
    IN(clock2, 0, 1)                                       \
    IN(clock3, 0, 1)                                       \
    IN(ena0, 0, 1)                                         \
    IN(ena1, 0, 1)                                         \
    IN(ena2, 0, 1)                                         \
    IN(ena3, 0, 1)                                         \
    IN(aclr0, 0, 0)                                        \
    IN(aclr1, 0, 0)                                        \
    IN(aclr2, 0, 0)                                        \
    IN(aclr3, 0, 0)                                        \
    IN(scanina, "WIDTH_A", 0)                              \
    IN(scaninb, "WIDTH_B", 0)                              \
    IN(sourcea, "NUMBER_OF_MULTIPLIERS", 0)                \
    IN(sourceb, "NUMBER_OF_MULTIPLIERS", 0)                \
    IN(mult01_round, 0, 0)                                 \
    IN(mult23_round, 0, 0)                                 \
    IN(mult01_saturation, 0, 0)                            \
    IN(mult23_saturation, 0, 0)                            \
    IN(addnsub1_round, 0, 0)                               \
    IN(addnsub3_round, 0, 0)                               \
    IN(output_saturate, 0, 0)                              \
    IN(output_round, 0, 0)                                 \
    IN(chainout_saturate, 0, 0)                            \
    IN(chainout_round, 0, 0)                               \
    IN(zero_chainout, 0, 0)                                \
    IN(zero_loopback, 0, 0)                                \
    IN(accum_sload, 0, 0)                                  \
    IN(chainin, "WIDTH_CHAININ", 0)                        \
    IN(rotate, 0, 0)                                       \
    IN(shift_right, 0, 0)                                  \
    IN(coefsel0, 3, 0)                                     \
    IN(coefsel1, 3, 0)                                     \
    IN(coefsel2, 3, 0)                                     \
    IN(coefsel3, 3, 0)                                     \
    IN(datac, "WIDTH_C*NUMBER_OF_MULTIPLIERS", 0)          \
    IN(sload_accum, 0, 0)                                  \
    OUT(result, "WIDTH_RESULT")                            \
    OUT(scanouta, "WIDTH_A")                               \
    OUT(scanoutb, "WIDTH_B")                               \
    OUT(mult0_is_saturated, 0)                             \
    OUT(mult1_is_saturated, 0)                             \
    OUT(mult2_is_saturated, 0)                             \
    OUT(mult3_is_saturated, 0)                             \
    OUT(overflow, 0)                                       \
    OUT(chainout_sat_overflow, 0)

// INT(name, default); STR(name, value list, default index); CK(name): a
// clock selector; CL(name, default index): a clear selector.  PORT_USAGE is
// the default index of the four lower-case port usage parameters, which
// differs between the two classes.  The choice lists named m_..._choices
// are static members of the expanding class.
#define TZL_MORVANE_MULT_ADD_PARAMETERS(INT, STR, CK, CL, PORT_USAGE)                                          \
    INT(NUMBER_OF_MULTIPLIERS, -1)                                                                           \
    INT(WIDTH_A, -1)                                                                                         \
    INT(WIDTH_B, -1)                                                                                         \
    INT(WIDTH_RESULT, -1)                                                                                    \
    INT(EXTRA_LATENCY, 0)                                                                                    \
    CK(INPUT_REGISTER_A0) CL(INPUT_ACLR_A0, 0) STR(INPUT_SOURCE_A0, m_a_input_choices, 0)                    \
    CK(INPUT_REGISTER_A1) CL(INPUT_ACLR_A1, 0) STR(INPUT_SOURCE_A1, m_a_input_choices, 0)                    \
    CK(INPUT_REGISTER_A2) CL(INPUT_ACLR_A2, 0) STR(INPUT_SOURCE_A2, m_a_input_choices, 0)                    \
    CK(INPUT_REGISTER_A3) CL(INPUT_ACLR_A3, 0) STR(INPUT_SOURCE_A3, m_a_input_choices, 0)                    \
    STR(REPRESENTATION_A, m_representation_choices, 0)                                                       \
    CK(SIGNED_REGISTER_A) CL(SIGNED_ACLR_A, 0) CK(SIGNED_PIPELINE_REGISTER_A) CL(SIGNED_PIPELINE_ACLR_A, 0)  \
    CK(INPUT_REGISTER_B0) CL(INPUT_ACLR_B0, 0) STR(INPUT_SOURCE_B0, m_b0_input_choices, 0)                   \
    CK(INPUT_REGISTER_B1) CL(INPUT_ACLR_B1, 0) STR(INPUT_SOURCE_B1, m_b_input_choices, 0)                    \
    CK(INPUT_REGISTER_B2) CL(INPUT_ACLR_B2, 0) STR(INPUT_SOURCE_B2, m_b_input_choices, 0)                    \
    CK(INPUT_REGISTER_B3) CL(INPUT_ACLR_B3, 0) STR(INPUT_SOURCE_B3, m_b_input_choices, 0)                    \
    STR(REPRESENTATION_B, m_representation_choices, 0)                                                       \
    CK(SIGNED_REGISTER_B) CL(SIGNED_ACLR_B, 0) CK(SIGNED_PIPELINE_REGISTER_B) CL(SIGNED_PIPELINE_ACLR_B, 0)  \
    CK(MULTIPLIER_REGISTER0) CL(MULTIPLIER_ACLR0, 0) CK(MULTIPLIER_REGISTER1) CL(MULTIPLIER_ACLR1, 0)        \
    STR(MULTIPLIER1_DIRECTION, m_direction_choices, 0)                                                       \
    CK(ADDNSUB_MULTIPLIER_REGISTER1) CL(ADDNSUB_MULTIPLIER_ACLR1, 0)                                         \
    CK(ADDNSUB_MULTIPLIER_PIPELINE_REGISTER1) CL(ADDNSUB_MULTIPLIER_PIPELINE_ACLR1, 0)                       \
    CK(MULTIPLIER_REGISTER2) CL(MULTIPLIER_ACLR2, 0) CK(MULTIPLIER_REGISTER3) CL(MULTIPLIER_ACLR3, 0)        \
    STR(MULTIPLIER3_DIRECTION, m_direction_choices, 0)                                                       \
    CK(ADDNSUB_MULTIPLIER_REGISTER3) CL(ADDNSUB_MULTIPLIER_ACLR3, 0)                                         \
    CK(ADDNSUB_MULTIPLIER_PIPELINE_REGISTER3) CL(ADDNSUB_MULTIPLIER_PIPELINE_ACLR3, 0)                       \
    CK(OUTPUT_REGISTER) CL(OUTPUT_ACLR, 0)                                                                   \
    STR(DEVICE_FAMILY, "", -1)                                                                               \
    STR(DEDICATED_MULTIPLIER_CIRCUITRY, m_dedicated_multiplier_circuitry_choices, 0)                         \
    STR(DSP_BLOCK_BALANCING, m_dsp_block_balancing_choices, 1)                                               \
    STR(SELECTED_DEVICE_FAMILY, "", -1)                                                                      \
    STR(MULTIPLIER01_ROUNDING, m_usage_choices, 0)                                                           \
    STR(MULTIPLIER01_SATURATION, m_usage_choices, 0)                                                         \
    STR(MULTIPLIER23_ROUNDING, m_usage_choices, 0)                                                           \
    STR(MULTIPLIER23_SATURATION, m_usage_choices, 0)                                                         \
    STR(ADDER1_ROUNDING, m_usage_choices, 0)                                                                 \
    STR(ADDER3_ROUNDING, m_usage_choices, 0)                                                                 \
    STR(PORT_MULT0_IS_SATURATED, "UNUSED|USED", 0)                                                           \
    STR(PORT_MULT1_IS_SATURATED, "UNUSED|USED", 0)                                                           \
    STR(PORT_MULT2_IS_SATURATED, "UNUSED|USED", 0)                                                           \
    STR(PORT_MULT3_IS_SATURATED, "UNUSED|USED", 0)                                                           \
    CK(MULT01_ROUND_REGISTER) CL(MULT01_ROUND_ACLR, 0) CK(MULT23_ROUND_REGISTER) CL(MULT23_ROUND_ACLR, 0)    \
    CK(MULT01_SATURATION_REGISTER) CL(MULT01_SATURATION_ACLR, 1)                                             \
    CK(MULT23_SATURATION_REGISTER) CL(MULT23_SATURATION_ACLR, 0)                                             \
    CK(ADDNSUB1_ROUND_REGISTER) CL(ADDNSUB1_ROUND_ACLR, 0)                                                   \
    CK(ADDNSUB1_ROUND_PIPELINE_REGISTER) CL(ADDNSUB1_ROUND_PIPELINE_ACLR, 0)                                 \
    CK(ADDNSUB3_ROUND_REGISTER) CL(ADDNSUB3_ROUND_ACLR, 0)                                                   \
    CK(ADDNSUB3_ROUND_PIPELINE_REGISTER) CL(ADDNSUB3_ROUND_PIPELINE_ACLR, 0)                                 \
    INT(WIDTH_CHAININ, 1)                                                                                    \
    CK(SCANOUTA_REGISTER) CL(SCANOUTA_ACLR, 0)                                                               \
    STR(ACCUM_DIRECTION, "ADD|SUB", 0)                                                                       \
    CK(CHAINOUT_REGISTER) CL(CHAINOUT_ACLR, 0)                                                               \
    STR(OUTPUT_ROUNDING, m_usage_choices, 0)                                                                 \
    STR(OUTPUT_ROUND_TYPE, "NEAREST_INTEGER|NEAREST_EVEN", 0)                                                \
    INT(WIDTH_MSB, 17)                                                                                       \
    CK(OUTPUT_ROUND_REGISTER) CL(OUTPUT_ROUND_ACLR, 0)                                                       \
    CK(OUTPUT_ROUND_PIPELINE_REGISTER) CL(OUTPUT_ROUND_PIPELINE_ACLR, 0)                                     \
    STR(OUTPUT_SATURATION, m_usage_choices, 0)                                                               \
    STR(OUTPUT_SATURATE_TYPE, "ASYMMETRIC|SYMMETRIC", 0)                                                     \
    INT(WIDTH_SATURATE_SIGN, 1)                                                                              \
    CK(OUTPUT_SATURATE_REGISTER) CL(OUTPUT_SATURATE_ACLR, 0)                                                 \
    CK(OUTPUT_SATURATE_PIPELINE_REGISTER) CL(OUTPUT_SATURATE_PIPELINE_ACLR, 0)                               \
    STR(CHAINOUT_ROUNDING, m_usage_choices, 0)                                                               \
    CK(CHAINOUT_ROUND_REGISTER) CL(CHAINOUT_ROUND_ACLR, 0)                                                   \
    CK(CHAINOUT_ROUND_PIPELINE_REGISTER) CL(CHAINOUT_ROUND_PIPELINE_ACLR, 0)                                 \
    CK(CHAINOUT_ROUND_OUTPUT_REGISTER) CL(CHAINOUT_ROUND_OUTPUT_ACLR, 0)                                     \
    STR(CHAINOUT_SATURATION, m_usage_choices, 0)                                                             \
    CK(CHAINOUT_SATURATE_REGISTER) CL(CHAINOUT_SATURATE_ACLR, 0)                                             \
    CK(CHAINOUT_SATURATE_PIPELINE_REGISTER) CL(CHAINOUT_SATURATE_PIPELINE_ACLR, 0)                           \
    CK(CHAINOUT_SATURATE_OUTPUT_REGISTER) CL(CHAINOUT_SATURATE_OUTPUT_ACLR, 0)                               \
    STR(CHAINOUT_ADDER, "NO|YES", 0)                                                                         \
    STR(ACCUMULATOR, "NO|YES", 0)                                                                            \
    STR(DOUBLE_ACCUM, "NO|YES", 0)                                                                           \
    CK(ZERO_CHAINOUT_OUTPUT_REGISTER) CL(ZERO_CHAINOUT_OUTPUT_ACLR, 0)                                       \
    CK(ZERO_LOOPBACK_REGISTER) CL(ZERO_LOOPBACK_ACLR, 0)                                                     \
    CK(ZERO_LOOPBACK_PIPELINE_REGISTER) CL(ZERO_LOOPBACK_PIPELINE_ACLR, 0)                                   \
    CK(ZERO_LOOPBACK_OUTPUT_REGISTER) CL(ZERO_LOOPBACK_OUTPUT_ACLR, 0)                                       \
    CK(ACCUM_SLOAD_REGISTER) CL(ACCUM_SLOAD_ACLR, 0)                                                         \
    CK(ACCUM_SLOAD_PIPELINE_REGISTER) CL(ACCUM_SLOAD_PIPELINE_ACLR, 0)                                       \
    STR(SHIFT_MODE, "NO|LEFT|RIGHT|ROTATION|VARIABLE", 0)                                                    \
    CK(ROTATE_REGISTER) CL(ROTATE_ACLR, 0)                                                                   \
    CK(ROTATE_PIPELINE_REGISTER) CL(ROTATE_PIPELINE_ACLR, 0)                                                 \
    CK(ROTATE_OUTPUT_REGISTER) CL(ROTATE_OUTPUT_ACLR, 0)                                                     \
    CK(SHIFT_RIGHT_REGISTER) CL(SHIFT_RIGHT_ACLR, 0)                                                         \
    CK(SHIFT_RIGHT_PIPELINE_REGISTER) CL(SHIFT_RIGHT_PIPELINE_ACLR, 0)                                       \
    CK(SHIFT_RIGHT_OUTPUT_REGISTER) CL(SHIFT_RIGHT_OUTPUT_ACLR, 0)                                           \
    STR(PORT_OUTPUT_IS_OVERFLOW, "PORT_USED|PORT_UNUSED", 1)                                                 \
    STR(PORT_CHAINOUT_SAT_IS_OVERFLOW, "PORT_USED|PORT_UNUSED", 1)                                           \
    INT(WIDTH_C, 22)                                                                                         \
    INT(LOADCONST_VALUE, 64)                                                                                 \
    CK(LOADCONST_CONTROL_REGISTER) CL(LOADCONST_CONTROL_ACLR, 0)                                             \
    STR(PREADDER_MODE, "SIMPLE|COEF|INPUT|SQUARE|CONSTANT", 0)                                               \
    STR(PREADDER_DIRECTION_0, "ADD|SUB", 0)                                                                  \
    STR(PREADDER_DIRECTION_1, "ADD|SUB", 0)                                                                  \
    STR(PREADDER_DIRECTION_2, "ADD|SUB", 0)                                                                  \
    STR(PREADDER_DIRECTION_3, "ADD|SUB", 0)                                                                  \
    CK(INPUT_REGISTER_C0) CK(INPUT_REGISTER_C1) CK(INPUT_REGISTER_C2) CK(INPUT_REGISTER_C3)                  \
    CL(INPUT_ACLR_C0, 0) CL(INPUT_ACLR_C1, 0) CL(INPUT_ACLR_C2, 0) CL(INPUT_ACLR_C3, 0)                      \
    CK(COEFSEL0_REGISTER) CK(COEFSEL1_REGISTER) CK(COEFSEL2_REGISTER) CK(COEFSEL3_REGISTER)                  \
    CL(COEFSEL0_ACLR, 0) CL(COEFSEL1_ACLR, 0) CL(COEFSEL2_ACLR, 0) CL(COEFSEL3_ACLR, 0)                      \
    CK(SYSTOLIC_DELAY1) CK(SYSTOLIC_DELAY3) CL(SYSTOLIC_ACLR1, 0) CL(SYSTOLIC_ACLR3, 0)                      \
    INT(COEF0_0, 0) INT(COEF0_1, 0) INT(COEF0_2, 0) INT(COEF0_3, 0)                                          \
    INT(COEF0_4, 0) INT(COEF0_5, 0) INT(COEF0_6, 0) INT(COEF0_7, 0)                                          \
    INT(COEF1_0, 0) INT(COEF1_1, 0) INT(COEF1_2, 0) INT(COEF1_3, 0)                                          \
    INT(COEF1_4, 0) INT(COEF1_5, 0) INT(COEF1_6, 0) INT(COEF1_7, 0)                                          \
    INT(COEF2_0, 0) INT(COEF2_1, 0) INT(COEF2_2, 0) INT(COEF2_3, 0)                                          \
    INT(COEF2_4, 0) INT(COEF2_5, 0) INT(COEF2_6, 0) INT(COEF2_7, 0)                                          \
    INT(COEF3_0, 0) INT(COEF3_1, 0) INT(COEF3_2, 0) INT(COEF3_3, 0)                                          \
    INT(COEF3_4, 0) INT(COEF3_5, 0) INT(COEF3_6, 0) INT(COEF3_7, 0)                                          \
    INT(WIDTH_COEF, 18)                                                                                      \
    STR(USE_SLOAD_ACCUM_PORT, "NO|YES", 0)                                                                   \
    INT(LATENCY, 0)                                                                                          \
    CK(INPUT_A0_LATENCY_CLOCK) CL(INPUT_A0_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_A1_LATENCY_CLOCK) CL(INPUT_A1_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_A2_LATENCY_CLOCK) CL(INPUT_A2_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_A3_LATENCY_CLOCK) CL(INPUT_A3_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_B0_LATENCY_CLOCK) CL(INPUT_B0_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_B1_LATENCY_CLOCK) CL(INPUT_B1_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_B2_LATENCY_CLOCK) CL(INPUT_B2_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_B3_LATENCY_CLOCK) CL(INPUT_B3_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_C0_LATENCY_CLOCK) CL(INPUT_C0_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_C1_LATENCY_CLOCK) CL(INPUT_C1_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_C2_LATENCY_CLOCK) CL(INPUT_C2_LATENCY_ACLR, 0)                                                  \
    CK(INPUT_C3_LATENCY_CLOCK) CL(INPUT_C3_LATENCY_ACLR, 0)                                                  \
    CK(COEFSEL0_LATENCY_CLOCK) CL(COEFSEL0_LATENCY_ACLR, 0)                                                  \
    CK(COEFSEL1_LATENCY_CLOCK) CL(COEFSEL1_LATENCY_ACLR, 0)                                                  \
    CK(COEFSEL2_LATENCY_CLOCK) CL(COEFSEL2_LATENCY_ACLR, 0)                                                  \
    CK(COEFSEL3_LATENCY_CLOCK) CL(COEFSEL3_LATENCY_ACLR, 0)                                                  \
    CK(SIGNED_LATENCY_CLOCK_A) CL(SIGNED_LATENCY_ACLR_A, 0)                                                  \
    CK(SIGNED_LATENCY_CLOCK_B) CL(SIGNED_LATENCY_ACLR_B, 0)                                                  \
    CK(ADDNSUB_MULTIPLIER_LATENCY_CLOCK1) CL(ADDNSUB_MULTIPLIER_LATENCY_ACLR1, 0)                            \
    CK(ADDNSUB_MULTIPLIER_LATENCY_CLOCK3) CL(ADDNSUB_MULTIPLIER_LATENCY_ACLR3, 0)                            \
    CK(ACCUM_SLOAD_LATENCY_CLOCK) CL(ACCUM_SLOAD_LATENCY_ACLR, 0)                                            \
    STR(port_addnsub1, "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY", PORT_USAGE)                                \
    STR(port_addnsub3, "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY", PORT_USAGE)                                \
    STR(port_signa, "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY", PORT_USAGE)                                   \
    STR(port_signb, "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY", PORT_USAGE)

// Member declarations, constructor initialisers and copy initialisers.
#define TZL_MORVANE_MULT_ADD_DECLARE_IN(name, width, value) NBL_PORT_INPUT name;
#define TZL_MORVANE_MULT_ADD_DECLARE_OUT(name, width) NBL_PORT_OUTPUT name;
#define TZL_MORVANE_MULT_ADD_DECLARE_INT(name, value) NBL_PARAMETER_INTEGER name;
#define TZL_MORVANE_MULT_ADD_DECLARE_STR(name, list, index) NBL_PARAMETER_STRING name;
#define TZL_MORVANE_MULT_ADD_DECLARE_CK(name) NBL_PARAMETER_STRING name;
#define TZL_MORVANE_MULT_ADD_DECLARE_CL(name, index) NBL_PARAMETER_STRING name;
#define TZL_MORVANE_MULT_ADD_DECLARE_MEMBERS                                                                     \
    TZL_MORVANE_MULT_ADD_PORTS(TZL_MORVANE_MULT_ADD_DECLARE_IN, TZL_MORVANE_MULT_ADD_DECLARE_OUT)                \
    TZL_MORVANE_MULT_ADD_PARAMETERS(TZL_MORVANE_MULT_ADD_DECLARE_INT, TZL_MORVANE_MULT_ADD_DECLARE_STR,          \
                                    TZL_MORVANE_MULT_ADD_DECLARE_CK, TZL_MORVANE_MULT_ADD_DECLARE_CL, 0)

#define TZL_MORVANE_MULT_ADD_INIT_IN(name, width, value) , name(this, #name, width)
#define TZL_MORVANE_MULT_ADD_INIT_OUT(name, width) , name(this, #name, width)
#define TZL_MORVANE_MULT_ADD_INIT_INT(name, value) , name(this, #name, value)
#define TZL_MORVANE_MULT_ADD_INIT_STR(name, list, index) , name(this, #name, list, index)
#define TZL_MORVANE_MULT_ADD_INIT_CK(name) , name(this, #name, m_clock_choices, 0)
#define TZL_MORVANE_MULT_ADD_INIT_CL(name, index) , name(this, #name, m_clear_choices, index)
#define TZL_MORVANE_MULT_ADD_INIT_MEMBERS(PORT_USAGE)                                                            \
    TZL_MORVANE_MULT_ADD_PORTS(TZL_MORVANE_MULT_ADD_INIT_IN, TZL_MORVANE_MULT_ADD_INIT_OUT)                      \
    TZL_MORVANE_MULT_ADD_PARAMETERS(TZL_MORVANE_MULT_ADD_INIT_INT, TZL_MORVANE_MULT_ADD_INIT_STR,                \
                                    TZL_MORVANE_MULT_ADD_INIT_CK, TZL_MORVANE_MULT_ADD_INIT_CL, PORT_USAGE)

#define TZL_MORVANE_MULT_ADD_COPY_IN(name, width, value) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_OUT(name, width) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_INT(name, value) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_STR(name, list, index) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_CK(name) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_CL(name, index) , name(other.name)
#define TZL_MORVANE_MULT_ADD_COPY_MEMBERS                                                                        \
    TZL_MORVANE_MULT_ADD_PORTS(TZL_MORVANE_MULT_ADD_COPY_IN, TZL_MORVANE_MULT_ADD_COPY_OUT)                      \
    TZL_MORVANE_MULT_ADD_PARAMETERS(TZL_MORVANE_MULT_ADD_COPY_INT, TZL_MORVANE_MULT_ADD_COPY_STR,                \
                                    TZL_MORVANE_MULT_ADD_COPY_CK, TZL_MORVANE_MULT_ADD_COPY_CL, 0)

// The 32 coefficients of the four banks, bank by bank. They may be negative
// (for signed operands): both classes read a negative coefficient as given.
template <class GENERATOR>
std::array<NBL_PARAMETER_INTEGER *, 32> tzl_morvane_mult_add_coefficients(GENERATOR &g)
{
    return {&g.COEF0_0, &g.COEF0_1, &g.COEF0_2, &g.COEF0_3, &g.COEF0_4, &g.COEF0_5, &g.COEF0_6, &g.COEF0_7,
            &g.COEF1_0, &g.COEF1_1, &g.COEF1_2, &g.COEF1_3, &g.COEF1_4, &g.COEF1_5, &g.COEF1_6, &g.COEF1_7,
            &g.COEF2_0, &g.COEF2_1, &g.COEF2_2, &g.COEF2_3, &g.COEF2_4, &g.COEF2_5, &g.COEF2_6, &g.COEF2_7,
            &g.COEF3_0, &g.COEF3_1, &g.COEF3_2, &g.COEF3_3, &g.COEF3_4, &g.COEF3_5, &g.COEF3_6, &g.COEF3_7};
}

// The ten value lists both classes hold as static members, each with a
// protected static accessor of the same stem.
#define TZL_MORVANE_MULT_ADD_CHOICE_LISTS(LIST)                                                                 \
    LIST(dedicated_multiplier_circuitry, "AUTO|YES|NO")                                                        \
    LIST(clock, "UNREGISTERED|CLOCK0|CLOCK1|CLOCK2|CLOCK3")                                                    \
    LIST(clear, "NONE|ACLR0|ACLR1|ACLR2|ACLR3")                                                                \
    LIST(a_input, "DATAA|SCANA|VARIABLE|PREADDER")                                                             \
    LIST(b_input, "DATAB|SCANB|VARIABLE|PREADDER|COEF|DATAC")                                                  \
    LIST(b0_input, "DATAB|SCANB|VARIABLE|LOOPBACK|PREADDER|COEF|DATAC")                                        \
    LIST(representation, "UNSIGNED|SIGNED")                                                                    \
    LIST(direction, "ADD|SUB")                                                                                 \
    LIST(usage, "NO|YES|VARIABLE")                                                                             \
    LIST(dsp_block_balancing, "UNUSED|Auto|DSP blocks|Logic ELements|Off|Simple 18-bit Multipliers|"           \
                              "Simple Multipliers|Width 18-bit Multipliers")

#define TZL_MORVANE_MULT_ADD_DECLARE_LIST(stem, text)                                                          \
    static const char *get_##stem##_choices() { return m_##stem##_choices; }                                   \
    static const char *const m_##stem##_choices;
#define TZL_MORVANE_MULT_ADD_DECLARE_CHOICE_LISTS TZL_MORVANE_MULT_ADD_CHOICE_LISTS(TZL_MORVANE_MULT_ADD_DECLARE_LIST)

// The unconnected values of the inputs; for use inside the constructor only.
#define TZL_MORVANE_MULT_ADD_DEFAULT_IN(name, width, value) name.set_default_port_value(value);
#define TZL_MORVANE_MULT_ADD_DEFAULT_OUT(name, width)
#define TZL_MORVANE_MULT_ADD_SET_INPUT_DEFAULTS                                                                  \
    TZL_MORVANE_MULT_ADD_PORTS(TZL_MORVANE_MULT_ADD_DEFAULT_IN, TZL_MORVANE_MULT_ADD_DEFAULT_OUT)

#endif
