// Accumulator built from device logic cells. On every enabled clock edge it
// adds (add_sub high) or subtracts (add_sub low) the input word data to or
// from its registered value, shifted right by RIGHT_SHIFT_DISTANCE first
// when that is set, or loads data on sload; cin is the carry into bit 0,
// cout the carry out of the top bit, and overflow flags a signed or
// unsigned overflow of the step. EXTRA_LATENCY delays the outputs by that
// many clocks: as output registers on Korvel-class families and when it
// reaches WIDTH_OUT, else as pipeline stages that cut the carry chain.
//
// Families: Brellin class (Brellin cells), Pendra II class (Pendra II cells)
// and the other Korvel-class families (Korvel cells with their registers);
// any other family is not supported. A one-bit accumulator with add_sub is
// built of registers alone.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then
// assign the parameter members and connect the port members.
#ifndef TZL_MRVACCUMULATE_H
#define TZL_MRVACCUMULATE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVACCUMULATE_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvaccumulate_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_PORT_OUTPUT_RANGE;
class NBL_WIRE;
class TZL_KORVEL_LCELL;

class TZL_MRVACCUMULATE : public NBL_GENERATOR {
public:
    TZL_MRVACCUMULATE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVACCUMULATE(const TZL_MRVACCUMULATE &other);
    ~TZL_MRVACCUMULATE() override;

    TZL_MRVACCUMULATE &operator[](int index)
    {
        return static_cast<TZL_MRVACCUMULATE &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    bool pm_has_sim_model() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_IN;
    NBL_PARAMETER_INTEGER WIDTH_OUT;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_INTEGER EXTRA_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING USE_WYS;
    NBL_PARAMETER_STRING CARRY_CHAIN;
    NBL_PARAMETER_INTEGER CARRY_CHAIN_LENGTH;
    NBL_PARAMETER_INTEGER RIGHT_SHIFT_DISTANCE;

    // Ports, in this order.
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT sload;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT sign_data;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT overflow;

protected:
    // Family builders.
    void korvel_accum();
    void korvel_accum_no_split(TZL_KORVEL_LCELL *cells);
    void construct_1_bit_accum();
    void korvelii_accum();
    void pendraii_accum();
    void korvelii_pipeline_break_accum();
    void pendraii_pipeline_break_accum();
    // The accumulator around an adder sub-generator; no family takes it.
    void brellin_accum();

private:
    TZL_MRVACCUMULATE &operator=(const TZL_MRVACCUMULATE &) = delete;

    // The parameters as the builders read them.
    int width() { return WIDTH_OUT.get_value(true); }
    int width_in() { return WIDTH_IN.get_value(true); }
    int latency() { return EXTRA_LATENCY.get_value(true); }
    int shift() { return RIGHT_SHIFT_DISTANCE.get_value(true); }
    int chain_length() { return CARRY_CHAIN_LENGTH.get_value(true); }
    bool is_signed();
    bool one_bit_case();
    // Whether the fed-back value is shifted.
    bool shifting();

    // Register bits (accumulator and extra latency) beyond any device;
    // false, with the error posted, when a configuration needs more.
    static constexpr int MOST_REGISTER_BITS = 1 << 24;
    bool within_buildable_limits();

    // Clock from clock, enable from clken and active-low clear from NOT
    // aclr, each when used.
    void usual_clocking(NBL_DFFE *reg);
    NBL_DFFE *make_register(int width, const char *basename = nullptr);
    // Extension bit (above the data word) into sink: the data sign when
    // signed, masked by sign_data when that is used, else 0.
    void extension_into(NBL_PORT_OUTPUT_RANGE &sink);
    // Bit i of the extended data word into sink.
    void extended_bit_into(NBL_PORT_OUTPUT_RANGE &sink, int i);
    // Bit i of the fed-back value read from the register bus q into sink;
    // sign_mask masks the sign fill of an unsigned accumulator when
    // sign_data is used.
    void feedback_into(NBL_PORT_OUTPUT_RANGE &sink, int i, NBL_PORT &q, NBL_PORT &sign_mask);
    // The carry into bit 0.
    void carry_in_into(NBL_PORT_OUTPUT_RANGE &sink);
    // The carry out of the step, or the load's borrow (COUT).
    NBL_PORT &carry_result(NBL_PORT &top_carry, NBL_PORT &load, NBL_PORT &add);
    // The overflow of the non-pipelined forms; null when overflow is unused.
    // With sign_data_decides a used sign_data chooses between the signed and
    // unsigned parts whatever the representation.
    NBL_WIRE *overflow_logic(NBL_PORT &msb_q, NBL_PORT &top_carry, NBL_PORT &data_msb,
                             bool sign_data_decides = false);
    // Combines the signed and unsigned parts into tmp_overflow.
    NBL_WIRE *overflow_combination(NBL_PORT *sign_part, NBL_PORT *unsign_part, NBL_PORT *sign_select,
                                   bool sign_data_decides = false);
    // The signed part: registered, the operands of the step had the same
    // sign (different ones when subtracting) and it loaded nothing; the top
    // bit then changed. mode and load are add_sub and sload as the step sees
    // them; the registers are named when the names are given.
    NBL_WIRE *sign_overflow_part(NBL_PORT &data_msb, NBL_PORT &msb_q, NBL_PORT &mode, NBL_PORT &load,
                                 const char *flag_name, const char *msb_name);
    // The unsigned part: the registered carry (borrow when subtracting) of a
    // step that loaded nothing.
    NBL_WIRE *unsign_overflow_part(NBL_PORT &top_carry, NBL_PORT &mode, NBL_PORT &load, const char *name);
    // The extended data word on the wire "data_wire".
    NBL_WIRE *extended_data_wire();
    // Names of the extra output registers, and whether they are instance
    // names (else sub-design instance names).
    struct OUTPUT_NAMES {
        const char *result;
        const char *cout;
        const char *overflow;
        bool instance_names;
    };
    static const OUTPUT_NAMES EXTRA_REGISTERS;
    // result, cout and overflow, directly or through EXTRA_LATENCY registers.
    void output_stage(NBL_PORT &q, NBL_PORT &top_carry, NBL_WIRE *tmp_overflow, const OUTPUT_NAMES &names);
    // A chain of EXTRA_LATENCY one-bit registers from source into sink.
    void delay_into(NBL_PORT &sink, NBL_PORT &source, const char *name, bool instance_name = false);

    // The ports of a Brellin or Pendra II cell array that the builders use
    // (f, the add/subtract input, on Brellin cells only).
    struct CELL_ARRAY {
        bool pendra = false;
        NBL_PORT *a = nullptr;
        NBL_PORT *b = nullptr;
        NBL_PORT *f = nullptr;
        NBL_PORT *carry_in = nullptr;
        NBL_PORT *sum = nullptr;
        NBL_PORT *carry_out = nullptr;
    };
    CELL_ARRAY make_cells(bool pendra);
    // The carry into cell i: straight from cell i-1, or through the pair of
    // cells that restarts the chain at multiples of CARRY_CHAIN_LENGTH.
    NBL_PORT &chain_carry(const CELL_ARRAY &cells, int i);
    // Bit i of operand B from value: on Pendra II cells inverted when
    // subtracting (mode, the add_sub of the stage; null when unused).
    void operand_into(const CELL_ARRAY &cells, int i, NBL_PORT &value, NBL_PORT *mode);
    // The non-pipelined accumulator on Brellin or Pendra II cells.
    void cell_accum(bool pendra);
    // Whether every shifted bit of a pipelined form comes from the stage
    // register that holds its accumulated value; posts the error otherwise.
    bool pipelined_shift_buildable();
    // The pipelined forms, on the cells of either family.
    void pipeline_break_accum(bool pendra);
};

#endif
