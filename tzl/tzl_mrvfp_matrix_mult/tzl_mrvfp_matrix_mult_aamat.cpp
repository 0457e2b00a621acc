// Store of the matrix AA of the matrix multiplier.
#include "tzl_mrvfp_matrix_mult_aamat.h"

#include <algorithm>
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_decode.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_util.h"

// Builds the netlist of a banked, double-buffered memory: elements arrive one per load clock and
// leave as one wide word that joins the blocks. Three counters steer the loading: one for the
// place in a line across the blocks, one for the line address and one for the elements of the
// matrix. The decoded line count picks the block, the end of a line moves the address, and the end
// of the matrix clears the address and switches halves. Data, block select and address each pass
// through one register, so they reach the memories in the same clock.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_aamat"

using namespace mrvfp_matrix;

// The zero defaults let a parent leave the data ports of the other mode unconnected. AAMATRIXSIZE
// has to match the bits that rtl_body drives, 2 * BLOCKS * (WIDTH_EXP + WIDTH_MAN + 1): 2 * 2 * 32
// = 128 with the values here.
TZL_MRVFP_MATRIX_MULT_AAMAT::TZL_MRVFP_MATRIX_MULT_AAMAT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult_aamat", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      COLUMNSAA(this, "COLUMNSAA", 8),
      ROWSAA(this, "ROWSAA", 7),
      BLOCKS(this, "BLOCKS", 2),
      ADDWIDTHAA(this, "ADDWIDTHAA", 6),
      AAMATRIXSIZE(this, "AAMATRIXSIZE", 128),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      MODE(this, "MODE", "NORMAL|COMPLEX", 0),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      load(this, "load"),
      loaddata(this, "loaddata", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddatareal(this, "loaddatareal", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddataimag(this, "loaddataimag", "WIDTH_EXP+WIDTH_MAN+1", ""),
      readadd(this, "readadd", "ADDWIDTHAA", ""),
      readdata(this, "readdata", "AAMATRIXSIZE", "")
{
    set_instance_basename("mrvfp_matrix_mult_aamat");
    reset.set_default_port_value(0);
    enable.set_default_port_value(1);
    load.set_default_port_value(0);
    loaddata.set_default_port_value(0);
    loaddatareal.set_default_port_value(0);
    loaddataimag.set_default_port_value(0);
    readadd.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

void TZL_MRVFP_MATRIX_MULT_AAMAT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // No parameter text is passed, so the copy starts from the constructor's defaults.
    TZL_MRVFP_MATRIX_MULT_AAMAT *copy = new TZL_MRVFP_MATRIX_MULT_AAMAT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT_AAMAT::get_version(NBL_VERSION_MAP &versions)
{
    // Shares the multiplier's version function, so the store cannot report a version of its own.
    get_tzl_mrvfp_matrix_mult_version(versions);
}

void TZL_MRVFP_MATRIX_MULT_AAMAT::rtl_body(std::ostream &out)
{
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int b = BLOCKS.get_value(true);
    const int r = ROWSAA.get_value(true);
    const int c = COLUMNSAA.get_value(true);
    const int aw = ADDWIDTHAA.get_value(true);
    nbl_assert_check(b >= 1 && r >= 1, __LINE__, SOURCE_NAME);
    // The top address bit selects the half, so a second bit is needed for the slice (aw - 2, 0) to
    // exist.
    nbl_assert_check(aw >= 2, __LINE__, SOURCE_NAME);
    // The comparison ignores case, and any other text selects the real-number layout.
    const bool complex = strcasecmp(MODE.get_value(true).c_str(), "COMPLEX") == 0;
    // A line across the blocks takes 2 * b real elements or b complex ones, so b = 2 gives a last
    // count of 3 or 1. The line count is not cleared at the end of a matrix: c * r must be a
    // multiple of the line length for the next matrix to start in block 0. For example, 8 * 7 = 56
    // real elements fill 14 lines of 4.
    const long long last_row = complex ? b - 1 : 2LL * b - 1;
    // The line counter is as wide as its last value needs even when ROWSAA
    // alone would make it narrower.
    const int rw = std::max({tzl_ceil_log2(r), tzl_ceil_log2(last_row + 1), 1});
    // The product is formed in long long so that large dimensions do not overflow int; 56 elements
    // need 6 bits.
    const int mw = std::max(tzl_ceil_log2(static_cast<long long>(c) * r), 1);
    const int sw = std::max(tzl_ceil_log2(b), 1);

    NBL_WIRE *num_rows = make_constant(this, "num_rows", rw, last_row);
    NBL_WIRE *num_matrix = make_constant(this, "num_matrix", mw, static_cast<long long>(c) * r - 1);
    NBL_DFFE *memdataff = make_register(this, sysclk, enable, reset, "memdataff", 2 * w);
    NBL_WIRE *memdatanode = complex ? nullptr : new NBL_WIRE(this, "memdatanode", 2 * w);
    NBL_DFFE *memselff = make_register(this, sysclk, enable, reset, "memselff", b);
    NBL_DFFE *memaddff = make_register(this, sysclk, enable, reset, "memaddff", aw);
    NBL_DFFE *matrixcountff = make_register(this, sysclk, enable, reset, "matrixcountff", mw);
    NBL_DFFE *rowcountff = make_register(this, sysclk, enable, reset, "rowcountff", rw);
    NBL_DFFE *memorybitff = make_register(this, sysclk, enable, reset, "memorybitff", 1);
    NBL_DFFE *matrixaddff = make_register(this, sysclk, enable, reset, "matrixaddff", aw);
    NBL_WIRE *chkrow = new NBL_WIRE(this, "chkrow", element_width(rw));
    // The wires end_row, matrix_full and memselnode are read by the logic below but get their
    // drivers only near the end of the method.
    NBL_WIRE *end_row = new NBL_WIRE(this, "end_row", 0);
    NBL_WIRE *chkmat = new NBL_WIRE(this, "chkmat", element_width(mw));
    NBL_WIRE *matrix_full = new NBL_WIRE(this, "matrix_full", 0);
    NBL_WIRE *memselnode = new NBL_WIRE(this, "memselnode", element_width(b));

    for (int i = 0; i < b; ++i) {
        NBL_PORT &data = complex ? static_cast<NBL_PORT &>(memdataff->q) : static_cast<NBL_PORT &>(*memdatanode);
        // The read address goes to the block unchanged, so the reader supplies the half-select bit
        // itself.
        NBL_PORT &q = make_memory(this, "aammar" + std::to_string(i), aw, 2 * w, sysclk, enable, memselff->q[i],
                                  matrixaddff->q, readadd, data);
        readdata.range((i + 1) * 2 * w - 1, i * 2 * w) = q;
    }

    NBL_PORT &upper = complex ? static_cast<NBL_PORT &>(loaddataimag) : static_cast<NBL_PORT &>(loaddata);
    // In real mode the word register shifts: a new element enters the upper half while the
    // previous one drops to the lower half. Loading e0 then e1 leaves e1 above e0. In complex mode
    // both halves are loaded at once.
    NBL_PORT &lower_new = complex ? static_cast<NBL_PORT &>(loaddatareal) : memdataff->q.range(2 * w - 1, w);
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &upper_new = load & upper;
    NBL_PORT &upper_keep = !load;
    NBL_PORT &upper_held = upper_keep & memdataff->q.range(2 * w - 1, w);
    memdataff->d.range(2 * w - 1, w) = upper_new | upper_held;
    NBL_PORT &lower_taken = load & lower_new;
    NBL_PORT &lower_keep = !load;
    NBL_PORT &lower_held = lower_keep & memdataff->q.range(w - 1, 0);
    memdataff->d.range(w - 1, 0) = lower_taken | lower_held;

    NBL_WIRE *rowswidth_zero = make_constant(this, "rowswidth_zero", rw, 0);
    NBL_WIRE *rowswidth_one = make_constant(this, "rowswidth_one", rw, 1);
    NBL_WIRE *rowcountff_add_w = new NBL_WIRE(this, "rowcountff_add_w", element_width(rw));
    make_adder(this, "rowcountff_adder", rw, rowcountff->q, *rowswidth_one, *rowcountff_add_w);
    // The next count is an OR of gated terms of which one at most is active: zero, plus one, or
    // hold. The zero term adds no bits, but its gate takes a number, so removing it would renumber
    // the gates after it. The wrap does not test load, so the last element of a line must arrive
    // in the clock in which end_row is high.
    NBL_PORT &rowcount_wrap = *end_row & *rowswidth_zero;
    NBL_PORT &rowcount_moved = rowcount_wrap | (((!*end_row) & load) & *rowcountff_add_w);
    NBL_PORT &rowcount_open = !*end_row;
    NBL_PORT &rowcount_held = (rowcount_open & (!load)) & rowcountff->q;
    rowcountff->d = rowcount_moved | rowcount_held;

    NBL_WIRE *addwidth_zero = make_constant(this, "addwidth_zero", aw, 0);
    NBL_WIRE *addwidth_one = make_constant(this, "addwidth_one", aw, 1);
    NBL_WIRE *memaddff_add_w = new NBL_WIRE(this, "memaddff_add_w", aw);
    make_adder(this, "memaddff_adder", aw, memaddff->q, *addwidth_one, *memaddff_add_w);
    NBL_PORT &memadd_wrap = *matrix_full & *addwidth_zero;
    // At the last element matrix_full and end_row are both high; matrix_full wins, and the address
    // returns to 0 instead of advancing.
    NBL_PORT &memadd_moved = memadd_wrap | (((!*matrix_full) & *end_row) & *memaddff_add_w);
    NBL_PORT &memadd_open = !*matrix_full;
    NBL_PORT &memadd_held = (memadd_open & (!*end_row)) & memaddff->q;
    memaddff->d = memadd_moved | memadd_held;

    // Gating with load keeps idle clocks from writing. In real mode both elements of a pair cause
    // a write to the same address, and the second write leaves the complete word.
    memselff->d = *memselnode & load;

    NBL_WIRE *matrixwidth_zero = make_constant(this, "matrixwidth_zero", mw, 0);
    NBL_WIRE *matrixwidth_one = make_constant(this, "matrixwidth_one", mw, 1);
    NBL_WIRE *matrixcountff_add_w = new NBL_WIRE(this, "matrixcountff_add_w", element_width(mw));
    make_adder(this, "matrixcountff_adder", mw, matrixcountff->q, *matrixwidth_one, *matrixcountff_add_w);
    NBL_PORT &matrixcount_wrap = *matrix_full & *matrixwidth_zero;
    NBL_PORT &matrixcount_moved = matrixcount_wrap | (((!*matrix_full) & load) & *matrixcountff_add_w);
    NBL_PORT &matrixcount_open = !*matrix_full;
    NBL_PORT &matrixcount_held = (matrixcount_open & (!load)) & matrixcountff->q;
    matrixcountff->d = matrixcount_moved | matrixcount_held;

    NBL_PORT &memorybit_flip = *matrix_full & (!memorybitff->q);
    memorybitff->d = memorybit_flip | ((!*matrix_full) & memorybitff->q);

    // This register takes the half bit and the address before they move, so the last element of a
    // matrix is still written to the old half.
    matrixaddff->d[aw - 1] = memorybitff->q;
    matrixaddff->d.range(aw - 2, 0) = memaddff->q.range(aw - 2, 0);

    if (!complex)
        *memdatanode = memdataff->q;

    make_equal_chain(rowcountff->q, *num_rows, *chkrow, rw, *end_row);
    make_equal_chain(matrixcountff->q, *num_matrix, *chkmat, mw, *matrix_full);

    TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(this, "msc", 0);
    decoder->LPM_WIDTH = sw;
    decoder->LPM_DECODES = b;
    if (complex) {
        if (rw == 1)
            decoder->data = rowcountff->q;
        else
            decoder->data = rowcountff->q.range(sw - 1, 0);
    } else {
        // Bit 0 of the count tells the two elements of a word apart, so the block number starts at
        // bit 1: with b = 2, counts 0 and 1 go to block 0, counts 2 and 3 to block 1.
        decoder->data = rowcountff->q.range(sw, 1);
    }
    *memselnode = decoder->eq;

    dump_hdl(out);
}

#undef SOURCE_NAME
