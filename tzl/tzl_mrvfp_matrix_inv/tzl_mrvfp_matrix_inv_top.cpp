// Matrix inverse: the last step of the generation, which removes the
// compiler's intermediate files, has the core library file written and
// builds the top netlist: the sequencer, the factorisation and
// triangular-inverse stages taking turns on the two shared memories and on
// the dot-product path, the product stage and the subtractor.
#include <string>

#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_mrvfp_matrix_inv_chol.h"
#include "tzl_mrvfp_matrix_inv_seq.h"
#include "tzl_mrvfp_matrix_inv_tri.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_mrvfpc_lib.h"
#include "tzl_util.h"

// Generates the top-level netlist of the matrix inverse for one fixed size and number format.
// Leftover kernel sources are deleted and the core library written first, then wires are declared
// and the sub-generators created and joined through them. Data enters at the factorisation stage,
// passes through the two shared memories to the triangular inverse, is streamed from there into
// the product stage and leaves through the sequencer. The sequencer's stage select decides which
// stage drives the memories and the dot-product inputs. The latencies given to the stages must
// agree with the pipelines built here.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv_top"

using mrvfp_matrix::element_width;
using mrvfp_matrix::make_memory;

// Reads the kernel names and the latency members, so whatever sets them has to run before this.
// Sizes 4 and 6 take a branch of their own, with separate product-stage and dot-product blocks;
// other sizes use one general multiplier for both jobs. Statement order matters, because ranges
// are numbered as they are made.
void TZL_MRVFP_MATRIX_INV::mi_designs_generator()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int d = DIMENSION.get_value(true);
    // The dimension is checked before logarithms, bus widths and bit ranges are derived from it.
    nbl_assert_check(d >= 1, __LINE__, SOURCE_NAME);
    // One element: sign, exponent and mantissa, so 8 + 23 + 1 = 32 bits in single precision.
    const int w = e + m + 1;
    // Address bits of the matrix memory, which holds d*d elements: 6 for d = 8 (64 words), and
    // also 6 for d = 6 (36 words, rounded up to 64).
    const int a = tzl_ceil_log2(tzl_power(d, 2));
    // Address bits of one column memory: 3 for d = 8, and also 3 for d = 6.
    const int h = tzl_ceil_log2(d);
    const int v = d * w;
    // Each column memory has its own address field, so the address bus is h*d bits wide: 3 * 8 =
    // 24 for d = 8.
    const int hs = h * d;
    // These two sizes get their own dot-product blocks below and bypass the library's clear and
    // enable entity.
    const bool small = d == 4 || d == 6;

    // The programs and reports are not needed once every kernel is
    // compiled and measured; the compiled kernels and wrappers stay.
    if (!small) {
        // Only the program and its report go, for the root, reciprocal and dot-product kernels
        // alike. The multiplier built below still refers to the dot-product kernel by its name, so
        // the compiled result has to stay.
        for (const std::string *name : {&m_root_fpc_name, &m_inv_fpc_name, &m_vec_fpc_name}) {
            tzl_remove_file(*name + ".c");
            tzl_remove_file(*name + ".c.out");
        }
    }

    TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(this, "fpc_lib", 0);
    // The file name is set before the library is written in the language of the netlist. The clear
    // and enable wrapper further down takes the same name, so the two must stay in step.
    library->set_filename(m_lib_filename.c_str());
    if (is_vhdl())
        library->get_vhd_lib("matrix_inv");
    else
        library->get_vlg_lib("matrix_inv");

    // Makes a named wire owned through the parent pointer; nothing here deletes it. The width goes
    // through element_width rather than being passed as a plain number.
    auto wire = [this](const char *name, int bits) { return new NBL_WIRE(this, name, element_width(bits)); };
    NBL_WIRE *aclr_w = wire("aclr_w", 1);
    NBL_WIRE *enable_w = wire("enable_w", 1);
    // Shared signals come in three sets. The smi_ wires connect to the memories and the
    // dot-product path, while the sch_ and slti_ wires belong to the factorisation and the
    // triangular inverse. Towards the memories the select logic merges the two stage sets; read
    // data is simply fanned out to both.
    NBL_WIRE *smi_mem1_data_w = wire("smi_mem1_data_w", v);
    NBL_WIRE *smi_mem1_rdaddress_w = wire("smi_mem1_rdaddress_w", hs);
    NBL_WIRE *smi_mem1_wraddress_w = wire("smi_mem1_wraddress_w", hs);
    // One write enable per column memory, so a stage can write some columns of a row and leave the
    // others untouched.
    NBL_WIRE *smi_mem1_wren_w = wire("smi_mem1_wren_w", d);
    NBL_WIRE *smi_mem1_q_w = wire("smi_mem1_q_w", v);
    NBL_WIRE *sch_mem1_data_w = wire("sch_mem1_data_w", v);
    NBL_WIRE *sch_mem1_rdaddress_w = wire("sch_mem1_rdaddress_w", hs);
    NBL_WIRE *sch_mem1_wraddress_w = wire("sch_mem1_wraddress_w", hs);
    NBL_WIRE *sch_mem1_wren_w = wire("sch_mem1_wren_w", d);
    NBL_WIRE *sch_mem1_q_w = wire("sch_mem1_q_w", v);
    NBL_WIRE *slti_mem1_data_w = wire("slti_mem1_data_w", v);
    NBL_WIRE *slti_mem1_rdaddress_w = wire("slti_mem1_rdaddress_w", hs);
    NBL_WIRE *slti_mem1_wraddress_w = wire("slti_mem1_wraddress_w", hs);
    NBL_WIRE *slti_mem1_wren_w = wire("slti_mem1_wren_w", d);
    NBL_WIRE *slti_mem1_q_w = wire("slti_mem1_q_w", v);
    NBL_WIRE *smi_mem2_data_w = wire("smi_mem2_data_w", w);
    NBL_WIRE *smi_mem2_rdaddress_w = wire("smi_mem2_rdaddress_w", a);
    NBL_WIRE *smi_mem2_wraddress_w = wire("smi_mem2_wraddress_w", a);
    NBL_WIRE *smi_mem2_wren = wire("smi_mem2_wren", 1);
    NBL_WIRE *smi_mem2_q_w = wire("smi_mem2_q_w", w);
    NBL_WIRE *sch_mem2_data_w = wire("sch_mem2_data_w", w);
    NBL_WIRE *sch_mem2_rdaddress_w = wire("sch_mem2_rdaddress_w", a);
    NBL_WIRE *sch_mem2_wraddress_w = wire("sch_mem2_wraddress_w", a);
    NBL_WIRE *sch_mem2_wren = wire("sch_mem2_wren", 1);
    NBL_WIRE *sch_mem2_q_w = wire("sch_mem2_q_w", w);
    NBL_WIRE *slti_mem2_data_w = wire("slti_mem2_data_w", w);
    NBL_WIRE *slti_mem2_rdaddress_w = wire("slti_mem2_rdaddress_w", a);
    NBL_WIRE *slti_mem2_wraddress_w = wire("slti_mem2_wraddress_w", a);
    NBL_WIRE *slti_mem2_wren_w = wire("slti_mem2_wren_w", 1);
    NBL_WIRE *slti_mem2_q_w = wire("slti_mem2_q_w", w);
    NBL_WIRE *smi_vec_vector_L_data_w = wire("smi_vec_vector_L_data_w", v);
    NBL_WIRE *smi_vec_vector_M_data_w = wire("smi_vec_vector_M_data_w", v);
    NBL_WIRE *smi_vec_aa_w = wire("smi_vec_aa_w", w);
    // Minuend minus dot product, whereas smi_vec_result_w is the dot product alone. Each stage
    // reads a different one of the two.
    NBL_WIRE *smi_vec_addresult_w = wire("smi_vec_addresult_w", w);
    NBL_WIRE *smi_vec_result_w = wire("smi_vec_result_w", w);
    NBL_WIRE *sch_vec_vector_L_data_w = wire("sch_vec_vector_L_data_w", v);
    NBL_WIRE *sch_vec_vector_M_data_w = wire("sch_vec_vector_M_data_w", v);
    NBL_WIRE *sch_vec_aa_w = wire("sch_vec_aa_w", w);
    NBL_WIRE *sch_vec_result_w = wire("sch_vec_result_w", w);
    NBL_WIRE *slti_vec_vector_L_data_w = wire("slti_vec_vector_L_data_w", v);
    NBL_WIRE *slti_vec_vector_M_data_w = wire("slti_vec_vector_M_data_w", v);
    NBL_WIRE *slti_vec_aa_w = wire("slti_vec_aa_w", w);
    NBL_WIRE *slti_vec_result_w = wire("slti_vec_result_w", w);
    NBL_WIRE *dataout_signal_w = wire("dataout_signal_w", w);
    NBL_WIRE *outvalid_signal_w = wire("outvalid_signal_w", 1);
    NBL_WIRE *busy_signal_w = wire("busy_signal_w", 1);
    NBL_WIRE *done_signal_w = wire("done_signal_w", 1);
    NBL_WIRE *sch_initbusy_w = wire("sch_initbusy_w", 1);
    NBL_WIRE *sch_done_w = wire("sch_done_w", 1);
    NBL_WIRE *sch_calculate_w = wire("sch_calculate_w", 1);
    NBL_WIRE *sgm_calcmatrix_w = wire("sgm_calcmatrix_w", 1);
    NBL_WIRE *slti_done_w = wire("slti_done_w", 1);
    NBL_WIRE *sgm_loadaa_w = wire("sgm_loadaa_w", 1);
    NBL_WIRE *sgm_loadbb_w = wire("sgm_loadbb_w", 1);
    NBL_WIRE *sgm_loaddata_w = wire("sgm_loaddata_w", w);
    NBL_WIRE *sgm_vec_done_w = wire("sgm_vec_done_w", 1);
    NBL_WIRE *sgm_outdata_w = wire("sgm_outdata_w", w);
    NBL_WIRE *sgm_outvalid_w = wire("sgm_outvalid_w", 1);
    NBL_WIRE *sgm_done_w = wire("sgm_done_w", 1);
    NBL_WIRE *select_sch_w = wire("select_sch_w", 1);
    NBL_WIRE *select_slti_w = wire("select_slti_w", 1);
    // The minuend after its delay, in step with the dot product at the subtractor.
    NBL_WIRE *vec_aa_w = wire("vec_aa_w", w);

    // Clear and clock enable: through the core library's entity whenever
    // compiled kernels use the library.
    if (small) {
        *aclr_w = reset;
        *enable_w = enable;
    } else {
        // Instance and module both carry the library's name, so that they refer to the entity in
        // the generated library file. The stages, subtractor and memories below take the enable
        // and clear from this entity's outputs, not from the ports directly.
        TZL_MRVFP_MATRIX_FPCLIB_WRP *clear = new TZL_MRVFP_MATRIX_FPCLIB_WRP(this, m_lib_filename.c_str(), 0);
        clear->change_name(m_lib_filename);
        clear->set_instance_basename(m_lib_filename);
        clear->aclr_in = reset;
        clear->ena_in = enable;
        *aclr_w = clear->aclr_out;
        *enable_w = clear->ena_out;
    }

    // The sequencer sees the done signals of all three stages and returns the stage selects and
    // the calculate and calcmatrix controls. Result data also passes through it, so dataout and
    // outvalid come from here and not from the product stage.
    TZL_MRVFP_MATRIX_INV_CTL *ctl = new TZL_MRVFP_MATRIX_INV_CTL(this, "ctl", 0);
    ctl->WIDTH_EXP = e;
    ctl->WIDTH_MAN = m;
    ctl->DIMENSION = d;
    ctl->sysclk = sysclk;
    ctl->enable = *enable_w;
    ctl->reset = *aclr_w;
    ctl->load = load;
    ctl->sch_initbusy = *sch_initbusy_w;
    ctl->sch_done = *sch_done_w;
    ctl->slti_done = *slti_done_w;
    ctl->sgm_outdata = *sgm_outdata_w;
    ctl->sgm_outvalid = *sgm_outvalid_w;
    ctl->sgm_done = *sgm_done_w;
    *select_sch_w = ctl->sch_stage;
    *select_slti_w = ctl->slti_stage;
    *sch_calculate_w = ctl->calculate;
    *sgm_calcmatrix_w = ctl->calcmatrix;
    *busy_signal_w = ctl->busy;
    *dataout_signal_w = ctl->dataout;
    *outvalid_signal_w = ctl->outvalid;
    *done_signal_w = ctl->done;

    TZL_MRVFP_MATRIX_INV_SCH_TOP *chotop = new TZL_MRVFP_MATRIX_INV_SCH_TOP(this, "chotop", 0);
    chotop->WIDTH_EXP = e;
    chotop->WIDTH_MAN = m;
    chotop->DIMENSION = d;
    chotop->ADD_WIDTH = a;
    chotop->ADD_HWIDTH = h;
    chotop->VECTOR_SIZE = v;
    chotop->HADD_SIZE = hs;
    // This stage receives its result behind the subtractor, so it must wait for the dot product
    // plus the subtraction. A change to either pipeline has to show up in this sum, or the stage
    // samples the wrong cycle.
    chotop->VECTOR_LATENCY = m_vector_latency + m_add_latency;
    chotop->ROOT_LATENCY = m_root_latency;
    chotop->sysclk = sysclk;
    chotop->enable = *enable_w;
    chotop->reset = *aclr_w;
    // The input matrix enters here: load and datain go to the factorisation stage, and the
    // sequencer sees load as well but not the data.
    chotop->load = load;
    chotop->datain = datain;
    chotop->calculate = *sch_calculate_w;
    chotop->mem1_q = *sch_mem1_q_w;
    chotop->mem2_q = *sch_mem2_q_w;
    chotop->vec_result = *sch_vec_result_w;
    *sch_initbusy_w = chotop->init_busy;
    *sch_done_w = chotop->done;
    *sch_mem1_data_w = chotop->mem1_data;
    *sch_mem1_rdaddress_w = chotop->mem1_rdaddress;
    *sch_mem1_wraddress_w = chotop->mem1_wraddress;
    *sch_mem1_wren_w = chotop->mem1_wren;
    *sch_mem2_data_w = chotop->mem2_data;
    *sch_mem2_rdaddress_w = chotop->mem2_rdaddress;
    *sch_mem2_wraddress_w = chotop->mem2_wraddress;
    *sch_mem2_wren = chotop->mem2_wren;
    *sch_vec_vector_L_data_w = chotop->vec_vector_l_data;
    *sch_vec_vector_M_data_w = chotop->vec_vector_m_data;
    *sch_vec_aa_w = chotop->vec_aa;

    TZL_MRVFP_MATRIX_INV_SLTI_TOP *sltitop = new TZL_MRVFP_MATRIX_INV_SLTI_TOP(this, "sltitop", 0);
    sltitop->WIDTH_EXP = e;
    sltitop->WIDTH_MAN = m;
    sltitop->DIMENSION = d;
    sltitop->ADD_WIDTH = a;
    sltitop->ADD_HWIDTH = h;
    sltitop->VECTOR_SIZE = v;
    sltitop->HADD_SIZE = hs;
    // The general sizes count the dot product only, because this stage's vec_result is taken ahead
    // of the subtractor. Sizes 4 and 6 are given the sum with the subtractor's latency instead.
    sltitop->VECTOR_LATENCY = small ? m_vector_latency + m_add_latency : m_vector_latency;
    sltitop->INV_LATENCY = m_inv_latency;
    sltitop->MULT_LATENCY = m_mult_latency;
    sltitop->sysclk = sysclk;
    sltitop->enable = *enable_w;
    sltitop->reset = *aclr_w;
    // The stage select itself is this stage's control input, where the factorisation has a
    // separate calculate input.
    sltitop->slti_stage = *select_slti_w;
    sltitop->mem1_q = *slti_mem1_q_w;
    sltitop->mem2_q = *slti_mem2_q_w;
    sltitop->vec_result = *slti_vec_result_w;
    *sgm_loadaa_w = sltitop->sgm_loadaa;
    *sgm_loadbb_w = sltitop->sgm_loadbb;
    *sgm_loaddata_w = sltitop->sgm_loaddata;
    *sgm_vec_done_w = sltitop->sgm_vec_done;
    *slti_mem1_rdaddress_w = sltitop->mem1_rdaddress;
    *slti_mem2_data_w = sltitop->mem2_data;
    *slti_mem2_rdaddress_w = sltitop->mem2_rdaddress;
    *slti_mem2_wraddress_w = sltitop->mem2_wraddress;
    *slti_mem2_wren_w = sltitop->mem2_wren;
    *slti_vec_vector_L_data_w = sltitop->vec_vector_L_data;
    *slti_vec_vector_M_data_w = sltitop->vec_vector_M_data;
    *slti_vec_aa_w = sltitop->vec_aa;
    *slti_done_w = sltitop->done;
    // The triangular inverse only reads the column memories.
    *slti_mem1_data_w = 0;
    *slti_mem1_wraddress_w = 0;
    *slti_mem1_wren_w = 0;

    // The dot-product path: the minuend waits as long as the dot product,
    // so that the subtractor takes both together.
    mi_delaybus(w, d == 4 ? m_vector_latency + 1 : d == 6 ? 26 : m_vector_latency, *smi_vec_aa_w, *vec_aa_w);
    // Defaults for the general sizes; the branches for 4 and 6 replace both values before the
    // subtractor is created.
    int subtractor_pipeline = m_add_latency;
    const char *subtractor_optimize = "AREA";
    // Generic because the 4x4 and 6x6 tops are different classes with equally named members. It
    // also drives the sgm_ output wires, so it may run only once per netlist.
    auto small_product_stage = [&](auto *stage) {
        stage->WIDTH_EXP = e;
        stage->WIDTH_MAN = m;
        stage->DIMENSION = d;
        stage->sysclk = sysclk;
        stage->enable = *enable_w;
        stage->reset = *aclr_w;
        stage->calcmatrix = *sgm_calcmatrix_w;
        stage->loadaa = *sgm_loadaa_w;
        stage->loadbb = *sgm_loadbb_w;
        stage->loaddata = *sgm_loaddata_w;
        *sgm_outdata_w = stage->outdata;
        *sgm_outvalid_w = stage->outvalid;
        *sgm_done_w = stage->done;
    };
    // In the small sizes the dot product is a block apart from the product stage, and this core is
    // the sole driver of smi_vec_result_w. For d = 6 the minuend delay is the literal 26 and is
    // not computed from these pipeline depths, so changing them means revisiting that delay.
    auto small_dot_product = [&](auto *core) {
        core->WIDTH_EXP = e;
        core->WIDTH_MAN = m;
        core->ADDSUB_PIPELINE = 7;
        core->MULT_PIPELINE = 5;
        core->DIMENSION = d;
        core->sysclk = sysclk;
        core->enable = *enable_w;
        core->reset = *aclr_w;
        core->aadata = *smi_vec_vector_L_data_w;
        core->bbdata = *smi_vec_vector_M_data_w;
        *smi_vec_result_w = core->result;
    };
    if (d == 4) {
        small_product_stage(new TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP(this, "sgmsmalltop", 0));
        small_dot_product(new TZL_MRVFP_MATRIX_INV_SGM_4X4_MM(this, "sgmtop", 0));
        // The minuend delay for d = 4 is one clock longer than m_vector_latency, and the
        // subtractor is one stage shorter to make up for it: (V + 1) + (A - 1) = V + A, the
        // latency the factorisation stage was told.
        subtractor_pipeline = m_add_latency - 1;
        subtractor_optimize = "SPEED";
    } else if (d == 6) {
        small_product_stage(new TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP(this, "sgmsmalltop", 0));
        small_dot_product(new TZL_MRVFP_MATRIX_INV_SGM_6X6_MM(this, "sgmtop", 0));
        subtractor_pipeline = 7;
        subtractor_optimize = "SPEED";
    } else {
        // The multiplier uses the dot-product kernel compiled here, through
        // its wrapper, and compiles only its own adder.
        TZL_MRVFP_MATRIX_MULT *sgmtop = new TZL_MRVFP_MATRIX_MULT(this, "sgmtop", 0);
        // Both operands are d by d, since the product is formed from transpose(Y) and Y.
        sgmtop->WIDTH_EXP = e;
        sgmtop->WIDTH_MAN = m;
        sgmtop->COLUMNSAA = d;
        sgmtop->ROWSAA = d;
        sgmtop->COLUMNSBB = d;
        sgmtop->BLOCKS = BLOCKS.get_value(true);
        sgmtop->VECTORSIZE = d;
        sgmtop->CLUSTER = CLUSTER.get_value(true);
        sgmtop->VEC_SIZE = v;
        // Must be the latency of the kernel named by VECTOR_FILE; the minuend delay and both
        // stages use the same member.
        sgmtop->VC_LATENCY = m_vector_latency;
        sgmtop->VECTOR_FILE = m_vec_fpc_name.c_str();
        sgmtop->sysclk = sysclk;
        sgmtop->enable = *enable_w;
        sgmtop->reset = *aclr_w;
        sgmtop->calcmatrix = *sgm_calcmatrix_w;
        sgmtop->loadaa = *sgm_loadaa_w;
        sgmtop->loadbb = *sgm_loadbb_w;
        sgmtop->loaddata = *sgm_loaddata_w;
        // High during the factorisation, and during the triangular inverse until that stage raises
        // sgm_vec_done. From then on it is low even though the stage select may still be high,
        // which leaves the kernel to the multiplier's own product while the triangular stage is
        // still streaming.
        sgmtop->selbus = *select_sch_w | (*select_slti_w & !*sgm_vec_done_w);
        sgmtop->vector_l_data = *smi_vec_vector_L_data_w;
        sgmtop->vector_m_data = *smi_vec_vector_M_data_w;
        *smi_vec_result_w = sgmtop->result;
        *sgm_outdata_w = sgmtop->outdata;
        *sgm_outvalid_w = sgmtop->outvalid;
        *sgm_done_w = sgmtop->done;
    }

    // Operand order matters: dataa is the delayed minuend and datab the dot product, so the result
    // is minuend minus dot product. Swapping them would flip its sign.
    TZL_MRVFP_ADD_SUB *fpadd = new TZL_MRVFP_ADD_SUB(this, "fpadd", 0);
    fpadd->WIDTH_EXP = e;
    fpadd->WIDTH_MAN = m;
    fpadd->PIPELINE = subtractor_pipeline;
    fpadd->OPTIMIZE = subtractor_optimize;
    fpadd->DIRECTION = "SUB";
    fpadd->clock = sysclk;
    fpadd->clk_en = *enable_w;
    fpadd->aclr = *aclr_w;
    fpadd->dataa = *vec_aa_w;
    fpadd->datab = *smi_vec_result_w;
    *smi_vec_addresult_w = fpadd->result;

    // Memories: D column memories of 2^H words and the matrix memory.
    // The ranges handed to a call are made one a statement, in the order of
    // the arguments: a compiler evaluates arguments in an order of its own,
    // and each range takes the next number.
    for (int k = 0; k < d; ++k) {
        // Memory k takes bit k of the write enables, field k of both address buses and word k of
        // the data. With h = 3 and w = 32, memory 2 gets address bits 8..6 and data bits 95..64.
        NBL_PORT &wren = (*smi_mem1_wren_w)[k];
        NBL_PORT &wraddress = smi_mem1_wraddress_w->range(k * h + h - 1, k * h);
        NBL_PORT &rdaddress = smi_mem1_rdaddress_w->range(k * h + h - 1, k * h);
        NBL_PORT &data = smi_mem1_data_w->range(k * w + w - 1, k * w);
        // Read word k returns to the same position it was written from, so one address in all
        // memories yields a whole row, element c in word c.
        smi_mem1_q_w->range(k * w + w - 1, k * w) =
            make_memory(this, "mem1r" + std::to_string(k), h, w, sysclk, *enable_w, wren, wraddress, rdaddress, data);
    }
    *smi_mem2_q_w = make_memory(this, "mem2", a, w, sysclk, *enable_w, *smi_mem2_wren, *smi_mem2_wraddress_w,
                                *smi_mem2_rdaddress_w, *smi_mem2_data_w);

    // The sequencer's stage select: the factorisation when high, the
    // triangular inverse when low.
    NBL_WIRE &s = *select_sch_w;
    // An AND-OR multiplexer per bus. The two gated terms get a statement each, because C++ does
    // not fix the order in which the operands of the OR would be evaluated. With the select low
    // the triangular side is connected, even if that stage is idle, so a factorisation write
    // reaches a memory only while the select is high.
    auto select = [&s](NBL_WIRE &to, NBL_WIRE &factorisation, NBL_WIRE &triangular) {
        NBL_PORT &from_factorisation = s & factorisation;
        NBL_PORT &from_triangular = (!s) & triangular;
        to = from_factorisation | from_triangular;
    };
    select(*smi_mem1_data_w, *sch_mem1_data_w, *slti_mem1_data_w);
    select(*smi_mem1_rdaddress_w, *sch_mem1_rdaddress_w, *slti_mem1_rdaddress_w);
    select(*smi_mem1_wraddress_w, *sch_mem1_wraddress_w, *slti_mem1_wraddress_w);
    // The triangular side is tied to zero, so the column memories cannot be written while the
    // select is low.
    select(*smi_mem1_wren_w, *sch_mem1_wren_w, *slti_mem1_wren_w);
    select(*smi_mem2_data_w, *sch_mem2_data_w, *slti_mem2_data_w);
    select(*smi_mem2_rdaddress_w, *sch_mem2_rdaddress_w, *slti_mem2_rdaddress_w);
    select(*smi_mem2_wraddress_w, *sch_mem2_wraddress_w, *slti_mem2_wraddress_w);
    // Unlike the column memories, the matrix memory is written by both stages, so the select
    // decides whose enable counts.
    select(*smi_mem2_wren, *sch_mem2_wren, *slti_mem2_wren_w);
    select(*smi_vec_vector_L_data_w, *sch_vec_vector_L_data_w, *slti_vec_vector_L_data_w);
    select(*smi_vec_vector_M_data_w, *sch_vec_vector_M_data_w, *slti_vec_vector_M_data_w);
    // The triangular inverse drives a minuend too, but it has no effect on the result that stage
    // reads, which is taken before the subtraction.
    select(*smi_vec_aa_w, *sch_vec_aa_w, *slti_vec_aa_w);

    *sch_mem1_q_w = *smi_mem1_q_w;
    *slti_mem1_q_w = *smi_mem1_q_w;
    *sch_mem2_q_w = *smi_mem2_q_w;
    *slti_mem2_q_w = *smi_mem2_q_w;
    // The factorisation takes minuend minus dot product, the triangular
    // inverse the dot product itself.
    *sch_vec_result_w = *smi_vec_addresult_w;
    *slti_vec_result_w = *smi_vec_result_w;

    // The output ports repeat the sequencer's outputs, carried here over named wires.
    busy = *busy_signal_w;
    done = *done_signal_w;
    outvalid = *outvalid_signal_w;
    dataout = *dataout_signal_w;
}

#undef SOURCE_NAME
