// The fixed product path of the 4x4 and 6x6 matrix inverse: the one-hot
// sequencer, the four- and six-term dot-product cores and the cores that
// return M x transpose(M) element by element.
#include <algorithm>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvfp_matrix_inv_parts.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_util.h"

// Builds the netlists that multiply a small matrix by its own transpose. A top core shifts the
// matrix in word by word, copies it into row registers and feeds each pair of rows to a
// dot-product core, all of them working in parallel. The calcmatrix pulse travels down a delay
// line whose taps step the sequencer and pick one finished element per clock for the output
// register. Nothing checks that a core has finished: the tap numbers in the two top rtl_body
// methods must match the pipeline depths set in the dot-product constructors.
#define W "WIDTH_EXP+WIDTH_MAN+1"

// ---------------------------------------------------------------------------
// Sequencer.

TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL::TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL(NBL_GENERATOR *parent,
                                                                       const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART(parent, "mrvfp_matrix_inv_sgm_small_ctl", parameters, count),
      DIMENSION(this, "DIMENSION", 4),
      ADD_WIDTH(this, "ADD_WIDTH", 4),
      ADD_HWIDTH(this, "ADD_HWIDTH", 2),
      VECTOR_LATENCY(this, "VECTOR_LATENCY", 36),
      ROOT_LATENCY(this, "ROOT_LATENCY", 29),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      loadbb(this, "loadbb"),
      calcmatrix(this, "calcmatrix"),
      sgm_loadvector(this, "sgm_loadvector"),
      sgm_calc(this, "sgm_calc"),
      sgm_mmult(this, "sgm_mmult"),
      sgm_initbusy(this, "sgm_initbusy"),
      sgm_outvalid(this, "sgm_outvalid"),
      sgm_done(this, "sgm_done")
{
    set_instance_basename("mrvfp_matrix_inv_sgm_small_ctl");
    // An unconnected enable counts as 1 and the other controls as 0, so the sequencer then stays
    // idle.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    loadbb.set_default_port_value(0);
    calcmatrix.set_default_port_value(0);
    sgm_loadvector.set_default_port_value(0);
    sgm_calc.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL::~TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL() = default;

void TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL::rtl_body(std::ostream &out)
{
    // The order of these names fixes the indices used below: 0 is idle, 1 to 3 wait for a control
    // input, 4 lasts one clock and 5 is the end state.
    const char *const names[] = {"s00_dffe", "s10_dffe", "s11_dffe", "s12_dffe", "s20_dffe", "s99_dffe"};
    NBL_DFFE *state[6];
    for (int s = 0; s < 6; ++s)
        state[s] = new NBL_DFFE(this, 0);
    NBL_WIRE *matrix_mult = new NBL_WIRE(this, "sm_matrix_mult_w", 0);
    NBL_WIRE *outvalid_w = new NBL_WIRE(this, "sm_outvalid_w", 0);
    NBL_WIRE *busy_w = new NBL_WIRE(this, "sm_busy_w", 0);
    NBL_WIRE *done_w = new NBL_WIRE(this, "sm_done_w", 0);
    for (int s = 0; s < 6; ++s) {
        state[s]->set_dffe_instance_name(names[s]);
        // The idle state is set at power-up (a parameter goes before the
        // connections).
        if (s == 0)
            state[s]->power_up = "ON";
        state[s]->clk = sysclk;
        state[s]->ena = enable;
        if (s == 0) {
            state[s]->prn = !reset;
        } else {
            state[s]->clrn = !reset;
        }
    }
    NBL_PORT &s00 = state[0]->q, &s10 = state[1]->q, &s11 = state[2]->q, &s12 = state[3]->q;
    NBL_PORT &s20 = state[4]->q, &s99 = state[5]->q;
    // The first loadbb ends idle. Besides the preset, reset also feeds the data input, so idle is
    // what gets loaded while reset is high.
    state[0]->d = reset | ((!loadbb) & s00);
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &to_s10 = loadbb & s00;
    // Loading is over when calcmatrix arrives. It has effect only in s10, so loadbb must have come
    // at least one enabled clock before it.
    NBL_PORT &stay_s10 = (!calcmatrix) & s10;
    state[1]->d = to_s10 | stay_s10;
    NBL_PORT &to_s11 = calcmatrix & s10;
    // s11 spans the time the dot products need. sgm_loadvector ends it only while loadbb is low;
    // as that signal is a single pulse from the delay line, loadbb held high over it would leave
    // the sequencer stuck in s11.
    NBL_PORT &stay_s11 = (!(sgm_loadvector & (!loadbb))) & s11;
    state[2]->d = to_s11 | stay_s11;
    NBL_PORT &to_s12 = (sgm_loadvector & (!loadbb)) & s11;
    // s12 is the output phase, one clock per element. It ends on sgm_calc, which therefore has to
    // come n*n clocks after sgm_loadvector.
    NBL_PORT &stay_s12 = (!sgm_calc) & s12;
    state[3]->d = to_s12 | stay_s12;
    state[4]->d = sgm_calc & s12;
    // s20 gives one clock between the output phase and done. s99 then holds itself, so sgm_done is
    // a level that stays up until reset.
    state[5]->d = s20 | s99;
    *matrix_mult = s12;
    *outvalid_w = s12;
    *busy_w = s11 | s12;
    *done_w = s99;
    sgm_mmult = *matrix_mult;
    // Busy covers s11 and s12 and keeps the row registers of the top core filled; outside these
    // states they are cleared to 0.
    sgm_initbusy = *busy_w;
    sgm_outvalid = *outvalid_w;
    sgm_done = *done_w;
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Dot-product cores.

template <class T>
TZL_MRVFP_MATRIX_INV_SGM_MM<T>::TZL_MRVFP_MATRIX_INV_SGM_MM(NBL_GENERATOR *parent, const char *module,
                                                            const char *parameters, int count, int addsub_pipeline,
                                                            int mult_pipeline, int dimension)
    : TZL_MRVFP_MATRIX_INV_PART<T>(parent, module, parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      ADDSUB_PIPELINE(this, "ADDSUB_PIPELINE", addsub_pipeline),
      MULT_PIPELINE(this, "MULT_PIPELINE", mult_pipeline),
      DIMENSION(this, "DIMENSION", dimension),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      aadata(this, "aadata", "DIMENSION*(" W ")", ""),
      bbdata(this, "bbdata", "DIMENSION*(" W ")", ""),
      result(this, "result", W, "")
{
    this->set_instance_basename(module);
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    // Both vectors read as 0 if left unconnected.
    aadata.set_default_port_value(0);
    bbdata.set_default_port_value(0);
}

// Connects one multiplier per term to wires the caller has already made: `products` must hold at
// least `terms` wires. The products appear together, MULT_PIPELINE enabled clocks after the
// vectors.
template <class T> void TZL_MRVFP_MATRIX_INV_SGM_MM<T>::build_products(int terms, std::vector<NBL_WIRE *> &products)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1;
    for (int k = 1; k <= terms; ++k) {
        // With 32-bit words and terms = 4, element 1 is bits 127 to 96 and element 4 bits 31 to 0.
        // Words above these are not read, so the ports may be wider than the vector.
        NBL_WIRE *aa = new NBL_WIRE(this, "mult" + tzl_int_to_string(k) + "_aa_w", w);
        NBL_WIRE *bb = new NBL_WIRE(this, "mult" + tzl_int_to_string(k) + "_bb_w", w);
        // Element k, counted from the most significant of the low `terms` words.
        *aa = aadata.range((terms + 1 - k) * w - 1, (terms - k) * w);
        *bb = bbdata.range((terms + 1 - k) * w - 1, (terms - k) * w);
        TZL_MRVFP_MULT *mult = new TZL_MRVFP_MULT(this, ("mult" + tzl_int_to_string(k)).c_str(), 0);
        mult->WIDTH_EXP = e;
        mult->WIDTH_MAN = m;
        mult->PIPELINE = MULT_PIPELINE.get_value(true);
        mult->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
        mult->clock = sysclk;
        mult->clk_en = enable;
        mult->aclr = reset;
        mult->dataa = *aa;
        mult->datab = *bb;
        *products[k - 1] = mult->result;
    }
}

// The sum follows its operands by ADDSUB_PIPELINE enabled clocks. The adder does not align its
// inputs, so the caller must see to it that both belong to the same vectors.
template <class T>
void TZL_MRVFP_MATRIX_INV_SGM_MM<T>::build_adder(const char *name, const char *optimize, NBL_PORT &dataa,
                                                 NBL_PORT &datab, NBL_PORT &sum)
{
    TZL_MRVFP_ADD_SUB *adder = new TZL_MRVFP_ADD_SUB(this, name, 0);
    adder->WIDTH_EXP = WIDTH_EXP.get_value(true);
    adder->WIDTH_MAN = WIDTH_MAN.get_value(true);
    adder->PIPELINE = ADDSUB_PIPELINE.get_value(true);
    adder->DIRECTION = "ADD";
    adder->OPTIMIZE = optimize;
    adder->clock = sysclk;
    adder->clk_en = enable;
    adder->aclr = reset;
    adder->dataa = dataa;
    adder->datab = datab;
    sum = adder->result;
}

// W-bit wires "<stem><k>_w" for k = 1 to count.
static std::vector<NBL_WIRE *> numbered_wires(NBL_GENERATOR *owner, const char *stem, int count, int width)
{
    std::vector<NBL_WIRE *> wires;
    for (int k = 1; k <= count; ++k)
        wires.push_back(new NBL_WIRE(owner, stem + tzl_int_to_string(k) + "_w", width));
    return wires;
}

// The last three arguments are 14 adder clocks, 11 multiplier clocks and a default DIMENSION of 8.
// The top core does not override the two depths, so changing them here moves the result away from
// the taps chosen in the 4x4 top core.
TZL_MRVFP_MATRIX_INV_SGM_4X4_MM::TZL_MRVFP_MATRIX_INV_SGM_4X4_MM(NBL_GENERATOR *parent, const char *parameters,
                                                                 int count)
    : TZL_MRVFP_MATRIX_INV_SGM_MM(parent, "mrvfp_matrix_inv_sgm_4x4_mm", parameters, count, 14, 11, 8)
{
}

TZL_MRVFP_MATRIX_INV_SGM_4X4_MM::~TZL_MRVFP_MATRIX_INV_SGM_4X4_MM() = default;

void TZL_MRVFP_MATRIX_INV_SGM_4X4_MM::rtl_body(std::ostream &out)
{
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    std::vector<NBL_WIRE *> products = numbered_wires(this, "mult_", 4, w);
    std::vector<NBL_WIRE *> sums = numbered_wires(this, "addsub_", 3, w);
    // A balanced tree, (p1 + p2) + (p3 + p4), so no delay registers are needed. Floating-point
    // sums depend on the grouping, and regrouping could change the last bits of the result.
    build_products(4, products);
    build_adder("addsub1", "AREA", *products[0], *products[1], *sums[0]);
    build_adder("addsub2", "AREA", *products[2], *products[3], *sums[1]);
    build_adder("addsub3", "AREA", *sums[0], *sums[1], *sums[2]);
    result = *sums[2];
    dump_hdl(out);
}

// 7 adder clocks, 5 multiplier clocks and 6 words. As with the 4x4 core, the taps of the matching
// top core rely on these depths.
TZL_MRVFP_MATRIX_INV_SGM_6X6_MM::TZL_MRVFP_MATRIX_INV_SGM_6X6_MM(NBL_GENERATOR *parent, const char *parameters,
                                                                 int count)
    : TZL_MRVFP_MATRIX_INV_SGM_MM(parent, "mrvfp_matrix_inv_sgm_6x6_mm", parameters, count, 7, 5, 6)
{
}

TZL_MRVFP_MATRIX_INV_SGM_6X6_MM::~TZL_MRVFP_MATRIX_INV_SGM_6X6_MM() = default;

void TZL_MRVFP_MATRIX_INV_SGM_6X6_MM::delaybus(int width, int length, NBL_PORT &in, NBL_PORT &out)
{
    tzl_mrvfp_matrix_delay_line(*this, sysclk, enable, reset, "delaybus", "_dffe", width, length, in, out);
}

void TZL_MRVFP_MATRIX_INV_SGM_6X6_MM::rtl_body(std::ostream &out)
{
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    std::vector<NBL_WIRE *> products = numbered_wires(this, "mult_", 6, w);
    std::vector<NBL_WIRE *> sums = numbered_wires(this, "addsub_", 5, w);
    NBL_WIRE *delayed = new NBL_WIRE(this, "delay_1_w", w);
    build_products(6, products);
    build_adder("addsub1", "SPEED", *products[0], *products[1], *sums[0]);
    build_adder("addsub2", "SPEED", *products[2], *products[3], *sums[1]);
    build_adder("addsub3", "SPEED", *products[4], *products[5], *sums[2]);
    // With the default depths the products are ready at clock 5, the first three sums at 12 and
    // this one at 19. Sum 1, also ready at 12, is held for 7 clocks to meet it, and the last adder
    // delivers at 26. Taking the length from ADDSUB_PIPELINE keeps the two paths equal if the
    // depth changes.
    build_adder("addsub4", "SPEED", *sums[1], *sums[2], *sums[3]);
    // The first pair waits for the second level of the other four.
    delaybus(w, ADDSUB_PIPELINE.get_value(true), *sums[0], *delayed);
    build_adder("addsub5", "SPEED", *delayed, *sums[3], *sums[4]);
    result = *sums[4];
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Product cores.

template <class T>
TZL_MRVFP_MATRIX_INV_SGM_TOP<T>::TZL_MRVFP_MATRIX_INV_SGM_TOP(NBL_GENERATOR *parent, const char *module,
                                                              const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_PART<T>(parent, module, parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DIMENSION(this, "DIMENSION", 8),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      calcmatrix(this, "calcmatrix"),
      loadaa(this, "loadaa"),
      loadbb(this, "loadbb"),
      loaddata(this, "loaddata", W, ""),
      outvalid(this, "outvalid"),
      done(this, "done"),
      outdata(this, "outdata", W, "")
{
    this->set_instance_basename(module);
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    calcmatrix.set_default_port_value(0);
    loadaa.set_default_port_value(0);
    loadbb.set_default_port_value(0);
    loaddata.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// Needs a length of at least 1. Each enabled clock moves the bits up one place, and the top bit is
// the delayed signal.
template <class T> void TZL_MRVFP_MATRIX_INV_SGM_TOP<T>::delaybit(int length, NBL_PORT &in, NBL_PORT &out)
{
    NBL_DFFE *line = new NBL_DFFE(this, length);
    line->set_dffe_instance_name("delaybit_dffe");
    line->clk = sysclk;
    line->clrn = !reset;
    line->ena = enable;
    // For one bit there is no lower part to shift, and the range would end at -1.
    if (length > 1)
        line->d = (line->q.range(length - 2, 0), in);
    else
        line->d = in;
    out = line->q[length - 1];
}

// Order of use: load n*n words with loadaa, raise loadbb to arm the sequencer and lower it again,
// then pulse calcmatrix for one enabled clock. A longer pulse would set neighbouring taps together
// and OR different elements into one output word.
template <class T>
template <class CORE>
void TZL_MRVFP_MATRIX_INV_SGM_TOP<T>::build(const SHAPE &shape, std::ostream &out)
{
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int w = e + m + 1, n = shape.n;
    NBL_WIRE *done_w = new NBL_WIRE(this, "sgm_done_w", 0);
    NBL_WIRE *ctl_outvalid = new NBL_WIRE(this, "ctl_outvalid_w", 0);
    NBL_WIRE *outvalid_w = new NBL_WIRE(this, "sgm_outvalid_w", 0);
    // These wires exist before their drivers because the sequencer and the delay line depend on
    // each other: the sequencer reads sgm_loadvector and sgm_calc, which are tied to taps further
    // down.
    NBL_WIRE *loadvector = new NBL_WIRE(this, "sgm_loadvector_w", 0);
    NBL_WIRE *calc = new NBL_WIRE(this, "sgm_calc_w", 0);
    NBL_WIRE *mmult = new NBL_WIRE(this, "sgm_mmult_w", 0);
    NBL_WIRE *initbusy = new NBL_WIRE(this, "sgm_initbusy_w", 0);
    NBL_DFFE *outdataff = new NBL_DFFE(this, w);

    TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL *ctl = new TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL(this, "sgm_small_ctl", 0);
    ctl->sysclk = sysclk;
    ctl->enable = enable;
    ctl->reset = reset;
    ctl->loadbb = loadbb;
    ctl->calcmatrix = calcmatrix;
    ctl->sgm_loadvector = *loadvector;
    ctl->sgm_calc = *calc;
    *mmult = ctl->sgm_mmult;
    *initbusy = ctl->sgm_initbusy;
    *ctl_outvalid = ctl->sgm_outvalid;
    *done_w = ctl->sgm_done;

    // The input shift register: after n*n loads register i holds word n*n - i.
    std::vector<NBL_DFFE *> inputs;
    // Every load shifts the whole chain, so the matrix must arrive row by row in exactly n*n
    // loads. One load too many pushes the first word out.
    for (int i = 0; i < n * n; ++i) {
        NBL_DFFE *reg = new NBL_DFFE(this, w);
        reg->set_dffe_instance_name(shape.input_prefix + tzl_int_to_string(i));
        reg->clk = sysclk;
        reg->ena = loadaa & enable;
        reg->clrn = !reset;
        reg->d = i == 0 ? static_cast<NBL_PORT &>(loaddata) : inputs[i - 1]->q;
        inputs.push_back(reg);
    }

    // Row register r holds row r of M, column 1 in its most significant
    // word, while the sequencer is busy; 0 otherwise.
    std::vector<NBL_DFFE *> rows(n + 1);
    for (int r = n; r >= 1; --r) {
        rows[r] = new NBL_DFFE(this, n * w);
        rows[r]->set_dffe_instance_name("bbvector_" + tzl_int_to_string(r));
        rows[r]->clk = sysclk;
        rows[r]->ena = enable;
        rows[r]->clrn = !reset;
    }
    // For n = 4, row 1 takes its top word (k = 3) from input register 15, the first word loaded,
    // and row 2 takes its top word from register 11, the fifth. The rows are copied afresh on each
    // enabled clock, so loadaa must stay low while the sequencer is busy.
    for (int k = 0; k < n; ++k)
        for (int r = n; r >= 1; --r)
            rows[r]->d.range(k * w + w - 1, k * w) = inputs[n * n - n * r + k]->q & *initbusy;

    // Tap 0 is high one clock after calcmatrix, together with the start of s11. The rows are
    // filled at tap 1, so a core of L clocks has its result at tap 1 + L.
    NBL_DFFE *start = new NBL_DFFE(this, shape.start_bits);
    start->set_dffe_instance_name("calcstartff");
    start->clk = sysclk;
    start->ena = enable;
    start->clrn = !reset;
    start->d = (start->q.range(shape.start_bits - 2, 0), calcmatrix);
    *loadvector = start->q[shape.loadvector_tap];
    *calc = start->q[shape.calc_tap];

    // One core per element (i, j) with i <= j; (j, i) reads the same one.
    std::vector<NBL_PORT *> products((n + 1) * (n + 1), nullptr);
    // Element (i, j) is the dot product of rows i and j, so the result is symmetric and half of it
    // suffices: 10 cores for n = 4, 21 for n = 6. Table entries with i > j stay null.
    for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= n; ++j) {
            const std::string name = "veccore" + tzl_int_to_string(i) + tzl_int_to_string(j);
            CORE *core = new CORE(this, name.c_str(), 0);
            core->WIDTH_EXP = e;
            core->WIDTH_MAN = m;
            core->DIMENSION = DIMENSION.get_value(true);
            core->sysclk = sysclk;
            core->enable = enable;
            core->reset = reset;
            core->aadata = rows[i]->q;
            core->bbdata = rows[j]->q;
            products[i * (n + 1) + j] = &core->result;
        }
    }

    // Tap first_output_tap + k selects element k, row by row.
    outdataff->set_dffe_instance_name("outdataff");
    outdataff->clk = sysclk;
    outdataff->ena = enable;
    outdataff->clrn = !reset;
    NBL_PORT *selected = nullptr;
    // For n = 4, k = 6 is element (2, 3) and k = 9 is element (3, 2). Both read entry 2 * 5 + 3 =
    // 13, at taps 46 and 49. The min and max keep the lookup away from the null entries.
    for (int k = 0; k < n * n; ++k) {
        const int i = k / n + 1, j = k % n + 1;
        NBL_PORT &tap = start->q[shape.first_output_tap + k];
        NBL_PORT &value = *products[std::min(i, j) * (n + 1) + std::max(i, j)];
        // An AND-OR selector: it relies on at most one tap being high, and gives 0 when none is.
        if (k == 0)
            selected = &((*mmult & tap) & value);
        else
            selected = &(*selected | (tap & value));
    }
    outdataff->d = *selected;

    // The sequencer enters s12 one clock after the loadvector tap, and the first word leaves
    // outdataff two clocks after that. The delay of 2 puts outvalid on the same clocks as the
    // words.
    delaybit(2, *ctl_outvalid, *outvalid_w);
    outdata = outdataff->q;
    // Done rises with the last valid word, not after it, and then stays high.
    done = *done_w;
    outvalid = *outvalid_w;
    this->dump_hdl(out);
}

TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP::TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP(NBL_GENERATOR *parent, const char *parameters,
                                                                   int count)
    : TZL_MRVFP_MATRIX_INV_SGM_TOP(parent, "mrvfp_matrix_inv_sgm_4x4_top", parameters, count)
{
}

TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP::~TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP() = default;

// The rows are filled at tap 1, so results are ready at tap 1 + 39 = 40, the first output tap. The
// loadvector tap lies 2 before it, at 38, and the calc tap 16 words later, at 54. The last element
// uses tap 40 + 15 = 55, which the 60-bit line must contain. Change these numbers together.
void TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP::rtl_body(std::ostream &out)
{
    // Cores of 11 + 2*14 = 39 clocks.
    build<TZL_MRVFP_MATRIX_INV_SGM_4X4_MM>({4, "aadatainff_", 60, 38, 54, 40}, out);
}

TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP::TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP(NBL_GENERATOR *parent, const char *parameters,
                                                                   int count)
    : TZL_MRVFP_MATRIX_INV_SGM_TOP(parent, "mrvfp_matrix_inv_sgm_6x6_top", parameters, count)
{
}

TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP::~TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP() = default;

// Results are ready at tap 1 + 26 = 27 and are read from tap 29, leaving two clocks to spare. The
// same spacing holds as for 4x4: loadvector at 29 - 2 = 27 and calc at 27 + 36 = 63. The last
// element uses tap 29 + 35 = 64, the top bit of the 65-bit line.
void TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP::rtl_body(std::ostream &out)
{
    // Cores of 5 + 3*7 = 26 clocks.
    build<TZL_MRVFP_MATRIX_INV_SGM_6X6_MM>({6, "bbdatainff_", 65, 27, 63, 29}, out);
}
