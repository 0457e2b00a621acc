// Accumulator netlists of combinational Brellin and Pendra II cells with
// registers beside them: the plain form with extra output registers, the
// pipelined form that registers the carry between segments, and the form
// around an adder sub-generator.
#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvaccumulate.h"
#include "tzl_pendraii.h"
#include "tzl_util.h"

namespace {

// Builds accumulator netlists, with add, subtract, load, shift and overflow, as objects owned by
// the generator. cell_accum is the way in for the two cell families: it passes one-bit words on,
// sends a latency from 1 to width less one to pipeline_break_accum, and otherwise builds one adder
// round one register. Both forms take their cells from make_cells as a set of port pointers, so
// most of the wiring need not know the family, and chain_carry links cell to cell. brellin_accum
// stands apart and wires its register round a generated adder. Elements are numbered as they are
// made, so reordering statements changes the netlist text.
const char *const CELLS_SOURCE = "tzl_mrvaccumulate_cells";

}  // namespace

// The returned pointers aim at ports of a cell object that outlives this call, since it is created
// with new under this generator. Only the Brellin branch sets f, and callers test f to learn
// whether the add/subtract mode has a cell input of its own.
TZL_MRVACCUMULATE::CELL_ARRAY TZL_MRVACCUMULATE::make_cells(bool pendra)
{
    const int w = width();
    CELL_ARRAY cells;
    cells.pendra = pendra;
    if (pendra) {
        TZL_PENDRAII_LCELL_COMB *comb = new TZL_PENDRAII_LCELL_COMB(this, "iname=acc_cell", w);
        nbl_assert_check(comb != nullptr, __LINE__, CELLS_SOURCE);
        comb->TRUTH_TABLE = "0x96E8";
        comb->SUM_LUTC_INPUT = "CIN";
        // Zero minus one wraps to a word of ones, so every cell sees 1 on lut_d: at width 4 the
        // value is 1111.
        comb->lut_d = MLIB_UINTEGER(0, static_cast<unsigned>(w)) - MLIB_UINTEGER(1, static_cast<unsigned>(w));
        cells.a = &comb->lut_a;
        cells.b = &comb->lut_b;
        cells.carry_in = &comb->carry_in;
        cells.sum = &comb->comb_out;
        cells.carry_out = &comb->carry_out;
    } else {
        TZL_BRELLIN_LCELL_COMB *comb = new TZL_BRELLIN_LCELL_COMB(this, "iname=acc_cell", w);
        nbl_assert_check(comb != nullptr, __LINE__, CELLS_SOURCE);
        // The mask is fixed when the netlist is built, so it must match the wiring: f is driven by
        // the callers only when add_sub is used, and the other mask serves an accumulator without
        // it.
        comb->TRUTH_TABLE = add_sub.is_used() ? "0x000033CC0000AAAA" : "0x000033330000AAAA";
        cells.a = &comb->lut_a;
        cells.b = &comb->lut_b;
        cells.f = &comb->lut_f;
        cells.carry_in = &comb->carry_in;
        cells.sum = &comb->sum_out;
        cells.carry_out = &comb->carry_out;
    }
    return cells;
}

// Gives the carry that enters cell i, for i from 1 up, because it reads the carry out of cell i -
// 1. With a chain length of 16 and 40 cells, cells 16 and 32 get a restarted chain and the others
// the plain carry. A restart creates two new cells on each call, so call this once per bit.
NBL_PORT &TZL_MRVACCUMULATE::chain_carry(const CELL_ARRAY &cells, int i)
{
    const int ccl = chain_length();
    NBL_PORT &previous = (*cells.carry_out)[i - 1];
    // A length below 1 never restarts the chain.
    if (ccl < 1 || i % ccl != 0)
        return previous;
    // The old chain ends in pass, whose sum output brings the carry out as an ordinary signal.
    // That signal enters start, and start's carry out opens the next chain. Both cells are single
    // ones outside the accumulator's cell array.
    if (cells.pendra) {
        TZL_PENDRAII_LCELL_COMB *pass = new TZL_PENDRAII_LCELL_COMB(this, nullptr, 0);
        TZL_PENDRAII_LCELL_COMB *start = new TZL_PENDRAII_LCELL_COMB(this, nullptr, 0);
        nbl_assert_check(pass != nullptr && start != nullptr, __LINE__, CELLS_SOURCE);
        pass->TRUTH_TABLE = "0xF0F0";
        pass->SUM_LUTC_INPUT = "CIN";
        pass->lut_d = 1;
        pass->carry_in = previous;
        start->TRUTH_TABLE = "0xAAAA";
        start->lut_a = pass->comb_out;
        return start->carry_out;
    }
    TZL_BRELLIN_LCELL_COMB *pass = new TZL_BRELLIN_LCELL_COMB(this, nullptr, 0);
    TZL_BRELLIN_LCELL_COMB *start = new TZL_BRELLIN_LCELL_COMB(this, nullptr, 0);
    nbl_assert_check(pass != nullptr && start != nullptr, __LINE__, CELLS_SOURCE);
    pass->TRUTH_TABLE = "0x0000CCCC00000000";
    pass->lut_b = 1;
    pass->carry_in = previous;
    start->TRUTH_TABLE = "0x000000000000AAAA";
    start->carry_in = pass->sum_out;
    start->lut_a = pass->sum_out;
    return start->carry_out;
}

// Drives operand B of cell i. On Pendra cells the mode works here: mode 1 gives value ^ 0, the bit
// itself, and mode 0 gives value ^ 1, the inverted bit. A null mode means an accumulator that only
// adds. On Brellin cells the bit goes in unchanged, and the caller must bring the mode in through
// f.
void TZL_MRVACCUMULATE::operand_into(const CELL_ARRAY &cells, int i, NBL_PORT &value, NBL_PORT *mode)
{
    if (cells.pendra && mode)
        (*cells.b)[i] = value ^ !*mode;
    else
        (*cells.b)[i] = value;
}

// Builds the widened data word once, so that operand B and the load input can share it. Each call
// makes a new wire.
NBL_WIRE *TZL_MRVACCUMULATE::extended_data_wire()
{
    NBL_WIRE *data_wire = new NBL_WIRE(this, "data_wire", width());
    nbl_assert_check(data_wire != nullptr, __LINE__, CELLS_SOURCE);
    for (int i = 0; i < width(); ++i)
        extended_bit_into((*data_wire)[i], i);
    return data_wire;
}

void TZL_MRVACCUMULATE::korvelii_accum() { cell_accum(false); }

void TZL_MRVACCUMULATE::pendraii_accum() { cell_accum(true); }

void TZL_MRVACCUMULATE::korvelii_pipeline_break_accum() { pipeline_break_accum(false); }

void TZL_MRVACCUMULATE::pendraii_pipeline_break_accum() { pipeline_break_accum(true); }

// Leaves one combinational adder between the register's output and its input, so a new word is
// taken on each enabled clock. A latency that is not spent on pipeline stages is left to
// output_stage.
void TZL_MRVACCUMULATE::cell_accum(bool pendra)
{
    if (one_bit_case()) {
        construct_1_bit_accum();
        return;
    }
    const int w = width();
    const int el = latency();
    // The upper bound keeps every segment at least one bit wide. Width 8 with latency 7 makes
    // eight segments of 8 / 8 = 1 bit; latency 8 would give 8 / 9 = 0, so it takes the plain form
    // below.
    if (el > 0 && el < w) {
        if (pendra)
            pendraii_pipeline_break_accum();
        else
            korvelii_pipeline_break_accum();
        return;
    }
    CELL_ARRAY cells = make_cells(pendra);
    NBL_DFFE *acc = make_register(w);
    acc->set_subdesign_instance_name("acc_ff", false);

    // The extended data word: on Pendra II cells a wire, which operand B
    // takes inverted while subtracting.
    NBL_WIRE *data_wire = nullptr;
    // The mode is passed as null when add_sub is unused, so operand_into adds no inverters.
    if (pendra) {
        data_wire = extended_data_wire();
        for (int i = 0; i < w; ++i)
            operand_into(cells, i, (*data_wire)[i], add_sub.is_used() ? &add_sub : nullptr);
    } else if (width_in() == w) {
        *cells.b = data;
    } else {
        for (int i = 0; i < w; ++i)
            extended_bit_into((*cells.b)[i], i);
    }
    // The load takes the data word before any inversion, so a load while subtracting still stores
    // the word as given. That is why adata comes from data_wire and not from operand B.
    if (sload.is_used()) {
        if (data_wire)
            acc->adata = *data_wire;
        else if (width_in() == w)
            acc->adata = data;
        else
            for (int i = 0; i < w; ++i)
                extended_bit_into(acc->adata[i], i);
        acc->sload = sload;
    }
    acc->d = *cells.sum;
    NBL_PORT &q = acc->q;
    if (shifting()) {
        for (int i = 0; i < w; ++i)
            feedback_into((*cells.a)[i], i, q, sign_data);
    } else {
        *cells.a = q;
    }
    // Pendra cells leave f unset; their mode already went into operand B.
    if (cells.f && add_sub.is_used())
        *cells.f = add_sub;
    // Bit 0 has no cell below it, so its carry comes from the generator's carry input logic; the
    // loop therefore starts at 1.
    carry_in_into((*cells.carry_in)[0]);
    for (int i = 1; i < w; ++i)
        (*cells.carry_in)[i] = chain_carry(cells, i);
    // Arguments that make ranges are made one a statement, in argument
    // order: a compiler evaluates a call's arguments in an order of its own,
    // and every new element takes the next wire number.
    NBL_PORT &msb_q = q[w - 1];
    NBL_PORT &top_carry = (*cells.carry_out)[w - 1];
    NBL_WIRE *tmp_overflow = overflow_logic(msb_q, top_carry, data[width_in() - 1]);
    output_stage(q, (*cells.carry_out)[w - 1], tmp_overflow, EXTRA_REGISTERS);
}

// Tells whether each shifted feedback bit comes from the segment that uses it, as segments work on
// different words at any one time. With width 8, latency 1 and shift 1, segments are 4 bits: bit 3
// needs bit 4, which is in segment 1, so an error is posted. In effect a shift from 1 to width - 1
// is refused, and a larger one passes only with zero fill.
bool TZL_MRVACCUMULATE::pipelined_shift_buildable()
{
    if (!shifting())
        return true;
    const int w = width();
    const int el = latency();
    const int b = w / (el + 1);
    // With width 10 and latency 2, b is 3: bits 0 to 2 are segment 0, bits 3 to 5 segment 1, and
    // bits 6 to 9 segment 2. Bit 9 gives 9 / 3 = 3, which is capped at 2.
    auto segment = [&](int i) { return i / b < el ? i / b : el; };
    const bool sign_fill = is_signed() || sign_data.is_used();
    for (int i = 0; i < w; ++i) {
        // A source of -1 stands for a constant zero fill, which depends on no segment and so
        // cannot conflict.
        int source = i < w - shift() ? i + shift() : sign_fill ? w - 1 : -1;
        if (source >= 0 && segment(source) != segment(i)) {
            nbl_post_error(*this,
                           "Parameter error: RIGHT_SHIFT_DISTANCE parameter value %1!d! cannot be combined with "
                           "EXTRA_LATENCY parameter value %2!d!: a shifted bit would come from a later pipeline "
                           "stage/ETZL_MRVACCUMULATE_RIGHT_SHIFT_DISTANCE_CROSSES_PIPELINE_STAGE",
                           shift(), el);
            return false;
        }
    }
    return true;
}

// Splits the addition into latency + 1 segments, one per stage, with the carry between them
// registered. Needs a latency from 1 to width - 1, or b becomes zero or the el-bit registers have
// no bits. Each control signal is delayed along with its word, so load, sign and mode reach a
// segment together with the data bits it adds.
void TZL_MRVACCUMULATE::pipeline_break_accum(bool pendra)
{
    // The check comes before any cell is made, so a refused shift leaves no half-built netlist
    // behind.
    if (!pipelined_shift_buildable())
        return;
    const int w = width();
    const int el = latency();
    const int b = w / (el + 1);
    // Segment s holds bits s*b to s*b+b-1 and is added in stage s; the bits
    // above (el+1)*b belong to the last segment.
    auto segment = [&](int i) { return i / b < el ? i / b : el; };
    CELL_ARRAY cells = make_cells(pendra);

    NBL_WIRE *sload_wire = nullptr;
    if (sload.is_used()) {
        NBL_DFFE *sload_reg = make_register(el, "sload_reg");
        sload_reg->d[0] = sload;
        for (int k = 1; k < el; ++k)
            sload_reg->d[k] = sload_reg->q[k - 1];
        sload_wire = new NBL_WIRE(this, "sload_wire", el);
        nbl_assert_check(sload_wire != nullptr, __LINE__, CELLS_SOURCE);
        *sload_wire = sload_reg->q;
    }
    // Gives sload as it belongs to the word in stage k: load_of(0) is the input itself, load_of(2)
    // is bit 1 of sload_wire, two enabled clocks old.
    auto load_of = [&](int k) -> NBL_PORT & {
        return k == 0 ? static_cast<NBL_PORT &>(sload) : static_cast<NBL_PORT &>((*sload_wire)[k - 1]);
    };
    NBL_DFFE *sign_data_reg = nullptr;
    if (sign_data.is_used()) {
        // One bit longer than the load and mode chains: the last bit, q[el], goes with the result
        // register and is used by the overflow choice at the end.
        sign_data_reg = make_register(el + 1, "sign_data_reg");
        sign_data_reg->d[0] = sign_data;
        for (int k = 1; k <= el; ++k)
            sign_data_reg->d[k] = sign_data_reg->q[k - 1];
    }
    // The sign_data of the word that stage s adds.
    auto sign_of = [&](int s) -> NBL_PORT & {
        if (s == 0 || !sign_data_reg)
            return sign_data;
        return sign_data_reg->q[s - 1];
    };
    NBL_DFFE *add_sub_reg = nullptr;
    if (add_sub.is_used()) {
        // Preset rather than cleared: an empty stage adds.
        add_sub_reg = new NBL_DFFE(this, el);
        nbl_assert_check(add_sub_reg != nullptr, __LINE__, CELLS_SOURCE);
        add_sub_reg->set_instance_basename("add_sub_reg");
        add_sub_reg->power_up = "ON";
        add_sub_reg->clk = clock;
        if (clken.is_used())
            add_sub_reg->ena = clken;
        if (aclr.is_used())
            add_sub_reg->prn = !aclr;
        add_sub_reg->d[0] = add_sub;
        for (int k = 1; k < el; ++k)
            add_sub_reg->d[k] = add_sub_reg->q[k - 1];
    }
    // Null means that the accumulator has no add_sub, and callers must test for it before using
    // the pointer.
    auto mode_of = [&](int k) -> NBL_PORT * {
        if (!add_sub_reg)
            return nullptr;
        return k == 0 ? static_cast<NBL_PORT *>(&add_sub) : static_cast<NBL_PORT *>(&add_sub_reg->q[k - 1]);
    };

    // Register k holds finished sums in segments 0 to k and data bits still waiting in the
    // segments above.
    std::vector<NBL_DFFE *> acc;
    for (int k = 0; k <= el; ++k) {
        NBL_DFFE *stage = make_register(w);
        stage->set_subdesign_instance_name("acc_ff" + tzl_int_to_string(k), false);
        // A loading stage takes the whole word of the stage before it, so segment k stores its
        // waiting data bits in place of their sum. Stage 0 has no stage before it and gets its
        // adata further down.
        if (sload.is_used()) {
            stage->sload = load_of(k);
            if (k >= 1)
                stage->adata = acc[static_cast<size_t>(k - 1)]->q;
        }
        acc.push_back(stage);
    }
    NBL_DFFE *first = acc[0];
    NBL_DFFE *last = acc[static_cast<size_t>(el)];

    // Stage 0: segment 0 adds the low data bits; the rest of the extended
    // word waits in the stage register.
    NBL_WIRE *data_wire = pendra ? extended_data_wire() : nullptr;
    for (int i = 0; i < w; ++i) {
        if (segment(i) == 0) {
            if (data_wire) {
                // The range is made before the mode (see tmp_overflow above).
                NBL_PORT &value = (*data_wire)[i];
                operand_into(cells, i, value, mode_of(0));
            } else {
                extended_bit_into((*cells.b)[i], i);
            }
            first->d[i] = (*cells.sum)[i];
        } else if (data_wire) {
            first->d[i] = (*data_wire)[i];
        } else {
            extended_bit_into(first->d[i], i);
        }
    }
    if (sload.is_used()) {
        if (data_wire)
            first->adata = *data_wire;
        else
            for (int i = 0; i < w; ++i)
                extended_bit_into(first->adata[i], i);
    }
    // Stage k adds segment k; the other bits pass on.
    for (int k = 1; k <= el; ++k) {
        NBL_DFFE *before = acc[static_cast<size_t>(k - 1)];
        NBL_DFFE *stage = acc[static_cast<size_t>(k)];
        for (int i = 0; i < w; ++i) {
            if (segment(i) == k) {
                NBL_PORT &value = before->q[i];
                operand_into(cells, i, value, mode_of(k));
                stage->d[i] = (*cells.sum)[i];
            } else {
                stage->d[i] = before->q[i];
            }
        }
    }
    // Each segment feeds back from its own stage register, which holds its
    // accumulated value.
    for (int i = 0; i < w; ++i) {
        // Feedback from the last register would be several clocks old for the lower segments;
        // register s closes the loop of segment s in one clock.
        int s = segment(i);
        auto &sink = (*cells.a)[i];
        feedback_into(sink, i, acc[static_cast<size_t>(s)]->q, sign_of(s));
        if (cells.f && mode_of(s))
            (*cells.f)[i] = *mode_of(s);
    }
    carry_in_into((*cells.carry_in)[0]);
    NBL_DFFE *carryout_reg = make_register(el, "carryout_reg");
    for (int i = 1; i < w; ++i) {
        NBL_PORT &carry = chain_carry(cells, i);
        // Only a segment's first bit takes a registered carry, since its data bits arrive one
        // clock after those of the segment below. With width 10 and latency 2, that is bits 3 and
        // 6; bit 9 is also a multiple of 3, but 9 / 3 = 3 exceeds 2, so its carry stays direct.
        if (i % b == 0 && i / b <= el) {
            int s = i / b;
            carryout_reg->d[s - 1] = carry;
            (*cells.carry_in)[i] = carryout_reg->q[s - 1];
        } else {
            (*cells.carry_in)[i] = carry;
        }
    }

    NBL_PORT &q = last->q;
    // The lower sums have been passed along to the last register, so all bits of the result belong
    // to the same word.
    result = q;
    NBL_PORT &top_carry = (*cells.carry_out)[w - 1];
    NBL_PORT &last_load = sload.is_used() ? load_of(el) : static_cast<NBL_PORT &>(sload);
    NBL_PORT &last_mode = add_sub.is_used() ? *mode_of(el) : static_cast<NBL_PORT &>(add_sub);
    if (cout.is_used())
        cout = carry_result(top_carry, last_load, last_mode);
    if (!overflow.is_used())
        return;
    // Bit w - 1 is not added before stage el, so the register before it still holds the sign bit
    // of the extended data word.
    NBL_PORT &data_msb = acc[static_cast<size_t>(el - 1)]->q[w - 1];
    NBL_PORT &msb_q = q[w - 1];
    NBL_PORT *sign_part = nullptr, *unsign_part = nullptr;
    // A used sign_data decides at run time, so both parts are built and q[el] goes to the
    // combination; otherwise the representation picks one of them.
    if (sign_data.is_used() || is_signed())
        sign_part = sign_overflow_part(data_msb, msb_q, last_mode, last_load, "res_regr", "data_regr");
    if (sign_data.is_used() || !is_signed())
        unsign_part = unsign_overflow_part(top_carry, last_mode, last_load, "ovrflw_regr");
    NBL_WIRE *tmp = overflow_combination(sign_part, unsign_part, sign_data_reg ? &sign_data_reg->q[el] : nullptr);
    overflow = *tmp;
}

// Has one accumulating register and no pipeline split; the latency is left to output_stage. The
// load is a selector in front of the register, not a load port of it.
void TZL_MRVACCUMULATE::brellin_accum()
{
    const int w = width();
    const int w_in = width_in();
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, "iname=acc_add", 0);
    nbl_assert_check(adder != nullptr, __LINE__, CELLS_SOURCE);
    adder->LPM_WIDTH = w;
    adder->LPM_REPRESENTATION = LPM_REPRESENTATION.get_value(true).c_str();

    // Here a used sign_data decides the extension and the sign fill whatever
    // the representation.
    auto sign_bit_into = [&](NBL_PORT_OUTPUT_RANGE &sink, NBL_PORT &msb) {
        // With a used sign_data the fill is sign_data & msb: data 1010 widened to 8 bits becomes
        // 11111010 when sign_data is 1 and 00001010 when it is 0.
        if (sign_data.is_used())
            sink = sign_data & msb;
        else if (!is_signed())
            sink = 0;
        else
            sink = msb;
    };
    NBL_WIRE *data_wire = new NBL_WIRE(this, "data_wire", w);
    nbl_assert_check(data_wire != nullptr, __LINE__, CELLS_SOURCE);
    for (int i = 0; i < w; ++i) {
        if (i < w_in) {
            (*data_wire)[i] = data[i];
        } else {
            // The sink is made before the sign bit: a compiler evaluates a
            // call's arguments in an order of its own.
            auto &sink = (*data_wire)[i];
            sign_bit_into(sink, data[w_in - 1]);
        }
    }
    NBL_DFFE *acc_reg = make_register(w);
    acc_reg->set_dffe_instance_name("acc_reg");
    if (sload.is_used()) {
        for (int i = 0; i < w; ++i) {
            // Either the load term or the sum term is forced to 0, so the OR passes exactly one of
            // them. The adder keeps computing during a load, but its result is dropped.
            NBL_PORT &loaded = sload & (*data_wire)[i];
            NBL_PORT &not_load = !sload;
            acc_reg->d[i] = loaded | (not_load & adder->result[i]);
        }
    } else {
        acc_reg->d = adder->result;
    }
    NBL_PORT &q = acc_reg->q;
    const int rsd = shift();
    if (rsd == 0) {
        adder->dataa = q;
    } else {
        for (int i = 0; i < w; ++i) {
            // With width 8 and shift 2, adder bits 0 to 5 take q bits 2 to 7, and bits 6 and 7 are
            // filled from q[7] through sign_bit_into.
            if (i < w - rsd) {
                adder->dataa[i] = q[i + rsd];
            } else {
                auto &sink = adder->dataa[i];
                sign_bit_into(sink, q[w - 1]);
            }
        }
    }
    adder->datab = *data_wire;
    if (add_sub.is_used())
        adder->add_sub = add_sub;
    if (cin.is_used())
        adder->cin = cin;
    NBL_PORT &msb_q = q[w - 1];
    NBL_WIRE *tmp_overflow = overflow_logic(msb_q, adder->cout, data[w_in - 1], true);
    static const OUTPUT_NAMES names = {"result_dffe", "cout_dffe", "overflow_dffe", true};
    output_stage(q, adder->cout, tmp_overflow, names);
}
