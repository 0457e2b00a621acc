// The arctangent's delay line, leading-one position block, leading-zero
// counter and the three tables.
#include <cmath>
#include <vector>

#include "mlib_integer.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_atan_block.h"
#include "tzl_util.h"

// Builds the arctangent's small blocks and computes the table contents. The word functions run in
// double precision while the HDL is being generated, and their results become constants on the
// data input of a wide multiplexer whose select is the table address. The leading-zero counter
// instantiates six position blocks, themselves 64-word multiplexers, and merges their outputs; the
// delay line is the only block here with registers. Each rtl_body makes and connects all its
// elements first and calls dump_hdl last.
std::uint64_t tzl_mrvfp_atan_lut_word(int i)
{
    // The factor is 1/512, so addresses 0 to 1023 cover 0 to just under 2, and the result has 35
    // fraction bits, rounded down. Address 512 stands for 1.0 and gives 26986075409, which is pi/4
    // times 2^35. Words near the top exceed 2^35 and need all 36 bits.
    return static_cast<std::uint64_t>(std::floor(std::atan(i * 0.001953125) * std::pow(2.0, 35.0)));
}

// Start value of a straight line that approximates the reciprocal over segment i, from 512 + i to
// 513 + i. The line is the tangent at the midpoint, and d is twice that midpoint. Word 0 is
// 1048575, the largest value 20 bits hold, and the words fall from there.
unsigned tzl_mrvfp_atan_lut0_word(int i)
{
    const double d = 1025.0 + 2.0 * i;
    return static_cast<unsigned>(std::floor(2147483648.0 * (513.0 + i) / (d * d) + 0.5));
}

// The drop of the same tangent across one segment, in the scale of the start values. For i = 0 it
// is 2044, and 1048575 - 2044 = 1046531 is exactly start word 1, so neighbouring lines meet
// closely.
unsigned tzl_mrvfp_atan_lut1_word(int i)
{
    const double d = 1025.0 + 2.0 * i;
    return static_cast<unsigned>(std::floor(2147483648.0 / (d * d) + 0.5));
}

namespace {

// A multiplexer of count words of width bits, selected by select_width bits,
// under the framework's automatic name.
TZL_LPM_MUX *word_mux(NBL_GENERATOR *owner, const char *text, int count, int width, int select_width)
{
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(owner, text, 0);
    // Callers keep count equal to 2 to the power select_width (64 with 6, 512 with 9, 1024 with
    // 10), so every select value picks a word that is driven.
    mux->LPM_SIZE = count;
    mux->LPM_WIDTH = width;
    mux->LPM_WIDTHS = select_width;
    return mux;
}

// A combinational table of 512 words of width bits as the wires
// data_<i>_w feeding one multiplexer.
void reciprocal_table(NBL_GENERATOR *owner, NBL_PORT &add, NBL_PORT &data, int width, unsigned (*word)(int))
{
    const int n = tzl_power(2, 9);
    MLIB_UINTEGER value(0, static_cast<unsigned>(width));
    std::vector<NBL_WIRE *> wires;
    for (int i = 0; i < n; ++i)
        wires.push_back(new NBL_WIRE(owner, "data_" + tzl_int_to_string(i) + "_w", width, 0));
    for (int i = 0; i < n; ++i) {
        value = word(i);
        *wires[static_cast<size_t>(i)] = value;
    }
    TZL_LPM_MUX *mux = word_mux(owner, "data_mux", n, width, 9);
    mux->sel = add;
    // Word i has to sit at bit width * i for select value i to reach it: with width 20, word 3
    // takes bits 79 to 60.
    for (int i = 0; i < n; ++i)
        mux->data.range(width * i + width - 1, width * i) = *wires[static_cast<size_t>(i)];
    data = mux->result;
}

}  // namespace

// Both data ports follow the width parameter, so one class serves buses of different sizes.
TZL_MRVFP_ATAN_DEL::TZL_MRVFP_ATAN_DEL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_del", parameters, count),
      width(this, "width", 64),
      pipes(this, "pipes", 1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clk_en(this, "clk_en"),
      aa(this, "aa", "width", ""),
      cc(this, "cc", "width", "")
{
    set_instance_basename("mrvfp_atan_del");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clk_en.set_default_port_value(1);
    aa.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_DEL, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_DEL::rtl_body(std::ostream &out)
{
    const int w = width.get_value(true);
    const int p = pipes.get_value(true);
    NBL_WIRE *input_number = new NBL_WIRE(this, "input_number_w", w, 0);
    NBL_WIRE *input_number_delay = new NBL_WIRE(this, "input_number_delay_w", w, 0);
    *input_number = aa;
    std::vector<NBL_DFFE *> regs;
    // One register of the full width per stage, all sharing clock, clk_en and aclr, so a stall
    // holds the whole line and a clear empties it.
    for (int i = 0; i < p; ++i)
        regs.push_back(tzl_mrvfp_atan_reg(this, "input_delay_ff_" + tzl_int_to_string(i), w));
    // Chains the stages so that a word on aa reaches cc after p enabled clock edges. The test for
    // an empty list must come first, because regs[0] and regs.back() do not exist when pipes is 0.
    if (!regs.empty()) {
        regs[0]->d = *input_number;
        for (size_t i = 1; i < regs.size(); ++i)
            regs[i]->d = regs[i - 1]->q;
        *input_number_delay = regs.back()->q;
    } else {
        // No stage: the line passes its input through.
        *input_number_delay = *input_number;
    }
    cc = *input_number_delay;
    dump_hdl(out);
}

// Gives start plus the number of zeros above the leading one of a six-bit group. The result has
// six bits, so start may be at most 58; a group of zero gives 0 whatever start is, and the user of
// the block has to tell that case apart.
TZL_MRVFP_ATAN_POS52::TZL_MRVFP_ATAN_POS52(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_pos52", parameters, count),
      start(this, "start", 10),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      ingroup(this, "ingroup", 6),
      position(this, "position", 6)
{
    set_instance_basename("mrvfp_atan_pos52");
    ingroup.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_POS52, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_POS52::rtl_body(std::ostream &out)
{
    const int s = start.get_value(true);
    std::vector<NBL_WIRE *> positions;
    for (int i = 0; i < 64; ++i)
        positions.push_back(new NBL_WIRE(this, "position_" + tzl_int_to_string(i) + "_w", 6, 0));
    // Group value g (from 1) has its leading one at floor(log2 g); the first
    // value of each run carries the constant, the rest repeat it.
    *positions[0] = 0;
    // Group value 20 (010100) has lead = 4 and gives s + 1, which is 11 for start 10. Ascending
    // order ensures that the first value of a run, here 16, is assigned before the others refer to
    // it.
    for (int i = 1; i < 64; ++i) {
        int lead = 0;
        while ((i >> (lead + 1)) != 0)
            ++lead;
        if (i == (1 << lead))
            *positions[static_cast<size_t>(i)] = s + 5 - lead;
        else
            *positions[static_cast<size_t>(i)] = *positions[static_cast<size_t>(1 << lead)];
    }
    TZL_LPM_MUX *mux = word_mux(this, "position_mux", tzl_power(2, 6), 6, 6);
    mux->sel = ingroup;
    for (int i = 0; i < 64; ++i)
        mux->data.range(6 * i + 5, 6 * i) = *positions[static_cast<size_t>(i)];
    position = mux->result;
    dump_hdl(out);
}

// Splits the 36 bits into six groups from the top, finds the first group with a set bit and takes
// that group's position. With bit 20 as the highest one, group 2 (bits 23 to 18) is chosen, and
// its block gives 12 + 5 - 2 = 15. An input of zero gives 0, the same as an input with bit 35 set.
TZL_MRVFP_ATAN_CLZ36::TZL_MRVFP_ATAN_CLZ36(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_clz36", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      mantissa(this, "mantissa", 36),
      leading(this, "leading", 6)
{
    set_instance_basename("mrvfp_atan_clz36");
    mantissa.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_CLZ36, TZL_MRVFP_ATAN_POS52)

void TZL_MRVFP_ATAN_CLZ36::rtl_body(std::ostream &out)
{
    NBL_WIRE *zerogroup = new NBL_WIRE(this, "zerogroup_w", 6, 0);
    NBL_WIRE *firstzero = new NBL_WIRE(this, "firstzero_w", 6, 0);
    NBL_PORT &m = mantissa;
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates a gate's operands in an order of its own, and
    // each element takes the next number).
    for (int k = 0; k < 6; ++k) {
        // Despite its name, a zerogroup bit is 1 when its group contains a one: this ORs the six
        // bits of group k, bit 35 - 6k first.
        NBL_PORT &top = m[35 - 6 * k];
        NBL_PORT *any = &(top | m[34 - 6 * k]);
        for (int bit = 33 - 6 * k; bit >= 30 - 6 * k; --bit)
            any = &(*any | m[bit]);
        (*zerogroup)[k] = *any;
    }
    (*firstzero)[0] = (*zerogroup)[0];
    // Bit k is set only if group k has a one and no group above it does, so at most one bit of
    // firstzero is high.
    for (int k = 1; k < 6; ++k) {
        NBL_PORT *none_before = &!(*zerogroup)[0];
        for (int j = 1; j < k; ++j)
            none_before = &(*none_before & !(*zerogroup)[j]);
        (*firstzero)[k] = *none_before & (*zerogroup)[k];
    }
    std::vector<NBL_WIRE *> muxes, positions;
    for (int i = 0; i < 6; ++i) {
        const std::string index = tzl_int_to_string(i);
        muxes.push_back(new NBL_WIRE(this, "positionmux_" + index + "_w", 6, 0));
        positions.push_back(new NBL_WIRE(this, "position_" + index + "_w", 6, 0));
        TZL_MRVFP_ATAN_POS52 *pos = new TZL_MRVFP_ATAN_POS52(this, ("iname=pos52_" + index).c_str(), 0);
        // Start is the number of bits above the group, 0 to 30, so the largest count is 30 + 5 =
        // 35 and fits six bits.
        pos->start = 6 * i;
        pos->ingroup = m.range(35 - 6 * i, 30 - 6 * i);
        *positions.back() = pos->position;
    }
    // An AND-OR selection for each result bit, where muxes[k] holds the OR over groups 0 to k. It
    // relies on firstzero having at most one bit high; two would mix their positions.
    for (int b = 0; b < 6; ++b) {
        NBL_PORT &first_bit = (*positions[0])[b];
        (*muxes[0])[b] = first_bit & (*firstzero)[0];
        for (size_t k = 1; k < 6; ++k) {
            NBL_PORT &so_far = (*muxes[k - 1])[b];
            NBL_PORT &position_bit = (*positions[k])[b];
            (*muxes[k])[b] = so_far | (position_bit & (*firstzero)[static_cast<int>(k)]);
        }
    }
    leading = *muxes[5];
    dump_hdl(out);
}

TZL_MRVFP_ATAN_LUT::TZL_MRVFP_ATAN_LUT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_lut", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      add(this, "add", 10),
      data(this, "data", 36)
{
    set_instance_basename("mrvfp_atan_lut");
    add.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_LUT, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_LUT::rtl_body(std::ostream &out)
{
    const int n = tzl_power(2, 10);
    TZL_LPM_MUX *mux = word_mux(this, "data_mux", n, 36, 10);
    mux->sel = add;
    for (int i = 0; i < n; ++i) {
        NBL_WIRE *w = new NBL_WIRE(this, "data_w_" + tzl_int_to_string(i), 36, 0);
        const std::uint64_t t = tzl_mrvfp_atan_lut_word(i);
        // A word has up to 36 bits, more than a 32-bit unsigned can carry, so it is assigned in
        // two halves of 18. Word 512, 0x6487ED511, splits into 0x1921F and 0x2D511.
        MLIB_UINTEGER high(0, 18), low(0, 18);
        high = static_cast<unsigned>(t >> 18);
        low = static_cast<unsigned>(t & 0x3FFFF);
        w->range(35, 18) = high;
        w->range(17, 0) = low;
        mux->data.range(36 * i + 35, 36 * i) = *w;
    }
    data = mux->result;
    dump_hdl(out);
}

TZL_MRVFP_ATAN_LUT0::TZL_MRVFP_ATAN_LUT0(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_lut0", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      add(this, "add", 9),
      data(this, "data", 20)
{
    set_instance_basename("mrvfp_atan_lut0");
    add.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_LUT0, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_LUT0::rtl_body(std::ostream &out)
{
    // The width given here must match the data port, and 20 bits just hold the largest word, 2^20
    // - 1.
    reciprocal_table(this, add, data, 20, tzl_mrvfp_atan_lut0_word);
    dump_hdl(out);
}

TZL_MRVFP_ATAN_LUT1::TZL_MRVFP_ATAN_LUT1(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_atan_lut1", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      add(this, "add", 9),
      data(this, "data", 11)
{
    set_instance_basename("mrvfp_atan_lut1");
    add.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_ATAN_BLOCK_DEFINE(TZL_MRVFP_ATAN_LUT1, TZL_LPM_MUX)

void TZL_MRVFP_ATAN_LUT1::rtl_body(std::ostream &out)
{
    // Eleven bits are enough because the words only fall from 2044 at address 0.
    reciprocal_table(this, add, data, 11, tzl_mrvfp_atan_lut1_word);
    dump_hdl(out);
}
