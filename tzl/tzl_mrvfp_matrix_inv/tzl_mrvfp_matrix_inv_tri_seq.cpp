// Sequencer of the triangular-inverse stage: a one-hot state machine over
// the column loop i (N - 1 down to 0), the row loop j and the dot-product
// index k, timed by one latency counter, with the address, operand and
// write-back registers it steers and the two output streams.
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_matrix_inv_tri.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_util.h"

// Generates the logic that computes the inverse X of a lower triangular matrix L, column by column
// from the last. L is read a row at a time from the row memories, while X grows in the element
// memory, which is cleared first. Column i gets 1/L[i][i] on the diagonal, and each row j below
// gets -(1/L[i][i]) times the sum of X[j][k]*L[k][i] over k > i. The states select each register's
// next value, and a down counter ends most of them. Finally X is streamed out twice, by columns
// and then by rows.
#define W "WIDTH_EXP+WIDTH_MAN+1"

using mrvfp_matrix::element_width;
using mrvfp_matrix::make_constant;

namespace {

// One term of a register's next value: (condition AND value), the one-bit
// condition applied to every bit.
struct TERM {
    NBL_PORT &condition;
    NBL_PORT &value;
};

// The OR, from the left, of the terms.
NBL_PORT &or_of(const std::vector<TERM> &terms)
{
    // The list must not be empty, since terms[0] is read without a test. The conditions in one
    // list must exclude each other, or the values of two true terms would be mixed by the OR. When
    // no condition holds the result is zero, and several registers below rely on that in the
    // states their lists leave out.
    NBL_PORT *sum = &(terms[0].condition & terms[0].value);
    for (size_t t = 1; t < terms.size(); ++t)
        sum = &(*sum | (terms[t].condition & terms[t].value));
    return *sum;
}

// An unsigned adder or subtractor "<name>" of `bits` bits whose result
// drives a new wire "<name>_w". `constant`: the second operand is declared
// constant.
NBL_WIRE &add_sub(NBL_GENERATOR *owner, const std::string &name, int bits, const char *direction, bool constant,
                  NBL_PORT &dataa, NBL_PORT &datab)
{
    // The result is as wide as the operands and no carry is taken, so it wraps: with bits = 3, 7 +
    // 1 gives 0.
    NBL_WIRE *result = new NBL_WIRE(owner, name + "_w", element_width(bits));
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(owner, name.c_str(), 0);
    adder->LPM_WIDTH = bits;
    adder->LPM_DIRECTION = direction;
    adder->LPM_REPRESENTATION = "UNSIGNED";
    if (constant)
        adder->ONE_INPUT_IS_CONSTANT = "YES";
    adder->dataa = dataa;
    adder->datab = datab;
    *result = adder->result;
    return *result;
}

// An unsigned equality comparator "<name>" whose aeb drives "<name>_w".
NBL_WIRE &equal(NBL_GENERATOR *owner, const std::string &name, int bits, NBL_PORT &dataa, NBL_PORT &datab)
{
    NBL_WIRE *result = new NBL_WIRE(owner, name + "_w", 0);
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(owner, name.c_str(), 0);
    compare->LPM_WIDTH = bits;
    compare->LPM_REPRESENTATION = "UNSIGNED";
    compare->dataa = dataa;
    compare->datab = datab;
    *result = compare->aeb;
    return *result;
}

}  // namespace

TZL_MRVFP_MATRIX_INV_SLTI_CTL::TZL_MRVFP_MATRIX_INV_SLTI_CTL(NBL_GENERATOR *parent, const char *parameters,
                                                             int count)
    : TZL_MRVFP_MATRIX_INV_STAGE_PART(parent, "mrvfp_matrix_inv_slti_ctl", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DIMENSION(this, "DIMENSION", 8),
      ADD_WIDTH(this, "ADD_WIDTH", 6),
      ADD_HWIDTH(this, "ADD_HWIDTH", 3),
      VECTOR_SIZE(this, "VECTOR_SIZE", 256),
      VECTOR_LATENCY(this, "VECTOR_LATENCY", 36),
      INV_LATENCY(this, "INV_LATENCY", 14),
      MULT_LATENCY(this, "MULT_LATENCY", 12),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      start(this, "start"),
      data_read(this, "data_read", W, ""),
      vector_read(this, "vector_read", "VECTOR_SIZE", ""),
      inv_result(this, "inv_result", W, ""),
      vec_result(this, "vec_result", W, ""),
      mul_result(this, "mul_result", W, ""),
      data_write(this, "data_write", W, ""),
      read_address(this, "read_address", "ADD_WIDTH", ""),
      write_address(this, "write_address", "ADD_WIDTH", ""),
      row_read_address(this, "row_read_address", "ADD_HWIDTH", ""),
      writeback(this, "writeback"),
      inv_aa(this, "inv_aa", W, ""),
      vec_aa(this, "vec_aa", W, ""),
      vec_vector_L_data(this, "vec_vector_L_data", "VECTOR_SIZE", ""),
      vec_vector_M_data(this, "vec_vector_M_data", "VECTOR_SIZE", ""),
      mul_aa(this, "mul_aa", W, ""),
      mul_bb(this, "mul_bb", W, ""),
      sgm_loadaa(this, "sgm_loadaa"),
      sgm_loadbb(this, "sgm_loadbb"),
      sgm_loaddata(this, "sgm_loaddata", W, ""),
      sgm_vec_done(this, "sgm_vec_done"),
      done(this, "done")
{
    set_instance_basename("mrvfp_matrix_inv_slti_ctl");
    // An instance with these inputs left open is enabled and out of reset, and with start at 0 it
    // waits in s00.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    start.set_default_port_value(0);
    data_read.set_default_port_value(0);
    vector_read.set_default_port_value(0);
    inv_result.set_default_port_value(0);
    vec_result.set_default_port_value(0);
    mul_result.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SLTI_CTL::~TZL_MRVFP_MATRIX_INV_SLTI_CTL() = default;

void TZL_MRVFP_MATRIX_INV_SLTI_CTL::rtl_body(std::ostream &out)
{
    // An element is a sign bit, the exponent and the mantissa: 1 + 8 + 23 = 32 bits with the
    // default widths. VECTOR_SIZE has to equal n*w, 256 for n = 8, because the vectors are cut
    // into n slots of w bits.
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int n = DIMENSION.get_value(true);
    const int a = ADD_WIDTH.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    const int v = VECTOR_SIZE.get_value(true);
    const int vector_latency = VECTOR_LATENCY.get_value(true);
    const int inv_latency = INV_LATENCY.get_value(true);
    const int mult_latency = MULT_LATENCY.get_value(true);
    // The latency counter is at least 7 bits, so that the fixed cores'
    // latencies fit for the small dimensions too.
    const int b = (n == 4 || n == 6) ? 7 : tzl_ceil_log2(tzl_power(n, 2) + 2);
    // The longest count loaded below is size + 3, and b bits must hold it: for n = 8 that is 67 in
    // 7 bits, for n = 16 it is 259 in 9 bits.
    const long long size = static_cast<long long>(n) * n;

    // Registers, named when they are wired.
    const char *const state_names[] = {"s00", "s10clm", "s20inv", "s30fil", "s40vec",
                                       "s50mul", "s60la", "s70lb", "s99"};
    // All registers are created before any is wired, because their inputs read each other's
    // outputs: the next j needs i, and the next state needs the write address and the count.
    NBL_DFFE *state[9];
    for (NBL_DFFE *&s : state)
        s = new NBL_DFFE(this, 0);
    NBL_DFFE *iff = new NBL_DFFE(this, element_width(h));
    NBL_DFFE *jff = new NBL_DFFE(this, element_width(h));
    NBL_DFFE *kff = new NBL_DFFE(this, element_width(h));
    NBL_DFFE *k_delay = new NBL_DFFE(this, element_width(3 * h));
    NBL_DFFE *mem_delay = new NBL_DFFE(this, 3);
    NBL_DFFE *busy_cnt = new NBL_DFFE(this, element_width(b));
    NBL_DFFE *sm_done = new NBL_DFFE(this, 0);
    NBL_DFFE *inv_aa_ff = new NBL_DFFE(this, w);
    NBL_DFFE *inv_ff = new NBL_DFFE(this, w);
    NBL_DFFE *vec_ff = new NBL_DFFE(this, w);
    NBL_WIRE *row_select_w = new NBL_WIRE(this, "row_select_w", element_width(a));
    NBL_DFFE *select_rowff = new NBL_DFFE(this, element_width(h));
    NBL_DFFE *vector_l_ff = new NBL_DFFE(this, v);
    NBL_DFFE *vector_m_ff = new NBL_DFFE(this, v);
    NBL_DFFE *read_addressff = new NBL_DFFE(this, element_width(a));
    NBL_DFFE *write_addressff = new NBL_DFFE(this, element_width(a));
    NBL_DFFE *row_read_addressff = new NBL_DFFE(this, element_width(h));
    NBL_DFFE *clear_mem_signal = new NBL_DFFE(this, 0);
    NBL_DFFE *inv_writeback_signal = new NBL_DFFE(this, 0);
    NBL_DFFE *mul_writeback_signal = new NBL_DFFE(this, 0);
    NBL_WIRE *writeback_signal_w = new NBL_WIRE(this, "writeback_signal_w", 0);
    NBL_DFFE *data_writeff = new NBL_DFFE(this, w);
    NBL_DFFE *sgm_loadaaff = new NBL_DFFE(this, 0);
    NBL_DFFE *sgm_loadbbff = new NBL_DFFE(this, 0);
    NBL_DFFE *sgm_loaddataff = new NBL_DFFE(this, w);
    NBL_DFFE *sgm_vec_doneff = new NBL_DFFE(this, 0);
    // The caller still has to drive d. The state bits are wired separately, because reset must set
    // s00 while it clears all the registers handled here.
    auto wire_register = [this](NBL_DFFE *ff, const char *name) {
        ff->set_dffe_instance_name(name);
        ff->clk = sysclk;
        ff->ena = enable;
        ff->clrn = !reset;
    };

    // Constants.
    NBL_WIRE *num_size_w = make_constant(this, "num_size_w", a, size - 1);
    NBL_WIRE *num_dimension_w = make_constant(this, "num_dimension_w", h, n - 1);
    NBL_WIRE *fp_zero_w = make_constant(this, "fp_zero_w", w, 0);
    NBL_WIRE *busy_all_zero_w = make_constant(this, "busy_all_zero_w", b, 0);
    NBL_WIRE *busy_one_w = make_constant(this, "busy_one_w", b, 1);
    NBL_WIRE *add_all_zero_w = make_constant(this, "add_all_zero_w", a, 0);
    NBL_WIRE *hadd_all_zero_w = make_constant(this, "hadd_all_zero_w", h, 0);
    // A count runs down to 0 inclusive, so a state lasts one clock longer than the value loaded.
    // The extra 4 covers the row address register, two clocks of memory and inv_aa_ff. With
    // inv_latency = 14, the reciprocal is captured 18 clocks after the first clock of s20inv.
    NBL_WIRE *inv_latency_all_w = make_constant(this, "inv_latency_all_w", b, inv_latency + 4);
    // Counting the clocks of s30fil from 0, the first word arrives in clock 3 and the state ends
    // in clock n + 2, which allows n loads. For n = 8 these are clocks 3 to 10, enough for the at
    // most 7 values that k takes.
    NBL_WIRE *fil_latency_all_w = make_constant(this, "fil_latency_all_w", b, n + 2);
    NBL_WIRE *vec_latency_all_w = make_constant(this, "vec_latency_all_w", b, vector_latency + 1);
    NBL_WIRE *mul_latency_all_w = make_constant(this, "mul_latency_all_w", b, mult_latency + 1);
    // For s70lb. Address 0 is already in the read register on entry, so data start in clock 2. The
    // final clock gives no strobe, which leaves exactly size of them: for n = 8, 64 strobes in
    // clocks 2 to 65.
    NBL_WIRE *sgm_load_latency_all_w = make_constant(this, "sgm_load_latency_all_w", b, size + 2);
    // For s60la, one clock longer, because the counters must first pass through the address
    // register. For n = 8 the strobes fall in clocks 3 to 66, again 64, and clock 67 ends the
    // state.
    NBL_WIRE *sgm_load_latency_all_w1 = make_constant(this, "sgm_load_latency_all_w1", b, size + 3);

    // Row start addresses r*N, chosen by the select row, and the word of a
    // row of L chosen by the column.
    NBL_WIRE *row_bus_w = new NBL_WIRE(this, "row_bus_w", a * n);
    // A table of the multiples of N does the work of a multiplier. For n = 8, select row 3 yields
    // 24, and the adders further down add the column to it.
    for (int r = 0; r < n; ++r) {
        NBL_WIRE *row = make_constant(this, "row" + tzl_int_to_string(r) + "_num_w", a,
                                      static_cast<long long>(r) * n);
        row_bus_w->range((r + 1) * a - 1, r * a) = *row;
    }
    TZL_LPM_MUX *row_num_mux = new TZL_LPM_MUX(this, "row_num_mux", 0);
    row_num_mux->LPM_SIZE = n;
    row_num_mux->LPM_WIDTH = a;
    row_num_mux->LPM_WIDTHS = h;
    row_num_mux->sel = select_rowff->q;
    row_num_mux->data = *row_bus_w;
    *row_select_w = row_num_mux->result;
    NBL_WIRE *select_vector_w = new NBL_WIRE(this, "select_vector_w", element_width(h));
    NBL_WIRE *vector_select_w = new NBL_WIRE(this, "vector_select_w", w);
    NBL_WIRE *vector_bus_w = new NBL_WIRE(this, "vector_bus_w", w * n);
    for (int d = 0; d < n; ++d)
        vector_bus_w->range(d * w + w - 1, d * w) = vector_read.range(d * w + w - 1, d * w);
    TZL_LPM_MUX *vector_mux = new TZL_LPM_MUX(this, "vector_mux", 0);
    vector_mux->LPM_SIZE = n;
    vector_mux->LPM_WIDTH = w;
    vector_mux->LPM_WIDTHS = h;
    vector_mux->sel = *select_vector_w;
    vector_mux->data = *vector_bus_w;
    *vector_select_w = vector_mux->result;

    // Conditions: the count is 0, the last element address, i = 0, and i,
    // j, k at N - 1.
    NBL_PORT &bz = equal(this, "cmp_busy_zero", b, busy_cnt->q, *busy_all_zero_w);
    NBL_PORT &ws = equal(this, "cmp_wradd_size", a, write_addressff->q, *num_size_w);
    NBL_PORT &iz = equal(this, "cmp_i_zero", h, iff->q, *hadd_all_zero_w);
    NBL_PORT &id = equal(this, "cmp_i_dim", h, iff->q, *num_dimension_w);
    NBL_PORT &jd = equal(this, "cmp_j_dim", h, jff->q, *num_dimension_w);
    NBL_PORT &kd = equal(this, "cmp_k_dim", h, kff->q, *num_dimension_w);

    // The one-hot state machine; s00 is set by reset and at power-up.
    for (int s = 0; s < 9; ++s) {
        state[s]->set_dffe_instance_name(state_names[s]);
        if (s == 0)
            state[s]->power_up = "ON";
        state[s]->clk = sysclk;
        state[s]->ena = enable;
        if (s == 0)
            state[s]->prn = !reset;
        else
            state[s]->clrn = !reset;
    }
    NBL_PORT &s00 = state[0]->q, &s10 = state[1]->q, &s20 = state[2]->q, &s30 = state[3]->q, &s40 = state[4]->q;
    NBL_PORT &s50 = state[5]->q, &s60 = state[6]->q, &s70 = state[7]->q, &s99 = state[8]->q;
    NBL_PORT &not_bz = !bz;
    NBL_PORT &bz_id = bz & id;
    NBL_PORT &bz_jd = bz & jd;
    NBL_PORT &bz_jd_iz = bz_jd & iz;           // last row of the last column
    NBL_PORT &bz_jd_not_iz = bz_jd & (!iz);    // last row of another column
    NBL_PORT &bz_not_jd = bz & (!jd);          // another row follows
    NBL_PORT &bz_not_id = bz & (!id);
    // A start is noticed only in this state. Since s99 holds itself, another run needs a reset
    // first.
    state[0]->d = s00 & (!start);
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &to_s10 = s00 & start;
    // Stays for one zero written per clock, until the write address reaches size - 1. The zeros
    // are needed later: s30fil reads X[j][k] up to k = N - 1, and the words with k > j must add
    // nothing to the dot product.
    state[1]->d = to_s10 | (s10 & (!ws));
    NBL_PORT &to_s20 = s10 & ws;
    // Column N - 1 has no rows below its diagonal, so its reciprocal is followed at once by the
    // one for column N - 2.
    NBL_PORT &s20_a = to_s20 | (s20 & bz_id);
    NBL_PORT &s20_b = s20_a | (s20 & not_bz);
    // The last row of a column leads back here for the next one. For n = 4, columns 3, 2, 1 and 0
    // need 0, 1, 2 and 3 products after their reciprocals, six in all.
    state[2]->d = s20_b | (s50 & bz_jd_not_iz);
    NBL_PORT &to_s30 = s20 & bz_not_id;
    NBL_PORT &s30_a = to_s30 | (s30 & not_bz);
    state[3]->d = s30_a | (s50 & bz_not_jd);
    NBL_PORT &to_s40 = s30 & bz;
    state[4]->d = to_s40 | (s40 & not_bz);
    NBL_PORT &to_s50 = bz & s40;
    state[5]->d = to_s50 | (not_bz & s50);
    NBL_PORT &to_s60 = s50 & bz_jd_iz;
    state[6]->d = to_s60 | (s60 & not_bz);
    NBL_PORT &to_s70 = s60 & bz;
    state[7]->d = to_s70 | (s70 & not_bz);
    // Drives both s99 and sm_done, so done rises in the same clock as s99 and then stays high
    // until reset.
    NBL_PORT &finished = (s70 & bz) | s99;
    state[8]->d = finished;

    // The scan of s60la: j runs fastest, then k.
    NBL_PORT &j_open = !jd;
    // With j as the row and k as the column, the scan reads X column by column. For n = 4 the
    // addresses run 0, 4, 8, 12, 1, 5 and so on.
    NBL_PORT &scan_open = not_bz & (j_open | (!kd));
    NBL_PORT &scan_next_k = scan_open & jd;     // j wraps to 0, k + 1
    NBL_PORT &scan_next_j = scan_open & (!jd);  // j + 1
    NBL_PORT &j_last = !jd;
    // Both counters have reached N - 1 and now hold, while the last reads are still on their way
    // through the memory.
    NBL_PORT &scan_end = not_bz & (!(j_last | (!kd)));

    NBL_WIRE *hwidth_one_w = make_constant(this, "hwidth_one_w", h, 1);
    NBL_WIRE &iff_sub_w = add_sub(this, "iff_sub", h, "SUB", true, iff->q, *hwidth_one_w);
    NBL_WIRE &iff_add_w = add_sub(this, "iff_add", h, "ADD", true, iff->q, *hwidth_one_w);
    NBL_WIRE &jff_add_w = add_sub(this, "jff_add", h, "ADD", true, jff->q, *hwidth_one_w);
    NBL_WIRE &kff_add_w = add_sub(this, "kff_add", h, "ADD", true, kff->q, *hwidth_one_w);

    NBL_PORT &i = iff->q, &j = jff->q, &k = kff->q;
    // "iff" is a reserved word of SystemVerilog, which tools such as
    // Verilator read .v files as: the register takes the prefix "a_" that
    // the writers give reserved names.
    wire_register(iff, "a_iff");
    // i steps down only when a column is complete: after the lone reciprocal of column N - 1, or
    // after the last product of a later column. Every state needs a term here, because a state
    // without one would load 0 instead of holding i.
    iff->d = or_of({{s00, *num_dimension_w}, {s10, i}, {s20 & bz_id, iff_sub_w}, {s20 & bz_not_id, i},
                    {s20 & not_bz, i}, {s30, i}, {s40, i}, {s50 & bz_jd_iz, *hadd_all_zero_w},
                    {s50 & bz_jd_not_iz, iff_sub_w}, {s50 & bz_not_jd, i}, {s50 & not_bz, i}, {s60, i},
                    {s70, i}, {s99, i}});
    wire_register(jff, "jff");
    // The column after i is i - 1, and its first row below the diagonal is i, so j takes the old
    // i. Nothing has to be done after column N - 1: j still holds N - 1 from s00, which is the
    // first row for column N - 2.
    jff->d = or_of({{s00, *num_dimension_w}, {s10, j}, {s20, j}, {s30, j}, {s40, j},
                    {s50 & bz_jd_iz, *hadd_all_zero_w}, {s50 & bz_jd_not_iz, i}, {s50 & bz_not_jd, jff_add_w},
                    {s50 & not_bz, j}, {s60 & bz, j}, {s60 & scan_next_k, *hadd_all_zero_w},
                    {s60 & scan_next_j, jff_add_w}, {s60 & scan_end, j}, {s70, j}, {s99, j}});
    wire_register(kff, "kff");
    // Each row's sum starts at k = i + 1. On the step to column i - 1 that start is the old i, and
    // for another row of the same column it is i + 1 again. In s30fil k climbs to N - 1 and stays
    // there, so the last slot is merely loaded again with the same word.
    kff->d = or_of({{s00, *num_dimension_w}, {s10, k}, {s20, k}, {s30 & (!kd), kff_add_w}, {s30 & kd, k},
                    {s40, k}, {s50 & bz_jd_iz, *hadd_all_zero_w}, {s50 & bz_jd_not_iz, i},
                    {s50 & bz_not_jd, iff_add_w}, {s50 & not_bz, k}, {s60 & bz, k}, {s60 & scan_next_k, kff_add_w},
                    {s60 & scan_next_j, k}, {s60 & scan_end, k}, {s70, k}, {s99, k}});

    // k three clocks back, and three clocks of "a read state is running".
    wire_register(k_delay, "k_delay");
    // The newest k enters at the top and the oldest leaves from bits h-1 to 0. One clock stands
    // for the address register and two for the memory, so a word read for k = 5 appears together
    // with slot number 5.
    for (int s = 0; s < 3; ++s) {
        if (s < 2)
            k_delay->d.range((s + 1) * h - 1, s * h) = k_delay->q.range((s + 2) * h - 1, (s + 1) * h);
        else
            k_delay->d.range(3 * h - 1, 2 * h) = k;
    }
    wire_register(mem_delay, "mem_delay");
    NBL_PORT &fil_reading = s30 & not_bz;
    NBL_PORT &la_reading = s60 & not_bz;
    NBL_PORT &lb_reading = s70 & not_bz;
    // Bit 2 is one clock old, bit 1 two and bit 0 three. Each tap is gated by a running read
    // state, so the whole line loads 0 when the count reaches 0. Without that, reads begun in
    // s60la would raise strobes at the start of s70lb.
    for (int s = 0; s < 3; ++s) {
        if (s < 2) {
            NBL_PORT &fil_tap = fil_reading & mem_delay->q[s + 1];
            NBL_PORT &fil_la_tap = fil_tap | (la_reading & mem_delay->q[s + 1]);
            mem_delay->d[s] = fil_la_tap | (lb_reading & mem_delay->q[s + 1]);
        } else
            mem_delay->d[2] = (fil_reading | la_reading) | lb_reading;
    }

    // The latency counter.
    NBL_WIRE &busy_sub_w = add_sub(this, "busy_sub", b, "SUB", true, busy_cnt->q, *busy_one_w);
    wire_register(busy_cnt, "busy_cnt");
    // Each count is loaded in the last clock of the state before, so it is in place when the new
    // state begins. s10clm is not counted: the counter rests at 0 there, and the write address
    // ends the state.
    busy_cnt->d = or_of({{s00, *busy_all_zero_w}, {s10 & ws, *inv_latency_all_w}, {s10 & (!ws), busy_cnt->q},
                         {s20 & bz_id, *inv_latency_all_w}, {s20 & bz_not_id, *fil_latency_all_w},
                         {s20 & not_bz, busy_sub_w}, {s30 & bz, *vec_latency_all_w}, {s30 & not_bz, busy_sub_w},
                         {s40 & bz, *mul_latency_all_w}, {s40 & not_bz, busy_sub_w},
                         {s50 & bz_jd_iz, *sgm_load_latency_all_w1}, {s50 & bz_jd_not_iz, *inv_latency_all_w},
                         {s50 & bz_not_jd, *fil_latency_all_w}, {s50 & not_bz, busy_sub_w},
                         {s60 & bz, *sgm_load_latency_all_w}, {s60 & not_bz, busy_sub_w},
                         {s70 & bz, *busy_all_zero_w}, {s70 & not_bz, busy_sub_w}, {s99, *busy_all_zero_w}});
    wire_register(sm_done, "sm_done");
    sm_done->d = finished;

    // Operands of the reciprocal unit and the multiplier.
    wire_register(inv_aa_ff, "inv_aa_ff");
    NBL_PORT &q_inv_aa = inv_aa_ff->q;
    // Follows the selected word during all of s20inv and so settles on L[i][i] once row i has
    // arrived. Words seen earlier also enter the reciprocal unit, but their results are not
    // captured, because inv_ff loads only in the last clock.
    inv_aa_ff->d = or_of({{s20, *vector_select_w}, {s10, q_inv_aa}, {s30, q_inv_aa}, {s40, q_inv_aa},
                          {s50, q_inv_aa}, {s60, q_inv_aa}, {s70, q_inv_aa}, {s99, q_inv_aa}});
    wire_register(inv_ff, "inv_ff");
    NBL_PORT &q_inv = inv_ff->q;
    // Captured once per column and then held, since the products for all rows of that column use
    // the same reciprocal.
    inv_ff->d = or_of({{s00, *fp_zero_w}, {s20 & bz, inv_result}, {s20 & not_bz, q_inv}, {s10, q_inv},
                       {s30, q_inv}, {s40, q_inv}, {s50, q_inv}, {s60, q_inv}, {s70, q_inv}, {s99, q_inv}});
    wire_register(vec_ff, "vec_ff");
    NBL_PORT &q_vec = vec_ff->q;
    // Holds the dot product steady for the whole of s50mul, while the next operands have not yet
    // been read.
    vec_ff->d = or_of({{s00, *fp_zero_w}, {s40 & bz, vec_result}, {s40 & not_bz, q_vec}, {s10, q_vec},
                       {s20, q_vec}, {s30, q_vec}, {s50, q_vec}, {s60, q_vec}, {s70, q_vec}, {s99, q_vec}});

    // The row whose start address feeds the address adders.
    wire_register(select_rowff, "select_rowff");
    NBL_PORT &q_select = select_rowff->q;
    // Supplies the row part of the read and write addresses. It is i while the reciprocal forms,
    // so the result goes to i*N + i, and then j up to the end of s50mul, for reading X[j][k] and
    // writing X[j][i]. While the scan of s60la moves, it takes the same next value as j; otherwise
    // row and column would belong to different elements.
    select_rowff->d =
        or_of({{(((s00 | s10) | s40) | s70) | s99, q_select}, {s20 & bz_id, iff_sub_w}, {s20 & bz_not_id, j},
               {s20 & not_bz, i}, {s30 & bz, q_select}, {s30 & not_bz, j}, {s50 & bz_jd_iz, *hadd_all_zero_w},
               {s50 & bz_jd_not_iz, j}, {s50 & bz_not_jd, jff_add_w}, {s50 & not_bz, q_select},
               {s60 & bz, *hadd_all_zero_w}, {s60 & scan_next_k, *hadd_all_zero_w}, {s60 & scan_next_j, jff_add_w},
               {s60 & scan_end, *hadd_all_zero_w}});

    // The operand vectors of the dot product, filled slot by slot.
    struct VECTOR {
        NBL_DFFE *ff;
        const char *name, *data, *select, *clear, *load, *decode, *demux;
    } vectors[] = {
        {vector_l_ff, "vector_l_ff", "data_l_w", "select_l_w", "clear_l_w", "load_l_w", "decode_l_w",
         "demux_vector_l_ff"},
        {vector_m_ff, "vector_m_ff", "data_m_w", nullptr, "clear_m_w", "load_m_w", "decode_m_w",
         "demux_vector_m_ff"},
    };
    NBL_WIRE *select_l_w = nullptr;
    NBL_WIRE *data_w[2], *clear_w[2], *load_w[2];
    for (int x = 0; x < 2; ++x) {
        VECTOR &vec = vectors[x];
        wire_register(vec.ff, vec.name);
        data_w[x] = new NBL_WIRE(this, vec.data, w);
        // Only the first entry names a select wire, and both decoders use it. The entry with the
        // name must therefore stay first, or the decoder would be wired before the wire exists.
        if (vec.select)
            select_l_w = new NBL_WIRE(this, vec.select, element_width(h));
        clear_w[x] = new NBL_WIRE(this, vec.clear, 0);
        load_w[x] = new NBL_WIRE(this, vec.load, 0);
        NBL_WIRE *decode = new NBL_WIRE(this, vec.decode, element_width(n));
        TZL_LPM_DECODE *demux = new TZL_LPM_DECODE(this, vec.demux, 0);
        demux->LPM_WIDTH = h;
        demux->LPM_DECODES = n;
        demux->data = *select_l_w;
        *decode = demux->eq;
        NBL_PORT &clear = *clear_w[x];
        for (int s = 0; s < n; ++s) {
            NBL_PORT &slot_load = *load_w[x] & (*decode)[s];
            NBL_PORT &cleared = clear & *fp_zero_w;
            // Clear comes before load, and a slot that is neither cleared nor addressed keeps its
            // word, so just one of the three cases is true. Clearing is needed because a row fills
            // only slots i + 1 to N - 1, and the slots below must be zero in the dot product.
            NBL_PORT &taken = cleared | (((!clear) & slot_load) & *data_w[x]);
            NBL_PORT &not_cleared = !clear;
            NBL_PORT &not_loading = !slot_load;
            NBL_PORT &hold = not_cleared & not_loading;
            NBL_PORT &held = hold & vec.ff->q.range(s * w + w - 1, s * w);
            vec.ff->d.range(s * w + w - 1, s * w) = taken | held;
        }
    }
    NBL_PORT &starting = s00 | s10;
    // The clear waits until the product is captured, so the operand vectors stay unchanged
    // throughout s40vec, when the dot product is being formed. It also empties them before s30fil
    // begins the next row.
    NBL_PORT &clear_vectors = starting | (s50 & bz);
    *clear_w[0] = clear_vectors;
    *clear_w[1] = clear_vectors;
    // Both words were read with the same k: data_read brings X[j][k] for vector_l_ff, and word i
    // of row k brings L[k][i] for vector_m_ff. The strobe and the slot number are both three
    // clocks old, matching the data.
    NBL_PORT &load_slot = s30 & mem_delay->q[0];
    *load_w[0] = load_slot;
    *load_w[1] = load_slot;
    *select_l_w = s30 & k_delay->q.range(h - 1, 0);
    *data_w[0] = s30 & data_read;
    *data_w[1] = s30 & *vector_select_w;
    // Word i is wanted in both states, only the row differs: row i in s20inv gives the diagonal
    // element, row k in s30fil gives the factor for the sum.
    NBL_PORT &select_s20 = s20 & i;
    *select_vector_w = select_s20 | (s30 & i);

    // Element addresses: select row * N + i or + k, and the read and write
    // addresses' increments.
    NBL_WIRE *pad_zero_w = a > h ? make_constant(this, "pad_zero_w", a - h, 0) : nullptr;
    NBL_WIRE *padded_iff_w = new NBL_WIRE(this, "padded_iff_w", element_width(a));
    NBL_WIRE *padded_kff_w = new NBL_WIRE(this, "padded_kff_w", element_width(a));
    if (pad_zero_w) {
        padded_iff_w->range(a - 1, h) = *pad_zero_w;
        padded_kff_w->range(a - 1, h) = *pad_zero_w;
    }
    padded_iff_w->range(h - 1, 0) = i;
    // The write address of X[row][i]. For n = 8, row 5 and i = 2 give 40 + 2 = 42.
    NBL_WIRE &row_i_add_w = add_sub(this, "row_i_add", a, "ADD", false, *row_select_w, *padded_iff_w);
    padded_kff_w->range(h - 1, 0) = k;
    NBL_WIRE &row_k_add_w = add_sub(this, "row_k_add", a, "ADD", false, *row_select_w, *padded_kff_w);
    NBL_WIRE *width_one_w = make_constant(this, "width_one_w", a, 1);
    NBL_WIRE &rdwidth_add_w = add_sub(this, "rdwidth_add", a, "ADD", true, read_addressff->q, *width_one_w);

    wire_register(read_addressff, "read_addressff");
    NBL_PORT &q_read = read_addressff->q;
    // The last clock of s60la loads 0, so s70lb starts at the first element and then counts
    // straight up, which reads X row by row. States without a term here, such as s00, set the
    // address to 0.
    read_addressff->d = or_of({{s30, row_k_add_w}, {s60 & bz, *add_all_zero_w}, {s60 & not_bz, row_k_add_w},
                               {s70 & bz, *add_all_zero_w}, {s70 & not_bz, rdwidth_add_w}, {s20, q_read},
                               {s40, q_read}, {s50, q_read}});
    NBL_WIRE &wrwidth_add_w = add_sub(this, "wrwidth_add", a, "ADD", true, write_addressff->q, *width_one_w);
    wire_register(write_addressff, "write_addressff");
    NBL_PORT &q_write = write_addressff->q;
    // Loaded in the clock that captures a result, so address, data and strobe change on the same
    // edge. For n = 8 and i = 6 the reciprocal goes to 6*8 + 6 = 54. The list has no s00 term,
    // which puts the address at 0 before the clearing starts.
    write_addressff->d = or_of({{s10 & ws, q_write}, {s10 & (!ws), wrwidth_add_w}, {s20 & bz, row_i_add_w},
                                {s20 & not_bz, q_write}, {s50 & bz, row_i_add_w}, {s50 & not_bz, q_write},
                                {s30, q_write}, {s40, q_write}, {s60, q_write}, {s70, q_write}});
    wire_register(row_read_addressff, "row_read_addressff");
    NBL_PORT &q_row = row_read_addressff->q;
    // Row i is requested in s20inv and row k in s30fil, the only two states that use the row
    // memories.
    row_read_addressff->d = or_of({{s20, i}, {s30, k}, {s10, q_row}, {s40, q_row}, {s50, q_row}, {s60, q_row},
                                   {s70, q_row}});
    wire_register(data_writeff, "data_writeff");
    NBL_PORT &q_data = data_writeff->q;
    // No term covers s00, so the register is 0 when s10clm begins and holds that value, which
    // supplies the zeros for the clearing.
    data_writeff->d = or_of({{s20 & bz, inv_result}, {s20 & not_bz, q_data}, {s50 & bz, mul_result},
                             {s50 & not_bz, q_data}, {s10, q_data}, {s30, q_data}, {s40, q_data}, {s60, q_data},
                             {s70, q_data}});

    // Write strobes: the zeros of s10clm, each reciprocal and each product.
    wire_register(clear_mem_signal, "clear_mem_signal");
    NBL_PORT &clear_start = s00 & start;
    // The strobe is registered and therefore set one clock ahead. The start raises it for address
    // 0, and it drops only after address size - 1 has been written, which makes size writes.
    clear_mem_signal->d = clear_start | (s10 & (!ws));
    wire_register(inv_writeback_signal, "inv_writeback_signal");
    inv_writeback_signal->d = s20 & bz;
    wire_register(mul_writeback_signal, "mul_writeback_signal");
    mul_writeback_signal->d = s50 & bz;
    *writeback_signal_w = (clear_mem_signal->q | inv_writeback_signal->q) | mul_writeback_signal->q;

    // The two streams of the product stage: the s60la data arrive three
    // clocks after the counters moved, the s70lb data two clocks after the
    // read address.
    NBL_PORT &strobe_aa = s60 & (not_bz & mem_delay->q[0]);
    NBL_PORT &strobe_bb = s70 & (not_bz & mem_delay->q[1]);
    wire_register(sgm_loadaaff, "sgm_loadaaff");
    sgm_loadaaff->d = strobe_aa;
    wire_register(sgm_loadbbff, "sgm_loadbbff");
    sgm_loadbbff->d = strobe_bb;
    wire_register(sgm_loaddataff, "sgm_loaddataff");
    NBL_PORT &data_aa = strobe_aa & data_read;
    // The two strobes cannot occur together, as they belong to different states, so one data
    // register serves both streams. It loads on the same edge as the load flags and is zero
    // between strobes.
    sgm_loaddataff->d = data_aa | (strobe_bb & data_read);
    wire_register(sgm_vec_doneff, "sgm_vec_doneff");
    // A level, not a pulse: it rises one clock after s60la begins, before the first sgm_loadaa,
    // and stays high through s99 until reset.
    sgm_vec_doneff->d = (s60 | s70) | s99;

    data_write = data_writeff->q;
    read_address = read_addressff->q;
    write_address = write_addressff->q;
    row_read_address = row_read_addressff->q;
    writeback = *writeback_signal_w;
    inv_aa = inv_aa_ff->q;
    vec_aa = *fp_zero_w;
    vec_vector_L_data = vector_l_ff->q;
    vec_vector_M_data = vector_m_ff->q;
    // The reciprocal leaves with its own sign. The enclosing stage inverts that sign at the
    // multiplier, so negating it here as well would cancel the minus.
    mul_aa = inv_ff->q;
    mul_bb = vec_ff->q;
    sgm_loadaa = sgm_loadaaff->q;
    sgm_loadbb = sgm_loadbbff->q;
    sgm_loaddata = sgm_loaddataff->q;
    sgm_vec_done = sgm_vec_doneff->q;
    done = sm_done->q;
    dump_hdl(out);
}
