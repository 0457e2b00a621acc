// The divider's carry-select adder/subtractor and its quotient-digit
// selection block.
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "less_c_string.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_srt.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_util.h"

// ---------------------------------------------------------------------------
// Carry-select adder/subtractor

TZL_MRVFP_DIV_CSA::TZL_MRVFP_DIV_CSA(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_div_csa", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_DIRECTION(this, "LPM_DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      CARRY_SELECT(this, "CARRY_SELECT", "YES|NO|UNUSED", 0),
      DATAB_IS_CONSTANT(this, "DATAB_IS_CONSTANT", "YES|NO|UNUSED", 1),
      dataa(this, "dataa", "LPM_WIDTH"),
      datab(this, "datab", "LPM_WIDTH"),
      cin(this, "cin"),
      add_sub(this, "add_sub"),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result", "LPM_WIDTH"),
      cout(this, "cout"),
      overflow(this, "overflow")
{
    set_instance_basename("mrvfp_div_csa");
    // Defaults serve instances that leave ports open: add_sub at 1 means addition, clken at 1
    // keeps registers running, and aclr at 0 keeps them out of clear.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    cin.set_default_port_value(0);
    add_sub.set_default_port_value(1);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVFP_DIV_CSA::~TZL_MRVFP_DIV_CSA() = default;

void TZL_MRVFP_DIV_CSA::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV_CSA *copy = new TZL_MRVFP_DIV_CSA(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV_CSA::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

namespace {

// The comparator that the adder and the selection block declare.
void tell_comparator(NBL_GENERATOR &gen)
{
    // The comparator has no parent and exists just long enough to be passed to tell_inheritable,
    // so it adds nothing to the netlist and has to be deleted here.
    TZL_LPM_COMPARE *comparator = new TZL_LPM_COMPARE(nullptr, nullptr, 0);
    gen.tell_inheritable(*comparator);
    delete comparator;
}

}  // namespace

void TZL_MRVFP_DIV_CSA::get_inheritable() { tell_comparator(*this); }

void TZL_MRVFP_DIV_CSA::rtl_body(std::ostream &out)
{
    const int n = LPM_WIDTH.get_value(true);
    const int p = LPM_PIPELINE.get_value(true);
    const std::string direction = LPM_DIRECTION.get_value(true);
    const std::string representation = LPM_REPRESENTATION.get_value(true);
    const bool carry_select = nbl_equal_nocase(CARRY_SELECT.get_value(true), "YES");
    const bool constant_b = nbl_equal_nocase(DATAB_IS_CONSTANT.get_value(true), "YES");

    NBL_WIRE *result_w = mrvfp_nr_wire(this, "result_w", n);
    // A width of 0 makes a single-bit wire. A null cout_w records that the carry output is unused,
    // and each branch below tests it before building carry logic.
    NBL_WIRE *cout_w = cout.is_used() ? mrvfp_nr_wire(this, "cout_w", 0) : nullptr;

    // Makes one partial adder. Direction, representation and add_sub go to each part alike, since
    // the halves form one result just when they perform the same operation. Clock, enable and
    // clear are connected only to an adder that has pipeline stages of its own.
    auto adder = [&](const char *text, int width, bool pipelined) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        nbl_assert_check(a != nullptr, __LINE__, "tzl_mrvfp_div_csa");
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = representation;
        if (pipelined && p > 0) {
            a->LPM_PIPELINE = p;
            a->clock = clock;
            a->clken = clken;
            a->aclr = aclr;
        }
        if (add_sub.is_used())
            a->add_sub = add_sub;
        return a;
    };

    // Up to 12 bits, or without carry select, one adder does all the work and its own pipeline
    // supplies the latency.
    if (!carry_select || n <= 12) {
        TZL_LPM_ADD_SUB *a = adder("csa", n, true);
        a->dataa = dataa;
        a->datab = datab;
        if (cin.is_used())
            a->cin = cin;
        *result_w = a->result;
        if (cout_w)
            *cout_w = a->cout;
    } else {
        // The lower half takes the odd bit: n = 25 gives lo = 13 and hi = 12.
        const int lo = (n + 1) / 2, hi = n - lo;
        // With three adders the upper half is computed for both possible carries. The two-adder
        // form, for a constant datab and at most one stage, passes dataa's upper half through when
        // no carry arrives. For an addition that equals the sum only if datab's upper half is
        // zero, as with a small rounding constant. Its adders stay combinational, because three is
        // also their pipelined argument.
        const bool three = !constant_b || p > 1;
        TZL_LPM_ADD_SUB *lower = adder("iname=csa_lower", lo, three);
        lower->dataa = dataa.range(lo - 1, 0);
        lower->datab = datab.range(lo - 1, 0);
        if (cin.is_used())
            lower->cin = cin;
        TZL_LPM_ADD_SUB *upper0 = three ? adder("iname=csa_upper0", hi, true) : nullptr;
        TZL_LPM_ADD_SUB *upper1 = adder("iname=csa_upper1", hi, three);
        for (TZL_LPM_ADD_SUB *upper : {upper0, upper1})
            if (upper) {
                upper->dataa = dataa.range(n - 1, lo);
                upper->datab = datab.range(n - 1, lo);
            }
        // The upper sums assume a carry of 0 and of 1; the lower half's real carry then picks one.
        // With three adders all have the same latency, so the carry meets the sums it selects in
        // the same cycle.
        if (upper0)
            upper0->cin = 0;
        upper1->cin = 1;
        NBL_PORT &c = lower->cout;
        if (three) {
            result_w->range(lo - 1, 0) = lower->result;
            // Operands that both make gates are made one a statement, left
            // first: a compiler evaluates a gate's operands in an order of
            // its own, and every new gate takes the next wire number.
            NBL_PORT &high = c & upper1->result;
            result_w->range(n - 1, lo) = high | ((!c) & upper0->result);
            if (cout_w) {
                NBL_PORT &high_cout = c & upper1->cout;
                *cout_w = high_cout | ((!c) & upper0->cout);
            }
        } else {
            // The unregistered upper half of dataa can stand beside upper1's result because
            // neither passes through a register in this branch.
            NBL_WIRE *adder_upper_w = mrvfp_nr_wire(this, "adder_upper_w", hi);
            *adder_upper_w = dataa.range(n - 1, lo);
            if (p == 0) {
                result_w->range(lo - 1, 0) = lower->result;
                NBL_PORT &high = c & upper1->result;
                result_w->range(n - 1, lo) = high | ((!c) & *adder_upper_w);
                if (cout_w)
                    *cout_w = c & upper1->cout;
            } else {
                // At this point p cannot exceed 1, so a single register behind the selection
                // provides the whole latency. The carry gets its own register below to stay in
                // step with the sum.
                NBL_DFFE *r = mrvfp_nr_register(this, "csa_result_reg", n, clock, clken, aclr);
                r->d.range(lo - 1, 0) = lower->result;
                NBL_PORT &high = c & upper1->result;
                r->d.range(n - 1, lo) = high | ((!c) & *adder_upper_w);
                *result_w = r->q;
                if (cout_w) {
                    NBL_DFFE *carry = mrvfp_nr_register(this, "csa_cout_reg", 0, clock, clken, aclr);
                    carry->d = c & upper1->cout;
                    *cout_w = carry->q;
                }
            }
        }
    }
    result = *result_w;
    if (cout_w)
        cout = *cout_w;
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Quotient-digit selection

unsigned tzl_mrvfp_div_qds_thresholds(unsigned i)
{
    // Packs the thresholds -3d, -d, d and 3d into bytes, lowest first, for d = 16 + i. For i = 0
    // they are -48, -16, 16 and 48, giving 0x3010f0d0. At i = 15 the largest magnitude is 93, so
    // each value still fits a signed byte.
    const unsigned d = 16 + i;
    auto byte = [](int v) { return static_cast<unsigned>(v) & 0xffu; };
    return byte(-3 * static_cast<int>(d)) | byte(-static_cast<int>(d)) << 8 | byte(static_cast<int>(d)) << 16 |
           byte(3 * static_cast<int>(d)) << 24;
}

TZL_MRVFP_DIV_QDS::TZL_MRVFP_DIV_QDS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "qds_block", parameters, count),
      FIRST_QDS(this, "FIRST_QDS", "YES|NO", 1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      decoder_bus(this, "decoder_bus", 12),
      decoder_output(this, "decoder_output", 3)
{
    set_instance_basename("qds_block");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVFP_DIV_QDS::~TZL_MRVFP_DIV_QDS() = default;

void TZL_MRVFP_DIV_QDS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_DIV_QDS *copy = new TZL_MRVFP_DIV_QDS(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_DIV_QDS::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_div_version(versions); }

void TZL_MRVFP_DIV_QDS::get_inheritable() { tell_comparator(*this); }

void TZL_MRVFP_DIV_QDS::rtl_body(std::ostream &out)
{
    NBL_WIRE *rk_in = mrvfp_nr_wire(this, "Rk_in_w", 9);
    (*rk_in)[0] = 0;
    // The low bit is 0, so the compared value is twice the signed byte in decoder_bus bits 11 to
    // 4. Bits 3 to 0 are the i that selects the threshold word.
    rk_in->range(8, 1) = decoder_bus.range(11, 4);
    NBL_WIRE *rk = mrvfp_nr_wire(this, "Rk_w", 9);
    *rk = *rk_in;
    NBL_WIRE *div = mrvfp_nr_wire(this, "Div_w", 4);
    *div = decoder_bus.range(3, 0);

    TZL_LPM_MUX *table = new TZL_LPM_MUX(this, "mk_generator", 0);
    nbl_assert_check(table != nullptr, __LINE__, "tzl_mrvfp_div_csa");
    table->LPM_SIZE = 16;
    table->LPM_WIDTH = 32;
    table->LPM_WIDTHS = 4;
    table->sel = *div;
    NBL_WIRE *constants = mrvfp_nr_wire(this, "mk_bus_const_w", 512);
    for (unsigned i = 0; i < 16; ++i) {
        MLIB_UINTEGER word(0, 32);
        // The top byte is at most 93, so bit 31 of each word is 0 and the number stays positive on
        // its way through the hexadecimal text.
        word.set_value_from_hex_string(tzl_long_to_string(tzl_mrvfp_div_qds_thresholds(i), 16).c_str());
        constants->range(static_cast<int>(32 * i + 31), static_cast<int>(32 * i)) = word;
    }
    table->data = *constants;
    NBL_WIRE *mk_bus = mrvfp_nr_wire(this, "mk_bus_w", 32);
    *mk_bus = table->result;

    // The four thresholds, each a byte of the word sign-extended to 9 bits.
    const char *names[4] = {"mk_neg1_w", "mk_pos0_w", "mk_pos1_w", "mk_pos2_w"};
    NBL_WIRE *thresholds[4];
    for (int k = 0; k < 4; ++k) {
        thresholds[k] = mrvfp_nr_wire(this, names[k], 9);
        thresholds[k]->range(7, 0) = mk_bus->range(8 * k + 7, 8 * k);
        (*thresholds[k])[8] = (*mk_bus)[8 * k + 7];
    }
    const char *texts[4] = {"k_neg1_comp", "k_pos0_comp", "k_pos1_comp", "k_pos2_comp"};
    NBL_WIRE *k_comp = mrvfp_nr_wire(this, "k_comp_w", 4);
    for (int k = 0; k < 4; ++k) {
        TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, texts[k], 0);
        nbl_assert_check(compare != nullptr, __LINE__, "tzl_mrvfp_div_csa");
        // Both sides can be negative, hence the signed comparison. Thresholds rise with k, so once
        // one comparison holds, those above it hold too.
        compare->LPM_REPRESENTATION = "SIGNED";
        compare->LPM_WIDTH = 9;
        compare->dataa = *rk;
        compare->datab = *thresholds[k];
        (*k_comp)[k] = compare->aleb;
    }
    NBL_PORT &c0 = (*k_comp)[0];
    NBL_PORT &c1 = (*k_comp)[1];
    NBL_PORT &c2 = (*k_comp)[2];
    NBL_PORT &c3 = (*k_comp)[3];
    // Encodes a digit from -2 to 2 as sign (bit 2), magnitude two (bit 1) and magnitude one (bit
    // 0). With i = 0, a compared value of 20 lies above 16 but not above 48 and gives 001, digit
    // 1; -60 passes all four comparisons and gives 110, digit -2. A value equal to a threshold
    // takes the lower digit.
    NBL_WIRE *q_next = mrvfp_nr_wire(this, "q_next_w", 3);
    (*q_next)[2] = c1;
    (*q_next)[1] = (!c3) | c0;
    NBL_PORT &q_high = c3 & (!c2);
    (*q_next)[0] = q_high | (c1 & (!c0));

    NBL_WIRE *output = mrvfp_nr_wire(this, "decoder_output_w", 3);
    // The first digit is registered without its sign and bit 2 is tied to 0. This holds only for a
    // digit that is not negative: -1 would come out as 1.
    if (nbl_equal_nocase(FIRST_QDS.get_value(true), "YES")) {
        NBL_DFFE *r = mrvfp_nr_register(this, "q_next_dffe", 2, clock, clken, aclr);
        r->d = q_next->range(1, 0);
        output->range(1, 0) = r->q;
        (*output)[2] = 0;
    } else {
        NBL_DFFE *r = mrvfp_nr_register(this, "q_next_dffe", 3, clock, clken, aclr);
        r->d = *q_next;
        *output = r->q;
    }
    decoder_output = *output;
    dump_hdl(out);
}
