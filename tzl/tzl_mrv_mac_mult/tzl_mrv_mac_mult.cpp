// Multiplier stage: parameters, ports, version, the support test and the
// netlist.
#include "tzl_mrv_mac_mult.h"

#include <climits>

#include "nbl_post_error.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrv_mac_selectors.h"
#include "tzl_integer_values.h"

namespace {

using mrv_mac::FLAG_VALUES;
using mrv_mac::in_use;
using mrv_mac::is_yes;
using mrv_mac::SELECTOR_VALUES;

}  // namespace

// Selector texts shared by every instance. clk_translate passes the first three, not s_3, to
// mrv_mac_source_bit to turn a selector into a bit index. They are initialized at program start,
// in an order not fixed against other translation units, so a static object elsewhere must not
// build a stage that early.
const std::string TZL_MRV_MAC_MULT::s_0 = "A_0";
const std::string TZL_MRV_MAC_MULT::s_1 = "A_1";
const std::string TZL_MRV_MAC_MULT::s_2 = "A_2";
const std::string TZL_MRV_MAC_MULT::s_3 = "A_3";

// Stamps this generator unconditionally, but adds the tzl_nbl entry just when the map has none, so
// a map filled by several generators keeps the one it already holds.
void get_tzl_mrv_mac_mult_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_mac_mult"] = TZL_MRV_MAC_MULT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The three widths start at -1, which marks them as unassigned. update_legacy_parameter_values can
// fill in OUTPUT_WIDTH, but an operand width left at -1 is refused by check_ranges. The data, scan
// and output ports name a width parameter instead of a number, so they follow its value.
TZL_MRV_MAC_MULT::TZL_MRV_MAC_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_mac_mult", parameters, count),
      DATAA_WIDTH(this, "DATAA_WIDTH", -1),
      DATAB_WIDTH(this, "DATAB_WIDTH", -1),
      OUTPUT_WIDTH(this, "OUTPUT_WIDTH", -1),
      DATAA_CLOCK(this, "DATAA_CLOCK", SELECTOR_VALUES, 0),
      DATAB_CLOCK(this, "DATAB_CLOCK", SELECTOR_VALUES, 0),
      SIGNA_CLOCK(this, "SIGNA_CLOCK", SELECTOR_VALUES, 0),
      SIGNB_CLOCK(this, "SIGNB_CLOCK", SELECTOR_VALUES, 0),
      OUTPUT_CLOCK(this, "OUTPUT_CLOCK", SELECTOR_VALUES, 0),
      DATAA_CLEAR(this, "DATAA_CLEAR", SELECTOR_VALUES, 0),
      DATAB_CLEAR(this, "DATAB_CLEAR", SELECTOR_VALUES, 0),
      SIGNA_CLEAR(this, "SIGNA_CLEAR", SELECTOR_VALUES, 0),
      SIGNB_CLEAR(this, "SIGNB_CLEAR", SELECTOR_VALUES, 0),
      OUTPUT_CLEAR(this, "OUTPUT_CLEAR", SELECTOR_VALUES, 0),
      EXTRA_OUTPUT_CLOCK(this, "EXTRA_OUTPUT_CLOCK", SELECTOR_VALUES, 0),
      EXTRA_OUTPUT_CLEAR(this, "EXTRA_OUTPUT_CLEAR", SELECTOR_VALUES, 0),
      EXTRA_SIGNA_CLOCK(this, "EXTRA_SIGNA_CLOCK", SELECTOR_VALUES, 0),
      EXTRA_SIGNA_CLEAR(this, "EXTRA_SIGNA_CLEAR", SELECTOR_VALUES, 0),
      EXTRA_SIGNB_CLOCK(this, "EXTRA_SIGNB_CLOCK", SELECTOR_VALUES, 0),
      EXTRA_SIGNB_CLEAR(this, "EXTRA_SIGNB_CLEAR", SELECTOR_VALUES, 0),
      MULT_PIPELINE(this, "MULT_PIPELINE", 0),
      MULT_CLOCK(this, "MULT_CLOCK", SELECTOR_VALUES, 0),
      MULT_CLEAR(this, "MULT_CLEAR", SELECTOR_VALUES, 0),
      MULT_REPRESENTATION_A(this, "MULT_REPRESENTATION_A", "VARIABLE|UNSIGNED|SIGNED", 0),
      MULT_REPRESENTATION_B(this, "MULT_REPRESENTATION_B", "VARIABLE|UNSIGNED|SIGNED", 0),
      MULT_INPUT_A_IS_CONSTANT(this, "MULT_INPUT_A_IS_CONSTANT", FLAG_VALUES, 0),
      MULT_INPUT_B_IS_CONSTANT(this, "MULT_INPUT_B_IS_CONSTANT", FLAG_VALUES, 0),
      ROUND_CLOCK(this, "ROUND_CLOCK", SELECTOR_VALUES, 0),
      ROUND_CLEAR(this, "ROUND_CLEAR", SELECTOR_VALUES, 0),
      SATURATE_CLOCK(this, "SATURATE_CLOCK", SELECTOR_VALUES, 0),
      SATURATE_CLEAR(this, "SATURATE_CLEAR", SELECTOR_VALUES, 0),
      MULT_MAXIMIZE_SPEED(this, "MULT_MAXIMIZE_SPEED", 5),
      BYPASS_MULTIPLIER(this, "BYPASS_MULTIPLIER", FLAG_VALUES, 0),
      DYNAMIC_SCAN_CHAIN_SUPPORTED(this, "DYNAMIC_SCAN_CHAIN_SUPPORTED", FLAG_VALUES, 0),
      USING_ROUNDING(this, "USING_ROUNDING", FLAG_VALUES, 0),
      USING_SATURATION(this, "USING_SATURATION", FLAG_VALUES, 0),
      DSP_BLOCK_BALANCING(this, "DSP_BLOCK_BALANCING", "UNUSED", 0),
      dataa(this, "dataa", "DATAA_WIDTH"), datab(this, "datab", "DATAB_WIDTH"), signa(this, "signa", 0),
      signb(this, "signb", 0), clk(this, "clk", 4), aclr(this, "aclr", 4), ena(this, "ena", 4),
      round(this, "round", 0), saturate(this, "saturate", 0), scanina(this, "scanina", "DATAA_WIDTH"),
      scaninb(this, "scaninb", "DATAB_WIDTH"), sourcea(this, "sourcea", 0), sourceb(this, "sourceb", 0),
      dataout(this, "dataout", "OUTPUT_WIDTH"), scanouta(this, "scanouta", "DATAA_WIDTH"),
      scanoutb(this, "scanoutb", "DATAB_WIDTH")
{
    set_instance_basename("mac_mult");
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    // The sign inputs and the clock enable default to 1, the other inputs to 0. An unconnected
    // enable therefore lets the registers run, and an unconnected clear stays inactive.
    signa.set_default_port_value(1);
    signb.set_default_port_value(1);
    clk.set_default_port_value(0);
    aclr.set_default_port_value(0);
    ena.set_default_port_value(1);
    round.set_default_port_value(0);
    saturate.set_default_port_value(0);
    scanina.set_default_port_value(0);
    scaninb.set_default_port_value(0);
    sourcea.set_default_port_value(0);
    sourceb.set_default_port_value(0);
    // Leaves this parameter out of the hash. rtl_body does not read it, so two stages that differ
    // in nothing else build the same netlist.
    DSP_BLOCK_BALANCING.set_not_used_for_hash();
}

// Copies member by member, so a parameter or port added to the class must be added to this list as
// well, or the copy will not take its value.
TZL_MRV_MAC_MULT::TZL_MRV_MAC_MULT(const TZL_MRV_MAC_MULT &other)
    : NBL_GENERATOR(other), DATAA_WIDTH(other.DATAA_WIDTH), DATAB_WIDTH(other.DATAB_WIDTH),
      OUTPUT_WIDTH(other.OUTPUT_WIDTH), DATAA_CLOCK(other.DATAA_CLOCK), DATAB_CLOCK(other.DATAB_CLOCK),
      SIGNA_CLOCK(other.SIGNA_CLOCK), SIGNB_CLOCK(other.SIGNB_CLOCK), OUTPUT_CLOCK(other.OUTPUT_CLOCK),
      DATAA_CLEAR(other.DATAA_CLEAR), DATAB_CLEAR(other.DATAB_CLEAR), SIGNA_CLEAR(other.SIGNA_CLEAR),
      SIGNB_CLEAR(other.SIGNB_CLEAR), OUTPUT_CLEAR(other.OUTPUT_CLEAR), EXTRA_OUTPUT_CLOCK(other.EXTRA_OUTPUT_CLOCK),
      EXTRA_OUTPUT_CLEAR(other.EXTRA_OUTPUT_CLEAR), EXTRA_SIGNA_CLOCK(other.EXTRA_SIGNA_CLOCK),
      EXTRA_SIGNA_CLEAR(other.EXTRA_SIGNA_CLEAR), EXTRA_SIGNB_CLOCK(other.EXTRA_SIGNB_CLOCK),
      EXTRA_SIGNB_CLEAR(other.EXTRA_SIGNB_CLEAR), MULT_PIPELINE(other.MULT_PIPELINE), MULT_CLOCK(other.MULT_CLOCK),
      MULT_CLEAR(other.MULT_CLEAR), MULT_REPRESENTATION_A(other.MULT_REPRESENTATION_A),
      MULT_REPRESENTATION_B(other.MULT_REPRESENTATION_B), MULT_INPUT_A_IS_CONSTANT(other.MULT_INPUT_A_IS_CONSTANT),
      MULT_INPUT_B_IS_CONSTANT(other.MULT_INPUT_B_IS_CONSTANT), ROUND_CLOCK(other.ROUND_CLOCK),
      ROUND_CLEAR(other.ROUND_CLEAR), SATURATE_CLOCK(other.SATURATE_CLOCK), SATURATE_CLEAR(other.SATURATE_CLEAR),
      MULT_MAXIMIZE_SPEED(other.MULT_MAXIMIZE_SPEED), BYPASS_MULTIPLIER(other.BYPASS_MULTIPLIER),
      DYNAMIC_SCAN_CHAIN_SUPPORTED(other.DYNAMIC_SCAN_CHAIN_SUPPORTED), USING_ROUNDING(other.USING_ROUNDING),
      USING_SATURATION(other.USING_SATURATION), DSP_BLOCK_BALANCING(other.DSP_BLOCK_BALANCING), dataa(other.dataa),
      datab(other.datab), signa(other.signa), signb(other.signb), clk(other.clk), aclr(other.aclr), ena(other.ena),
      round(other.round), saturate(other.saturate), scanina(other.scanina), scaninb(other.scaninb),
      sourcea(other.sourcea), sourceb(other.sourceb), dataout(other.dataout), scanouta(other.scanouta),
      scanoutb(other.scanoutb)
{
}

TZL_MRV_MAC_MULT::~TZL_MRV_MAC_MULT() = default;

// Builds the sibling with the parameter constructor and no parameter text, so the current values
// of this object are not carried over. The pointer is neither returned nor deleted here, and the
// new object outlives the call under the given parent.
void TZL_MRV_MAC_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_MAC_MULT *copy = new TZL_MRV_MAC_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_MAC_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_mac_mult_version(versions); }

void TZL_MRV_MAC_MULT::get_inheritable()
{
    // A multiplier without a parent, made just to be shown to tell_inheritable. It must be deleted
    // here, since no parent holds it.
    TZL_LPM_MULT *temporary = new TZL_LPM_MULT(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

// Adds in long long and clamps to the int range. Two widths of INT_MAX give INT_MAX, where an int
// sum would overflow. Two unassigned widths give -2, which check_ranges then refuses. The extra
// bit that multiplier_widths adds for mixed signs is not counted: 8 by 8 gives 16 in that case
// too.
int TZL_MRV_MAC_MULT::result_width()
{
    long long sum = static_cast<long long>(DATAA_WIDTH.get_value(true)) + DATAB_WIDTH.get_value(true);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Must run before check_ranges, which refuses the unassigned -1. An assigned value is left alone,
// even a wrong one, so that check_ranges can report it.
void TZL_MRV_MAC_MULT::update_legacy_parameter_values()
{
    if (!OUTPUT_WIDTH.is_used())
        OUTPUT_WIDTH = result_width();
}

// The result is a bit index into the clk and ena vectors, so one selector picks a clock together
// with the enable of the same number.
int TZL_MRV_MAC_MULT::clk_translate(const std::string &selector)
{
    return mrv_mac_source_bit(selector, s_0, s_1, s_2);
}

// Takes the first selector in use, in the order multiplier, output, extra output, so a pipelined
// multiplier without a clock of its own borrows the clock of a later register. The order does not
// change the result once simple_multiplier has passed, as all those in use then agree. An empty
// string means that none is in use.
std::string TZL_MRV_MAC_MULT::pipeline_clock()
{
    for (NBL_PARAMETER_STRING *selector : {&MULT_CLOCK, &OUTPUT_CLOCK, &EXTRA_OUTPUT_CLOCK}) {
        std::string value = selector->get_value(true);
        if (in_use(value))
            return value;
    }
    return std::string();
}

// Prefers the multiplier's own clear and otherwise falls back to the output clears in register
// order. The clear is chosen apart from the clock, so the two may carry different numbers.
std::string TZL_MRV_MAC_MULT::pipeline_clear()
{
    std::string mult_clear = MULT_CLEAR.get_value(true);
    if (!nbl_equal_nocase(mult_clear, "UNUSED") && !nbl_equal_nocase(MULT_CLOCK.get_value(true), "NONE"))
        return mult_clear;
    for (NBL_PARAMETER_STRING *selector : {&OUTPUT_CLEAR, &EXTRA_OUTPUT_CLEAR}) {
        std::string value = selector->get_value(true);
        if (in_use(value))
            return value;
    }
    return std::string();
}

// Decides whether rtl_body can build the configuration at all. A false result marks the stage as
// not supported and is not a parameter error, so no message is posted here.
bool TZL_MRV_MAC_MULT::simple_multiplier()
{
    // Representation, rounding, saturation and minimum width matter just to a real multiplication.
    // Bypass mode skips these tests, so a VARIABLE representation is accepted there.
    if (!is_yes(BYPASS_MULTIPLIER)) {
        if (nbl_equal_nocase(MULT_REPRESENTATION_A.get_value(true), "VARIABLE") ||
            nbl_equal_nocase(MULT_REPRESENTATION_B.get_value(true), "VARIABLE"))
            return false;
        if (is_yes(USING_ROUNDING) || is_yes(USING_SATURATION))
            return false;
        if (DATAA_WIDTH.get_value(true) < MIN_OPERAND_WIDTH || DATAB_WIDTH.get_value(true) < MIN_OPERAND_WIDTH)
            return false;
    }
    std::string common = pipeline_clock();
    if (common.empty())
        return true;
    // The registers from the multiplier to the output must share one clock. MULT_CLOCK of A_0 with
    // OUTPUT_CLOCK of A_1 is refused, while either of them alone passes. The operand registers are
    // not compared and may use other clocks.
    for (NBL_PARAMETER_STRING *selector : {&MULT_CLOCK, &OUTPUT_CLOCK, &EXTRA_OUTPUT_CLOCK}) {
        std::string value = selector->get_value(true);
        if (in_use(value) && !nbl_equal_nocase(value, common))
            return false;
    }
    return true;
}

// Gives the operand widths as the multiplier sees them. When one side is signed and the other
// unsigned, the unsigned side gets one more bit, because the multiplier has a single
// representation for both. Unsigned 255 in 8 bits would read as -1 when signed, but stays 255 in 9
// bits. So unsigned 8 by signed 8 gives 9 and 8, a product of 17 bits.
void TZL_MRV_MAC_MULT::multiplier_widths(int &wa, int &wb)
{
    wa = DATAA_WIDTH.get_value(true);
    wb = DATAB_WIDTH.get_value(true);
    const std::string rep_a = MULT_REPRESENTATION_A.get_value(true);
    const std::string rep_b = MULT_REPRESENTATION_B.get_value(true);
    if (is_yes(BYPASS_MULTIPLIER) || nbl_equal_nocase(rep_a, rep_b))
        return;
    if (nbl_equal_nocase(rep_a, "UNSIGNED"))
        ++wa;
    if (nbl_equal_nocase(rep_b, "UNSIGNED"))
        ++wb;
}

// Posts a message for each broken rule it reaches and returns false if there was one. It builds
// nothing, so the caller can still write an error file.
bool TZL_MRV_MAC_MULT::check_ranges()
{
    bool ok = !tzl_refuse_unheld_integer_values(*this);
    struct RANGE {
        const char *name;
        int value;
    };
    // The loop goes on after a failure, so several bad widths are all reported in one run.
    for (const RANGE &r : {RANGE{"DATAA_WIDTH", DATAA_WIDTH.get_value(true)},
                           RANGE{"DATAB_WIDTH", DATAB_WIDTH.get_value(true)},
                           RANGE{"OUTPUT_WIDTH", OUTPUT_WIDTH.get_value(true)}}) {
        if (r.value < 1 || r.value > TZL_MRV_MAC_MULT_MAX_WIDTH) {
            nbl_post_error(*this,
                           "Value of %1!s! parameter must be from 1 to %2!d!/ETZL_MRV_MAC_MULT_WIDTH_OUT_OF_RANGE",
                           r.name, TZL_MRV_MAC_MULT_MAX_WIDTH);
            ok = false;
        }
    }
    // The output takes the operands side by side in bypass mode and the low
    // bits of the product otherwise: it can be neither wider than the product
    // nor, in bypass mode, of another width than the two operands.
    if (ok) {
        // Compared just when the single widths are in range, so a bad width does not bring a
        // second message about the sum.
        const int a_width = DATAA_WIDTH.get_value(true);
        const int b_width = DATAB_WIDTH.get_value(true);
        const int out_width = OUTPUT_WIDTH.get_value(true);
        const bool bypass = is_yes(BYPASS_MULTIPLIER);
        int wa = 0, wb = 0;
        multiplier_widths(wa, wb);
        // Operands of 4 and 8 bits need exactly 12 here; 16 is refused although operand A would
        // fit into the spare bits twice.
        if (bypass && out_width != a_width + b_width) {
            nbl_post_error(*this,
                           "Value of OUTPUT_WIDTH parameter is %1!d!, but must be the sum of DATAA_WIDTH (%2!d!) and "
                           "DATAB_WIDTH (%3!d!) when BYPASS_MULTIPLIER is YES"
                           "/ETZL_MRV_MAC_MULT_BYPASS_OUTPUT_WIDTH",
                           out_width, a_width, b_width);
            // Without bypass a narrower output is allowed and takes the low product bits. For two
            // unsigned 8-bit operands 12 and 16 pass and 17 is refused; with one of them signed
            // the limit moves to 17.
            ok = false;
        } else if (!bypass && out_width > wa + wb) {
            nbl_post_error(*this,
                           "Value of OUTPUT_WIDTH parameter is %1!d!, but must not exceed %2!d!, the width of the "
                           "product of DATAA_WIDTH (%3!d!) and DATAB_WIDTH (%4!d!)"
                           "/ETZL_MRV_MAC_MULT_OUTPUT_WIDER_THAN_PRODUCT",
                           out_width, wa + wb, a_width, b_width);
            ok = false;
        }
    }
    // Tested even after a width error, so both problems can show up together.
    if (MULT_PIPELINE.get_value(true) > TZL_MRV_MAC_MULT_MAX_PIPELINE) {
        nbl_post_error(*this,
                       "Value of MULT_PIPELINE parameter must not exceed %1!d!"
                       "/ETZL_MRV_MAC_MULT_PIPELINE_OUT_OF_RANGE",
                       TZL_MRV_MAC_MULT_MAX_PIPELINE);
        ok = false;
    }
    return ok;
}

// Clock and clear are translated separately, because a register may pair a clock of one number
// with a clear of another.
void TZL_MRV_MAC_MULT::control(NBL_DFFE *reg, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear)
{
    mrv_mac_register_control(reg, clk, ena, aclr, clk_translate(clock.get_value(true)),
                             clr_translate(clear.get_value(true)));
}

// Support is tested first, then the ranges, and both failures still call dump_hdl, so a file is
// written without a netlist. No wire or register may be created before both tests pass. After that
// the data runs from the operands through multiplier or bypass, output register and extra register
// to dataout.
void TZL_MRV_MAC_MULT::rtl_body(std::ostream &out)
{
    int p = MULT_PIPELINE.get_value(true);
    if (!simple_multiplier()) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    if (!check_ranges()) {
        dump_hdl(out);
        return;
    }
    const bool bypass = is_yes(BYPASS_MULTIPLIER);
    const int a_width = DATAA_WIDTH.get_value(true);
    const int b_width = DATAB_WIDTH.get_value(true);
    const int out_width = OUTPUT_WIDTH.get_value(true);
    const std::string rep_a = MULT_REPRESENTATION_A.get_value(true);
    const std::string rep_b = MULT_REPRESENTATION_B.get_value(true);
    int wa = 0, wb = 0;
    multiplier_widths(wa, wb);

    NBL_WIRE *x_dataa = new NBL_WIRE(this, "x_dataa", wa, 0);
    nbl_assert_check(x_dataa != nullptr, __LINE__, "tzl_mrv_mac_mult");
    NBL_WIRE *x_datab = new NBL_WIRE(this, "x_datab", wb, 0);
    nbl_assert_check(x_datab != nullptr, __LINE__, "tzl_mrv_mac_mult");
    // The operand drives just its own width, so the extra bit from multiplier_widths keeps this
    // default 0. That is what makes it a zero extension.
    x_dataa->set_default_port_value(0);
    x_datab->set_default_port_value(0);

    auto operand = [&](NBL_PORT_INPUT &port, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear,
                       const char *reg_name, int width, NBL_WIRE *wire, NBL_PORT_OUTPUT &scan) {
        if (in_use(clock.get_value(true))) {
            NBL_DFFE *reg = new NBL_DFFE(this, width);
            reg->set_dffe_instance_name(reg_name);
            reg->d = port;
            control(reg, clock, clear);
            wire->range(width - 1, 0) = reg->q;
        } else {
            wire->range(width - 1, 0) = port;
        }
        // The scan output takes the value after the optional operand register, without the
        // extension bit.
        if (scan.is_used())
            scan = wire->range(width - 1, 0);
    };
    operand(dataa, DATAA_CLOCK, DATAA_CLEAR, "dataa_reg", a_width, x_dataa, scanouta);
    operand(datab, DATAB_CLOCK, DATAB_CLEAR, "datab_reg", b_width, x_datab, scanoutb);

    TZL_LPM_MULT *mult = nullptr;
    if (!bypass) {
        mult = new TZL_LPM_MULT(this, nullptr, 0);
        nbl_assert_check(mult != nullptr, __LINE__, "tzl_mrv_mac_mult");
        mult->LPM_WIDTHA = wa;
        mult->LPM_WIDTHB = wb;
        mult->LPM_WIDTHP = wa + wb;
        mult->MAXIMIZE_SPEED = MULT_MAXIMIZE_SPEED.get_value(true);
        // The multiplier's own register counts as one more pipeline stage: MULT_PIPELINE of 2
        // gives 3 with MULT_CLOCK in use and 2 without it.
        int lpm_pipeline = in_use(MULT_CLOCK.get_value(true)) ? p + 1 : p;
        mult->LPM_PIPELINE = lpm_pipeline;
        // One signed operand is enough, as an unsigned partner has already been widened by a zero
        // bit.
        if (nbl_equal_nocase(rep_a, "SIGNED") || nbl_equal_nocase(rep_b, "SIGNED"))
            mult->LPM_REPRESENTATION = "SIGNED";
        mult->DEDICATED_MULTIPLIER_CIRCUITRY = "NO";
        mult->dataa = *x_dataa;
        mult->datab = *x_datab;
        // A multiplier without pipeline stages is purely combinational and gets no clock, enable
        // or clear.
        if (lpm_pipeline > 0) {
            int k = clk_translate(pipeline_clock());
            mult->clock = clk.range(k, k);
            if (ena.is_used())
                mult->clken = ena.range(k, k);
            if (aclr.is_used()) {
                int c = clr_translate(pipeline_clear());
                mult->aclr = aclr.range(c, c);
            }
        }
    }

    // The stage value, driven onto a sink range by range.
    auto drive_stage = [&](NBL_PORT &sink) {
        // The bypass test must come first, since mult is null in bypass mode.
        if (!bypass) {
            sink = mult->result.range(out_width - 1, 0);
        } else {
            // Operand A lies above operand B: widths 4 and 8 put A in bits 11 to 8 and B in bits 7
            // to 0. Both sides of the assignment have equal width because check_ranges demands the
            // exact sum.
            sink.range(out_width - 1, b_width) = x_dataa->range(a_width - 1, 0);
            sink.range(b_width - 1, 0) = x_datab->range(b_width - 1, 0);
        }
    };
    NBL_WIRE *x_output = new NBL_WIRE(this, "x_output", out_width, 0);
    nbl_assert_check(x_output != nullptr, __LINE__, "tzl_mrv_mac_mult");
    if (in_use(OUTPUT_CLOCK.get_value(true))) {
        NBL_DFFE *reg = new NBL_DFFE(this, out_width);
        reg->set_dffe_instance_name("output_reg");
        drive_stage(reg->d);
        control(reg, OUTPUT_CLOCK, OUTPUT_CLEAR);
        *x_output = reg->q;
    } else {
        drive_stage(*x_output);
    }

    NBL_WIRE *xtra_output = new NBL_WIRE(this, "xtra_output", out_width, 0);
    nbl_assert_check(xtra_output != nullptr, __LINE__, "tzl_mrv_mac_mult");
    NBL_WIRE *tmp_dataout = new NBL_WIRE(this, "tmp_dataout", out_width, 0);
    nbl_assert_check(tmp_dataout != nullptr, __LINE__, "tzl_mrv_mac_mult");
    // Points at the last value of the chain, so the code below need not know whether the extra
    // register exists. With both output registers in use the result is delayed by two clocks after
    // the multiplier.
    NBL_PORT *stage = x_output;
    if (in_use(EXTRA_OUTPUT_CLOCK.get_value(true))) {
        NBL_DFFE *reg = new NBL_DFFE(this, out_width);
        reg->set_dffe_instance_name("extra_output_reg");
        reg->d = *x_output;
        control(reg, EXTRA_OUTPUT_CLOCK, EXTRA_OUTPUT_CLEAR);
        *xtra_output = reg->q;
        stage = xtra_output;
    }

    // The used sign and source inputs stay connected through a term that is
    // always 1.
    auto keep_connected = [](NBL_PORT &sink, NBL_PORT &value, NBL_PORT_INPUT &first, NBL_PORT_INPUT &second) {
        // With just one input used, that input alone forms the term; with none, the value passes
        // without a gate.
        bool use_first = first.is_used(), use_second = second.is_used();
        if (use_first && use_second) {
            // The term's left gates are made first: a compiler evaluates the
            // operands of a gate in an order of its own, and every new gate
            // takes the next wire number.
            NBL_PORT &terms = (first | !first) | second;
            sink = value & (terms | !second);
        } else if (use_first)
            sink = value & (first | !first);
        else if (use_second)
            sink = value & (second | !second);
        else
            sink = value;
    };
    // The two calls are chained through tmp_dataout, so dataout carries the stage value unchanged
    // while depending on the sign inputs and then the source inputs.
    keep_connected(*tmp_dataout, *stage, signa, signb);
    keep_connected(dataout, *tmp_dataout, sourcea, sourceb);
    dump_hdl(out);
}
