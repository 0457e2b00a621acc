// The factorisation-stage sequencer.
#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_inv_chol.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"

// Generates the state machine and counters that run a Cholesky factorisation column by column,
// starting at column 1 because column 0 is computed during the load. For each column it issues one
// row per clock, the diagonal row first, as a row address and a matrix address. A shift register
// of issue strobes then times what happens later to that row: the latching of the diagonal value,
// the write-back and the start of the next column. VECTOR_LATENCY and ROOT_LATENCY therefore have
// to equal the real delays of the units around it.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv_chol_seq"

using namespace mrvfp_matrix;

TZL_MRVFP_MATRIX_INV_SCH_CTL::TZL_MRVFP_MATRIX_INV_SCH_CTL(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_STAGE_PART(parent, "mrvfp_matrix_inv_sch_ctl", parameters, count),
      DIMENSION(this, "DIMENSION", 8), ADD_WIDTH(this, "ADD_WIDTH", 6), ADD_HWIDTH(this, "ADD_HWIDTH", 3),
      VECTOR_LATENCY(this, "VECTOR_LATENCY", 36), ROOT_LATENCY(this, "ROOT_LATENCY", 29),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), sysclk(this, "sysclk"), enable(this, "enable"),
      reset(this, "reset"), calculate(this, "calculate"), read_address(this, "read_address", "ADD_WIDTH", ""),
      row_read_address(this, "row_read_address", "ADD_HWIDTH", ""),
      row_write_address(this, "row_write_address", "ADD_HWIDTH", ""),
      column_write_address(this, "column_write_address", "ADD_HWIDTH", ""), latch_vector(this, "latch_vector"),
      latch_top(this, "latch_top"), writeback(this, "writeback"), done(this, "done")
{
    set_instance_basename("mrvfp_matrix_inv_sch_ctl");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    calculate.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SCH_CTL::~TZL_MRVFP_MATRIX_INV_SCH_CTL() = default;

// A register of `bits` bits that reset and power-up set to `value`: each bit
// of the value that is 1 is preset, each 0 cleared.
static NBL_DFFE *preset_register(NBL_GENERATOR *owner, NBL_PORT &sysclk, NBL_PORT &enable, NBL_PORT &reset,
                                 const char *name, int bits, long long value)
{
    // The value has to be non-negative and fit in `bits`. With D = 4 and four bits, the value 5
    // presets bits 0 and 2 and clears bits 1 and 3.
    NBL_DFFE *ff = new NBL_DFFE(owner, element_width(bits));
    ff->set_dffe_instance_name(name);
    const MLIB_UINTEGER preset(static_cast<unsigned>(value), static_cast<unsigned>(bits));
    auto bit = [&](int i) -> NBL_DFFE & { return bits == 1 ? *ff : (*ff)[i]; };
    // The power-up levels go before any connection.
    for (int i = 0; i < bits; ++i)
        if (preset.bit(static_cast<unsigned>(i)))
            bit(i).power_up = "ON";
    ff->clk = sysclk;
    ff->ena = enable;
    for (int i = 0; i < bits; ++i) {
        // prn and clrn act on a low level, hence the inverted reset. Each bit gets one of the two.
        if (preset.bit(static_cast<unsigned>(i)))
            bit(i).prn = !reset;
        else
            bit(i).clrn = !reset;
    }
    return ff;
}

void TZL_MRVFP_MATRIX_INV_SCH_CTL::rtl_body(std::ostream &out)
{
    const int d = DIMENSION.get_value(true);
    const int a = ADD_WIDTH.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    const int v = VECTOR_LATENCY.get_value(true);
    const int r = ROOT_LATENCY.get_value(true);
    // D of at least 3 gives each column that starts in s10 two rows or more, one for s10 and the
    // rest for s20. The shortest is column D - 2, with rows D - 2 and D - 1.
    nbl_assert_check(d >= 3 && h >= 2 && a >= h && v >= 1 && r >= 0, __LINE__, SOURCE_NAME);

    NBL_WIRE *num_dimension = make_constant(this, "num_dimension_w", h, d - 1);
    // The matrix lies at address row * D + column, so adding D moves one row down in the same
    // column and adding D + 1 moves to the next diagonal element.
    NBL_WIRE *full_dimension = make_constant(this, "full_dimension_w", a, d);
    NBL_WIRE *num_pre_dimension = make_constant(this, "num_pre_dimension_w", h, d - 2);
    NBL_WIRE *num_memstart = make_constant(this, "num_memstart_w", a, d + 1);
    NBL_WIRE *hwidth_one = make_constant(this, "hwidth_one_w", h, 1);

    // One-hot states: s00 waits for calculate, s10 issues the diagonal row of a column, s20 the
    // rows below it, s30 waits for write-backs, s40 issues the only row of the last column, s41
    // waits for its write-back and s99 holds done.
    static const char *const state_names[] = {"s00_dffe", "s10_dffe", "s20_dffe", "s30_dffe",
                                              "s40_dffe", "s41_dffe", "s99_dffe"};
    NBL_DFFE *state[7];
    for (int s = 0; s < 7; ++s) {
        state[s] = new NBL_DFFE(this, 0);
        state[s]->set_dffe_instance_name(state_names[s]);
        // s00 alone powers up at 1 and is preset by reset, so the machine starts with exactly one
        // state bit set.
        if (s == 0)
            state[s]->power_up = "ON";
        state[s]->clk = sysclk;
        state[s]->ena = enable;
        if (s == 0)
            state[s]->prn = !reset;
        else
            state[s]->clrn = !reset;
    }
    NBL_WIRE *sm_top = new NBL_WIRE(this, "sm_top_w", 0);
    NBL_WIRE *sm_column = new NBL_WIRE(this, "sm_column_w", 0);
    NBL_WIRE *sm_done = new NBL_WIRE(this, "sm_done_w", 0);

    // The counters start on the diagonal of column 1, which is row 1 at matrix address D + 1.
    NBL_DFFE *rowff = preset_register(this, sysclk, enable, reset, "rowff", h, 1);
    NBL_DFFE *columnff = preset_register(this, sysclk, enable, reset, "columnff", h, 1);
    NBL_DFFE *columnstartff = preset_register(this, sysclk, enable, reset, "columnstartff", h, 1);
    NBL_DFFE *memstartff = preset_register(this, sysclk, enable, reset, "memstartff", a, d + 1);
    NBL_DFFE *memaddff = preset_register(this, sysclk, enable, reset, "memaddff", a, d + 1);

    NBL_WIRE *columnchk = new NBL_WIRE(this, "columnchk_w", h);
    NBL_WIRE *matrixchk = new NBL_WIRE(this, "matrixchk_w", h);
    NBL_WIRE *column_done = new NBL_WIRE(this, "column_done_w", 0);
    NBL_WIRE *last_column = new NBL_WIRE(this, "last_column_w", 0);
    NBL_WIRE *rownode = new NBL_WIRE(this, "rownode_w", h);

    // Bit k: the issue strobe delayed by k + 1 clocks.
    const int taps = r + v + 5;
    NBL_DFFE *writebackff = make_register(this, sysclk, enable, reset, "writebackff", taps);
    NBL_WIRE *writenode = new NBL_WIRE(this, "writenode_w", 0);
    NBL_WIRE *writebacknode = new NBL_WIRE(this, "writebacknode_w", 0);
    NBL_DFFE *latch_topff = make_register(this, sysclk, enable, reset, "latch_topff", 1);
    NBL_DFFE *latch_vectorff = make_register(this, sysclk, enable, reset, "latch_vectorff", 2);
    NBL_DFFE *inc_columnff = make_register(this, sysclk, enable, reset, "inc_columnff", 1);
    NBL_DFFE *nextcolumnff = make_register(this, sysclk, enable, reset, "nextcolumnff", 1);

    NBL_PORT &s00 = state[0]->q, &s10 = state[1]->q, &s20 = state[2]->q, &s30 = state[3]->q;
    NBL_PORT &s40 = state[4]->q, &s41 = state[5]->q, &s99 = state[6]->q;
    NBL_PORT &next = nextcolumnff->q;
    NBL_PORT &last = *last_column, &column_end = *column_done, &wb = *writebacknode;
    // calculate is read in s00 only, so a pulse during a run has no effect.
    state[0]->d = reset | ((!calculate) & s00);
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &starting = calculate & s00;
    NBL_PORT &next_column = (next & (!last)) & s30;
    state[1]->d = starting | next_column;
    state[2]->d = s10 | ((!column_end) & s20);
    // column_end is already high while row D - 1 is being issued, so that row still belongs to s20
    // and the machine leaves s20 right after it.
    NBL_PORT &column_over = (!(!column_end)) & s20;
    NBL_PORT &not_next = !(next & (!last));
    NBL_PORT &not_final = !(next & last);
    // With next low s30 stays; with next high it goes to s10, or to s40 when columnff is D - 2.
    // The three cases exclude each other, which keeps the state one-hot.
    NBL_PORT &waiting = (not_next & not_final) & s30;
    state[3]->d = column_over | waiting;
    NBL_PORT &no_next = !(next & (!last));
    NBL_PORT &final = next & last;
    state[4]->d = (no_next & final) & s30;
    // The write-backs of the column before have passed by the time s41 is entered, so the first
    // one seen here is that of the row issued in s40.
    state[5]->d = s40 | ((!wb) & s41);
    // s99 feeds itself, so done stays high until reset, and another run needs that reset.
    state[6]->d = (wb & s41) | s99;

    *sm_top = s10 | s40;
    *sm_column = s10 | s20;
    *sm_done = s99;

    // The code below picks the sums by index (0 row, 1 column, 2 column start, 3 memory start, 4
    // memory address), so the order of this table must stay.
    struct COUNTER {
        NBL_DFFE *ff;
        const char *adder;
        int bits;
        NBL_WIRE *step;
        NBL_WIRE *sum;
    } counters[] = {{rowff, "rowff_adder", h, hwidth_one, nullptr},
                    {columnff, "columnff_adder", h, hwidth_one, nullptr},
                    {columnstartff, "columnstartff_adder", h, hwidth_one, nullptr},
                    {memstartff, "memstartff_adder", a, num_memstart, nullptr},
                    {memaddff, "memaddff_adder", a, full_dimension, nullptr}};
    for (COUNTER &c : counters) {
        c.sum = new NBL_WIRE(this, std::string(c.adder) + "_w", element_width(c.bits));
        make_adder(this, c.adder, c.bits, c.ff->q, *c.step, *c.sum);
    }
    NBL_PORT &advance = *sm_top | *sm_column;
    // The row count reloads from columnstartff, which s10 has already moved on: with D = 4, column
    // 1 issues rows 1, 2, 3 and restarts at 2. When the restart row is itself D - 1, the reload
    // repeats during s30 and gives the same value.
    NBL_PORT &row_restart = column_end & columnstartff->q;
    NBL_PORT &row_step = ((!column_end) & advance) & *counters[0].sum;
    NBL_PORT &row_moved = row_restart | row_step;
    NBL_PORT &row_open = !column_end;
    NBL_PORT &row_idle = !advance;
    rowff->d = row_moved | ((row_open & row_idle) & rowff->q);
    // columnff is the column being written, so it follows the write-backs and not the issues. The
    // next column may already be issuing while the last rows of this one are written.
    NBL_PORT &column_step = inc_columnff->q & *counters[1].sum;
    NBL_PORT &column_held = (!inc_columnff->q) & columnff->q;
    columnff->d = column_step | column_held;
    NBL_PORT &columnstart_step = *sm_top & *counters[2].sum;
    NBL_PORT &columnstart_held = (!*sm_top) & columnstartff->q;
    columnstartff->d = columnstart_step | columnstart_held;
    NBL_PORT &memstart_step = *sm_top & *counters[3].sum;
    NBL_PORT &memstart_held = (!*sm_top) & memstartff->q;
    memstartff->d = memstart_step | memstart_held;
    NBL_PORT &memadd_restart = column_end & memstartff->q;
    // With D = 4 the addresses are 5, 9, 13 for column 1, then 10, 14 for column 2 and 15 for the
    // last.
    NBL_PORT &memadd_step = ((!column_end) & advance) & *counters[4].sum;
    NBL_PORT &memadd_moved = memadd_restart | memadd_step;
    NBL_PORT &memadd_open = !column_end;
    NBL_PORT &memadd_idle = !advance;
    memaddff->d = memadd_moved | ((memadd_open & memadd_idle) & memaddff->q);

    // rowff = D - 1 ends a column; columnff = D - 2 is the last full one.
    make_equal_chain(rowff->q, *num_dimension, *columnchk, h, *column_done);
    make_equal_chain(columnff->q, *num_pre_dimension, *matrixchk, h, *last_column);

    *writenode = *sm_top | *sm_column;

    // The row of each issue, to come out with its write-back.
    NBL_WIRE *rowff_w = new NBL_WIRE(this, "rowff_w", h);
    *rowff_w = rowff->q;
    // The delay equals that of tap R + V + 3 in writebackff, 69 clocks for V = 36 and R = 29, so
    // row_write_address and writeback belong to the same issue. The two lengths have to change
    // together.
    tzl_mrvfp_matrix_delay_line(*this, sysclk, enable, reset, "delaybus", "_dffe", h, r + v + 4, *rowff_w, *rownode);

    writebackff->d[0] = *writenode;
    writebackff->d.range(taps - 1, 1) = writebackff->q.range(taps - 2, 0);
    // The first issue of a column reaches tap V + 1 when its dot product
    // leaves the subtractor.
    NBL_PORT &top_tap = writebackff->q[v + 1];
    // Only the rising edge counts, so one diagonal per column is latched. This needs a clock
    // without an issue between two columns, which s30 provides.
    latch_topff->d = top_tap & (!writebackff->q[v + 2]);
    latch_vectorff->d[0] = *sm_top;
    latch_vectorff->d[1] = latch_vectorff->q[0];
    // The clock after the last write-back of a column.
    NBL_PORT &last_tap = writebackff->q[r + v + 3];
    // A high tap with a low one behind it is the end of a burst. columnff changes two clocks after
    // the last write-back, which therefore still goes to the old column.
    inc_columnff->d = last_tap & (!writebackff->q[r + v + 2]);
    // This rises two clocks after the first write-back of a column, not the last. Rows are written
    // in the order the next column reads them, so it can start while the others still arrive. The
    // strobe lasts as many clocks as the column has rows, so it has fallen again when the next
    // column, one row shorter, reaches s30.
    nextcolumnff->d = writebackff->q[r + v + 4];
    *writebacknode = writebackff->q[r + v + 3];

    read_address = memaddff->q;
    row_read_address = rowff->q;
    row_write_address = *rownode;
    column_write_address = columnff->q;
    latch_vector = latch_vectorff->q[1];
    latch_top = latch_topff->q;
    writeback = *writebacknode;
    done = *sm_done;
    dump_hdl(out);
}

#undef SOURCE_NAME
