// Counter generator of the LPM family: a binary counter of lpm_width bits
// that counts up, down or in the direction of its updown input, wraps at
// lpm_modulus, and offers clock and count enables, synchronous and
// asynchronous clear, set and load, a carry input and output and a decoded
// 16-bit equality output.
//
// Parents construct it on the heap with (this, "iname=NAME", 0) or
// (this, nullptr, 0), then assign the parameter members and connect the port
// members; the member order below is part of the class's interface.
#ifndef TZL_LPM_COUNTER_H
#define TZL_LPM_COUNTER_H

#include <ostream>
#include <string>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_COUNTER_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_counter_version(NBL_VERSION_MAP &versions);

class TZL_PENDRAII_LCELL_COMB;

class TZL_LPM_COUNTER : public NBL_GENERATOR {
public:
    TZL_LPM_COUNTER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_LPM_COUNTER(const TZL_LPM_COUNTER &other);
    ~TZL_LPM_COUNTER() override;

    // Counter i of an array of counters.
    TZL_LPM_COUNTER &operator[](int index)
    {
        return static_cast<TZL_LPM_COUNTER &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void customize_declaration_from_parameters() override;
    bool pm_has_sim_model() override { return true; }
    void rtl_body(std::ostream &out) override;

    // Parameters and ports, in this order.
    NBL_PARAMETER_INTEGER lpm_width;
    NBL_PARAMETER_INTEGER lpm_modulus;
    NBL_PARAMETER_INTEGER lpm_svalue;
    NBL_PARAMETER_INTEGER lpm_avalue;
    NBL_PARAMETER_INTEGER lpm_pvalue;
    NBL_PARAMETER_STRING lpm_direction;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT cnt_en;
    NBL_PORT_INPUT updown;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT sset;
    NBL_PORT_INPUT sload;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT aset;
    NBL_PORT_INPUT aload;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT eq;
    NBL_PARAMETER_STRING lpm_port_updown;

    // Whether the updown port decides the direction.
    bool used_updown();

    static unsigned get_bit_mask(unsigned i);
    static bool get_bit_value(unsigned value, unsigned i);
    // The smallest k >= 0 with 2^k >= v + 1, v + 1 taken as unsigned 32 bits.
    static int bit_count(int value);
    // The same for a value as given, which may lie beyond the int range:
    // beyond it the count is taken in 64 bits (64 for a negative value).
    static int bit_count(long long value);

protected:
    // True when the parameters pass; posts every message of the checks.
    bool error_checking();

    bool non_trivial_modulus();
    bool capable_of_up();
    bool capable_of_down();
    bool down_modulus();
    bool need_equality_check();
    bool need_high_cout();
    int post_count();
    int pre_count();
    bool need_low_starter();
    bool need_async_set();
    bool need_sync_set();
    bool trivial_avalue();
    bool trivial_svalue();
    bool need_more_stages(int i);
    bool need_big_asynch_circuit();
    MLIB_UINTEGER ones_unit_lpm_width();
    MLIB_UINTEGER avalue_actual();
    MLIB_UINTEGER svalue_actual();
    // A value parameter as it was given (beyond the int range too), and its
    // lpm_width bits in two's complement.
    static long long given_value(NBL_PARAMETER_INTEGER &value);
    MLIB_UINTEGER width_bits(NBL_PARAMETER_INTEGER &value);
    static int const_val(const MLIB_UINTEGER &value, int i);
    MLIB_UINTEGER const_aval(int i);
    MLIB_UINTEGER const_sval(int i);
    bool insert_pushback(int i);
    bool bit_is_inverted(unsigned i) const;
    bool direction_is_down();

    // Family builders; each builds into this generator.
    void korveliii_lpm_counter();
    void pendraiii_lpm_counter();
    void brellin_lpm_counter();
    void pendraii_lpm_counter();
    void korvel_lpm_counter();

    // Korvel cell masks.
    std::string cout_cell();
    std::string korvel_cell_mask(int i);
    std::string korvel_updown_connection(int i);
    std::string korvel_sclr_normal_connection(int i);
    std::string korvel_sclr_pushback_connection(int i);
    std::string korvel_sset_normal_connection(int i);
    std::string korvel_sset_pushback_connection(int i);
    std::string korvel_cnt_en_connection(int i);
    std::string korvel_modu_aload_connection(int i);
    std::string korvel_aset_aclr_connection(int i);

    // Cell masks of the other families.
    std::string brellin_lcell_comb_lut_mask(int bit);
    std::string korveliii_lcell_comb_lut_mask(int bit);
    std::string pendraii_lcell_comb_lut_mask(int bit, bool latch);
    std::string pendraiii_lcell_comb_lut_mask(int bit, bool latch);

    // Pieces the two Pendra builders share.
    bool pendra_adder_variant();
    void pendra_chain_latch(struct COUNTER_NET &net);
    // One combinational cell per bit with its mask (Pendra III masks when
    // `pendraiii`), lut_d tied to 1.
    TZL_PENDRAII_LCELL_COMB *pendra_comb_cells(struct COUNTER_NET &net, bool latch, bool pendraiii);
    // The carry of cell i: the counter's carry-in for cell 0, else the
    // carry-out of cell i - 1.
    void pendra_chain(TZL_PENDRAII_LCELL_COMB &comb, struct COUNTER_NET &net, int i);
    void pendra_adder(struct COUNTER_NET &net, NBL_PORT &register_q, NBL_PORT &register_d);

    // The multiplexers that hold the last asynchronous value of every bit
    // (inverted) in latch_signal; with a select, the power-up pattern first.
    NBL_WIRE *latch_multiplexers(struct COUNTER_NET &net, NBL_WIRE *pre_latch_signal, NBL_PORT *power_up_select);

    // Behavioural text is possible (Verilog, none of cin, cout, sload, aload,
    // aset and eq used).
    bool has_custom_code();

private:
    TZL_LPM_COUNTER &operator=(const TZL_LPM_COUNTER &) = delete;

    friend struct COUNTER_NET;
    // The mask column of the Korvel tables: bit 0 without cin, counting
    // down by parameter.
    std::string korvel_pick(int i, const char *alone_up, const char *alone_down, const char *other_up,
                            const char *other_down);
};

#endif
