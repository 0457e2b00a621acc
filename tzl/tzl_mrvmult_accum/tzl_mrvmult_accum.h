// Multiplier-accumulator: one multiplier whose product is added to or
// subtracted from an accumulator, with optional registers on every input,
// control signal and stage. Every register picks one of four clocks (with
// their enables) by a "CLOCK0".."CLOCK3" parameter, or "UNREGISTERED", and
// one of four asynchronous clears by an "ACLR0".."ACLR3" parameter.
//
// Besides the class, this header gives the small conversions between those
// parameter values and the forms the device atoms and stage generators take
// ("0".."3"/"unused", "a_0".."a_3", an index), and the read-only questions
// the netlist builder asks of the parameters and ports to choose a mapping.
// The member order below is part of the class's interface.
#ifndef TZL_MRVMULT_ACCUM_H
#define TZL_MRVMULT_ACCUM_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVMULT_ACCUM_BUILD_STAMP "2017:12:04:11:08:00:PN"

// C linkage keeps the symbol unmangled, so the function can be found by its plain name. The map
// comes in by non-const reference, so entries go straight into the caller's map.
extern "C" void get_tzl_mrvmult_accum_version(NBL_VERSION_MAP &versions);

// A forward declaration is enough here because the wrapper below only holds and passes a pointer
// to the element.
class NBL_ELEMENT;

// A wire or a register (an NBL_DFFE, one flip-flop or an array) seen alike:
// logic drives its input side and reads its output side. The wrapped
// element stays with the generator that made it.
class TZL_UNRESOLVED_ELEMENT {
public:
    // With instance_name defaulted to null this also works as a converting constructor: an
    // NBL_ELEMENT pointer turns into a wrapper wherever one is expected.
    TZL_UNRESOLVED_ELEMENT(NBL_ELEMENT *element, const char *instance_name = nullptr);
    virtual ~TZL_UNRESOLVED_ELEMENT();

    // The wire itself, or the register's d.
    NBL_PORT &get_input_port();
    // The wire itself, or the register's q.
    NBL_PORT &get_output_port();
    // Returns a reference to the member, so it is valid only as long as the wrapper lives.
    const std::string &get_kind() const { return m_kind; }

private:
    // The three kind names are const members of every object, which removes the implicit copy
    // assignment. Copy construction still works, and the copy then points to the same element.
    // They are declared before m_kind, so they are already initialised when m_kind is.
    const std::string m_dffe_kind = "dffe";
    const std::string m_wire_kind = "wire";
    const std::string m_port_kind = "port";
    NBL_ELEMENT *m_element;
    std::string m_kind;
};

// Parameters and ports are public members, and the predicates turn them into mapping decisions.
// rtl_body runs the legality pass, asks the predicates for a mapping and hands over to one
// builder. The builders create child generators, copy register selections into them through the
// wys_ and tr_ getters, and connect the ports. Several builders ask the same predicate
// independently, so a predicate must give the same answer throughout one build.
class TZL_MRVMULT_ACCUM : public NBL_GENERATOR {
public:
    TZL_MRVMULT_ACCUM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVMULT_ACCUM(const TZL_MRVMULT_ACCUM &other);
    ~TZL_MRVMULT_ACCUM() override;

    // Narrows the base class result with a static_cast, which checks nothing at run time: each
    // element reached through the index must really be a TZL_MRVMULT_ACCUM.
    TZL_MRVMULT_ACCUM &operator[](int index)
    {
        return static_cast<TZL_MRVMULT_ACCUM &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    bool pm_has_sim_model() override { return true; }
    void rtl_body(std::ostream &out) override;

    // The whole multiplier-accumulator on one Korvel III-class DSP block, and
    // on Pendra II as a multiplier block and an accumulator.
    void korveliii_mult_accum();
    // rtl_body calls this for a Pendra II device after the test for the single DSP block, and
    // before it considers the two-block or single-atom mappings.
    void pendraii_mult_accum();

    // Source translations; none reads the generator.
    std::string clock_translate(const std::string &source);
    std::string clear_translate(const std::string &source);
    std::string clock_translate_s(const std::string &source);
    std::string clear_translate_s(const std::string &source);
    // The two _n forms give a number that full_mac_flags uses directly as a bit position in its
    // 4-bit clock, enable and clear wires. "CLOCK2" therefore picks bit 2 of both the clock and
    // the enable wire.
    int clock_translate_n(const std::string &source);
    int clear_translate_n(const std::string &source);
    std::string clock_revert_translate(std::string number);
    std::string clear_revert_translate(std::string number);
    // The step from the DSP atoms' form to that of the soft stages, used through atom_form: "2"
    // becomes "a_2".
    std::string convert_to_string(const std::string &number);
    int legal_clock_source(const std::string &source);
    int legal_clear_source(const std::string &source);

    // Parameter queries and mapping predicates.
    int wys_width_a();
    int wys_width_b();
    int wys_width_upper_data();
    // Inside the class an unqualified min finds this int version and not std::min.
    int min(int x, int y) { return x < y ? x : y; }
    int actual_accumulator_input_width();
    int need_external_mult();
    // When nonzero, the single-atom wiring ignores the output atom's accoverflow and derives
    // overflow from two bits of the accumulator through calculate_external_overflow.
    int external_overflow_emulation();
    int max_upper_data_width();
    int pipeline_clock();
    int pipeline_clear();
    // True lets the addnsub port steer the output atom; false ties that input to a constant taken
    // from ACCUM_DIRECTION.
    bool used_addnsub();
    // True makes the signa port drive the sign input of the atoms and sets the soft multiplier's
    // representation to "VARIABLE". False fixes both from REPRESENTATION_A. used_signb does the
    // same for the second operand.
    bool used_signa();
    bool used_signb();
    std::string modified_use_ded();
    // A nonzero answer is not enough for DSP atoms: rtl_body also requires gorsk_dsp_switch_les()
    // to be false.
    int use_dsp_block();
    bool use_illegal_gorsk_dsp_ports();
    bool use_illegal_gorsk_dsp_param();
    bool use_gorsk_dsp();
    // Overrules the DSP choice at two places in rtl_body, the single-block mapping and the choice
    // between DSP atoms and soft stages, so both must keep asking it.
    bool gorsk_dsp_switch_les();
    bool switch_input();
    bool sign_extend_to_18();
    int need_external_accumulator();
    // Zero sends the design to two_block_mult_accum, unless it has already been taken by the
    // Pendra II mapping.
    int one_atom_case();
    bool use_internal_accumulator();
    // In this mode the operands sit at the top of 18-bit inputs, the product has 36 bits and the
    // accumulator output 52. The atom builders set the widths and single_atom_wiring does the
    // alignment, each from its own call, so a change here shifts every bit position in both.
    bool use_full_mac();
    int get_dataout_width();

    // Clock and clear selections of the DSP-atom registers: "0".."3", or
    // "unused" when the register is absent or unregistered.
    enum ATOM_REGISTER {
        // ATOM_REGISTER_COUNT comes last so that its value equals the number of registers, 20
        // here. A new register has to be added before it.
        REG_DATAA, REG_DATAB, REG_SIGNA, REG_SIGNB, REG_ZEROACC, REG_ACCUM_ROUND, REG_ACCUM_SATURATION, REG_MULTIPLIER, REG_SIGNA_PIPELINE, REG_SIGNB_PIPELINE, REG_ZEROACC_PIPELINE, REG_ACCUM_ROUND_PIPELINE, REG_ACCUM_SATURATION_PIPELINE, REG_OUTPUT, REG_ADDNSUB0, REG_ADDNSUB0_PIPELINE, REG_MULT_ROUND, REG_MULT_SATURATION, REG_ACCUM_SLOAD_UPPER_DATA, REG_ACCUM_SLOAD_UPPER_DATA_PIPELINE, ATOM_REGISTER_COUNT
    };
    // The one lookup behind all wys_..._clock getters. A register set to "CLOCK2" answers "2" and
    // an unregistered one "unused", which can be written to a DSP atom as it stands.
    std::string register_clock(ATOM_REGISTER reg);
    std::string register_clear(ATOM_REGISTER reg);
    std::string wys_dataa_clock() { return register_clock(REG_DATAA); }
    std::string wys_dataa_clear() { return register_clear(REG_DATAA); }
    std::string wys_datab_clock() { return register_clock(REG_DATAB); }
    std::string wys_datab_clear() { return register_clear(REG_DATAB); }
    std::string wys_signa_clock() { return register_clock(REG_SIGNA); }
    std::string wys_signa_clear() { return register_clear(REG_SIGNA); }
    std::string wys_signb_clock() { return register_clock(REG_SIGNB); }
    std::string wys_signb_clear() { return register_clear(REG_SIGNB); }
    std::string wys_zeroacc_clock() { return register_clock(REG_ZEROACC); }
    std::string wys_zeroacc_clear() { return register_clear(REG_ZEROACC); }
    std::string wys_accum_round_clock() { return register_clock(REG_ACCUM_ROUND); }
    std::string wys_accum_round_clear() { return register_clear(REG_ACCUM_ROUND); }
    std::string wys_accum_saturation_clock() { return register_clock(REG_ACCUM_SATURATION); }
    std::string wys_accum_saturation_clear() { return register_clear(REG_ACCUM_SATURATION); }
    std::string wys_multiplier_clock() { return register_clock(REG_MULTIPLIER); }
    std::string wys_multiplier_clear() { return register_clear(REG_MULTIPLIER); }
    std::string wys_signa_pipeline_clock() { return register_clock(REG_SIGNA_PIPELINE); }
    std::string wys_signa_pipeline_clear() { return register_clear(REG_SIGNA_PIPELINE); }
    std::string wys_signb_pipeline_clock() { return register_clock(REG_SIGNB_PIPELINE); }
    std::string wys_signb_pipeline_clear() { return register_clear(REG_SIGNB_PIPELINE); }
    std::string wys_zeroacc_pipeline_clock() { return register_clock(REG_ZEROACC_PIPELINE); }
    std::string wys_zeroacc_pipeline_clear() { return register_clear(REG_ZEROACC_PIPELINE); }
    std::string wys_accum_round_pipeline_clock() { return register_clock(REG_ACCUM_ROUND_PIPELINE); }
    std::string wys_accum_round_pipeline_clear() { return register_clear(REG_ACCUM_ROUND_PIPELINE); }
    std::string wys_accum_saturation_pipeline_clock() { return register_clock(REG_ACCUM_SATURATION_PIPELINE); }
    std::string wys_accum_saturation_pipeline_clear() { return register_clear(REG_ACCUM_SATURATION_PIPELINE); }
    std::string wys_output_clock() { return register_clock(REG_OUTPUT); }
    std::string wys_output_clear() { return register_clear(REG_OUTPUT); }
    std::string wys_addnsub0_clock() { return register_clock(REG_ADDNSUB0); }
    std::string wys_addnsub0_clear() { return register_clear(REG_ADDNSUB0); }
    std::string wys_addnsub0_pipeline_clock() { return register_clock(REG_ADDNSUB0_PIPELINE); }
    std::string wys_addnsub0_pipeline_clear() { return register_clear(REG_ADDNSUB0_PIPELINE); }
    std::string wys_mult_round_clock() { return register_clock(REG_MULT_ROUND); }
    std::string wys_mult_round_clear() { return register_clear(REG_MULT_ROUND); }
    std::string wys_mult_saturation_clock() { return register_clock(REG_MULT_SATURATION); }
    std::string wys_mult_saturation_clear() { return register_clear(REG_MULT_SATURATION); }
    // The builder gives this selection to both operand registers of the load atom, because the
    // load value is split over its two inputs and the halves have to move together.
    std::string wys_accum_sload_upper_data_clock() { return register_clock(REG_ACCUM_SLOAD_UPPER_DATA); }
    std::string wys_accum_sload_upper_data_clear() { return register_clear(REG_ACCUM_SLOAD_UPPER_DATA); }
    std::string wys_accum_sload_upper_data_pipeline_clock() { return register_clock(REG_ACCUM_SLOAD_UPPER_DATA_PIPELINE); }
    std::string wys_accum_sload_upper_data_pipeline_clear() { return register_clear(REG_ACCUM_SLOAD_UPPER_DATA_PIPELINE); }
    std::string gorsk_first_level_register();
    std::string gorsk_first_level_clear();
    std::string gorsk_second_level_register();
    std::string gorsk_second_level_clear();
    // The selections on a Korvel III-class DSP block, where every register of
    // a level shares the level's clock and clear.
    std::string translated_clock(ATOM_REGISTER reg);
    std::string translated_clear(ATOM_REGISTER reg);
    std::string tr_wys_dataa_clock() { return wys_dataa_clock(); }
    std::string tr_wys_dataa_clear() { return translated_clear(REG_DATAA); }
    std::string tr_wys_datab_clock() { return translated_clock(REG_DATAB); }
    std::string tr_wys_datab_clear() { return translated_clear(REG_DATAB); }
    std::string tr_wys_signa_clock() { return translated_clock(REG_SIGNA); }
    std::string tr_wys_signa_clear() { return translated_clear(REG_SIGNA); }
    std::string tr_wys_signb_clock() { return translated_clock(REG_SIGNB); }
    std::string tr_wys_signb_clear() { return translated_clear(REG_SIGNB); }
    std::string tr_wys_zeroacc_clock() { return translated_clock(REG_ZEROACC); }
    std::string tr_wys_zeroacc_clear() { return translated_clear(REG_ZEROACC); }
    std::string tr_wys_accum_round_clock() { return translated_clock(REG_ACCUM_ROUND); }
    std::string tr_wys_accum_round_clear() { return translated_clear(REG_ACCUM_ROUND); }
    std::string tr_wys_accum_saturation_clock() { return translated_clock(REG_ACCUM_SATURATION); }
    std::string tr_wys_accum_saturation_clear() { return translated_clear(REG_ACCUM_SATURATION); }
    std::string tr_wys_signa_pipeline_clock() { return translated_clock(REG_SIGNA_PIPELINE); }
    std::string tr_wys_signa_pipeline_clear() { return translated_clear(REG_SIGNA_PIPELINE); }
    std::string tr_wys_signb_pipeline_clock() { return translated_clock(REG_SIGNB_PIPELINE); }
    std::string tr_wys_signb_pipeline_clear() { return translated_clear(REG_SIGNB_PIPELINE); }
    std::string tr_wys_zeroacc_pipeline_clear() { return translated_clear(REG_ZEROACC_PIPELINE); }
    std::string tr_wys_accum_round_pipeline_clock() { return translated_clock(REG_ACCUM_ROUND_PIPELINE); }
    std::string tr_wys_accum_round_pipeline_clear() { return translated_clear(REG_ACCUM_ROUND_PIPELINE); }
    std::string tr_wys_accum_saturation_pipeline_clock() { return translated_clock(REG_ACCUM_SATURATION_PIPELINE); }
    std::string tr_wys_accum_saturation_pipeline_clear() { return translated_clear(REG_ACCUM_SATURATION_PIPELINE); }
    // The second register level on a Korvel III-class DSP block.
    std::string tr_wys_multiplier_clock() { return translated_clock(REG_MULTIPLIER); }
    std::string tr_wys_multiplier_clear() { return translated_clear(REG_MULTIPLIER); }
    std::string tr_wys_zeroacc_pipeline_clock() { return translated_clock(REG_ZEROACC_PIPELINE); }
    // When true, the load value is not extended under control of the sign ports; the
    // REPRESENTATION parameters decide about its upper bits instead.
    bool mismatched_accum_sload_upper_data();
    // Decides whether a second multiplier atom is made to carry the load value. With DSP atoms the
    // builder acts on it only on the Brellin class.
    bool using_sload_atom();

    // Which clock or clear index ("0".."3") the registers of an atom group use.
    int using_clock_mult(const std::string &index);
    // A nonzero answer connects the clear of that index to the multiplier atom. For an index that
    // is not used the clear bit is left unconnected, whereas an unused clock bit is tied to 1.
    int using_clear_mult(const std::string &index);
    // The same questions for the load atom; the builder asks them only when that atom exists.
    int using_clock_multsload(const std::string &index);
    int using_clear_multsload(const std::string &index);
    int using_clock_multout(const std::string &index);
    int using_clear_multout(const std::string &index);
    // Whether any atom takes clock i.
    int using_clock0() { return using_clock_any("0"); }
    int using_clock1() { return using_clock_any("1"); }
    int using_clock2() { return using_clock_any("2"); }
    int using_clock3() { return using_clock_any("3"); }

    // Logic-cell fallback and the single clock and clear of the Pendra II
    // multiplier block.
    bool switch_to_les();
    // Both results come back through the reference arguments, overwriting what the caller passed.
    void get_pdii_mult_clock_clear_strings(std::string &clock, std::string &clear);
    bool is_legal_pendraii_clock(const std::string &value);
    bool is_legal_pendraii_aclr(const std::string &value);
    bool check_more_than_2_aclr();
    NBL_PORT_INPUT &get_clock_for_parameter(const std::string &value);
    NBL_PORT_INPUT &get_enable_for_parameter(const std::string &value);
    NBL_PORT_INPUT &get_aclr_for_parameter(const std::string &value);

    // These strings are constructed at run time, so the initialiser of a static object in another
    // source file must not rely on them being ready.
    static const std::string s_no_clock;
    static const std::string s_clk0;
    static const std::string s_clk1;
    static const std::string s_clk2;
    static const std::string s_clk3;
    static const std::string s_clear0;
    static const std::string s_clear1;
    static const std::string s_clear2;
    static const std::string s_clear3;
    static const std::string s_unsigned_representation;
    static const std::string s_signed_representation;
    // Compared with ACCUM_DIRECTION without regard to case when addnsub is not in use. A match
    // ties the add/subtract input to 1, and any other text ties it to 0.
    static const std::string s_add_direction;
    static const int s_accumulator_threshold;
    static const std::string dataa_str;
    static const std::string datab_str;
    static const std::string result_str;
    // Unlike the constants above, these three are writable and shared by all instances, so text
    // stored while handling one generator is still there for the next until it is replaced.
    static std::string all_register_always_block;
    static std::string all_register_declarations;
    static std::string all_wire_declarations;

    // The overflow of the WIDTH_RESULT-bit accumulation, built in logic
    // beside a DSP accumulator from its bit just above the result
    // (msb_bit) and the result's top bit (msb_bit_1); the returned gate
    // drives a one-bit port.
    NBL_PORT *calculate_external_overflow(NBL_PORT *msb_bit, NBL_PORT *msb_bit_1);

    // The legality pass: posts every error and warning that applies and
    // answers whether an error was posted.
    bool check_mult_accum_errors();

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_A;
    NBL_PARAMETER_INTEGER WIDTH_B;
    // The single-atom accumulator is 16 bits wider than the product, so 18 by 18 operands give 36
    // + 16 = 52 bits. With a smaller WIDTH_RESULT the upper accumulator bits are left out of
    // result, and a loaded value is extended into them.
    NBL_PARAMETER_INTEGER WIDTH_RESULT;
    NBL_PARAMETER_INTEGER NUMBER_OF_MULTIPLIERS;
    NBL_PARAMETER_STRING INPUT_REG_A;
    NBL_PARAMETER_STRING INPUT_ACLR_A;
    NBL_PARAMETER_STRING INPUT_REG_B;
    NBL_PARAMETER_STRING INPUT_ACLR_B;
    NBL_PARAMETER_STRING ADDNSUB_REG;
    NBL_PARAMETER_STRING ADDNSUB_ACLR;
    NBL_PARAMETER_STRING ADDNSUB_PIPELINE_REG;
    NBL_PARAMETER_STRING ADDNSUB_PIPELINE_ACLR;
    NBL_PARAMETER_STRING MULTIPLIER1_DIRECTION;
    NBL_PARAMETER_STRING MULTIPLIER3_DIRECTION;
    // Read for the single-atom mappings only when used_addnsub() is false.
    NBL_PARAMETER_STRING ACCUM_DIRECTION;
    NBL_PARAMETER_STRING ACCUM_SLOAD_REG;
    NBL_PARAMETER_STRING ACCUM_SLOAD_ACLR;
    NBL_PARAMETER_STRING ACCUM_SLOAD_PIPELINE_REG;
    NBL_PARAMETER_STRING ACCUM_SLOAD_PIPELINE_ACLR;
    // When signa is not in use, "SIGNED" ties the sign inputs of the atoms to 1 and other values
    // tie them to 0.
    NBL_PARAMETER_STRING REPRESENTATION_A;
    NBL_PARAMETER_STRING SIGN_REG_A;
    NBL_PARAMETER_STRING SIGN_ACLR_A;
    NBL_PARAMETER_STRING SIGN_PIPELINE_REG_A;
    NBL_PARAMETER_STRING SIGN_PIPELINE_ACLR_A;
    NBL_PARAMETER_STRING SIGN_REG_B;
    NBL_PARAMETER_STRING SIGN_ACLR_B;
    NBL_PARAMETER_STRING REPRESENTATION_B;
    NBL_PARAMETER_STRING SIGN_PIPELINE_REG_B;
    NBL_PARAMETER_STRING SIGN_PIPELINE_ACLR_B;
    // In full-MAC mode this clock also delays the gate of the mult_is_saturated flag, so that the
    // gate keeps pace with the product.
    NBL_PARAMETER_STRING MULTIPLIER_REG;
    NBL_PARAMETER_STRING MULTIPLIER_ACLR;
    NBL_PARAMETER_STRING OUTPUT_REG;
    NBL_PARAMETER_STRING OUTPUT_ACLR;
    NBL_PARAMETER_INTEGER EXTRA_MULTIPLIER_LATENCY;
    NBL_PARAMETER_INTEGER EXTRA_ACCUMULATOR_LATENCY;
    NBL_PARAMETER_STRING DEDICATED_MULTIPLIER_CIRCUITRY;
    NBL_PARAMETER_STRING DSP_BLOCK_BALANCING;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    // For the four rounding and saturation settings, "YES" turns the function on permanently when
    // its control port is not in use. If the port is used, the port drives the atom and the
    // setting is not consulted for that input.
    NBL_PARAMETER_STRING MULTIPLIER_ROUNDING;
    NBL_PARAMETER_STRING MULTIPLIER_SATURATION;
    NBL_PARAMETER_STRING ACCUMULATOR_ROUNDING;
    NBL_PARAMETER_STRING ACCUMULATOR_SATURATION;
    // The flag is driven in full-MAC mode when this setting is "USED". The test is on the
    // parameter and not on whether the output port is connected.
    NBL_PARAMETER_STRING PORT_MULT_IS_SATURATED;
    NBL_PARAMETER_STRING PORT_ACCUM_IS_SATURATED;
    // "SCANA" ties the multiplier's dataa input to 0. On the Brellin class it also ties the atom's
    // sourcea input to 1, unless the sourcea port is used and drives it instead.
    NBL_PARAMETER_STRING INPUT_SOURCE_A;
    NBL_PARAMETER_STRING INPUT_SOURCE_B;
    NBL_PARAMETER_INTEGER WIDTH_UPPER_DATA;
    NBL_PARAMETER_STRING MULT_ROUND_REG;
    NBL_PARAMETER_STRING MULT_ROUND_ACLR;
    NBL_PARAMETER_STRING MULT_SATURATION_REG;
    NBL_PARAMETER_STRING MULT_SATURATION_ACLR;
    NBL_PARAMETER_STRING ACCUM_ROUND_REG;
    NBL_PARAMETER_STRING ACCUM_ROUND_ACLR;
    NBL_PARAMETER_STRING ACCUM_SATURATION_REG;
    NBL_PARAMETER_STRING ACCUM_SATURATION_ACLR;
    NBL_PARAMETER_STRING ACCUM_SLOAD_UPPER_DATA_REG;
    NBL_PARAMETER_STRING ACCUM_SLOAD_UPPER_DATA_ACLR;
    NBL_PARAMETER_STRING ACCUM_ROUND_PIPELINE_REG;
    NBL_PARAMETER_STRING ACCUM_ROUND_PIPELINE_ACLR;
    NBL_PARAMETER_STRING ACCUM_SATURATION_PIPELINE_REG;
    NBL_PARAMETER_STRING ACCUM_SATURATION_PIPELINE_ACLR;
    NBL_PARAMETER_STRING ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG;
    NBL_PARAMETER_STRING ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR;
    // The three single-atom builder methods do not themselves read the settings from here down to
    // DOUBLE_ACCUM.
    NBL_PARAMETER_INTEGER WIDTH_C;
    NBL_PARAMETER_INTEGER LOADCONST_VALUE;
    NBL_PARAMETER_STRING LOADCONST_CONTROL_REGISTER;
    NBL_PARAMETER_STRING LOADCONST_CONTROL_ACLR;
    NBL_PARAMETER_STRING PREADDER_MODE;
    NBL_PARAMETER_STRING PREADDER_DIRECTION_0;
    NBL_PARAMETER_STRING PREADDER_DIRECTION_1;
    NBL_PARAMETER_STRING PREADDER_DIRECTION_2;
    NBL_PARAMETER_STRING PREADDER_DIRECTION_3;
    NBL_PARAMETER_STRING INPUT_REGISTER_C0;
    NBL_PARAMETER_STRING INPUT_REGISTER_C1;
    NBL_PARAMETER_STRING INPUT_REGISTER_C2;
    NBL_PARAMETER_STRING INPUT_REGISTER_C3;
    NBL_PARAMETER_STRING INPUT_ACLR_C0;
    NBL_PARAMETER_STRING INPUT_ACLR_C1;
    NBL_PARAMETER_STRING INPUT_ACLR_C2;
    NBL_PARAMETER_STRING INPUT_ACLR_C3;
    NBL_PARAMETER_STRING COEFSEL0_REGISTER;
    NBL_PARAMETER_STRING COEFSEL1_REGISTER;
    NBL_PARAMETER_STRING COEFSEL2_REGISTER;
    NBL_PARAMETER_STRING COEFSEL3_REGISTER;
    NBL_PARAMETER_STRING COEFSEL0_ACLR;
    NBL_PARAMETER_STRING COEFSEL1_ACLR;
    NBL_PARAMETER_STRING COEFSEL2_ACLR;
    NBL_PARAMETER_STRING COEFSEL3_ACLR;
    NBL_PARAMETER_STRING SYSTOLIC_DELAY1;
    NBL_PARAMETER_STRING SYSTOLIC_DELAY3;
    NBL_PARAMETER_STRING SYSTOLIC_ACLR1;
    NBL_PARAMETER_STRING SYSTOLIC_ACLR3;
    NBL_PARAMETER_INTEGER COEF0_0;
    NBL_PARAMETER_INTEGER COEF0_1;
    NBL_PARAMETER_INTEGER COEF0_2;
    NBL_PARAMETER_INTEGER COEF0_3;
    NBL_PARAMETER_INTEGER COEF0_4;
    NBL_PARAMETER_INTEGER COEF0_5;
    NBL_PARAMETER_INTEGER COEF0_6;
    NBL_PARAMETER_INTEGER COEF0_7;
    NBL_PARAMETER_INTEGER COEF1_0;
    NBL_PARAMETER_INTEGER COEF1_1;
    NBL_PARAMETER_INTEGER COEF1_2;
    NBL_PARAMETER_INTEGER COEF1_3;
    NBL_PARAMETER_INTEGER COEF1_4;
    NBL_PARAMETER_INTEGER COEF1_5;
    NBL_PARAMETER_INTEGER COEF1_6;
    NBL_PARAMETER_INTEGER COEF1_7;
    NBL_PARAMETER_INTEGER COEF2_0;
    NBL_PARAMETER_INTEGER COEF2_1;
    NBL_PARAMETER_INTEGER COEF2_2;
    NBL_PARAMETER_INTEGER COEF2_3;
    NBL_PARAMETER_INTEGER COEF2_4;
    NBL_PARAMETER_INTEGER COEF2_5;
    NBL_PARAMETER_INTEGER COEF2_6;
    NBL_PARAMETER_INTEGER COEF2_7;
    NBL_PARAMETER_INTEGER COEF3_0;
    NBL_PARAMETER_INTEGER COEF3_1;
    NBL_PARAMETER_INTEGER COEF3_2;
    NBL_PARAMETER_INTEGER COEF3_3;
    NBL_PARAMETER_INTEGER COEF3_4;
    NBL_PARAMETER_INTEGER COEF3_5;
    NBL_PARAMETER_INTEGER COEF3_6;
    NBL_PARAMETER_INTEGER COEF3_7;
    NBL_PARAMETER_INTEGER WIDTH_COEF;
    NBL_PARAMETER_STRING DOUBLE_ACCUM;
    NBL_PARAMETER_STRING PORT_ADDNSUB;
    NBL_PARAMETER_STRING PORT_SIGNA;
    NBL_PARAMETER_STRING PORT_SIGNB;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT addnsub;
    // Drives the zeroacc input of the output atom in the single-atom mappings, with or without a
    // load atom.
    NBL_PORT_INPUT accum_sload;
    NBL_PORT_INPUT signa;
    NBL_PORT_INPUT signb;
    NBL_PORT_INPUT clock0;
    NBL_PORT_INPUT clock1;
    NBL_PORT_INPUT clock2;
    NBL_PORT_INPUT clock3;
    // Each enable belongs to the clock of the same number: a register on clock2 is enabled by
    // ena2, and no separate parameter chooses the enable.
    NBL_PORT_INPUT ena0;
    NBL_PORT_INPUT ena1;
    NBL_PORT_INPUT ena2;
    NBL_PORT_INPUT ena3;
    // The clears are active high; full_mac_flags inverts them for the active-low clrn of its
    // flip-flops.
    NBL_PORT_INPUT aclr0;
    NBL_PORT_INPUT aclr1;
    NBL_PORT_INPUT aclr2;
    NBL_PORT_INPUT aclr3;
    // In a load these bits land directly below the top of the result, and the bits under them are
    // loaded with zeros. With a 24-bit result and 10 bits here, they become result bits 23 to 14.
    NBL_PORT_INPUT accum_sload_upper_data;
    NBL_PORT_INPUT mult_round;
    NBL_PORT_INPUT mult_saturation;
    NBL_PORT_INPUT accum_round;
    NBL_PORT_INPUT accum_saturation;
    NBL_PORT_INPUT scanina;
    NBL_PORT_INPUT scaninb;
    NBL_PORT_INPUT sourcea;
    NBL_PORT_INPUT sourceb;
    NBL_PORT_INPUT coefsel0;
    NBL_PORT_INPUT coefsel1;
    NBL_PORT_INPUT coefsel2;
    NBL_PORT_INPUT coefsel3;
    NBL_PORT_INPUT datac;
    // Both saturation flags are read from low bits of the atom's output, which is why full-MAC
    // mode takes a result of up to 48 bits from bit 4 upwards.
    NBL_PORT_OUTPUT mult_is_saturated;
    NBL_PORT_OUTPUT accum_is_saturated;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT scanouta;
    NBL_PORT_OUTPUT scanoutb;

protected:
    bool morvane_mult_add_supported() const;

private:
    int width_a();
    int width_b();
    int width_result();
    bool is_text(NBL_PARAMETER_STRING &parameter, const char *text);
    bool used_control(NBL_PARAMETER_STRING &usage, NBL_PORT &port);
    bool korveliii();
    bool brellin();
    bool register_present(ATOM_REGISTER reg);
    // The array arrives as a bare pointer, so count must match the number of registers behind it.
    // The flag chooses between the clear and the clock selections.
    std::string level_selection(const ATOM_REGISTER *level, int count, bool clear);
    bool clears_with(ATOM_REGISTER reg, const std::string &index);
    int port_index_for_clock(const std::string &value, int line);

    // The atoms of a single-atom mapping: multiplier, the load atom of a
    // loadable accumulator (or none) and output, DSP atoms or soft stages.
    struct SINGLE_ATOM {
        // Chosen once in rtl_body and read again during wiring, where the DSP atoms and the soft
        // stages need different operand widening and product slices.
        bool dsp = false;
        NBL_GENERATOR *mult = nullptr;
        // Null means that no load atom was made, and the wiring tests for that before each use.
        // mult and out have no such test and must be set.
        NBL_GENERATOR *sload = nullptr;
        NBL_GENERATOR *out = nullptr;
    };
    void set_text(NBL_GENERATOR *atom, const char *name, const std::string &value);
    void set_number(NBL_GENERATOR *atom, const char *name, int value);
    std::string atom_form(const std::string &value, bool soft);
    void set_sload_atom(NBL_GENERATOR *sload, bool soft);
    void set_mult_atom_registers(NBL_GENERATOR *mult, bool soft);
    void set_mult_atom_rounding(NBL_GENERATOR *mult, bool soft);
    void single_atom_dsp(SINGLE_ATOM &atoms);
    void single_atom_logic(SINGLE_ATOM &atoms);
    void set_output_atom_controls(NBL_GENERATOR *out, bool brellin, bool soft);
    void set_brellin_output_controls(NBL_GENERATOR *out, bool soft);
    void single_atom_wiring(SINGLE_ATOM &atoms);
    void full_mac_flags(NBL_PORT &sum);
    int using_clock_any(const std::string &index);

    // The two-block mapping: the multiplier block, then either the DSP output
    // atom as accumulator or the accumulator block in logic (wide: with 4
    // extra low bits).
    struct TWO_BLOCK;
    void two_block_mult_accum(bool wide);
    // TWO_BLOCK is only declared in this header, so these methods take it by reference and its
    // members can change without touching the class interface.
    void create_logic_accumulator(TWO_BLOCK &blocks, bool wide);
    void wire_logic_accumulator(TWO_BLOCK &blocks, bool wide);
    void wire_dsp_accumulator(TWO_BLOCK &blocks);
};

#endif
