// Output stage: parameters, ports, version, the result width and the
// netlist of each operation mode.
#include "tzl_mrv_mac_out.h"

#include <climits>

#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrv_mac_selectors.h"
#include "tzl_mrv_zaccum.h"
#include "tzl_integer_values.h"

namespace {

using mrv_mac::FLAG_VALUES;
using mrv_mac::in_use;
using mrv_mac::is_yes;
using mrv_mac::SELECTOR_VALUES;

// Names this source in the allocation checks, together with __LINE__.
const char *const SOURCE = "tzl_mrv_mac_out";

// Narrows by saturation instead of wrapping: 3000000000 becomes INT_MAX, not a negative width that
// could pass for a small one in a later comparison.
int clamp(long long value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value); }

}  // namespace

// These are the selector spellings compared against parameter values. clk_translate() hands the
// first three to mrv_mac_source_bit() to turn a name into a bit index.
const std::string TZL_MRV_MAC_OUT::s_0 = "A_0";
const std::string TZL_MRV_MAC_OUT::s_1 = "A_1";
const std::string TZL_MRV_MAC_OUT::s_2 = "A_2";
const std::string TZL_MRV_MAC_OUT::s_3 = "A_3";

// The entry for this generator is written every time, while the tzl_nbl entry is requested only if
// the map lacks it, so calls from several generators sharing a map do not repeat that work.
void get_tzl_mrv_mac_out_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrv_mac_out"] = TZL_MRV_MAC_OUT_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The string names given to the parameters and ports are what callers and the generated HDL use,
// so they must match the members. A data port names the parameter that sets its width instead of a
// number, and so dataout follows OUTPUT_WIDTH. C++ initializes members in the order of their
// declaration in the class, whatever the order of this list.
TZL_MRV_MAC_OUT::TZL_MRV_MAC_OUT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_mac_out", parameters, count),
      OPERATION_MODE(this, "OPERATION_MODE", "OUTPUT_ONLY|ACCUMULATOR|ONE_LEVEL_ADDER|TWO_LEVEL_ADDER|36_BIT_MULTIPLY", -1),
      DATAA_WIDTH(this, "DATAA_WIDTH", -1),
      DATAB_WIDTH(this, "DATAB_WIDTH", 1),
      DATAC_WIDTH(this, "DATAC_WIDTH", 1),
      DATAD_WIDTH(this, "DATAD_WIDTH", 1),
      OUTPUT_WIDTH(this, "OUTPUT_WIDTH", -1),
      ADDNSUB0_CLOCK(this, "ADDNSUB0_CLOCK", SELECTOR_VALUES, 0),
      ADDNSUB1_CLOCK(this, "ADDNSUB1_CLOCK", SELECTOR_VALUES, 0),
      ZEROACC_CLOCK(this, "ZEROACC_CLOCK", SELECTOR_VALUES, 0),
      SIGNA_CLOCK(this, "SIGNA_CLOCK", SELECTOR_VALUES, 0),
      SIGNB_CLOCK(this, "SIGNB_CLOCK", SELECTOR_VALUES, 0),
      OUTPUT_CLOCK(this, "OUTPUT_CLOCK", SELECTOR_VALUES, 0),
      ADDNSUB0_CLEAR(this, "ADDNSUB0_CLEAR", SELECTOR_VALUES, 0),
      ADDNSUB1_CLEAR(this, "ADDNSUB1_CLEAR", SELECTOR_VALUES, 0),
      ZEROACC_CLEAR(this, "ZEROACC_CLEAR", SELECTOR_VALUES, 0),
      SIGNA_CLEAR(this, "SIGNA_CLEAR", SELECTOR_VALUES, 0),
      SIGNB_CLEAR(this, "SIGNB_CLEAR", SELECTOR_VALUES, 0),
      OUTPUT_CLEAR(this, "OUTPUT_CLEAR", SELECTOR_VALUES, 0),
      ADDNSUB0_PIPELINE_CLOCK(this, "ADDNSUB0_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      ADDNSUB1_PIPELINE_CLOCK(this, "ADDNSUB1_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      ZEROACC_PIPELINE_CLOCK(this, "ZEROACC_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      SIGNA_PIPELINE_CLOCK(this, "SIGNA_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      SIGNB_PIPELINE_CLOCK(this, "SIGNB_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      ADDNSUB0_PIPELINE_CLEAR(this, "ADDNSUB0_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      ADDNSUB1_PIPELINE_CLEAR(this, "ADDNSUB1_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      ZEROACC_PIPELINE_CLEAR(this, "ZEROACC_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      SIGNA_PIPELINE_CLEAR(this, "SIGNA_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      SIGNB_PIPELINE_CLEAR(this, "SIGNB_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      ROUND0_CLOCK(this, "ROUND0_CLOCK", SELECTOR_VALUES, 0),
      ROUND0_CLEAR(this, "ROUND0_CLEAR", SELECTOR_VALUES, 0),
      ROUND0_PIPELINE_CLOCK(this, "ROUND0_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      ROUND0_PIPELINE_CLEAR(this, "ROUND0_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      ROUND1_CLOCK(this, "ROUND1_CLOCK", SELECTOR_VALUES, 0),
      ROUND1_CLEAR(this, "ROUND1_CLEAR", SELECTOR_VALUES, 0),
      ROUND1_PIPELINE_CLOCK(this, "ROUND1_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      ROUND1_PIPELINE_CLEAR(this, "ROUND1_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      SATURATE_CLOCK(this, "SATURATE_CLOCK", SELECTOR_VALUES, 0),
      SATURATE_CLEAR(this, "SATURATE_CLEAR", SELECTOR_VALUES, 0),
      SATURATE_PIPELINE_CLOCK(this, "SATURATE_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      SATURATE_PIPELINE_CLEAR(this, "SATURATE_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      MULTABSATURATE_CLOCK(this, "MULTABSATURATE_CLOCK", SELECTOR_VALUES, 0),
      MULTABSATURATE_CLEAR(this, "MULTABSATURATE_CLEAR", SELECTOR_VALUES, 0),
      MULTABSATURATE_PIPELINE_CLOCK(this, "MULTABSATURATE_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      MULTABSATURATE_PIPELINE_CLEAR(this, "MULTABSATURATE_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      MULTCDSATURATE_CLOCK(this, "MULTCDSATURATE_CLOCK", SELECTOR_VALUES, 0),
      MULTCDSATURATE_CLEAR(this, "MULTCDSATURATE_CLEAR", SELECTOR_VALUES, 0),
      MULTCDSATURATE_PIPELINE_CLOCK(this, "MULTCDSATURATE_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      MULTCDSATURATE_PIPELINE_CLEAR(this, "MULTCDSATURATE_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      MODE0_CLOCK(this, "MODE0_CLOCK", SELECTOR_VALUES, 0),
      MODE0_CLEAR(this, "MODE0_CLEAR", SELECTOR_VALUES, 0),
      MODE0_PIPELINE_CLOCK(this, "MODE0_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      MODE0_PIPELINE_CLEAR(this, "MODE0_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      MODE1_CLOCK(this, "MODE1_CLOCK", SELECTOR_VALUES, 0),
      MODE1_CLEAR(this, "MODE1_CLEAR", SELECTOR_VALUES, 0),
      MODE1_PIPELINE_CLOCK(this, "MODE1_PIPELINE_CLOCK", SELECTOR_VALUES, 0),
      MODE1_PIPELINE_CLEAR(this, "MODE1_PIPELINE_CLEAR", SELECTOR_VALUES, 0),
      DATAA_FORCED_TO_ZERO(this, "DATAA_FORCED_TO_ZERO", FLAG_VALUES, 0),
      DATAC_FORCED_TO_ZERO(this, "DATAC_FORCED_TO_ZERO", FLAG_VALUES, 0),
      USING_ROUNDING(this, "USING_ROUNDING", FLAG_VALUES, 0),
      USING_SATURATION(this, "USING_SATURATION", FLAG_VALUES, 0),
      USING_MULT_SATURATION(this, "USING_MULT_SATURATION", FLAG_VALUES, 0),
      USING_LOADABLE_ACCUM(this, "USING_LOADABLE_ACCUM", FLAG_VALUES, 0),
      LOADABLE_ACCUM_SUPPORTED(this, "LOADABLE_ACCUM_SUPPORTED", FLAG_VALUES, 0),
      FIRST_ADDER0_CLOCK(this, "FIRST_ADDER0_CLOCK", SELECTOR_VALUES, 0),
      FIRST_ADDER0_CLEAR(this, "FIRST_ADDER0_CLEAR", SELECTOR_VALUES, 0),
      dataa(this, "dataa", "DATAA_WIDTH"),
      datab(this, "datab", "DATAB_WIDTH"),
      datac(this, "datac", "DATAC_WIDTH"),
      datad(this, "datad", "DATAD_WIDTH"),
      zeroacc(this, "zeroacc", 0),
      addnsub0(this, "addnsub0", 0),
      addnsub1(this, "addnsub1", 0),
      signa(this, "signa", 0),
      signb(this, "signb", 0),
      clk(this, "clk", 4),
      aclr(this, "aclr", 4),
      ena(this, "ena", 4),
      round0(this, "round0", 0),
      round1(this, "round1", 0),
      saturate(this, "saturate", 0),
      multabsaturate(this, "multabsaturate", 0),
      multcdsaturate(this, "multcdsaturate", 0),
      mode0(this, "mode0", 0),
      mode1(this, "mode1", 0),
      zeroacc1(this, "zeroacc1", 0),
      saturate1(this, "saturate1", 0),
      dataout(this, "dataout", "OUTPUT_WIDTH"),
      accoverflow(this, "accoverflow", 0)
{
    set_instance_basename("mac_out");
    // The defaults stand for ports left unconnected. They have to agree with the choices made in
    // adders() and accumulator(), which test is_used() and then wire a fixed behaviour instead of
    // reading the default.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    datac.set_default_port_value(0);
    datad.set_default_port_value(0);
    zeroacc.set_default_port_value(0);
    // With 1 an unconnected add/subtract control means add, which matches the "add" direction that
    // adders() picks in that case.
    addnsub0.set_default_port_value(1);
    addnsub1.set_default_port_value(1);
    // Both signs default to 1, in line with accumulator(), which ties sign_data to 1 unless both
    // sign ports are connected.
    signa.set_default_port_value(1);
    signb.set_default_port_value(1);
    clk.set_default_port_value(0);
    aclr.set_default_port_value(0);
    // The enables default to 1 while clocks and clears default to 0, so a register with no enable
    // connected still runs.
    ena.set_default_port_value(1);
    round0.set_default_port_value(0);
    round1.set_default_port_value(0);
    saturate.set_default_port_value(0);
    multabsaturate.set_default_port_value(0);
    multcdsaturate.set_default_port_value(0);
    mode0.set_default_port_value(0);
    mode1.set_default_port_value(0);
    zeroacc1.set_default_port_value(0);
    saturate1.set_default_port_value(0);
}

// Every parameter and port is listed by hand, so a new one has to be added here as well as in the
// main constructor. The wire pointers m_addnsub0_p, m_zeroacc_p, m_signa_p and m_signb_p are not
// carried over; rtl_body() assigns them before a mode method reads them.
TZL_MRV_MAC_OUT::TZL_MRV_MAC_OUT(const TZL_MRV_MAC_OUT &other)
    : NBL_GENERATOR(other),
      OPERATION_MODE(other.OPERATION_MODE),
      DATAA_WIDTH(other.DATAA_WIDTH),
      DATAB_WIDTH(other.DATAB_WIDTH),
      DATAC_WIDTH(other.DATAC_WIDTH),
      DATAD_WIDTH(other.DATAD_WIDTH),
      OUTPUT_WIDTH(other.OUTPUT_WIDTH),
      ADDNSUB0_CLOCK(other.ADDNSUB0_CLOCK),
      ADDNSUB1_CLOCK(other.ADDNSUB1_CLOCK),
      ZEROACC_CLOCK(other.ZEROACC_CLOCK),
      SIGNA_CLOCK(other.SIGNA_CLOCK),
      SIGNB_CLOCK(other.SIGNB_CLOCK),
      OUTPUT_CLOCK(other.OUTPUT_CLOCK),
      ADDNSUB0_CLEAR(other.ADDNSUB0_CLEAR),
      ADDNSUB1_CLEAR(other.ADDNSUB1_CLEAR),
      ZEROACC_CLEAR(other.ZEROACC_CLEAR),
      SIGNA_CLEAR(other.SIGNA_CLEAR),
      SIGNB_CLEAR(other.SIGNB_CLEAR),
      OUTPUT_CLEAR(other.OUTPUT_CLEAR),
      ADDNSUB0_PIPELINE_CLOCK(other.ADDNSUB0_PIPELINE_CLOCK),
      ADDNSUB1_PIPELINE_CLOCK(other.ADDNSUB1_PIPELINE_CLOCK),
      ZEROACC_PIPELINE_CLOCK(other.ZEROACC_PIPELINE_CLOCK),
      SIGNA_PIPELINE_CLOCK(other.SIGNA_PIPELINE_CLOCK),
      SIGNB_PIPELINE_CLOCK(other.SIGNB_PIPELINE_CLOCK),
      ADDNSUB0_PIPELINE_CLEAR(other.ADDNSUB0_PIPELINE_CLEAR),
      ADDNSUB1_PIPELINE_CLEAR(other.ADDNSUB1_PIPELINE_CLEAR),
      ZEROACC_PIPELINE_CLEAR(other.ZEROACC_PIPELINE_CLEAR),
      SIGNA_PIPELINE_CLEAR(other.SIGNA_PIPELINE_CLEAR),
      SIGNB_PIPELINE_CLEAR(other.SIGNB_PIPELINE_CLEAR),
      ROUND0_CLOCK(other.ROUND0_CLOCK),
      ROUND0_CLEAR(other.ROUND0_CLEAR),
      ROUND0_PIPELINE_CLOCK(other.ROUND0_PIPELINE_CLOCK),
      ROUND0_PIPELINE_CLEAR(other.ROUND0_PIPELINE_CLEAR),
      ROUND1_CLOCK(other.ROUND1_CLOCK),
      ROUND1_CLEAR(other.ROUND1_CLEAR),
      ROUND1_PIPELINE_CLOCK(other.ROUND1_PIPELINE_CLOCK),
      ROUND1_PIPELINE_CLEAR(other.ROUND1_PIPELINE_CLEAR),
      SATURATE_CLOCK(other.SATURATE_CLOCK),
      SATURATE_CLEAR(other.SATURATE_CLEAR),
      SATURATE_PIPELINE_CLOCK(other.SATURATE_PIPELINE_CLOCK),
      SATURATE_PIPELINE_CLEAR(other.SATURATE_PIPELINE_CLEAR),
      MULTABSATURATE_CLOCK(other.MULTABSATURATE_CLOCK),
      MULTABSATURATE_CLEAR(other.MULTABSATURATE_CLEAR),
      MULTABSATURATE_PIPELINE_CLOCK(other.MULTABSATURATE_PIPELINE_CLOCK),
      MULTABSATURATE_PIPELINE_CLEAR(other.MULTABSATURATE_PIPELINE_CLEAR),
      MULTCDSATURATE_CLOCK(other.MULTCDSATURATE_CLOCK),
      MULTCDSATURATE_CLEAR(other.MULTCDSATURATE_CLEAR),
      MULTCDSATURATE_PIPELINE_CLOCK(other.MULTCDSATURATE_PIPELINE_CLOCK),
      MULTCDSATURATE_PIPELINE_CLEAR(other.MULTCDSATURATE_PIPELINE_CLEAR),
      MODE0_CLOCK(other.MODE0_CLOCK),
      MODE0_CLEAR(other.MODE0_CLEAR),
      MODE0_PIPELINE_CLOCK(other.MODE0_PIPELINE_CLOCK),
      MODE0_PIPELINE_CLEAR(other.MODE0_PIPELINE_CLEAR),
      MODE1_CLOCK(other.MODE1_CLOCK),
      MODE1_CLEAR(other.MODE1_CLEAR),
      MODE1_PIPELINE_CLOCK(other.MODE1_PIPELINE_CLOCK),
      MODE1_PIPELINE_CLEAR(other.MODE1_PIPELINE_CLEAR),
      DATAA_FORCED_TO_ZERO(other.DATAA_FORCED_TO_ZERO),
      DATAC_FORCED_TO_ZERO(other.DATAC_FORCED_TO_ZERO),
      USING_ROUNDING(other.USING_ROUNDING),
      USING_SATURATION(other.USING_SATURATION),
      USING_MULT_SATURATION(other.USING_MULT_SATURATION),
      USING_LOADABLE_ACCUM(other.USING_LOADABLE_ACCUM),
      LOADABLE_ACCUM_SUPPORTED(other.LOADABLE_ACCUM_SUPPORTED),
      FIRST_ADDER0_CLOCK(other.FIRST_ADDER0_CLOCK),
      FIRST_ADDER0_CLEAR(other.FIRST_ADDER0_CLEAR),
      dataa(other.dataa),
      datab(other.datab),
      datac(other.datac),
      datad(other.datad),
      zeroacc(other.zeroacc),
      addnsub0(other.addnsub0),
      addnsub1(other.addnsub1),
      signa(other.signa),
      signb(other.signb),
      clk(other.clk),
      aclr(other.aclr),
      ena(other.ena),
      round0(other.round0),
      round1(other.round1),
      saturate(other.saturate),
      multabsaturate(other.multabsaturate),
      multcdsaturate(other.multcdsaturate),
      mode0(other.mode0),
      mode1(other.mode1),
      zeroacc1(other.zeroacc1),
      saturate1(other.saturate1),
      dataout(other.dataout),
      accoverflow(other.accoverflow)
{
}

TZL_MRV_MAC_OUT::~TZL_MRV_MAC_OUT() = default;

// The new object comes from the main constructor with no parameter text, not from the copy
// constructor, so this method hands over none of the current parameter values. The pointer is
// neither returned nor deleted here; the object is tied to parent through the constructor and
// set_array_parent().
void TZL_MRV_MAC_OUT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_MAC_OUT *copy = new TZL_MRV_MAC_OUT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_MAC_OUT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_mac_out_version(versions); }

// Builds one parentless instance of each generator that the netlists instantiate, passes it to
// tell_inheritable() and deletes it. Having no parent, these instances do not become part of this
// generator's netlist. A further kind of sub-generator used in a mode would need its own entry
// here.
void TZL_MRV_MAC_OUT::get_inheritable()
{
    TZL_MRV_ZACCUM *accumulator = new TZL_MRV_ZACCUM(nullptr, nullptr, 0);
    tell_inheritable(*accumulator);
    delete accumulator;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
}

// Gives the full width of the mode's result, ignoring OUTPUT_WIDTH. check_ranges() uses it as the
// upper limit for OUTPUT_WIDTH, and result_width() as the value to narrow.
int TZL_MRV_MAC_OUT::natural_width()
{
    // The sums are formed in long long because this can run before the widths have been
    // range-checked: two values near INT_MAX would overflow int in a + b or in the + 16. clamp()
    // brings the result back into int at the end.
    long long a = DATAA_WIDTH.get_value(true);
    long long b = DATAB_WIDTH.get_value(true);
    // An unassigned mode has no value to read; rtl_body reports it once.
    std::string mode = OPERATION_MODE.is_used() ? OPERATION_MODE.get_value(true) : std::string();
    long long natural;
    // One extra bit holds the sum of two operands and two hold the sum of four: 8 and 8 give 9 or
    // 10. The accumulator gets 16 bits above the operand it accumulates, which is datab when
    // loading is supported, since dataa then carries the load value. Any other mode, and an
    // unassigned one, falls through to a + b. DATAC_WIDTH and DATAD_WIDTH play no part, which is
    // why check_adder_operands() has to test them.
    if (nbl_equal_nocase(mode, "OUTPUT_ONLY"))
        natural = a;
    else if (nbl_equal_nocase(mode, "ACCUMULATOR"))
        natural = (is_yes(LOADABLE_ACCUM_SUPPORTED) ? b : a) + 16;
    else if (nbl_equal_nocase(mode, "ONE_LEVEL_ADDER"))
        natural = (a > b ? a : b) + 1;
    else if (nbl_equal_nocase(mode, "TWO_LEVEL_ADDER"))
        natural = (a > b ? a : b) + 2;
    else
        natural = a + b;
    return clamp(natural);
}

// Returns the smaller of the natural width and an assigned OUTPUT_WIDTH. For a one-level adder
// with operands of 8 bits, OUTPUT_WIDTH=8 gives 8, no assignment gives 9, and 18 also gives 9;
// that last case is refused separately in check_ranges().
int TZL_MRV_MAC_OUT::result_width()
{
    int natural = natural_width();
    if (OUTPUT_WIDTH.is_used() && OUTPUT_WIDTH.get_value(true) < natural)
        return OUTPUT_WIDTH.get_value(true);
    return natural;
}

// Fills in OUTPUT_WIDTH only when it was left out, so an assigned value is never overwritten. With
// nothing assigned, result_width() is the natural width: a two-level adder with 8-bit dataa and
// datab gets 10.
void TZL_MRV_MAC_OUT::update_legacy_parameter_values()
{
    if (!OUTPUT_WIDTH.is_used())
        OUTPUT_WIDTH = result_width();
}

// The index returned here selects a bit of clk, and accumulator() uses the same index for ena, so
// a clock selector also picks the enable that goes with it.
int TZL_MRV_MAC_OUT::clk_translate(const std::string &selector) { return mrv_mac_source_bit(selector, s_0, s_1, s_2); }

// Returns false after posting at least one error, and rtl_body() then builds nothing. The tests
// run from simple to derived: plain ranges first, then the output against the result, then the
// adder operands, so a width that is out of range by itself does not also cause errors about
// widths computed from it.
bool TZL_MRV_MAC_OUT::check_ranges()
{
    bool ok = true;
    struct RANGE {
        const char *name;
        int value;
    };
    // All five widths are tested in every mode, even those of operands the mode does not read:
    // DATAC_WIDTH=0 is refused for OUTPUT_ONLY too. The loop does not stop at the first error, so
    // each bad width gets its own message.
    for (const RANGE &r :
         {RANGE{"DATAA_WIDTH", DATAA_WIDTH.get_value(true)}, RANGE{"DATAB_WIDTH", DATAB_WIDTH.get_value(true)},
          RANGE{"DATAC_WIDTH", DATAC_WIDTH.get_value(true)}, RANGE{"DATAD_WIDTH", DATAD_WIDTH.get_value(true)},
          RANGE{"OUTPUT_WIDTH", OUTPUT_WIDTH.get_value(true)}}) {
        if (r.value < 1 || r.value > TZL_MRV_MAC_OUT_MAX_WIDTH) {
            // The inserts %1!s! and %2!d! are matched to the arguments by position and type, so
            // text and argument list must change together. The part after the slash is the help
            // id.
            nbl_post_error(*this,
                           "Value of %1!s! parameter must be from 1 to %2!d!/ETZL_MRV_MAC_OUT_WIDTH_OUT_OF_RANGE",
                           r.name, TZL_MRV_MAC_OUT_MAX_WIDTH);
            ok = false;
        }
    }
    // dataout takes the result whole: a wider output would be left partly
    // undriven, or filled with copies of the result.
    if (ok && OUTPUT_WIDTH.get_value(true) > natural_width()) {
        // Reading the mode's value is fine at this point, because rtl_body() has already returned
        // for a mode that was never assigned.
        nbl_post_error(*this,
                       "Value of OUTPUT_WIDTH parameter is %1!d!, but must not exceed %2!d!, the width of the result "
                       "in %3!s! mode/ETZL_MRV_MAC_OUT_OUTPUT_WIDER_THAN_RESULT",
                       OUTPUT_WIDTH.get_value(true), natural_width(), OPERATION_MODE.get_value(true).c_str());
        ok = false;
    }
    // Runs only once the output is known not to exceed the natural width, so result_width() inside
    // equals any assigned OUTPUT_WIDTH.
    if (ok)
        ok = check_adder_operands();
    return ok;
}

// Guarantees that adders() can place each operand in an adder of result_width() bits;
// sign_extended() there relies on it and does not test again. The other modes have no such adders
// and pass at once.
bool TZL_MRV_MAC_OUT::check_adder_operands()
{
    // An unassigned mode has no value to read; rtl_body reports it once.
    const std::string mode = OPERATION_MODE.is_used() ? OPERATION_MODE.get_value(true) : std::string();
    const bool two_level = nbl_equal_nocase(mode, "TWO_LEVEL_ADDER");
    if (!two_level && !nbl_equal_nocase(mode, "ONE_LEVEL_ADDER"))
        return true;
    // Every adder is as wide as the result and takes its operands whole,
    // sign-extended: an operand wider than the result has no place in it.
    const int rw = result_width();
    const int a = DATAA_WIDTH.get_value(true), b = DATAB_WIDTH.get_value(true);
    bool ok = true;
    // The natural width is at least one bit more than the wider of A and B, so this can be true
    // only when an assigned OUTPUT_WIDTH has cut the result down. That is why the message names
    // OUTPUT_WIDTH and may print rw as its value.
    if (a > rw || b > rw) {
        // Only the wider operand is reported, with a tie going to DATAA_WIDTH, since an output
        // that holds the wider one holds both. With widths 12 and 8 and an output of 10, the
        // message names DATAA_WIDTH and 12.
        const bool first = a >= b;
        nbl_post_error(*this,
                       "Value of OUTPUT_WIDTH parameter is %1!d!, but must not be less than %2!d!, the value of the "
                       "%3!s! parameter, in %4!s! mode/ETZL_MRV_MAC_OUT_OUTPUT_NARROWER_THAN_OPERAND",
                       rw, first ? a : b, first ? "DATAA_WIDTH" : "DATAB_WIDTH", mode.c_str());
        ok = false;
    }
    // A one-level adder never reads datac or datad, so DATAC_WIDTH=30 is accepted there.
    if (!two_level)
        return ok;
    struct OPERAND {
        const char *name;
        int width;
    };
    for (const OPERAND &operand :
         {OPERAND{"DATAC_WIDTH", DATAC_WIDTH.get_value(true)}, OPERAND{"DATAD_WIDTH", DATAD_WIDTH.get_value(true)}}) {
        // These widths do not count towards the result, so they can exceed it even without an
        // assigned OUTPUT_WIDTH. Widths 2 and 3 for A and B give a result of 5; DATAC_WIDTH=6 and
        // DATAD_WIDTH=18 then post one error each, in that order. A width equal to the result is
        // allowed.
        if (operand.width > rw) {
            nbl_post_error(*this,
                           "Value of %1!s! parameter is %2!d!, but must not exceed %3!d!, the width of the result in "
                           "%4!s! mode/ETZL_MRV_MAC_OUT_OPERAND_WIDER_THAN_RESULT",
                           operand.name, operand.width, rw, mode.c_str());
            ok = false;
        }
    }
    return ok;
}

// Translates the two selector names to bit indices and leaves the wiring to
// mrv_mac_register_control(). One index comes from the clock selector and one from the clear
// selector, though three ports are passed.
void TZL_MRV_MAC_OUT::control(NBL_DFFE *reg, const std::string &clock, const std::string &clear)
{
    mrv_mac_register_control(reg, clk, ena, aclr, clk_translate(clock), clr_translate(clear));
}

// Creates a register with its clock, enable and clear wired, but leaves d open: the caller has to
// drive it. Callers pass width 0 for a single-bit register. They also make sure that the clock
// selector is in use, or rely on the output clock as the accumulator does.
NBL_DFFE *TZL_MRV_MAC_OUT::make_register(int width, const char *name, const std::string &clock,
                                         const std::string &clear)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, SOURCE);
    // A null or empty name sets no instance name. The unnamed status registers in accumulator()
    // use this.
    if (name && *name)
        reg->set_dffe_instance_name(name);
    control(reg, clock, clear);
    return reg;
}

// Builds the path from a control port through wire base_n to wire base_p, with an optional
// register before each, and returns the p wire. Depending on the two clock parameters the control
// arrives 0, 1 or 2 clocks late: with only the first in use, n takes the register's output and p
// simply follows n. For an unconnected port the result is null, or a wire without a driver if
// p_always is set, so callers test is_used() or the pointer before reading it.
NBL_WIRE *TZL_MRV_MAC_OUT::control_chain(NBL_PORT_INPUT &input, const char *base, NBL_PARAMETER_STRING &clock,
                                         NBL_PARAMETER_STRING &clear, NBL_PARAMETER_STRING &pipeline_clock,
                                         NBL_PARAMETER_STRING &pipeline_clear, const char *first,
                                         const char *second, bool n_always, bool p_always)
{
    bool used = input.is_used();
    NBL_WIRE *n = nullptr, *p = nullptr;
    // The flags make the wires appear even for an unconnected port. They affect which elements
    // exist, not the behaviour of a connected control.
    if (n_always || used) {
        n = new NBL_WIRE(this, std::string(base) + "_n", 0, 0);
        nbl_assert_check(n != nullptr, __LINE__, SOURCE);
    }
    if (p_always || used) {
        p = new NBL_WIRE(this, std::string(base) + "_p", 0, 0);
        nbl_assert_check(p != nullptr, __LINE__, SOURCE);
    }
    // Beyond this point the port is connected, so both wires exist and can be dereferenced without
    // a test.
    if (!used)
        return p;
    // The clear selector is looked at only together with a clock in use; without a clock there is
    // no register for it to act on.
    if (in_use(clock.get_value(true))) {
        NBL_DFFE *reg = make_register(0, first, clock.get_value(true), clear.get_value(true));
        reg->d = input;
        *n = reg->q;
    } else {
        *n = input;
    }
    // The second stage takes its input from the n wire, not from the port, so its delay adds to
    // that of the first.
    if (in_use(pipeline_clock.get_value(true))) {
        NBL_DFFE *reg = make_register(0, second, pipeline_clock.get_value(true), pipeline_clear.get_value(true));
        reg->d = *n;
        *p = reg->q;
    } else {
        *p = *n;
    }
    return p;
}

// First come the tests that can refuse the request, then the shared control chains, then the
// netlist of the chosen mode. Each path, refusal or success, calls dump_hdl() once, so a file is
// always written and an error ends up in it too. No element is created before all tests have
// passed.
void TZL_MRV_MAC_OUT::rtl_body(std::ostream &out)
{
    if (tzl_refuse_unheld_integer_values(*this)) {
        dump_hdl(out);
        return;
    }
    // Reading a mode that was never assigned posts the framework's error
    // for a parameter without value; nothing is built then.
    std::string mode = OPERATION_MODE.get_value(true);
    // This test follows the read above on purpose: the read is what posts the error, and returning
    // earlier would refuse without a message.
    if (!OPERATION_MODE.is_used()) {
        dump_hdl(out);
        return;
    }
    bool output_mode = nbl_equal_nocase(mode, "OUTPUT_ONLY");
    bool accumulator_mode = nbl_equal_nocase(mode, "ACCUMULATOR");
    bool one_level = nbl_equal_nocase(mode, "ONE_LEVEL_ADDER");
    bool two_level = nbl_equal_nocase(mode, "TWO_LEVEL_ADDER");
    // Only the adder modes are built besides these two, and only when their sign, rounding and
    // multiplier saturation ports are all unconnected. 36_BIT_MULTIPLY, or ONE_LEVEL_ADDER with
    // signa connected, is reported as not supported.
    if (!output_mode && !accumulator_mode) {
        bool adder_inputs_free = !signa.is_used() && !signb.is_used() && !round0.is_used() && !round1.is_used() &&
                                 !multabsaturate.is_used() && !multcdsaturate.is_used();
        if (!(one_level || two_level) || !adder_inputs_free) {
            set_not_supported();
            dump_hdl(out);
            return;
        }
    }
    // Has to precede the building, since the mode methods form bit ranges from the widths and do
    // not check them again.
    if (!check_ranges()) {
        dump_hdl(out);
        return;
    }
    // These four chains are made in every mode, with both wires forced into existence, whether or
    // not the mode reads them. New elements take consecutive numbers, so moving a chain or making
    // it conditional can rename wires in the generated text. The results are kept in members
    // because adders() and accumulator() read them.
    m_addnsub0_p = control_chain(addnsub0, "addnsub0", ADDNSUB0_CLOCK, ADDNSUB0_CLEAR, ADDNSUB0_PIPELINE_CLOCK,
                                 ADDNSUB0_PIPELINE_CLEAR, "addnsub0_reg", "addnsub0_pipereg", true, true);
    m_zeroacc_p = control_chain(zeroacc, "zeroacc", ZEROACC_CLOCK, ZEROACC_CLEAR, ZEROACC_PIPELINE_CLOCK,
                                ZEROACC_PIPELINE_CLEAR, "zeroacc_reg", "zeroacc_pipe_reg", true, true);
    // In the adder modes the sign ports are known to be unconnected by now, so there these two
    // chains only create wires. Of the mode methods, only accumulator() reads them.
    m_signa_p = control_chain(signa, "signa", SIGNA_CLOCK, SIGNA_CLEAR, SIGNA_PIPELINE_CLOCK, SIGNA_PIPELINE_CLEAR,
                              "signa_reg", "signa_pipe_reg", true, true);
    m_signb_p = control_chain(signb, "signb", SIGNB_CLOCK, SIGNB_CLEAR, SIGNB_PIPELINE_CLOCK, SIGNB_PIPELINE_CLEAR,
                              "signb_reg", "signb_pipe_reg", true, true);
    if (output_mode)
        output_only();
    else if (accumulator_mode)
        accumulator();
    else
        adders(two_level);
    dump_hdl(out);
}

// Passes the low OUTPUT_WIDTH bits of dataa to dataout through up to two registers, one chosen by
// FIRST_ADDER0_CLOCK and one by OUTPUT_CLOCK. With neither in use the path is purely
// combinational.
void TZL_MRV_MAC_OUT::output_only()
{
    // The natural width of this mode is DATAA_WIDTH, and check_ranges() has refused anything
    // wider, so the range ow - 1 to 0 lies within dataa. With DATAA_WIDTH=8 and OUTPUT_WIDTH=6,
    // bits 5 to 0 pass and 7 to 6 are dropped.
    int ow = OUTPUT_WIDTH.get_value(true);
    NBL_WIRE *first_out = new NBL_WIRE(this, "first_adder0_out", ow, 0);
    nbl_assert_check(first_out != nullptr, __LINE__, SOURCE);
    if (in_use(FIRST_ADDER0_CLOCK.get_value(true))) {
        NBL_DFFE *reg = make_register(ow, "first_adder0_reg", FIRST_ADDER0_CLOCK.get_value(true),
                                      FIRST_ADDER0_CLEAR.get_value(true));
        reg->d = dataa.range(ow - 1, 0);
        *first_out = reg->q;
    } else {
        *first_out = dataa.range(ow - 1, 0);
    }
    // Points at whichever element is last in the path, the wire or the output register's q, so
    // that the final gate is written once for both cases.
    NBL_PORT *value = first_out;
    if (in_use(OUTPUT_CLOCK.get_value(true))) {
        NBL_DFFE *reg = make_register(ow, "output_reg", OUTPUT_CLOCK.get_value(true), OUTPUT_CLEAR.get_value(true));
        reg->d = *first_out;
        value = &reg->q;
    }
    // The term is always 1; it keeps both sign inputs in the netlist.
    // Its left gates are made first: a compiler evaluates the operands of a
    // gate in an order of its own, and every new gate takes the next wire
    // number.
    NBL_PORT &terms = (signa | !signa) | signb;
    // As signa OR NOT signa is 1 for either value, the AND leaves the data unchanged. The gates
    // read the ports directly, not the registered m_signa_p and m_signb_p.
    dataout = *value & (terms | !signb);
}

// One level computes dataa plus or minus datab. Two levels compute that and datac plus or minus
// datad, and add the two. All adders are rw bits wide: four signed 8-bit operands sum to between
// -512 and 508, which fits the natural 10 bits. With a narrower output the sums wrap, which leaves
// the low bits correct.
void TZL_MRV_MAC_OUT::adders(bool two_level)
{
    int rw = result_width();
    // Stays null for one level, and also for two levels when addnsub1 is unconnected, because
    // p_always is false. The later read is guarded by the same conditions.
    NBL_WIRE *addnsub1_p = nullptr;
    if (two_level)
        addnsub1_p = control_chain(addnsub1, "addnsub1", ADDNSUB1_CLOCK, ADDNSUB1_CLEAR, ADDNSUB1_PIPELINE_CLOCK,
                                   ADDNSUB1_PIPELINE_CLEAR, "addnsub1_reg", "addnsub1_pipereg", true, false);
    // The adders are combinational, since LPM_PIPELINE is 0, so the only register on the data path
    // is the one selected by OUTPUT_CLOCK. Direction "default" lets the add_sub port decide, while
    // "add" fixes the operation and needs no such port.
    auto make_adder = [&](const char *direction) {
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, nullptr, 0);
        nbl_assert_check(adder != nullptr, __LINE__, SOURCE);
        adder->LPM_WIDTH = rw;
        adder->LPM_PIPELINE = 0;
        adder->LPM_REPRESENTATION = "signed";
        adder->ONE_INPUT_IS_CONSTANT = "unused";
        adder->LPM_DIRECTION = direction;
        return adder;
    };
    // Operand p drives the adder input, its sign bit repeated up to rw bits.
    auto sign_extended = [&](NBL_PORT_INPUT &sink, NBL_PORT_INPUT &operand) {
        // Needs w not to exceed rw, which check_adder_operands() has ensured. For w = 8 and rw =
        // 10, bits 7 to 0 are copied and bit 7 also drives bits 9 and 8. For w equal to rw the
        // fill is skipped, as its range would be empty.
        int w = operand.get_bus_width();
        sink.range(w - 1, 0) = operand.range(w - 1, 0);
        if (w < rw)
            sink.range(rw - 1, w) = operand.range(w - 1, w - 1);
    };
    // The direction and the connection of add_sub below depend on the same is_used() test and must
    // stay in step.
    TZL_LPM_ADD_SUB *first = make_adder(addnsub0.is_used() ? "default" : "add");
    sign_extended(first->dataa, dataa);
    sign_extended(first->datab, datab);
    if (addnsub0.is_used())
        first->add_sub = *m_addnsub0_p;
    TZL_LPM_ADD_SUB *final_adder = first;
    if (two_level) {
        TZL_LPM_ADD_SUB *second = make_adder(addnsub1.is_used() ? "default" : "add");
        sign_extended(second->dataa, datac);
        sign_extended(second->datab, datad);
        if (addnsub1.is_used())
            second->add_sub = *addnsub1_p;
        // The two halves are always added; addnsub0 and addnsub1 act only inside their own half.
        // Both results already have rw bits, so no extension is needed.
        TZL_LPM_ADD_SUB *third = make_adder("add");
        third->dataa = first->result;
        third->datab = second->result;
        final_adder = third;
    }
    // The register delays the finished result by one clock, whether it comes from the first adder
    // or the third.
    if (in_use(OUTPUT_CLOCK.get_value(true))) {
        NBL_DFFE *reg = make_register(rw, "output_reg", OUTPUT_CLOCK.get_value(true), OUTPUT_CLEAR.get_value(true));
        reg->d = final_adder->result;
        dataout = reg->q;
    } else {
        dataout = final_adder->result;
    }
}

// Wraps one TZL_MRV_ZACCUM: it sets the widths and options, builds the optional control chains,
// picks the result bits for dataout, and finally connects data, controls and clock. At the widest
// result, bits 2 and 1 can carry saturation status instead of result bits.
void TZL_MRV_MAC_OUT::accumulator()
{
    const int rw = result_width();
    const bool loadable = is_yes(LOADABLE_ACCUM_SUPPORTED);
    const bool rounding = is_yes(USING_ROUNDING);
    const bool saturation = is_yes(USING_SATURATION);
    const bool mult_saturation = is_yes(USING_MULT_SATURATION);
    // The status bits exist only at this exact result width. Since rw follows OUTPUT_WIDTH,
    // narrowing the output also turns them off.
    const bool widest = rw == MODE_ACCUM_MAX_DATA_WIDTH;
    const std::string output_clock = OUTPUT_CLOCK.get_value(true);
    const std::string output_clear = OUTPUT_CLEAR.get_value(true);

    // A constant 0 held in a named wire. It is used below as the value that replaces bit 0 of the
    // data.
    NBL_WIRE *gnd_wire = new NBL_WIRE(this, "gnd_wire", 0, 0);
    nbl_assert_check(gnd_wire != nullptr, __LINE__, SOURCE);
    gnd_wire->set_default_port_value(0);
    TZL_MRV_ZACCUM *z = new TZL_MRV_ZACCUM(this, nullptr, 0);
    nbl_assert_check(z != nullptr, __LINE__, SOURCE);
    // The same choice as in natural_width(): with loading supported, datab is accumulated and
    // dataa is the load value. The two places must agree, or the result width would not match the
    // input.
    z->width_in = loadable ? DATAB_WIDTH.get_value(true) : DATAA_WIDTH.get_value(true);
    z->width_out = rw;
    // Follows the result width, so narrowing the output changes it: 24 bits give 6, and 52 bits
    // give 34.
    z->width_fraction = rw - 18;
    z->round_fraction_width = 15;
    // VARIABLE leaves the decision to the round and saturate ports connected at the end of this
    // method.
    z->rounding = rounding ? "VARIABLE" : "NO";
    z->saturation = saturation ? "VARIABLE" : "NO";

    NBL_WIRE *round0_p = nullptr, *saturate_p = nullptr, *multab_p = nullptr;
    if (rounding)
        round0_p = control_chain(round0, "round0", ROUND0_CLOCK, ROUND0_CLEAR, ROUND0_PIPELINE_CLOCK,
                                 ROUND0_PIPELINE_CLEAR, "round0_reg", "round0_pipe_reg", true, false);
    if (saturation)
        saturate_p = control_chain(saturate, "saturate", SATURATE_CLOCK, SATURATE_CLEAR, SATURATE_PIPELINE_CLOCK,
                                   SATURATE_PIPELINE_CLEAR, "saturate_reg", "saturate_pipe_reg", true, true);

    // Null means that the status bit does not exist; the selection of the result bits below
    // depends on these pointers. Each pair holds a status value and the control that decides
    // whether it is shown.
    NBL_DFFE *sq = nullptr, *sc = nullptr, *mq = nullptr, *mc = nullptr;
    if (saturation && widest) {
        // Value and control are both registered with the output clock and clear, so they reach the
        // output in the same cycle and the choice is made with the control that belongs to that
        // value.
        sq = make_register(0, "", output_clock, output_clear);
        sq->d = z->saturate_overflow;
        sc = make_register(0, "", output_clock, output_clear);
        if (saturate.is_used())
            sc->d = *saturate_p;
        else
            sc->d = 0;  // an unused control reads its default, 0
    }
    // Both flags are false here, so multab_p is null when multabsaturate is unconnected. The tests
    // of the pointer below stand in for is_used().
    if (mult_saturation) {
        multab_p = control_chain(multabsaturate, "multabsaturate", MULTABSATURATE_CLOCK, MULTABSATURATE_CLEAR,
                                 MULTABSATURATE_PIPELINE_CLOCK, MULTABSATURATE_PIPELINE_CLEAR, "multabsaturate_reg",
                                 "multabsaturate_pipe_reg", false, false);
        control_chain(multcdsaturate, "multcdsaturate", MULTCDSATURATE_CLOCK, MULTCDSATURATE_CLEAR,
                      MULTCDSATURATE_PIPELINE_CLOCK, MULTCDSATURATE_PIPELINE_CLEAR, "multcdsaturate_reg",
                      "multcdsaturate_pipe_reg", false, false);
        if (widest) {
            mq = make_register(0, "", output_clock, output_clear);
            // Bit 0 of datab is kept as the status value for dataout bit 1. When the control is
            // set, that bit is also masked out of the accumulated data further down, so it is not
            // added as a number.
            mq->d = datab.range(0, 0);
            mc = make_register(0, "", output_clock, output_clear);
            if (multab_p)
                mc->d = *multab_p;
            else
                mc->d = 0;  // an unused control reads its default, 0
        }
    }

    // Result bits; at the widest result the registered status bits take
    // bits 1 and 2 while their controls are set.
    NBL_PORT &r = z->result;
    // Both pointers are set only at the widest result, so in all other cases dataout takes the
    // result unchanged.
    if (widest && (mc || sc)) {
        dataout.range(rw - 1, 3) = r.range(rw - 1, 3);
        // The left gate of each choice is made first: a compiler evaluates
        // the operands of a gate in an order of its own, and every new
        // element takes the next wire number.
        if (sc) {
            // The gates form a choice: if the registered saturate control is 1, bit 2 shows the
            // registered overflow, otherwise it shows result bit 2. With control 1 and overflow 0
            // the output is 0, even if the result bit is 1.
            NBL_PORT &status = sc->q & sq->q;
            NBL_PORT &cleared = !sc->q;
            dataout.range(2, 2) = status | (cleared & r.range(2, 2));
        } else {
            dataout.range(2, 2) = r.range(2, 2);
        }
        // The same choice for bit 1, between the stored bit 0 of datab and result bit 1. The two
        // status bits are independent, so one may be shown while the other stays a result bit.
        if (mc) {
            NBL_PORT &status = mc->q & mq->q;
            NBL_PORT &cleared = !mc->q;
            dataout.range(1, 1) = status | (cleared & r.range(1, 1));
        } else {
            dataout.range(1, 1) = r.range(1, 1);
        }
        dataout.range(0, 0) = r.range(0, 0);
    } else {
        dataout = r;
    }

    // Data inputs.
    if (!loadable) {
        z->data = dataa;
    } else {
        // The load value is aligned to the top of the accumulator. With 8-bit dataa and a 24-bit
        // result, dataa drives bits 23 to 16 and bits 15 to 0 are 0.
        if (is_yes(USING_LOADABLE_ACCUM)) {
            int a = DATAA_WIDTH.get_value(true);
            if (a < rw) {
                z->load_data.range(rw - 1, rw - a) = dataa;
                z->load_data.range(rw - a - 1, 0) = 0;
            } else {
                // dataa does not count towards the result width when loading is supported, so it
                // can be as wide or wider. Its top bits are then kept: 36 bits into 24 uses bits
                // 35 to 12, and equal widths use the whole of dataa.
                z->load_data.range(rw - 1, 0) = dataa.range(a - 1, a - rw);
            }
        }
        int b = DATAB_WIDTH.get_value(true);
        if (b > 0) {
            // With the control at 1, kept is 1 AND 0 and cleared is 0, so data bit 0 becomes 0.
            // With the control at 0, datab bit 0 passes. Without the chain the bit is connected
            // directly.
            if (mult_saturation && widest && multab_p) {
                // Left gate first, then the inverter before the range: a
                // compiler evaluates a gate's operands in an order of its own.
                NBL_PORT &kept = *multab_p & *gnd_wire;
                NBL_PORT &cleared = !*multab_p;
                z->data.range(0, 0) = kept | (cleared & datab.range(0, 0));
            } else {
                z->data.range(0, 0) = datab.range(0, 0);
            }
            // Skipped for a one-bit datab, where the range from b - 1 to 1 would run from 0 to 1.
            if (b > 1)
                z->data.range(b - 1, 1) = datab.range(b - 1, 1);
        }
    }

    // Controls.
    if (rounding && round0.is_used())
        z->round = *round0_p;
    // As with the other controls here, the port is connected only when the input is used, so the
    // wire without a driver that control_chain() may return is never read.
    if (saturation && saturate.is_used())
        z->saturate = *saturate_p;
    if (addnsub0.is_used())
        z->add_sub = *m_addnsub0_p;
    if (zeroacc.is_used())
        z->zero_accum = *m_zeroacc_p;
    // One operand being signed is enough to make the data signed. If either port is unconnected,
    // its default of 1 would make the OR 1 anyway, so the constant is used.
    if (signa.is_used() && signb.is_used())
        z->sign_data = *m_signa_p | *m_signb_p;
    else
        z->sign_data = 1;
    accoverflow = z->overflow;
    // One index serves clock and enable, so the accumulator runs on the same pair as the status
    // registers above, which were made with the same selectors.
    int k = clk_translate(output_clock);
    z->clock = clk.range(k, k);
    if (ena.is_used())
        z->clken = ena.range(k, k);
    // The clear selector is translated only when aclr is connected; otherwise the accumulator's
    // clear is left unconnected.
    if (aclr.is_used()) {
        int c = clr_translate(output_clear);
        z->aclr = aclr.range(c, c);
    }
}
