// The factorisation stage's ports of the matrix memory and of the column
// memories.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_mrvfp_matrix_inv_chol.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_tell_inheritable.h"

// Generates the logic that stands between the factorisation stage and two kinds of memory outside
// these classes: one memory for the input matrix and one memory per column for the factor. Both
// classes set their port defaults in the constructor, then build registers and gates in rtl_body
// and end with dump_hdl. The matrix side writes loaded words at rising addresses and passes reads
// straight through. The column side is filled in two phases that share one set of write registers,
// first by the load and then by the write-backs, while a read returns one row across the column
// memories.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv_chol_mem"
#define W "WIDTH_EXP+WIDTH_MAN+1"

using namespace mrvfp_matrix;

// ---------------------------------------------------------------------------
// Matrix memory.

TZL_MRVFP_MATRIX_INV_SCH_MATMEM::TZL_MRVFP_MATRIX_INV_SCH_MATMEM(NBL_GENERATOR *parent, const char *parameters,
                                                                 int count)
    : TZL_MRVFP_MATRIX_INV_MATMEM_PORTS(parent, "tzl_mrvfp_matrix_inv_sch_matmem", parameters, count),
      load(this, "load"), datain(this, "datain", W, ""), readadd(this, "readadd", "ADD_WIDTH", ""),
      mem2_q(this, "mem2_q", W, ""), dataout(this, "dataout", W, ""), mem2_data(this, "mem2_data", W, ""),
      mem2_rdaddress(this, "mem2_rdaddress", "ADD_WIDTH", ""), mem2_wraddress(this, "mem2_wraddress", "ADD_WIDTH", ""),
      mem2_wren(this, "mem2_wren")
{
    set_instance_basename("tzl_mrvfp_matrix_inv_sch_matmem");
    // An unconnected enable leaves the registers running and an unconnected reset leaves them out
    // of reset. sysclk gets no default here, so the parent has to connect it.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    load.set_default_port_value(0);
    datain.set_default_port_value(0);
    readadd.set_default_port_value(0);
    mem2_q.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SCH_MATMEM::~TZL_MRVFP_MATRIX_INV_SCH_MATMEM() = default;

void TZL_MRVFP_MATRIX_INV_SCH_MATMEM::get_inheritable()
{
    tzl_tell_inheritable<TZL_LPM_COMPARE>(*this);
}

void TZL_MRVFP_MATRIX_INV_SCH_MATMEM::rtl_body(std::ostream &out)
{
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int a = ADD_WIDTH.get_value(true);
    nbl_assert_check(a >= 1, __LINE__, SOURCE_NAME);
    // load and datain are registered together, so that a word, its write enable and its address
    // are on the memory port in the same clock, one clock after the word came in.
    NBL_DFFE *loadff = make_register(this, sysclk, enable, reset, "loadff", 1);
    NBL_DFFE *datainff = make_register(this, sysclk, enable, reset, "datainff", w);
    NBL_DFFE *matrixaddff = make_register(this, sysclk, enable, reset, "matrixaddff", a);
    loadff->d = load;
    datainff->d = datain;
    NBL_WIRE *width_one = make_constant(this, "width_one_w", a, 1);
    NBL_WIRE *next_address = new NBL_WIRE(this, "matrixaddff_adder_w", element_width(a));
    // The sum has ADD_WIDTH bits, so with ADD_WIDTH 6 the address after 63 is 0. A shorter load
    // leaves the count where it stopped, and the next word follows on from there.
    make_adder(this, "matrixaddff_adder", a, matrixaddff->q, *width_one, *next_address);
    // Every word goes to the next address; only reset starts again at 0.
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &loading_address = loadff->q & *next_address;
    NBL_PORT &held_address = (!loadff->q) & matrixaddff->q;
    // One term is gated by loadff and the other by its inverse, so the OR acts as a two-way
    // selector. The counters further down are built in the same way.
    matrixaddff->d = loading_address | held_address;
    mem2_data = datainff->q;
    // Reads have no register on either side here, so their latency is that of the memory itself.
    // The read address is also independent of a load in progress.
    mem2_rdaddress = readadd;
    mem2_wraddress = matrixaddff->q;
    // The address on the port is the count before its step: the first word after reset is written
    // at 0 while next_address already carries 1.
    mem2_wren = loadff->q;
    dataout = mem2_q;
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// Column memories.

TZL_MRVFP_MATRIX_INV_SCH_MEM::TZL_MRVFP_MATRIX_INV_SCH_MEM(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_MRVFP_MATRIX_INV_MEM_PORTS(parent, "mrvfp_matrix_inv_sch_mem", parameters, count), load(this, "load"),
      loaddata_calc(this, "loaddata_calc", W, ""), row_read_address(this, "row_read_address", "ADD_HWIDTH", ""),
      row_write_address(this, "row_write_address", "ADD_HWIDTH", ""),
      column_write_address(this, "column_write_address", "ADD_HWIDTH", ""), writeback(this, "writeback"),
      writebackdata(this, "writebackdata", W, ""), mem1_q(this, "mem1_q", "VECTOR_SIZE", ""),
      loadvalid(this, "loadvalid"), vector(this, "vector", "VECTOR_SIZE", ""),
      mem1_data(this, "mem1_data", "VECTOR_SIZE", ""), mem1_rdaddress(this, "mem1_rdaddress", "HADD_SIZE", ""),
      mem1_wraddress(this, "mem1_wraddress", "HADD_SIZE", ""), mem1_wren(this, "mem1_wren", "DIMENSION", "")
{
    set_instance_basename("mrvfp_matrix_inv_sch_mem");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    load.set_default_port_value(0);
    loaddata_calc.set_default_port_value(0);
    row_read_address.set_default_port_value(0);
    row_write_address.set_default_port_value(0);
    column_write_address.set_default_port_value(0);
    writeback.set_default_port_value(0);
    writebackdata.set_default_port_value(0);
    mem1_q.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_INV_SCH_MEM::~TZL_MRVFP_MATRIX_INV_SCH_MEM() = default;

void TZL_MRVFP_MATRIX_INV_SCH_MEM::rtl_body(std::ostream &out)
{
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int d = DIMENSION.get_value(true);
    const int h = ADD_HWIDTH.get_value(true);
    // The test for column 0 ORs at least two count bits, hence ADD_HWIDTH of 2 or more.
    // VECTOR_SIZE and HADD_SIZE are set by the parent and have to agree with the rest: DIMENSION
    // 8, 32-bit words and ADD_HWIDTH 3 give 256 and 24.
    nbl_assert_check(d >= 2 && h >= 2 && VECTOR_SIZE.get_value(true) == d * w && HADD_SIZE.get_value(true) == d * h,
                     __LINE__, SOURCE_NAME);

    NBL_DFFE *loadff = make_register(this, sysclk, enable, reset, "loadff", 1);
    // Puts the load data level with loadff and the counters. Write-back data skips this step, so a
    // loaded word reaches the memory port after two clocks and a written-back one after one.
    NBL_DFFE *datacalcff = make_register(this, sysclk, enable, reset, "datacalcff", w);
    NBL_DFFE *datainff = make_register(this, sysclk, enable, reset, "datainff", w);
    NBL_DFFE *rowcountff = make_register(this, sysclk, enable, reset, "rowcountff", h);
    // columncountff and columnff follow the same equations and hold the same value. The first is
    // compared with 0 and D - 1, the second drives the write decoder, so a change to the step rule
    // has to be made to both.
    NBL_DFFE *columncountff = make_register(this, sysclk, enable, reset, "columncountff", h);
    NBL_DFFE *columnff = make_register(this, sysclk, enable, reset, "columnff", h);
    NBL_DFFE *memoryaddff = make_register(this, sysclk, enable, reset, "memoryaddff", h);
    NBL_DFFE *memwrenff = make_register(this, sysclk, enable, reset, "memwrenff", d);
    NBL_DFFE *loadvalidff = make_register(this, sysclk, enable, reset, "loadvalidff", 1);

    NBL_WIRE *startcolumn = new NBL_WIRE(this, "startcolumn_w", 0);
    NBL_WIRE *chkrow = new NBL_WIRE(this, "chkrow_w", h);
    NBL_WIRE *chkcolumn = new NBL_WIRE(this, "chkcolumn_w", h);
    NBL_WIRE *row_full = new NBL_WIRE(this, "row_full_w", 0);
    NBL_WIRE *column_full = new NBL_WIRE(this, "column_full_w", 0);
    NBL_WIRE *loadselnode = new NBL_WIRE(this, "loadselnode_w", element_width(d));
    NBL_WIRE *calcselnode = new NBL_WIRE(this, "calcselnode_w", element_width(d));
    NBL_WIRE *startcolumn_or = new NBL_WIRE(this, "startcolumn_or_w", element_width(h - 1));
    NBL_WIRE *num_dimension = make_constant(this, "num_dimension_w", h, d - 1);
    NBL_WIRE *zero = make_constant(this, "hadd_all_zero_w", h, 0);
    NBL_WIRE *hwidth_one = make_constant(this, "hwidth_one_w", h, 1);

    loadff->d = load;
    datacalcff->d = loaddata_calc;
    // During the load only column 0 takes the root value; the others get 0.
    // Operands that both make gates are made one a statement, left first.
    NBL_PORT &root_value = (datacalcff->q & *startcolumn) & loadff->q;
    NBL_PORT &written_back = writebackdata & (!loadff->q);
    // The zeros are really written to columns 1 and up. The rows handed to the dot product are D
    // words wide, so a column that is not computed yet has to contribute 0.
    datainff->d = root_value | written_back;

    NBL_PORT &full = *column_full, &row_end = *row_full;
    NBL_WIRE *columncount_next = new NBL_WIRE(this, "columncountff_adder_w", h);
    NBL_WIRE *column_next = new NBL_WIRE(this, "columnff_adder_w", h);
    NBL_WIRE *rowcount_next = new NBL_WIRE(this, "rowcountff_adder_w", h);
    make_adder(this, "columncountff_adder", h, columncountff->q, *hwidth_one, *columncount_next);
    // The AND with zero adds nothing to the OR; the count returns to 0 because full shuts off both
    // the step and the hold. full acts without loadff, so load must not pause just before the last
    // word of a row.
    NBL_PORT &columncount_wrap = full & *zero;
    NBL_PORT &columncount_step = ((!full) & loadff->q) & *columncount_next;
    NBL_PORT &columncount_moved = columncount_wrap | columncount_step;
    NBL_PORT &columncount_open = !full;
    NBL_PORT &columncount_idle = !loadff->q;
    NBL_PORT &columncount_held = (columncount_open & columncount_idle) & columncountff->q;
    columncountff->d = columncount_moved | columncount_held;
    make_adder(this, "columnff_adder", h, columnff->q, *hwidth_one, *column_next);
    NBL_PORT &column_wrap = full & *zero;
    NBL_PORT &column_step = ((!full) & loadff->q) & *column_next;
    NBL_PORT &column_moved = column_wrap | column_step;
    NBL_PORT &column_open = !full;
    NBL_PORT &column_idle = !loadff->q;
    NBL_PORT &column_held = (column_open & column_idle) & columnff->q;
    columnff->d = column_moved | column_held;
    make_adder(this, "rowcountff_adder", h, rowcountff->q, *hwidth_one, *rowcount_next);
    // The row count moves once per D words, in the clock where the column count wraps. With D = 4
    // the 16 words run through rows 0 to 3, and the last one returns both counts to 0 for the next
    // load.
    NBL_PORT &rowcount_wrap = (row_end & full) & *zero;
    NBL_PORT &rowcount_step = ((!(row_end & full)) & full) & *rowcount_next;
    NBL_PORT &rowcount_moved = rowcount_wrap | rowcount_step;
    NBL_PORT &rowcount_open = !(row_end & full);
    NBL_PORT &rowcount_idle = !full;
    NBL_PORT &rowcount_held = (rowcount_open & rowcount_idle) & rowcountff->q;
    rowcountff->d = rowcount_moved | rowcount_held;

    NBL_PORT &load_address = rowcountff->q & loadff->q;
    NBL_PORT &write_address = row_write_address & writeback;
    // The two gated addresses are ORed without a priority, so a loaded word and a write-back must
    // not meet in the same clock; their addresses and enables would merge.
    memoryaddff->d = load_address | write_address;
    NBL_PORT &load_enable = *loadselnode & loadff->q;
    NBL_PORT &write_enable = *calcselnode & writeback;
    // Data and address go to every column memory, and only this one-hot enable decides which of
    // them stores the word.
    memwrenff->d = load_enable | write_enable;
    // Marks the words of column 0, so a load of D * D words gives D pulses, each while its word is
    // on the memory port.
    loadvalidff->d = (*loadselnode)[0] & loadff->q;

    // columncountff = 0: the OR of all its bits is 0.
    if (h == 2) {
        NBL_PORT &bit0 = columncountff->q[0];
        *startcolumn_or = bit0 | columncountff->q[1];
        *startcolumn = !*startcolumn_or;
    } else {
        NBL_PORT &bit0 = columncountff->q[0];
        (*startcolumn_or)[0] = bit0 | columncountff->q[1];
        // Each step adds one count bit to the OR. With h = 3, bit 0 covers count bits 0 and 1, bit
        // 1 adds count bit 2, and startcolumn is the inverse of bit h - 2 = 1.
        for (int k = 1; k <= h - 2; ++k) {
            NBL_PORT &lower = (*startcolumn_or)[k - 1];
            (*startcolumn_or)[k] = lower | columncountff->q[k + 1];
        }
        *startcolumn = !(*startcolumn_or)[h - 2];
    }
    // The compare with D - 1 lets D be other than a power of two: with D = 6 the count runs from 0
    // to 5 and wraps.
    make_equal_chain(columncountff->q, *num_dimension, *chkcolumn, h, *column_full);
    make_equal_chain(rowcountff->q, *num_dimension, *chkrow, h, *row_full);

    const struct {
        const char *text;
        NBL_PORT &data;
        NBL_WIRE *select;
    } decoders[] = {{"selload", columnff->q, loadselnode}, {"selcalc", column_write_address, calcselnode}};
    for (const auto &entry : decoders) {
        // The decoder has D outputs, so with h = 3 and D = 6 an index of 6 or 7 would select no
        // column.
        TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(this, entry.text, 0);
        decoder->LPM_WIDTH = h;
        decoder->LPM_DECODES = d;
        decoder->data = entry.data;
        *entry.select = decoder->eq;
    }

    loadvalid = loadvalidff->q;
    for (int c = 0; c < d; ++c) {
        // Column c takes bits c * w + w - 1 down to c * w; with w = 32, column 1 is bits 63 to 32.
        // The columns share one read address, so vector is a whole row of the factor.
        mem1_data.range(c * w + w - 1, c * w) = datainff->q;
        mem1_rdaddress.range(c * h + h - 1, c * h) = row_read_address;
        mem1_wraddress.range(c * h + h - 1, c * h) = memoryaddff->q;
        mem1_wren[c] = memwrenff->q[c];
        vector.range(c * w + w - 1, c * w) = mem1_q.range(c * w + w - 1, c * w);
    }
    dump_hdl(out);
}

#undef SOURCE_NAME
