// Store of the matrix BB of the matrix multiplier.
#include "tzl_mrvfp_matrix_mult_bbmat.h"

#include <algorithm>
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_decode.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_util.h"

// Builds the netlist of a double-buffered memory with VECTORSIZE lanes, filled row by row and laid
// out so that one read address returns VECTORSIZE consecutive elements of a column. A column
// counter, a lane counter and a matrix counter follow the load strobe. Their end signals steer the
// write address, which strides along a row, returns to a start address for the next lane, and
// moves that start on after each group of VECTORSIZE rows. Data, lane select and address are each
// registered once before the memories, which keeps them aligned.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_bbmat"

using namespace mrvfp_matrix;

// BBMATRIXSIZE has to equal VECTORSIZE * (WIDTH_EXP + WIDTH_MAN + 1), because rtl_body drives that
// many bits of the read port or ports of the mode: 8 lanes of 32 bits make 256.
TZL_MRVFP_MATRIX_MULT_BBMAT::TZL_MRVFP_MATRIX_MULT_BBMAT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult_bbmat", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      COLUMNSAA(this, "COLUMNSAA", 8),
      COLUMNSBB(this, "COLUMNSBB", 7),
      ADDWIDTH(this, "ADDWIDTH", 6),
      VECTORSIZE(this, "VECTORSIZE", 8),
      BBMATRIXSIZE(this, "BBMATRIXSIZE", 128),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      MODE(this, "MODE", "NORMAL|COMPLEX", 0),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      load(this, "load"),
      loaddata(this, "loaddata", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddatareal(this, "loaddatareal", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddataimag(this, "loaddataimag", "WIDTH_EXP+WIDTH_MAN+1", ""),
      readadd(this, "readadd", "ADDWIDTH", ""),
      readdata(this, "readdata", "BBMATRIXSIZE", ""),
      readdatareal(this, "readdatareal", "BBMATRIXSIZE", ""),
      readdataimag(this, "readdataimag", "BBMATRIXSIZE", "")
{
    set_instance_basename("mrvfp_matrix_mult_bbmat");
    reset.set_default_port_value(0);
    enable.set_default_port_value(1);
    load.set_default_port_value(0);
    loaddata.set_default_port_value(0);
    loaddatareal.set_default_port_value(0);
    loaddataimag.set_default_port_value(0);
    readadd.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

void TZL_MRVFP_MATRIX_MULT_BBMAT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // Parameter values are not carried over here; the copy begins with the constructor's defaults.
    TZL_MRVFP_MATRIX_MULT_BBMAT *copy = new TZL_MRVFP_MATRIX_MULT_BBMAT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT_BBMAT::get_version(NBL_VERSION_MAP &versions)
{
    // The same function serves the multiplier, which keeps the versions of both in step.
    get_tzl_mrvfp_matrix_mult_version(versions);
}

void TZL_MRVFP_MATRIX_MULT_BBMAT::rtl_body(std::ostream &out)
{
    const bool complex = strcasecmp(MODE.get_value(true).c_str(), "COMPLEX") == 0;
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int vs = VECTORSIZE.get_value(true);
    const int ca = COLUMNSAA.get_value(true);
    const int cb = COLUMNSBB.get_value(true);
    // These checks come before the sizes are used, as vs divides ca below and each size is reduced
    // by one for a last count.
    nbl_assert_check(vs >= 1, __LINE__, SOURCE_NAME);
    nbl_assert_check(ca >= 1, __LINE__, SOURCE_NAME);
    nbl_assert_check(cb >= 1, __LINE__, SOURCE_NAME);
    const int aw = ADDWIDTH.get_value(true);
    nbl_assert_check(aw >= 2, __LINE__, SOURCE_NAME);
    // A single lane still gets one select bit, since the logarithm of 1 is 0.
    const int lane_bits = std::max(tzl_ceil_log2(vs), 1);
    // Each counter keeps at least one bit, and the lane counter at least the
    // bits of its last value and of the lane select.
    const int rw = std::max({tzl_ceil_log2(ca), tzl_ceil_log2(vs), lane_bits});
    const int cw = std::max(tzl_ceil_log2(cb), 1);
    // Number of addresses that one column takes in each lane. The division drops any remainder, so
    // ca must be a multiple of vs: 16 rows in 8 lanes give s = 2. Element (row i, column j) lands
    // in lane i % vs at address j * s + i / vs, so row 8, column 3 is in lane 0 at address 7. The
    // addresses of a matrix, cb * s, must fit in aw - 1 bits.
    const int s = ca / vs;
    const int mw = std::max(tzl_ceil_log2(static_cast<long long>(cb) * ca), 1);

    NBL_WIRE *num_cols = make_constant(this, "num_cols", cw, cb - 1);
    NBL_WIRE *num_rows = make_constant(this, "num_rows", rw, vs - 1);
    NBL_WIRE *num_matrix = make_constant(this, "num_matrix", mw, static_cast<long long>(cb) * ca - 1);
    NBL_DFFE *rowcountff = make_register(this, sysclk, enable, reset, "rowcountff", rw);
    NBL_DFFE *colcountff = make_register(this, sysclk, enable, reset, "colcountff", cw);
    NBL_DFFE *matrixcountff = make_register(this, sysclk, enable, reset, "matrixcountff", mw);
    NBL_DFFE *memorybitff = make_register(this, sysclk, enable, reset, "memorybitff", 1);
    NBL_DFFE *memaddff = make_register(this, sysclk, enable, reset, "memaddff", aw);
    NBL_DFFE *matrixaddff = make_register(this, sysclk, enable, reset, "matrixaddff", aw);
    NBL_DFFE *memaddstartff = make_register(this, sysclk, enable, reset, "memaddstartff", aw);
    // Holds the start address of the next row group, computed one clock ahead so that the address
    // logic reads a register instead of an adder.
    NBL_DFFE *nextmemaddstartff = make_register(this, sysclk, enable, reset, "nextmemaddstartff", aw);
    NBL_DFFE *memselff = make_register(this, sysclk, enable, reset, "memselff", vs);
    // The pointers of the unused mode stay null, so later uses must sit under the same test of the
    // mode.
    NBL_DFFE *loaddataff = nullptr, *loaddatarealff = nullptr, *loaddataimagff = nullptr;
    if (complex) {
        loaddatarealff = make_register(this, sysclk, enable, reset, "loaddatarealff", w);
        loaddataimagff = make_register(this, sysclk, enable, reset, "loaddataimagff", w);
    } else {
        loaddataff = make_register(this, sysclk, enable, reset, "loaddataff", w);
    }
    NBL_WIRE *chkcol = new NBL_WIRE(this, "chkcol", element_width(cw));
    NBL_WIRE *chkrow = new NBL_WIRE(this, "chkrow", element_width(rw));
    NBL_WIRE *chkmat = new NBL_WIRE(this, "chkmat", element_width(mw));
    NBL_WIRE *end_col = new NBL_WIRE(this, "end_col", 0);
    NBL_WIRE *end_row = new NBL_WIRE(this, "end_row", 0);
    NBL_WIRE *end_matrix = new NBL_WIRE(this, "end_matrix", 0);
    NBL_WIRE *matrix_full = new NBL_WIRE(this, "matrix_full", 0);
    NBL_WIRE *memselnode = new NBL_WIRE(this, "memselnode", element_width(vs));

    for (int i = 0; i < vs; ++i) {
        if (complex) {
            // Real and imaginary parts have memories of their own but share lane select and
            // addresses, so lane i of both ports belongs to the same element.
            readdatareal.range(i * w + w - 1, i * w) =
                make_memory(this, "rbbmmar" + std::to_string(i), aw, w, sysclk, enable, memselff->q[i],
                            matrixaddff->q, readadd, loaddatarealff->q);
            readdataimag.range(i * w + w - 1, i * w) =
                make_memory(this, "ibbmmar" + std::to_string(i), aw, w, sysclk, enable, memselff->q[i],
                            matrixaddff->q, readadd, loaddataimagff->q);
        } else {
            // Lane i fills bits i * w + w - 1 down to i * w, so lane 0 is the lowest element of
            // the read word.
            readdata.range(i * w + w - 1, i * w) = make_memory(this, "bbmmar" + std::to_string(i), aw, w, sysclk,
                                                               enable, memselff->q[i], matrixaddff->q, readadd,
                                                               loaddataff->q);
        }
    }

    NBL_WIRE *rowswidth_zero = make_constant(this, "rowswidth_zero", rw, 0);
    NBL_WIRE *rowswidth_one = make_constant(this, "rowswidth_one", rw, 1);
    NBL_WIRE *rowcountff_add_w = new NBL_WIRE(this, "rowcountff_add_w", element_width(rw));
    make_adder(this, "rowcountff_adder", rw, rowcountff->q, *rowswidth_one, *rowcountff_add_w);
    // The lane moves on only when the last column of a row is actually loaded.
    NBL_PORT &row_step = *end_col & load;
    // Operands that both make gates are made one a statement, left first (a
    // compiler evaluates them in an order of its own, and each gate takes
    // the next number).
    NBL_PORT &rowcount_wrap = *end_matrix & *rowswidth_zero;
    // The lane count returns to 0 after vs rows, not after the whole matrix. With 16 rows and 8
    // lanes it runs through 0 to 7 twice.
    NBL_PORT &rowcount_moved = rowcount_wrap | (((!*end_matrix) & row_step) & *rowcountff_add_w);
    NBL_PORT &rowcount_open = !*end_matrix;
    NBL_PORT &rowcount_held = (rowcount_open & (!row_step)) & rowcountff->q;
    rowcountff->d = rowcount_moved | rowcount_held;

    NBL_WIRE *addwidth_zero = make_constant(this, "addwidth_zero", aw, 0);
    // The stride is s because neighbouring elements of a row belong to different columns, and each
    // column takes s addresses.
    NBL_WIRE *num_inc = make_constant(this, "num_inc", aw, s);
    NBL_WIRE *memaddff_add_w = new NBL_WIRE(this, "memaddff_add_w", aw);
    make_adder(this, "memaddff_adder", aw, memaddff->q, *num_inc, *memaddff_add_w);
    NBL_PORT &not_full = !*matrix_full;
    // The terms of the address select exclude each other, in falling priority: end of matrix, end
    // of row group, end of row, load, hold. An overlap would OR two addresses together.
    NBL_PORT &going = not_full & (!*end_matrix);
    NBL_PORT &memadd_wrap = *matrix_full & *addwidth_zero;
    // With 16 rows, 8 lanes and 7 columns, row 0 writes addresses 0, 2, up to 12 of lane 0. After
    // row 7 the address becomes 1, and row 8 writes 1, 3, up to 13.
    NBL_PORT &memadd_next_matrix = memadd_wrap | (((!*matrix_full) & *end_matrix) & nextmemaddstartff->q);
    // The next row goes to the next lane at the same addresses, so the address falls back to the
    // start of the group.
    NBL_PORT &memadd_next_column = memadd_next_matrix | ((going & *end_col) & memaddstartff->q);
    NBL_PORT &memadd_moved = memadd_next_column | (((going & (!*end_col)) & load) & *memaddff_add_w);
    NBL_PORT &memadd_walk = going & (!*end_col);
    NBL_PORT &memadd_held = (memadd_walk & (!load)) & memaddff->q;
    memaddff->d = memadd_moved | memadd_held;
    // The bit that selects the half replaces the top bit of the running address, which is
    // therefore never used for writing.
    matrixaddff->d[aw - 1] = memorybitff->q;
    matrixaddff->d.range(aw - 2, 0) = memaddff->q.range(aw - 2, 0);

    NBL_WIRE *columnswidth_zero = make_constant(this, "columnswidth_zero", cw, 0);
    NBL_WIRE *columnswidth_one = make_constant(this, "columnswidth_one", cw, 1);
    NBL_WIRE *colcountff_add_w = new NBL_WIRE(this, "colcountff_add_w", element_width(cw));
    make_adder(this, "colcountff_adder", cw, colcountff->q, *columnswidth_one, *colcountff_add_w);
    // The return to column 0 depends on end_col alone, so load has to be high in that clock or the
    // last element of the row misses its place.
    NBL_PORT &colcount_wrap = *end_col & *columnswidth_zero;
    NBL_PORT &colcount_moved = colcount_wrap | (((!*end_col) & load) & *colcountff_add_w);
    NBL_PORT &colcount_open = !*end_col;
    NBL_PORT &colcount_held = (colcount_open & (!load)) & colcountff->q;
    colcountff->d = colcount_moved | colcount_held;

    NBL_WIRE *addwidth_one = make_constant(this, "addwidth_one", aw, 1);
    NBL_WIRE *memaddstartff_add_w = new NBL_WIRE(this, "memaddstartff_add_w", aw);
    make_adder(this, "memaddstartff_adder", aw, memaddstartff->q, *addwidth_one, *memaddstartff_add_w);
    NBL_PORT &memaddstart_wrap = *matrix_full & *addwidth_zero;
    // Only the end of a row group moves the start address, by one; the end of the matrix sets it
    // to 0 and takes priority, as both signals are high at the last element.
    NBL_PORT &memaddstart_moved = memaddstart_wrap | (((!*matrix_full) & *end_matrix) & *memaddstartff_add_w);
    NBL_PORT &memaddstart_open = !*matrix_full;
    NBL_PORT &memaddstart_held = (memaddstart_open & (!*end_matrix)) & memaddstartff->q;
    memaddstartff->d = memaddstart_moved | memaddstart_held;
    // This register follows the start address one clock late, so a row group must last at least
    // two clocks for the value to be current when it is used.
    nextmemaddstartff->d = *memaddstartff_add_w;
    memselff->d = *memselnode & load;
    // The flip takes effect after the last element's address has been registered, so that element
    // stays with its own matrix and the next load goes to the other half.
    NBL_PORT &memorybit_flip = *matrix_full & (!memorybitff->q);
    memorybitff->d = memorybit_flip | ((!*matrix_full) & memorybitff->q);

    NBL_WIRE *matrixwidth_zero = make_constant(this, "matrixwidth_zero", mw, 0);
    NBL_WIRE *matrixwidth_one = make_constant(this, "matrixwidth_one", mw, 1);
    NBL_WIRE *matrixcountff_add_w = new NBL_WIRE(this, "matrixcountff_add_w", element_width(mw));
    make_adder(this, "matrixcountff_adder", mw, matrixcountff->q, *matrixwidth_one, *matrixcountff_add_w);
    NBL_PORT &matrixcount_wrap = *matrix_full & *matrixwidth_zero;
    // Counts loaded elements over the whole matrix and pauses while load is low; for 7 columns and
    // 8 rows it runs from 0 to 55.
    NBL_PORT &matrixcount_moved = matrixcount_wrap | (((!*matrix_full) & load) & *matrixcountff_add_w);
    NBL_PORT &matrixcount_open = !*matrix_full;
    NBL_PORT &matrixcount_held = (matrixcount_open & (!load)) & matrixcountff->q;
    matrixcountff->d = matrixcount_moved | matrixcount_held;

    if (complex) {
        // This delay matches the one on lane select and write address; without it an element would
        // be stored one place too early.
        loaddatarealff->d = loaddatareal;
        loaddataimagff->d = loaddataimag;
    } else {
        loaddataff->d = loaddata;
    }

    make_equal_chain(colcountff->q, *num_cols, *chkcol, cw, *end_col);
    // Despite its name, end_matrix, formed from this signal and end_col, marks the end of vs rows;
    // it coincides with matrix_full at each group only when s is 1.
    make_equal_chain(rowcountff->q, *num_rows, *chkrow, rw, *end_row);
    *end_matrix = *end_col & *end_row;
    make_equal_chain(matrixcountff->q, *num_matrix, *chkmat, mw, *matrix_full);

    TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(this, "msc", 0);
    decoder->LPM_WIDTH = lane_bits;
    decoder->LPM_DECODES = vs;
    // A one-bit count is passed whole instead of sliced; lane_bits is then 1 as well, because rw
    // is at least lane_bits.
    if (rw == 1)
        decoder->data = rowcountff->q;
    else
        decoder->data = rowcountff->q.range(lane_bits - 1, 0);
    *memselnode = decoder->eq;

    // Writing the text comes last, when the wires read earlier in the method have their drivers.
    dump_hdl(out);
}

#undef SOURCE_NAME
