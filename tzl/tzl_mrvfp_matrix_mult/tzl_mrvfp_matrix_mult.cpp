// Floating-point matrix multiplier: declaration, mode, parameter and port
// checks, the top flow, the compilation cycle of its kernels and the
// version entry of the plug-in.
#include "tzl_mrvfp_matrix_mult.h"

#include <cstdint>
#include <cstdio>
#include <strings.h>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_decode.h"
#include "tzl_mrvfp_fpc_cycle.h"
#include "tzl_mrvfp_fpc_driver.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvfpc_lib.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"

// Passed with __LINE__ to the assertion and compilation helpers to locate a failure; undefined
// again at the end of the file.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult"

// The extern "C" linkage keeps the symbol name unmangled. The version functions of the generators
// used here are handed over as pointers and are not called in this function.
extern "C" void get_tzl_mrvfp_matrix_mult_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_matrix_mult",
                            {{"tzl_mrvfpc_lib", get_tzl_mrvfpc_lib_version},
                             {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_decode", get_tzl_lpm_decode_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// The matrix dimensions, BLOCKS and VECTORSIZE default to 0, which perform_error_check rejects, so
// a user has to set them. Port widths are expressions over parameter names: WIDTH_EXP+WIDTH_MAN+1
// gives 32 for 8 and 23, and 64 for 11 and 52.
TZL_MRVFP_MATRIX_MULT::TZL_MRVFP_MATRIX_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      COLUMNSAA(this, "COLUMNSAA", 0),
      ROWSAA(this, "ROWSAA", 0),
      COLUMNSBB(this, "COLUMNSBB", 0),
      BLOCKS(this, "BLOCKS", 0),
      VECTORSIZE(this, "VECTORSIZE", 0),
      CLUSTER(this, "CLUSTER", 16),
      VEC_SIZE(this, "VEC_SIZE", 256),
      VC_LATENCY(this, "VC_LATENCY", 27),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      VECTOR_FILE(this, "VECTOR_FILE", "UNUSED", 0),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      calcmatrix(this, "calcmatrix"),
      loadaa(this, "loadaa"),
      loadbb(this, "loadbb"),
      loaddata(this, "loaddata", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddatareal(this, "loaddatareal", "WIDTH_EXP+WIDTH_MAN+1", ""),
      loaddataimag(this, "loaddataimag", "WIDTH_EXP+WIDTH_MAN+1", ""),
      selbus(this, "selbus"),
      vector_l_data(this, "vector_l_data", "VEC_SIZE", ""),
      vector_m_data(this, "vector_m_data", "VEC_SIZE", ""),
      result(this, "result", "WIDTH_EXP+WIDTH_MAN+1", ""),
      ready(this, "ready"),
      outdata(this, "outdata", "WIDTH_EXP+WIDTH_MAN+1", ""),
      outdatareal(this, "outdatareal", "WIDTH_EXP+WIDTH_MAN+1", ""),
      outdataimag(this, "outdataimag", "WIDTH_EXP+WIDTH_MAN+1", ""),
      outvalid(this, "outvalid"),
      done(this, "done")
{
    set_instance_basename("mrvfp_matrix_mult");
    DEVICE_FAMILY.set_as_inherit_only();
    // Enable defaults to its active level and the other inputs set here to 0, so an instance that
    // leaves them open runs without loading or calculating. The clock gets no default.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    calcmatrix.set_default_port_value(0);
    loadaa.set_default_port_value(0);
    loadbb.set_default_port_value(0);
    loaddata.set_default_port_value(0);
    loaddatareal.set_default_port_value(0);
    loaddataimag.set_default_port_value(0);
    selbus.set_default_port_value(0);
    vector_l_data.set_default_port_value(0);
    vector_m_data.set_default_port_value(0);
    // These three stay out of the declaration; VC_LATENCY and VECTOR_FILE are read by rtl_body
    // while generating, and VEC_SIZE sets the width of the two vector ports.
    VEC_SIZE.set_as_not_included_in_declaration();
    VC_LATENCY.set_as_not_included_in_declaration();
    VECTOR_FILE.set_as_not_included_in_declaration();
}

// Members are copied by hand. A field added to the class must be added to this list too, or the
// copy silently gets its default value.
TZL_MRVFP_MATRIX_MULT::TZL_MRVFP_MATRIX_MULT(const TZL_MRVFP_MATRIX_MULT &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), COLUMNSAA(other.COLUMNSAA),
      ROWSAA(other.ROWSAA), COLUMNSBB(other.COLUMNSBB), BLOCKS(other.BLOCKS), VECTORSIZE(other.VECTORSIZE),
      CLUSTER(other.CLUSTER), VEC_SIZE(other.VEC_SIZE), VC_LATENCY(other.VC_LATENCY),
      DEVICE_FAMILY(other.DEVICE_FAMILY), VECTOR_FILE(other.VECTOR_FILE), sysclk(other.sysclk),
      enable(other.enable), reset(other.reset), calcmatrix(other.calcmatrix), loadaa(other.loadaa),
      loadbb(other.loadbb), loaddata(other.loaddata), loaddatareal(other.loaddatareal),
      loaddataimag(other.loaddataimag), selbus(other.selbus), vector_l_data(other.vector_l_data),
      vector_m_data(other.vector_m_data), result(other.result), ready(other.ready), outdata(other.outdata),
      outdatareal(other.outdatareal), outdataimag(other.outdataimag), outvalid(other.outvalid), done(other.done),
      m_mode(other.m_mode), m_vector_latency(other.m_vector_latency), m_add6_latency(other.m_add6_latency),
      m_precision(other.m_precision), m_lib_filename(other.m_lib_filename), m_add6_fpc_name(other.m_add6_fpc_name),
      m_add6_wrp_name(other.m_add6_wrp_name), m_vec_fpc_name(other.m_vec_fpc_name),
      m_vec_wrp_name(other.m_vec_wrp_name)
{
}

TZL_MRVFP_MATRIX_MULT::~TZL_MRVFP_MATRIX_MULT() = default;

// Builds a new instance with the ordinary constructor and no parameter text instead of the copy
// constructor; its place in the array comes from the slice index and name set afterwards.
void TZL_MRVFP_MATRIX_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_MULT *copy = new TZL_MRVFP_MATRIX_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_matrix_mult_version(versions); }

// The three generators are parentless temporaries, created just to be asked through
// tell_inheritable and destroyed on return.
void TZL_MRVFP_MATRIX_MULT::get_inheritable()
{
    TZL_MRVFPC_LIB library(nullptr, nullptr, 0);
    tell_inheritable(library);
    TZL_MRVSYNCRAM ram(nullptr, nullptr, 0);
    tell_inheritable(ram);
    TZL_LPM_ADD_SUB adder(nullptr, nullptr, 0);
    tell_inheritable(adder);
}

// Reads m_mode, so the answer is meaningful only after rtl_body has stored the result of
// mode_from_ports.
bool TZL_MRVFP_MATRIX_MULT::is_complex() const { return strcasecmp(m_mode.c_str(), "COMPLEX") == 0; }

// Derives the mode from the connected data ports alone. A mode needs its full set and no port of
// the other: loaddata with outdatareal, or the complex ports without outdataimag, gives UNKNOWN,
// which perform_error_check then reports.
std::string TZL_MRVFP_MATRIX_MULT::mode_from_ports()
{
    const bool ld = loaddata.is_used(), od = outdata.is_used();
    const bool lr = loaddatareal.is_used(), li = loaddataimag.is_used();
    const bool orl = outdatareal.is_used(), oi = outdataimag.is_used();
    if (ld && od && !li && !lr && !orl && !oi)
        return "NORMAL";
    if (!ld && !od && li && lr && orl && oi)
        return "COMPLEX";
    return "UNKNOWN";
}

namespace {

// A value computed in 64 bits, reported as the 32-bit integer it wraps to.
int as_int(long long value) { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

// Quotient and remainder truncated toward zero; by zero both are 0.
long long quotient(long long a, long long b) { return b == 0 ? 0 : a / b; }
long long modulo(long long a, long long b) { return b == 0 ? 0 : a % b; }

// The !d! inserts of these messages take plain ints, hence the int parameters here and as_int at
// the call sites.
void wrong_width_exp(const NBL_GENERATOR &gen, int e)
{
    nbl_post_error(gen,
                   "In the mrvfp_matrix_mult paramodule, the value of the WIDTH_EXP parameter is %1!d!. The "
                   "supported values of the WIDTH_EXP parameter are eight and 11"
                   "/ETZL_MRVFP_MATRIX_MULT_WRONG_WIDTH_EXP",
                   e);
}

void wrong_width_man(const NBL_GENERATOR &gen, int m)
{
    nbl_post_error(gen,
                   "In the mrvfp_matrix_mult paramodule, the value of the WIDTH_MAN parameter is %1!d!. The "
                   "supported values of the WIDTH_MAN parameter are 23 and 52."
                   "/ETZL_MRVFP_MATRIX_MULT_WRONG_WIDTH_MAN",
                   m);
}

void incorrect_precision_width(const NBL_GENERATOR &gen, int e, int m)
{
    nbl_post_error(gen,
                   "WIDTH_EXP and WIDTH_MAN parameters of the mrvfp_matrix_mult paramodule have values "
                   "%1!d!,%2!d!. However, the parameter values are not set according to the IEE754 single "
                   "precision or double precision standard, which are 8, 23 and 11, 52."
                   "/ETZL_MRVFP_MATRIX_MULT_INCORRECT_PRECISION_WIDTH",
                   e, m);
}

void incorrect_mod_value(const NBL_GENERATOR &gen, int mod)
{
    nbl_post_error(gen,
                   "The COLUMNSAA is not a even multiple of VECTORSIZE, the valid COLUMNSAA mod VECTORSIZE "
                   "must be equal to 0, current mod value is %1!d!/ETZL_MRVFP_MATRIX_MULT_INCORRECT_MOD_VALUE",
                   mod);
}

// The factor is 2 in normal mode and 1 in complex mode, so the text shows the formula that was
// applied.
void incorrect_ratio(const NBL_GENERATOR &gen, int factor, int ratio)
{
    nbl_post_error(gen,
                   "The (VECTORSIZE/(%1!d!*BLOCKS)) must be 2, 3, 4, 5, or 6, current ratio is %2!d!"
                   "/ETZL_MRVFP_MATRIX_MULT_INCORRECT_RATIO",
                   factor, ratio);
}

void amatrix_too_large(const NBL_GENERATOR &gen, int size, int maximum)
{
    nbl_post_error(gen,
                   "A matrix too large, maximum BLOCKS*2048 elements, current matrix size is %1!d!, maximum "
                   "allowable size is %2!d!/ETZL_MRVFP_MATRIX_MULT_AMATRIX_TOO_LARGE",
                   size, maximum);
}

void invalid_block_range(const NBL_GENERATOR &gen, int blocks)
{
    nbl_post_error(gen,
                   "BLOCKS set to %1!d!, but the valid range of BLOCKS are 2 to 48"
                   "/ETZL_MRVFP_MATRIX_MULT_INVALID_BLOCK_RANGE",
                   blocks);
}

void columnsaa_mod_not_zero(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "COLUMNSAA%(2*BLOCKS) must be 0/ETZL_MRVFP_MATRIX_MULT_COLUMNSAA_MOD_NOT_ZERO");
}

void bmatrix_too_large(const NBL_GENERATOR &gen, int size, int maximum)
{
    nbl_post_error(gen,
                   "B matrix too large, maximum VECTORSIZE*512 elements, current matrix size is %1!d!, "
                   "maximum allowable size is %2!d!/ETZL_MRVFP_MATRIX_MULT_BMATRIX_TOO_LARGE",
                   size, maximum);
}

void block_x2(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "BLOCKS must be a multiple of 2/ETZL_MRVFP_MATRIX_MULT_BLOCK_X2");
}

void complex_pair(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "Both ports, the loaddatareal port and the loaddataimag port, must be used together during "
                        "the paramodule design generation/ETZL_MRVFP_MATRIX_MULT_COMPLEX_PAIR");
}

void mix_usage_err(const NBL_GENERATOR &gen)
{
    nbl_post_error(gen, "Both the normal port, loaddata and complex ports, loaddatareal and loaddataimag, cannot be "
                        "used together in the same paramodule/ETZL_MRVFP_MATRIX_MULT_MIX_USAGE_ERR");
}

}  // namespace

// Runs all checks and posts a message for each that fails instead of stopping at the first, so one
// bad parameter can give several messages: WIDTH_EXP 9 fails both its own check and the precision
// check. It needs m_mode to be set. The values are widened to 64 bits so that the products below
// do not overflow in 32.
bool TZL_MRVFP_MATRIX_MULT::perform_error_check()
{
    const long long e = WIDTH_EXP.get_value(true);
    const long long m = WIDTH_MAN.get_value(true);
    const long long ca = COLUMNSAA.get_value(true);
    const long long ra = ROWSAA.get_value(true);
    const long long cb = COLUMNSBB.get_value(true);
    const long long b = BLOCKS.get_value(true);
    const long long v = VECTORSIZE.get_value(true);
    const long long k = CLUSTER.get_value(true);
    const bool complex = is_complex();
    const bool normal = strcasecmp(m_mode.c_str(), "NORMAL") == 0;
    // quotient and modulo return 0 for a zero divisor, so unset parameters reach their range
    // checks without a division by zero.
    const long long b_rows = quotient(cb * ca * 2, v);
    const int lb = tzl_ceil_log2(b_rows);
    // A normal block word holds two elements and a complex one a single element, hence 2 * b
    // against b. VECTORSIZE 8 with BLOCKS 2 gives 2 in normal mode and 4 in complex mode. An
    // UNKNOWN mode uses the normal formula.
    const long long ratio = complex ? quotient(v, b) : quotient(v, 2 * b);
    const bool single = e == 8 && m == 23, dbl = e == 11 && m == 52;
    const bool ld = loaddata.is_used(), lr = loaddatareal.is_used(), li = loaddataimag.is_used();

    bool passed = true;
    // A check must report through post or error: both clear passed, while a direct nbl_post_error
    // would leave the result true.
    auto post = [&](auto message, auto... args) {
        message(*this, args...);
        passed = false;
    };
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The core library that the compiled kernels instantiate has cores for
    // its own families only.
    if (TZL_MRVFPC_LIB::device_class_of(*get_device_info()).empty()) {
        error("Selected device family, (%1!s!), is not supported by the mrvfp_matrix_mult paramodule; the "
              "supported device families are %2!s!/ETZL_MRVFP_MATRIX_MULT_UNSUPPORTED_FAMILY",
              DEVICE_FAMILY.get_value(true).c_str(), TZL_MRVFPC_LIB::served_families().c_str());
    }
    if (strcasecmp(m_mode.c_str(), "UNKNOWN") == 0) {
        error("Can't determine the mode based on the I/O ports declaration"
              "/ETZL_MRVFP_MATRIX_MULT_UNKNOWN_MODE");
    }
    if (e != 8 && e != 11)
        post(wrong_width_exp, as_int(e));
    if (m != 23 && m != 52)
        post(wrong_width_man, as_int(m));
    // Catches pairs whose widths are valid one by one but do not belong together, such as 8 with
    // 52.
    if (!single && !dbl)
        post(incorrect_precision_width, as_int(e), as_int(m));
    if (modulo(ca, v) != 0)
        post(incorrect_mod_value, as_int(modulo(ca, v)));
    if (ratio < 2 || ratio > 6)
        post(incorrect_ratio, complex ? 1 : 2, as_int(ratio));
    // The comparison is made in 64 bits and as_int narrows just the reported numbers. Two blocks
    // allow 4096 elements, for example 64 by 64.
    if (ra * ca > b * 2048)
        post(amatrix_too_large, as_int(ra * ca), as_int(b * 2048));
    if (b < 2 || b > 48)
        post(invalid_block_range, as_int(b));
    // A line of the normal store takes 2 * BLOCKS elements, so this rule makes each row of the
    // matrix end on a full line: 8 columns with 2 blocks fill two lines.
    if (normal && modulo(ca, 2 * b) != 0)
        post(columnsaa_mod_not_zero);
    // More than 10 address bits means over 1024 words, the same bound as VECTORSIZE*512 elements
    // because b_rows counts them twice. With COLUMNSAA 64 and VECTORSIZE 16, COLUMNSBB 128 gives
    // 1024 and passes, while 129 gives 1032, needs 11 bits and fails.
    if (lb > 10)
        post(bmatrix_too_large, as_int(ca * cb), as_int(v * 512));
    if (normal && b % 2 != 0)
        post(block_x2);
    // Together with the next check this leaves 2 to 16. The value 1 passes here and gets its own
    // message below, so exactly one of the two is posted.
    if (k < 1 || k > 16) {
        error("Parameter CLUSTER must be a positive number between one to 16"
              "/ETZL_MRVFP_MATRIX_MULT_VALID_CLUSTER");
    }
    // The datapath compiler sums two operands at least before it
    // normalises: its cluster size runs from 2.
    if (k == 1) {
        error("Parameter CLUSTER 1 is not supported: the datapath compiler takes cluster sizes of two to 16"
              "/ETZL_MRVFP_MATRIX_MULT_CLUSTER_ONE");
    }
    // This also fires when no load port is connected at all. A single complex port without
    // loaddata ends here, and one next to loaddata in the check that follows.
    if (!ld && !(lr && li))
        post(complex_pair);
    if (ld && (li || lr))
        post(mix_usage_err);
    if (!single && (li || lr)) {
        error("Complex number mode loading ports support only single precision"
              "/ETZL_MRVFP_MATRIX_MULT_COMPLEX_PRECISION");
    }
    // The adder core sums at most six partial dot products of a row.
    if (ca > 6 * v) {
        error("COLUMNSAA/VECTORSIZE must not exceed 6, current value is %1!d!"
              "/ETZL_MRVFP_MATRIX_MULT_TOO_MANY_SEGMENTS",
              as_int(quotient(ca, v)));
    }
    return passed;
}

// The mode comes first because perform_error_check and is_complex read it. Precision and core
// names follow, since the generators called next use them. When a check fails no kernel is
// generated, but dump_hdl is still called.
void TZL_MRVFP_MATRIX_MULT::rtl_body(std::ostream &out)
{
    m_mode = mode_from_ports();
    if (perform_error_check()) {
        const int e = WIDTH_EXP.get_value(true);
        const int m = WIDTH_MAN.get_value(true);
        // perform_error_check lets just the pairs 8/23 and 11/52 through, so the assertion guards
        // against the two places drifting apart.
        if (e == 8 && m == 23)
            m_precision = "single";
        else if (e == 11 && m == 52)
            m_precision = "double";
        else
            nbl_assert_check(false, __LINE__, SOURCE_NAME);
        m_lib_filename = "mrvfp_matrix_1st_core";
        m_add6_fpc_name = generate_instance_name("mrvfp_matrix_add6_fpc");
        m_add6_wrp_name = "mrvfp_matrix_add6_wrp";
        gemm_add6_generator();
        // A vector core supplied from outside replaces the compiled one only if selbus,
        // VECTOR_FILE and VC_LATENCY are all used. Nothing is compiled for it, so its latency must
        // come from the parameter; with any of the three absent the kernel is generated here.
        if (selbus.is_used() && VECTOR_FILE.is_used() && VC_LATENCY.is_used()) {
            m_vec_fpc_name = VECTOR_FILE.get_value(true);
            m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
            m_vector_latency = VC_LATENCY.get_value(true);
        } else {
            m_vec_fpc_name = generate_instance_name("mrvfp_matrix_vec_fpc");
            m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
            gemm_vector_generator();
        }
        // Runs last, when both branches have settled the vector core's names and latency and the
        // adder's are known.
        gemm_designs_generator();
    }
    dump_hdl(out);
}

// Built anew on each call, so it picks up the current m_precision and CLUSTER. Calling it before
// rtl_body has set the precision would pass on an unset one.
TZL_MRVFP_FPC_CYCLE TZL_MRVFP_MATRIX_MULT::fpc_cycle()
{
    return {*this, SOURCE_NAME, "Missing TZL_MRVFPC.exe/ETZL_MRVFP_MATRIX_MULT_MISSING_FPC", /*multiplier=*/true,
            /*report_header=*/true, m_precision, CLUSTER.get_value(true)};
}

void TZL_MRVFP_MATRIX_MULT::run_fpc(const char *program_file) { fpc_cycle().run(program_file, __LINE__); }

bool TZL_MRVFP_MATRIX_MULT::run_process(const char *command, const char *directory, int &exit_code,
                                        std::string &output)
{
    return tzl_mrvfp_run_process(command, directory, exit_code, output);
}

int TZL_MRVFP_MATRIX_MULT::gemm_retrieve_latency(const char *report) { return fpc_cycle().latency(report, __LINE__); }

std::string TZL_MRVFP_MATRIX_MULT::term(int row, int column) { return tzl_mrvfp_term(row, column); }
// The suffixes "r" and "i" keep the real and imaginary terms of the same row and column apart.
std::string TZL_MRVFP_MATRIX_MULT::termr(int row, int column) { return tzl_mrvfp_term(row, column, "r"); }
std::string TZL_MRVFP_MATRIX_MULT::termi(int row, int column) { return tzl_mrvfp_term(row, column, "i"); }
std::string TZL_MRVFP_MATRIX_MULT::zeros(int count) { return tzl_mrvfp_zeros(count); }

// The compile step returns the latency of the adder kernel, which is kept for later use. The
// wrapper is written afterwards, in VHDL or Verilog as is_vhdl() decides.
void TZL_MRVFP_MATRIX_MULT::gemm_add6_generator()
{
    const TZL_MRVFP_FPC_CYCLE cycle = fpc_cycle();
    m_add6_latency = cycle.compile(m_add6_fpc_name, add6_program_text(), __LINE__);
    cycle.write_wrapper(m_add6_wrp_name, add6_wrapper_text(is_vhdl()), __LINE__);
}

// Same sequence as gemm_add6_generator, but reached only when no outside vector core is given, so
// m_vector_latency comes either from here or from VC_LATENCY.
void TZL_MRVFP_MATRIX_MULT::gemm_vector_generator()
{
    // Already ensured on the way through rtl_body: at least 2 blocks and a ratio of at least 2 put
    // VECTORSIZE at 4 or more.
    nbl_assert_check(VECTORSIZE.get_value(true) >= 1, __LINE__, SOURCE_NAME);
    const TZL_MRVFP_FPC_CYCLE cycle = fpc_cycle();
    m_vector_latency = cycle.compile(m_vec_fpc_name, vector_program_text(), __LINE__);
    cycle.write_wrapper(m_vec_wrp_name, vector_wrapper_text(is_vhdl()), __LINE__);
}

#undef SOURCE_NAME
