// Multiply-add front end (module morvane_mult_add): up to four multipliers
// whose products are added or subtracted, with optional registers on four
// clocks, enables and asynchronous clears, input sources per operand, a
// pre-adder, coefficient banks, accumulation, chaining, rounding, saturation
// and shifting.  Its generation checks the configuration and writes one
// instance of the register-transfer class TZL_MORVANE_MULT_ADD_RTL that
// receives every parameter value; an illegal configuration is refused with
// one message per failing rule.
//
// Parents construct it on the heap with (this, "iname=NAME", 0) and assign
// its parameter members and connect its port members by name.
#ifndef TZL_MORVANE_MULT_ADD_H
#define TZL_MORVANE_MULT_ADD_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_morvane_mult_add_decl.h"

#define TZL_MORVANE_MULT_ADD_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_morvane_mult_add_version(NBL_VERSION_MAP &versions);

// The keywords the legality check compares against: KEYWORD(stem, text)
// gives m_<stem>_string and get_<stem>_string.
#define TZL_MORVANE_MULT_ADD_KEYWORDS(KEYWORD)                                                     \
    KEYWORD(yes, "YES") KEYWORD(no, "NO") KEYWORD(variable, "VARIABLE") KEYWORD(input, "INPUT")    \
    KEYWORD(square, "SQUARE") KEYWORD(constant, "CONSTANT") KEYWORD(preadder, "PREADDER")          \
    KEYWORD(coef, "COEF") KEYWORD(simple, "SIMPLE") KEYWORD(datac, "DATAC") KEYWORD(used, "USED")  \
    KEYWORD(auto, "AUTO") KEYWORD(clock0, "CLOCK0") KEYWORD(clock1, "CLOCK1")                      \
    KEYWORD(clock2, "CLOCK2") KEYWORD(clock3, "CLOCK3") KEYWORD(aclr0, "ACLR0")                    \
    KEYWORD(aclr1, "ACLR1") KEYWORD(aclr2, "ACLR2") KEYWORD(aclr3, "ACLR3")                        \
    KEYWORD(unused, "UNUSED") KEYWORD(signed, "SIGNED") KEYWORD(unsigned, "UNSIGNED")              \
    KEYWORD(none, "NONE") KEYWORD(unregistered, "UNREGISTERED")                                    \
    KEYWORD(one_level_adder, "ONE_LEVEL_ADDER") KEYWORD(loopback, "LOOPBACK")                      \
    KEYWORD(two_level_adder, "TWO_LEVEL_ADDER") KEYWORD(thirty_six_bit_multiplier, "36_BIT_MULTIPLY") \
    KEYWORD(output_only, "OUTPUT_ONLY") KEYWORD(dataa_source, "DATAA")                             \
    KEYWORD(scana_source, "SCANA") KEYWORD(datab_source, "DATAB") KEYWORD(scanb_source, "SCANB")   \
    KEYWORD(add, "ADD") KEYWORD(sub, "SUB") KEYWORD(accumulator, "ACCUMULATOR")                    \
    KEYWORD(double_accum, "DOUBLE_ACCUM") KEYWORD(accumulator_chain_out, "ACCUMULATOR_CHAIN_OUT")  \
    KEYWORD(two_level_adder_chain_out, "TWO_LEVEL_ADDER_CHAIN_OUT") KEYWORD(shift, "SHIFT")        \
    KEYWORD(left, "LEFT") KEYWORD(right, "RIGHT") KEYWORD(rotation, "ROTATION")                    \
    KEYWORD(port_used, "PORT_USED") KEYWORD(port_unused, "PORT_UNUSED")                            \
    KEYWORD(symmetric, "SYMMETRIC")

class TZL_MORVANE_MULT_ADD : public NBL_GENERATOR {
public:
    TZL_MORVANE_MULT_ADD(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MORVANE_MULT_ADD(const TZL_MORVANE_MULT_ADD &other);
    ~TZL_MORVANE_MULT_ADD() override;

    TZL_MORVANE_MULT_ADD &operator[](int index)
    {
        return static_cast<TZL_MORVANE_MULT_ADD &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;

    // Ports, then parameters, in declaration order.
    TZL_MORVANE_MULT_ADD_DECLARE_MEMBERS

protected:
    void rtl_body(std::ostream &out) override;

    // Posts one error for every failing rule; true when the configuration
    // is refused.  Two rules post without refusing.
    bool ports_parameters_legality_check();

    TZL_MORVANE_MULT_ADD_DECLARE_CHOICE_LISTS

private:
    TZL_MORVANE_MULT_ADD &operator=(const TZL_MORVANE_MULT_ADD &) = delete;

    // The value differs from the default and is YES or VARIABLE: the feature
    // is switched on, fixed or variable at run time.
    bool check_default_no_variable(const NBL_PARAMETER_STRING &parameter);
    // PREADDER_MODE is COEF or CONSTANT.
    bool is_coef_const_used();
    // Per-parameter checks: true when the value passes, false after posting.
    bool natural_checking_has_error(const NBL_PARAMETER_INTEGER &parameter);
    bool clock_has_error(const NBL_PARAMETER_STRING &parameter);
    bool clear_has_error(const NBL_PARAMETER_STRING &parameter);

#define TZL_MORVANE_MULT_ADD_DECLARE_KEYWORD(stem, text)                                           \
    static const char *const m_##stem##_string;                                                    \
    static const char *get_##stem##_string() { return m_##stem##_string; }
    TZL_MORVANE_MULT_ADD_KEYWORDS(TZL_MORVANE_MULT_ADD_DECLARE_KEYWORD)
#undef TZL_MORVANE_MULT_ADD_DECLARE_KEYWORD

    friend class TZL_MORVANE_MULT_ADD_PROBE;
};

#endif
