// The factorisation stage.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_inv_chol.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"

// Joins the matrix memory port, the column memory port and the sequencer to a divide-by-root unit,
// forming a stage that turns a loaded matrix into its Cholesky factor and streams that out on
// dataout. One root unit serves both phases: during the load it divides by the root of the first
// word, which gives column 0, and after calculate it divides the values that return on vec_result.
// The dot product is computed outside, from the vec_ ports. The register delays here and the tap
// numbers in the sequencer depend on each other, so neither can change alone.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv_chol_top"
#define W "WIDTH_EXP+WIDTH_MAN+1"

using namespace mrvfp_matrix;

TZL_MRVFP_MATRIX_INV_SCH_TOP::TZL_MRVFP_MATRIX_INV_SCH_TOP(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_TOP_SIZES(parent, "mrvfp_matrix_inv_sch_top", parameters, count),
      ROOT_LATENCY(this, "ROOT_LATENCY", 29), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), sysclk(this, "sysclk"),
      enable(this, "enable"), reset(this, "reset"), load(this, "load"), calculate(this, "calculate"),
      datain(this, "datain", W, ""), mem1_q(this, "mem1_q", "VECTOR_SIZE", ""), mem2_q(this, "mem2_q", W, ""),
      vec_result(this, "vec_result", W, ""), init_busy(this, "init_busy"), dataout(this, "dataout", W, ""),
      outvalid(this, "outvalid"), done(this, "done"), mem1_data(this, "mem1_data", "VECTOR_SIZE", ""),
      mem1_rdaddress(this, "mem1_rdaddress", "HADD_SIZE", ""), mem1_wraddress(this, "mem1_wraddress", "HADD_SIZE", ""),
      mem1_wren(this, "mem1_wren", "DIMENSION", ""), mem2_data(this, "mem2_data", W, ""),
      mem2_rdaddress(this, "mem2_rdaddress", "ADD_WIDTH", ""), mem2_wraddress(this, "mem2_wraddress", "ADD_WIDTH", ""),
      mem2_wren(this, "mem2_wren"), vec_vector_l_data(this, "vec_vector_l_data", "VECTOR_SIZE", ""),
      vec_vector_m_data(this, "vec_vector_m_data", "VECTOR_SIZE", ""), vec_aa(this, "vec_aa", W, "")
{
    set_instance_basename("mrvfp_matrix_inv_sch_top");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    load.set_default_port_value(0);
    calculate.set_default_port_value(0);
    datain.set_default_port_value(0);
    mem1_q.set_default_port_value(0);
    mem2_q.set_default_port_value(0);
    vec_result.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SCH_TOP::~TZL_MRVFP_MATRIX_INV_SCH_TOP() = default;

// The divide-by-root unit "root": bb / sqrt(aa), ROOT_LATENCY clocks late.
template <class ROOT>
static void build_root(TZL_MRVFP_MATRIX_INV_SCH_TOP &stage, NBL_PORT &aa, NBL_PORT &bb, NBL_PORT &divroot)
{
    // As a template this needs no common base class; ROOT only has to offer these parameters and
    // ports.
    ROOT *root = new ROOT(&stage, "root", 0);
    root->WIDTH_EXP = stage.WIDTH_EXP.get_value(true);
    root->WIDTH_MAN = stage.WIDTH_MAN.get_value(true);
    root->sysclk = stage.sysclk;
    root->enable = stage.enable;
    root->reset = stage.reset;
    // The start input is tied off because the stage times the results with its own delay lines.
    root->startin = 0;
    root->aa = aa;
    root->bb = bb;
    divroot = root->divroot;
}

void TZL_MRVFP_MATRIX_INV_SCH_TOP::rtl_body(std::ostream &out)
{
    const int w = WIDTH_MAN.get_value(true) + WIDTH_EXP.get_value(true) + 1;
    const int d = DIMENSION.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    const int vs = VECTOR_SIZE.get_value(true);
    const int r = ROOT_LATENCY.get_value(true);
    nbl_assert_check(r >= 1, __LINE__, SOURCE_NAME);

    // The wires are made before the parts they join, since a part may read a wire whose driver
    // comes later: inmem reads matrix_address, which ctl drives further down.
    NBL_WIRE *matrix_address = new NBL_WIRE(this, "matrix_address_w", element_width(ADD_WIDTH.get_value(true)));
    NBL_WIRE *matrix_data = new NBL_WIRE(this, "matrix_data_w", w);
    NBL_WIRE *datain_process = new NBL_WIRE(this, "datain_process_w", w);
    NBL_WIRE *row_read_address = new NBL_WIRE(this, "row_read_address_w", element_width(h));
    NBL_WIRE *row_write_address = new NBL_WIRE(this, "row_write_address_w", element_width(h));
    NBL_WIRE *column_write_address = new NBL_WIRE(this, "column_write_address_w", element_width(h));
    NBL_WIRE *writeback_w = new NBL_WIRE(this, "writeback_w", 0);
    NBL_WIRE *loadvalid = new NBL_WIRE(this, "loadvalid_w", 0);
    NBL_WIRE *matrix_vector = new NBL_WIRE(this, "matrix_vector_w", vs);
    NBL_WIRE *latch_vector = new NBL_WIRE(this, "latch_vector_w", 0);
    NBL_WIRE *latch_top = new NBL_WIRE(this, "latch_top_w", 0);
    NBL_DFFE *vector_l = make_register(this, sysclk, enable, reset, "vector_L_ff", vs);
    NBL_DFFE *vector_m = make_register(this, sysclk, enable, reset, "vector_M_ff", vs);
    NBL_DFFE *matrix_data_ff = make_register(this, sysclk, enable, reset, "matrix_data_ff", w);
    NBL_WIRE *dot_product = new NBL_WIRE(this, "dot_product_w", w);
    NBL_DFFE *rootaaff = make_register(this, sysclk, enable, reset, "rootaaff", w);
    NBL_DFFE *rootbbff = make_register(this, sysclk, enable, reset, "rootbbff", w);
    NBL_WIRE *divide_root = new NBL_WIRE(this, "divide_root_w", w);
    // Bit k: load delayed by k + 1 clocks.
    NBL_DFFE *loadff = make_register(this, sysclk, enable, reset, "loadff", r + 22);
    NBL_WIRE *latch_datain = new NBL_WIRE(this, "latch_datain_w", 0);
    NBL_DFFE *busyff = make_register(this, sysclk, enable, reset, "busyff", 4);
    NBL_DFFE *dataoutff = make_register(this, sysclk, enable, reset, "dataoutff", 2 * w);
    NBL_DFFE *writebackff = make_register(this, sysclk, enable, reset, "writebackff", 2);

    TZL_MRVFP_MATRIX_INV_SCH_MATMEM *inmem = new TZL_MRVFP_MATRIX_INV_SCH_MATMEM(this, "inmem", 0);
    inmem->WIDTH_EXP = WIDTH_EXP.get_value(true);
    inmem->WIDTH_MAN = WIDTH_MAN.get_value(true);
    inmem->ADD_WIDTH = ADD_WIDTH.get_value(true);
    inmem->sysclk = sysclk;
    inmem->enable = enable;
    inmem->reset = reset;
    inmem->load = load;
    inmem->datain = datain;
    inmem->mem2_q = mem2_q;
    inmem->readadd = *matrix_address;
    *matrix_data = inmem->dataout;
    mem2_data = inmem->mem2_data;
    mem2_rdaddress = inmem->mem2_rdaddress;
    mem2_wraddress = inmem->mem2_wraddress;
    mem2_wren = inmem->mem2_wren;

    TZL_MRVFP_MATRIX_INV_SCH_MEM *chmem = new TZL_MRVFP_MATRIX_INV_SCH_MEM(this, "chmem", 0);
    chmem->WIDTH_EXP = WIDTH_EXP.get_value(true);
    chmem->WIDTH_MAN = WIDTH_MAN.get_value(true);
    chmem->DIMENSION = d;
    chmem->ADD_HWIDTH = h;
    chmem->VECTOR_SIZE = vs;
    chmem->HADD_SIZE = HADD_SIZE.get_value(true);
    chmem->sysclk = sysclk;
    chmem->enable = enable;
    chmem->reset = reset;
    // The root value of a loaded word comes R + 1 clocks after it.
    chmem->load = loadff->q[r];
    chmem->loaddata_calc = *datain_process;
    chmem->row_read_address = *row_read_address;
    chmem->row_write_address = *row_write_address;
    chmem->column_write_address = *column_write_address;
    chmem->writeback = *writeback_w;
    // Load data and write-back data are the same root output under two names; chmem tells them
    // apart by its registered load.
    chmem->writebackdata = *divide_root;
    chmem->mem1_q = mem1_q;
    *loadvalid = chmem->loadvalid;
    *matrix_vector = chmem->vector;
    mem1_data = chmem->mem1_data;
    mem1_rdaddress = chmem->mem1_rdaddress;
    mem1_wraddress = chmem->mem1_wraddress;
    mem1_wren = chmem->mem1_wren;
    *datain_process = *divide_root;

    TZL_MRVFP_MATRIX_INV_SCH_CTL *ctl = new TZL_MRVFP_MATRIX_INV_SCH_CTL(this, "ctl", 0);
    ctl->DIMENSION = d;
    ctl->ADD_WIDTH = ADD_WIDTH.get_value(true);
    ctl->ADD_HWIDTH = h;
    ctl->VECTOR_LATENCY = VECTOR_LATENCY.get_value(true);
    ctl->ROOT_LATENCY = r;
    ctl->sysclk = sysclk;
    ctl->enable = enable;
    ctl->reset = reset;
    ctl->calculate = calculate;
    *matrix_address = ctl->read_address;
    *row_read_address = ctl->row_read_address;
    *row_write_address = ctl->row_write_address;
    *column_write_address = ctl->column_write_address;
    *latch_vector = ctl->latch_vector;
    *latch_top = ctl->latch_top;
    *writeback_w = ctl->writeback;
    // done rises one clock after the last writeback while outvalid follows writeback by two, so
    // the last output word comes one clock after done goes up.
    done = ctl->done;

    // latch_top comes VECTOR_LATENCY + 3 clocks after an issue. Two clocks of memory read and
    // these registers take the first three, so vec_result has to follow the vec_ ports by exactly
    // VECTOR_LATENCY.
    vec_vector_l_data = vector_l->q;
    vec_vector_m_data = vector_m->q;
    vec_aa = matrix_data_ff->q;
    *dot_product = vec_result;

    // D of 4 and 6 use a root unit of their own. Whichever is built has to deliver after
    // ROOT_LATENCY clocks, because the load taps and the sequencer count on it.
    if (d == 4 || d == 6)
        build_root<TZL_MRVFP_MATRIX_ROOT_SMALL>(*this, rootaaff->q, rootbbff->q, *divide_root);
    else
        build_root<TZL_MRVFP_MATRIX_ROOT_WRP>(*this, rootaaff->q, rootbbff->q, *divide_root);

    loadff->d[0] = load;
    // The register has R + 22 bits, so the taps 15 and 30 read for D of 4 and 6 need R to be at
    // least 9.
    loadff->d.range(r + 21, 1) = loadff->q.range(r + 20, 0);
    // init_busy: load delayed by 5 and by R + 5; the few words of D 4 and
    // 6 need the taps between to keep it up.
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates them in an order of its own, and each element
    // takes the next number).
    NBL_PORT &tap0 = loadff->q[0];
    // Counting from the first word, D = 4 and R = 29 put the 16 words on tap 0 in clocks 1 to 16,
    // on tap 15 in 16 to 31, on tap 30 in 31 to 46 and on tap 29 in 30 to 45, so the OR has no
    // gap.
    if (d == 4 || d == 6) {
        NBL_PORT &early = tap0 | loadff->q[15];
        NBL_PORT &middle = early | loadff->q[30];
        busyff->d[0] = middle | loadff->q[d == 4 ? r : r + 1];
    } else {
        // With D = 8 the 64 words keep tap 0 high for longer than R = 29 clocks, so these two taps
        // overlap by themselves.
        busyff->d[0] = tap0 | loadff->q[r];
    }
    busyff->d.range(3, 1) = busyff->q.range(2, 0);
    // aa: the diagonal's dot product at latch_top, else the first word of
    // a load, else held.
    NBL_PORT &take = *latch_datain | *latch_top;
    // datain is shut out while latch_top is high, so two sources never mix in aa.
    NBL_PORT &first_word = datain & (!*latch_top);
    NBL_PORT &diagonal = *dot_product & *latch_top;
    NBL_PORT &taken = take & (first_word | diagonal);
    // The hold lets a whole column be divided by one root. In a load with first word 4, a column 0
    // word of 2 gives 2 / sqrt(4) = 1.
    rootaaff->d = taken | ((!take) & rootaaff->q);
    NBL_PORT &loaded = datain & load;
    NBL_PORT &computed = *dot_product & (!load);
    // bb has no hold: outside a load it takes vec_result in every clock, and results nobody needs
    // simply get no write-back. For the diagonal row aa and bb take the same value, so a 9 gives 9
    // / sqrt(9) = 3, the diagonal element of the factor.
    rootbbff->d = loaded | computed;
    // vector_L_ff keeps the diagonal row for the whole column while vector_M_ff takes the row of
    // each clock. For the first issue both hold the same row, so its dot product is a sum of
    // squares.
    NBL_PORT &vector_taken = *latch_vector & *matrix_vector;
    NBL_PORT &vector_held = (!*latch_vector) & vector_l->q;
    vector_l->d = vector_taken | vector_held;
    vector_m->d = *matrix_vector;
    // Registered like vector_M_ff, so that vec_aa and vec_vector_m_data belong to the same row.
    matrix_data_ff->d = *matrix_data;
    *latch_datain = load & (!loadff->q[0]);
    // Two stages match both valid flags: writeback passes the two bits of writebackff, and
    // loadvalid comes two clocks after chmem sees its load.
    dataoutff->d.range(w - 1, 0) = *divide_root;
    dataoutff->d.range(2 * w - 1, w) = dataoutff->q.range(w - 1, 0);
    writebackff->d[0] = *writeback_w;
    writebackff->d[1] = writebackff->q[0];

    init_busy = busyff->q[3];
    dataout = dataoutff->q.range(2 * w - 1, w);
    // The load gives the D words of column 0 and the write-backs give the shorter columns after
    // it. With D = 4 that is 4 + 3 + 2 + 1 = 10 words, the lower triangle column by column.
    outvalid = writebackff->q[1] | *loadvalid;
    dump_hdl(out);
}

#undef SOURCE_NAME
