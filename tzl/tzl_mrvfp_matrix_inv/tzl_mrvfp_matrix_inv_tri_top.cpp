// The triangular-inverse stage: its sequencer, the port shells of the row
// and element memories, the reciprocal unit and the multiplier that forms
// -(1/L[i][i]) times each dot product.
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_matrix_inv_tri.h"
#include "tzl_mrvfp_mult.h"

// Generates the stage as five connected instances: two memory shells, the sequencer, a reciprocal
// unit and a multiplier. The sequencer drives the addresses and operands, and the results come
// back to it to be written to the element memory or used in the next step. The dot-product unit
// and the memories are reached through ports. No unit reports when a result is ready, so the
// latency parameters must equal the clocks the units really take. A run starts with slti_stage and
// ends with done.
#define W "WIDTH_EXP+WIDTH_MAN+1"

TZL_MRVFP_MATRIX_INV_SLTI_TOP::TZL_MRVFP_MATRIX_INV_SLTI_TOP(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_TOP_SIZES(parent, "mrvfp_matrix_inv_slti_top", parameters, count),
      INV_LATENCY(this, "INV_LATENCY", 14),
      MULT_LATENCY(this, "MULT_LATENCY", 12),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      slti_stage(this, "slti_stage"),
      mem1_q(this, "mem1_q", "VECTOR_SIZE", ""),
      mem2_q(this, "mem2_q", W, ""),
      vec_result(this, "vec_result", W, ""),
      sgm_loadaa(this, "sgm_loadaa"),
      sgm_loadbb(this, "sgm_loadbb"),
      sgm_loaddata(this, "sgm_loaddata", W, ""),
      sgm_vec_done(this, "sgm_vec_done"),
      mem1_rdaddress(this, "mem1_rdaddress", "HADD_SIZE", ""),
      mem2_data(this, "mem2_data", W, ""),
      mem2_rdaddress(this, "mem2_rdaddress", "ADD_WIDTH", ""),
      mem2_wraddress(this, "mem2_wraddress", "ADD_WIDTH", ""),
      mem2_wren(this, "mem2_wren"),
      vec_vector_L_data(this, "vec_vector_L_data", "VECTOR_SIZE", ""),
      vec_vector_M_data(this, "vec_vector_M_data", "VECTOR_SIZE", ""),
      vec_aa(this, "vec_aa", W, ""),
      done(this, "done")
{
    set_instance_basename("mrvfp_matrix_inv_slti_top");
    // With its inputs left open the stage is enabled, out of reset and not started.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    slti_stage.set_default_port_value(0);
    mem1_q.set_default_port_value(0);
    mem2_q.set_default_port_value(0);
    vec_result.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SLTI_TOP::~TZL_MRVFP_MATRIX_INV_SLTI_TOP() = default;

void TZL_MRVFP_MATRIX_INV_SLTI_TOP::rtl_body(std::ostream &out)
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int n = DIMENSION.get_value(true);
    const int a = ADD_WIDTH.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    const int v = VECTOR_SIZE.get_value(true);
    const int hs = HADD_SIZE.get_value(true);
    const int vector_latency = VECTOR_LATENCY.get_value(true);
    const int inv_latency = INV_LATENCY.get_value(true);
    const int mult_latency = MULT_LATENCY.get_value(true);
    const int w = e + m + 1;
    // Width 0 declares a single-bit signal, as for writeback_w and done_w, so a size of 1 is
    // mapped to it.
    auto bits = [](int width) { return width <= 1 ? 0 : width; };

    // The wires come before the instances because the connections form loops: the sequencer's read
    // address goes through inmem to the memory, and the word read returns to the sequencer as
    // data_read.
    NBL_WIRE *data_read_w = new NBL_WIRE(this, "data_read_w", w);
    NBL_WIRE *data_write_w = new NBL_WIRE(this, "data_write_w", w);
    NBL_WIRE *read_address_w = new NBL_WIRE(this, "read_address_w", bits(a));
    NBL_WIRE *write_address_w = new NBL_WIRE(this, "write_address_w", bits(a));
    NBL_WIRE *vector_read_w = new NBL_WIRE(this, "vector_read_w", bits(v));
    NBL_WIRE *row_read_address_w = new NBL_WIRE(this, "row_read_address_w", bits(h));
    NBL_WIRE *writeback_w = new NBL_WIRE(this, "writeback_w", 0);
    NBL_WIRE *inv_aa_w = new NBL_WIRE(this, "inv_aa_w", w);
    NBL_WIRE *inv_result_w = new NBL_WIRE(this, "inv_result_w", w);
    NBL_WIRE *mul_aa_w = new NBL_WIRE(this, "mul_aa_w", w);
    NBL_WIRE *mul_bb_w = new NBL_WIRE(this, "mul_bb_w", w);
    NBL_WIRE *mul_result_w = new NBL_WIRE(this, "mul_result_w", w);
    NBL_WIRE *done_w = new NBL_WIRE(this, "done_w", 0);

    // The path to X, the inverse being built: the sequencer writes its zeros, reciprocals and
    // products here and reads earlier columns back for the dot products.
    TZL_MRVFP_MATRIX_INV_SLTI_MATMEM *inmem = new TZL_MRVFP_MATRIX_INV_SLTI_MATMEM(this, "inmem", 0);
    inmem->WIDTH_EXP = e;
    inmem->WIDTH_MAN = m;
    inmem->ADD_WIDTH = a;
    inmem->sysclk = sysclk;
    inmem->enable = enable;
    inmem->reset = reset;
    inmem->wren = *writeback_w;
    inmem->datain = *data_write_w;
    inmem->readadd = *read_address_w;
    inmem->writeadd = *write_address_w;
    inmem->mem2_q = mem2_q;
    *data_read_w = inmem->dataout;
    mem2_data = inmem->mem2_data;
    mem2_rdaddress = inmem->mem2_rdaddress;
    mem2_wraddress = inmem->mem2_wraddress;
    mem2_wren = inmem->mem2_wren;

    // The path to L: one row address goes in and a whole row of v bits comes back, from which the
    // sequencer picks the word of its current column.
    TZL_MRVFP_MATRIX_INV_SLTI_MEM *chmem = new TZL_MRVFP_MATRIX_INV_SLTI_MEM(this, "chmem", 0);
    chmem->WIDTH_EXP = e;
    chmem->WIDTH_MAN = m;
    chmem->DIMENSION = n;
    chmem->ADD_HWIDTH = h;
    chmem->VECTOR_SIZE = v;
    chmem->HADD_SIZE = hs;
    chmem->sysclk = sysclk;
    chmem->enable = enable;
    chmem->reset = reset;
    chmem->row_read_address = *row_read_address_w;
    chmem->mem1_q = mem1_q;
    *vector_read_w = chmem->vector;
    mem1_rdaddress = chmem->mem1_rdaddress;

    TZL_MRVFP_MATRIX_INV_SLTI_CTL *ctl = new TZL_MRVFP_MATRIX_INV_SLTI_CTL(this, "ctl", 0);
    ctl->WIDTH_EXP = e;
    ctl->WIDTH_MAN = m;
    ctl->DIMENSION = n;
    ctl->ADD_WIDTH = a;
    ctl->ADD_HWIDTH = h;
    ctl->VECTOR_SIZE = v;
    // Describes the unit behind the vec_ ports, which the instantiating netlist has to supply. The
    // value must cover the clocks from the operand vectors to vec_result; if it is too small, an
    // unfinished sum is captured and multiplied.
    ctl->VECTOR_LATENCY = vector_latency;
    ctl->INV_LATENCY = inv_latency;
    ctl->MULT_LATENCY = mult_latency;
    ctl->sysclk = sysclk;
    ctl->enable = enable;
    ctl->reset = reset;
    // Looked at only while the sequencer is idle, so the level of slti_stage during a run has no
    // effect.
    ctl->start = slti_stage;
    ctl->data_read = *data_read_w;
    ctl->vector_read = *vector_read_w;
    ctl->inv_result = *inv_result_w;
    ctl->vec_result = vec_result;
    ctl->mul_result = *mul_result_w;
    *data_write_w = ctl->data_write;
    *read_address_w = ctl->read_address;
    *write_address_w = ctl->write_address;
    *row_read_address_w = ctl->row_read_address;
    *writeback_w = ctl->writeback;
    *inv_aa_w = ctl->inv_aa;
    vec_aa = ctl->vec_aa;
    vec_vector_L_data = ctl->vec_vector_L_data;
    vec_vector_M_data = ctl->vec_vector_M_data;
    *mul_aa_w = ctl->mul_aa;
    *mul_bb_w = ctl->mul_bb;
    sgm_loadaa = ctl->sgm_loadaa;
    sgm_loadbb = ctl->sgm_loadbb;
    sgm_loaddata = ctl->sgm_loaddata;
    sgm_vec_done = ctl->sgm_vec_done;
    *done_w = ctl->done;

    // The reciprocal: a fixed 20-stage unit for the small dimensions, the
    // compiled kernel's wrapper otherwise.
    if (n == 4 || n == 6) {
        TZL_MRVFP_INV *inv = new TZL_MRVFP_INV(this, "inv", 0);
        inv->WIDTH_EXP = e;
        inv->WIDTH_MAN = m;
        // This depth does not follow inv_latency. For n = 4 or 6 INV_LATENCY therefore has to be
        // passed as 20, which makes the sequencer load a count of 24 for each reciprocal.
        inv->PIPELINE = 20;
        inv->clock = sysclk;
        inv->clk_en = enable;
        inv->aclr = reset;
        inv->data = *inv_aa_w;
        *inv_result_w = inv->result;
    } else {
        TZL_MRVFP_MATRIX_INV_WRP *inv = new TZL_MRVFP_MATRIX_INV_WRP(this, "inv", 0);
        inv->WIDTH_EXP = e;
        inv->WIDTH_MAN = m;
        inv->sysclk = sysclk;
        inv->enable = enable;
        inv->reset = reset;
        // Tied low, as the sequencer finds the result by counting clocks from its operand.
        // INV_LATENCY must then match the latency of this wrapper.
        inv->startin = 0;
        inv->aa = *inv_aa_w;
        *inv_result_w = inv->inv;
    }

    // -mul_aa * mul_bb: the sign of the reciprocal is inverted on the way in.
    TZL_MRVFP_MULT *mult = new TZL_MRVFP_MULT(this, "mult", 0);
    mult->WIDTH_EXP = e;
    mult->WIDTH_MAN = m;
    mult->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
    // The same parameter sets the pipeline depth and the sequencer's count for s50mul, which keeps
    // the two in step.
    mult->PIPELINE = mult_latency;
    mult->clock = sysclk;
    mult->clk_en = enable;
    mult->aclr = reset;
    // The comma joins the inverted sign bit and the remaining bits into one word. The parentheses
    // are needed, because assignment binds tighter than the comma and would take the sign bit
    // alone. With w = 32, bit 31 is inverted and bits 30 to 0 pass unchanged: a reciprocal of 0.5
    // and a dot product of 3 give -1.5.
    mult->dataa = (!(*mul_aa_w)[w - 1], mul_aa_w->range(w - 2, 0));
    mult->datab = *mul_bb_w;
    *mul_result_w = mult->result;

    // Stays high once the second stream has ended, until reset, so it can be sampled in any later
    // clock.
    done = *done_w;
    dump_hdl(out);
}
