// Floating-point matrix inverse generator: declaration, parameter checks,
// the top flow, the compilation cycle of its kernels and the version entry
// of the plug-in.
#include "tzl_mrvfp_matrix_inv.h"

#include <cstdint>
#include <cstdio>
#include <strings.h>

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvfp_fpc_cycle.h"
#include "tzl_mrvfp_fpc_driver.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_mrvfp_matrix_inv_parts.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvfp_korvelv_customize.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvfpc_lib.h"
#include "tzl_mrvsyncram.h"
#include "tzl_tell_inheritable.h"
#include "tzl_util.h"

// Passed with __LINE__ to the assertion checks and the compile cycle, so that a failure can be
// placed in this source.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_inv/tzl_mrvfp_matrix_inv"

// C linkage and default visibility keep the symbol exported under its plain name. The member
// get_version forwards here, so both ways of asking give the same entries.
extern "C" __attribute__((visibility("default"))) void get_tzl_mrvfp_matrix_inv_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_matrix_inv",
                            {{"tzl_mrvfp_add_sub", get_tzl_mrvfp_add_sub_version},
                             {"tzl_mrvfp_inv", get_tzl_mrvfp_inv_version},
                             {"tzl_mrvfp_inv_sqrt", get_tzl_mrvfp_inv_sqrt_version},
                             {"tzl_mrvfp_matrix_mult", get_tzl_mrvfp_matrix_mult_version},
                             {"tzl_mrvfp_mult", get_tzl_mrvfp_mult_version},
                             {"tzl_mrvfpc_lib", get_tzl_mrvfpc_lib_version},
                             {"tzl_mrvsyncram", get_tzl_mrvsyncram_version},
                             {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version},
                             {"tzl_lpm_compare", get_tzl_lpm_compare_version},
                             {"tzl_lpm_decode", get_tzl_lpm_decode_version},
                             {"tzl_lpm_mux", get_tzl_lpm_mux_version},
                             {"tzl_nbl", get_tzl_nbl_version}});
}

// Members are initialised in the order the header declares them, whatever the order of this list.
// The defaults make a 4x4 single-precision inverter: datain and dataout are 8+23+1 = 32 bits wide,
// and DIMENSION 4 with BLOCKS 2 gives a ratio of 1, which only the small path accepts.
TZL_MRVFP_MATRIX_INV::TZL_MRVFP_MATRIX_INV(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_inv", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DIMENSION(this, "DIMENSION", 4),
      BLOCKS(this, "BLOCKS", 2),
      CLUSTER(this, "CLUSTER", 16),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      load(this, "load"),
      datain(this, "datain", "WIDTH_EXP+WIDTH_MAN+1", ""),
      busy(this, "busy"),
      dataout(this, "dataout", "WIDTH_EXP+WIDTH_MAN+1", ""),
      outvalid(this, "outvalid"),
      done(this, "done")
{
    set_instance_basename("mrvfp_matrix_inv");
    // An unconnected enable counts as 1, so the inverter runs. Unconnected reset, load and datain
    // count as 0.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    load.set_default_port_value(0);
    datain.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

// The list is written by hand and includes the working fields. A field added to the class but not
// here would compile, yet every copy would start with its default, such as a latency of 0.
TZL_MRVFP_MATRIX_INV::TZL_MRVFP_MATRIX_INV(const TZL_MRVFP_MATRIX_INV &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), DIMENSION(other.DIMENSION),
      BLOCKS(other.BLOCKS), CLUSTER(other.CLUSTER), DEVICE_FAMILY(other.DEVICE_FAMILY), sysclk(other.sysclk),
      enable(other.enable), reset(other.reset), load(other.load), datain(other.datain), busy(other.busy),
      dataout(other.dataout), outvalid(other.outvalid), done(other.done), m_add_latency(other.m_add_latency),
      m_vector_latency(other.m_vector_latency), m_root_latency(other.m_root_latency),
      m_inv_latency(other.m_inv_latency), m_mult_latency(other.m_mult_latency), m_precision(other.m_precision),
      m_lib_filename(other.m_lib_filename), m_root_fpc_name(other.m_root_fpc_name),
      m_inv_fpc_name(other.m_inv_fpc_name), m_vec_fpc_name(other.m_vec_fpc_name),
      m_root_wrp_name(other.m_root_wrp_name), m_inv_wrp_name(other.m_inv_wrp_name),
      m_vec_wrp_name(other.m_vec_wrp_name)
{
}

TZL_MRVFP_MATRIX_INV::~TZL_MRVFP_MATRIX_INV() = default;

// The new element is built with no parameter list rather than by the copy constructor, so this
// object's parameter values and working fields do not reach it from here.
void TZL_MRVFP_MATRIX_INV::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_INV *copy = new TZL_MRVFP_MATRIX_INV(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_INV::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_matrix_inv_version(versions); }

void TZL_MRVFP_MATRIX_INV::get_inheritable()
{
    tzl_tell_inheritable<TZL_MRVFP_ADD_SUB, TZL_MRVFP_INV, TZL_MRVFP_INV_SQRT, TZL_MRVFP_MATRIX_MULT, TZL_MRVFP_MULT,
                         TZL_MRVFPC_LIB, TZL_MRVSYNCRAM, TZL_LPM_ADD_SUB, TZL_LPM_COMPARE, TZL_LPM_MUX>(*this);
}

TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(TZL_MRVFP_MATRIX_INV)

namespace {

// A value computed in 64 bits, as the 32-bit integer it wraps to.
int as_int(long long value) { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

// Quotient and remainder truncated toward zero; by zero both are 0.
long long quotient(long long a, long long b) { return b == 0 ? 0 : a / b; }
// A divisor of 0 arises when BLOCKS is 0. Returning 0 lets the checks go on and post the ratio and
// block range errors instead of stopping at a division by zero.
long long modulo(long long a, long long b) { return b == 0 ? 0 : a % b; }

}  // namespace

// No check returns early, so one call can post several errors. With WIDTH_EXP 9 and WIDTH_MAN 23,
// for example, both the exponent check and the precision check post. rtl_body builds nothing
// unless all of them pass.
bool TZL_MRVFP_MATRIX_INV::perform_error_check()
{
    // The values are held in 64 bits so that products such as d * d and b * 2048 do not overflow
    // while they are formed.
    const long long e = WIDTH_EXP.get_value(true);
    const long long m = WIDTH_MAN.get_value(true);
    const long long d = DIMENSION.get_value(true);
    const long long b = BLOCKS.get_value(true);
    const long long k = CLUSTER.get_value(true);
    // Integer division drops the remainder, so the two are checked apart. DIMENSION 24 with BLOCKS
    // 2 gives 24 / 4 = 6, remainder 0, and passes; 28 gives 7 and fails the ratio check; 10 gives
    // 2, remainder 2, and fails only the remainder check.
    const long long ratio = quotient(d, 2 * b);
    const long long remainder = modulo(d, 2 * b);
    const bool small = d == 4 || d == 6;

    bool passed = true;
    // Posts one message and clears passed. The trailing arguments fill the numbered inserts such
    // as %1!d!, so their order must follow those numbers.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The core library that the compiled kernels instantiate has cores for
    // its own families only.
    if (TZL_MRVFPC_LIB::device_class_of(*get_device_info()).empty())
        error("Selected device family, (%1!s!), is not supported by the mrvfp_matrix_inv paramodule; the "
              "supported device families are %2!s!/ETZL_MRVFP_MATRIX_INV_UNSUPPORTED_FAMILY",
              DEVICE_FAMILY.get_value(true).c_str(), TZL_MRVFPC_LIB::served_families().c_str());
    if (e != 8 && e != 11)
        error("In the mrvfp_matrix_inv paramodule, the value of the WIDTH_EXP parameter is %1!d!. The "
              "supported values of the WIDTH_EXP parameter are eight and 11."
              "/ETZL_MRVFP_MATRIX_INV_WRONG_WIDTH_EXP",
              as_int(e));
    if (m != 23 && m != 52)
        error("In the mrvfp_matrix_inv paramodule, the value of the WIDTH_MAN parameter is %1!d!. The "
              "supported values of the WIDTH_MAN parameter are 23 and 52."
              "/ETZL_MRVFP_MATRIX_INV_WRONG_WIDTH_MAN",
              as_int(m));
    // Catches mixed pairs that the two checks above let through: 8 with 52, or 11 with 23.
    if (!(e == 8 && m == 23) && !(e == 11 && m == 52))
        error("WIDTH_EXP and WIDTH_MAN parameters of the mrvfp_matrix_inv paramodule have values "
              "%1!d!,%2!d!. However, the parameters' values are not set according to the IEE754 single "
              "precision or double precision standard, which are either 8, 23 or 11, 52."
              "/ETZL_MRVFP_MATRIX_INV_INCORRECT_PRECISION_WIDTH",
              as_int(e), as_int(m));
    // Ratio 1 is let through for the small sizes only: 4 / 4 = 1 and 6 / 4 = 1 with BLOCKS 2. A
    // legal ratio can still fail the size check below. With BLOCKS 48 the limit is 98304 elements,
    // so DIMENSION 288 (ratio 3, 82944 elements) passes and 384 (ratio 4, 147456 elements) does
    // not.
    if ((ratio < 2 || ratio > 6) && !(ratio == 1 && small))
        error("(DIMENSION/(2*BLOCKS)) ratio must be 2, 3, 4, 5 or 6 to perform matrix multiplication, "
              "but the current ratio is %1!d!/ETZL_MRVFP_MATRIX_INV_INCORRECT_RATIO",
              as_int(ratio));
    // Both sides as the 32-bit values they wrap to.
    if (as_int(d * d) > as_int(b * 2048))
        error("A matrix too large, maximum BLOCKS*2048 elements, current matrix sizi is %1!d!, maximum "
              "allowable size is %2!d!/ETZL_MRVFP_MATRIX_INV_MATRIX_TOO_LARGE",
              as_int(d * d), as_int(b * 2048));
    if (b < 2 || b > 48)
        error("BLOCKS parameter is set to %1!d!, but the legal range of the BLOCKS parameter is from two "
              "to 48/ETZL_MRVFP_MATRIX_INV_INVALID_BLOCK_RANGE",
              as_int(b));
    // 6 is exempt because 6 mod 4 is 2 with BLOCKS 2. Together with the ratio, range and parity
    // checks, that leaves BLOCKS 2 as the one legal value for DIMENSION 6.
    if (remainder != 0 && d != 6)
        error("DIMENSION mod (2*BLOCKS) must be zero/ETZL_MRVFP_MATRIX_INV_COLUMNSAA_MOD_NOT_ZERO");
    // Comparing with 0 rather than 1 also catches negative odd values, since -3 % 2 is -1 in C++.
    if (b % 2 != 0)
        error("Value for BLOCKS parameter must be a multiplication of two"
              "/ETZL_MRVFP_MATRIX_INV_BLOCK_X2");
    // Accepts 1, which has its own check and message below, so a value of 0 or 17 posts this error
    // alone.
    if (k < 1 || k > 16)
        error("Value for CLUSTER parameter must be a positive integer between one and 16"
              "/ETZL_MRVFP_MATRIX_INV_VALID_CLUSTER");
    // The datapath compiler sums two operands at least before it
    // normalises: its cluster size runs from 2.
    if (k == 1)
        error("Value 1 for CLUSTER parameter is not supported: the datapath compiler takes cluster sizes of two to 16"
              "/ETZL_MRVFP_MATRIX_INV_CLUSTER_ONE");
    // The small root unit, the fixed reciprocal and the fixed latencies of
    // the 4x4 and 6x6 path are single-precision only.
    if (small && e == 11 && m == 52)
        error("DIMENSION 4 and 6 support only single precision (WIDTH_EXP 8, WIDTH_MAN 23)"
              "/ETZL_MRVFP_MATRIX_INV_SMALL_DIMENSION_PRECISION");
    return passed;
}

// The order matters: the checks come first, then the precision that the compile cycle reads, then
// the kernels, whose latencies are known only once they are compiled, and last the netlist step.
// When a check fails, all of that is skipped and the working fields keep their earlier values, but
// dump_hdl still runs.
void TZL_MRVFP_MATRIX_INV::rtl_body(std::ostream &out)
{
    if (perform_error_check()) {
        // The VHDL test looks for this name with .vhd added and compiles that file first, so a
        // change here has to be made there too.
        m_lib_filename = "mrvfp_matrix_1st_core";
        const int e = WIDTH_EXP.get_value(true);
        const int m = WIDTH_MAN.get_value(true);
        // The passed checks leave only these two pairs, so the assertion in the last branch guards
        // against the checks and this choice drifting apart.
        if (e == 8 && m == 23)
            m_precision = "single";
        else if (e == 11 && m == 52)
            m_precision = "double";
        else
            nbl_assert_check(false, __LINE__, SOURCE_NAME);
        const int d = DIMENSION.get_value(true);
        // No kernel is compiled here, so the latencies are constants that must match the fixed
        // cores. The kernel and wrapper names are left as they were, which is empty on a fresh
        // generator.
        if (d == 4 || d == 6) {
            m_root_latency = TZL_MRVFP_MATRIX_ROOT_SMALL::kLatency;
            m_inv_latency = 20;
            m_vector_latency = d == 4 ? 18 : 24;
        } else {
            // Both names must be set before the call, because mi_root_generator compiles under the
            // first and writes the wrapper under the second. The same holds for the two kernels
            // below.
            m_root_fpc_name = generate_instance_name("mrvfp_matrix_root_fpc");
            m_root_wrp_name = "mrvfp_matrix_root_wrp";
            mi_root_generator();
            m_inv_fpc_name = generate_instance_name("mrvfp_matrix_inv_fpc");
            m_inv_wrp_name = "mrvfp_matrix_inv_wrp";
            mi_inv_generator();
            m_vec_fpc_name = generate_instance_name("mrvfp_matrix_vec_fpc");
            m_vec_wrp_name = "mrvfp_matrix_vec_wrp";
            mi_vector_generator();
        }
        // Set for every DIMENSION, since neither value comes from a compiled kernel, and before
        // the netlist step that runs next.
        m_add_latency = 9;
        m_mult_latency = 11;
        mi_designs_generator();
    }
    dump_hdl(out);
}

void TZL_MRVFP_MATRIX_INV::mi_delaybus(int width, int length, NBL_PORT &in, NBL_PORT &out)
{
    tzl_mrvfp_matrix_delay_line(*this, sysclk, enable, reset, "delaybus", "_dffe", width, length, in, out);
}

TZL_MRVFP_FPC_CYCLE TZL_MRVFP_MATRIX_INV::fpc_cycle()
{
    // Built afresh on each call from the current m_precision and CLUSTER, so a cycle obtained
    // before rtl_body has chosen the precision would carry the old or empty value.
    return {*this, SOURCE_NAME, "Missing tzl_mrvfpc.exe/ETZL_MRVFP_MATRIX_INV_MISSING_FPC", /*multiplier=*/false,
            /*report_header=*/false, m_precision, CLUSTER.get_value(true)};
}

void TZL_MRVFP_MATRIX_INV::run_fpc(const char *program_file) { fpc_cycle().run(program_file, __LINE__); }

bool TZL_MRVFP_MATRIX_INV::run_process(const char *command, const char *directory, int &exit_code,
                                       std::string &output)
{
    return tzl_mrvfp_run_process(command, directory, exit_code, output);
}

int TZL_MRVFP_MATRIX_INV::mi_retrieve_latency(const char *report) { return fpc_cycle().latency(report, __LINE__); }

std::string TZL_MRVFP_MATRIX_INV::term(int row, int column) { return tzl_mrvfp_term(row, column); }
std::string TZL_MRVFP_MATRIX_INV::zeros(int count) { return tzl_mrvfp_zeros(count); }

void TZL_MRVFP_MATRIX_INV::mi_root_generator()
{
    const TZL_MRVFP_FPC_CYCLE cycle = fpc_cycle();
    // compile returns the latency of the kernel it built, and this is stored before the wrapper
    // text is made. is_vhdl selects the wrapper's language, while the program text is the same for
    // both.
    m_root_latency = cycle.compile(m_root_fpc_name, root_program_text(), __LINE__);
    cycle.write_wrapper(m_root_wrp_name, root_wrapper_text(is_vhdl()), __LINE__);
}

void TZL_MRVFP_MATRIX_INV::mi_inv_generator()
{
    const TZL_MRVFP_FPC_CYCLE cycle = fpc_cycle();
    m_inv_latency = cycle.compile(m_inv_fpc_name, inv_program_text(), __LINE__);
    cycle.write_wrapper(m_inv_wrp_name, inv_wrapper_text(is_vhdl()), __LINE__);
}

void TZL_MRVFP_MATRIX_INV::mi_vector_generator()
{
    // Already true when called from rtl_body: the checks leave 4, 6 or at least 8, and 4 and 6
    // take the other branch. It guards any other caller.
    nbl_assert_check(DIMENSION.get_value(true) >= 1, __LINE__, SOURCE_NAME);
    const TZL_MRVFP_FPC_CYCLE cycle = fpc_cycle();
    m_vector_latency = cycle.compile(m_vec_fpc_name, vector_program_text(), __LINE__);
    cycle.write_wrapper(m_vec_wrp_name, vector_wrapper_text(is_vhdl()), __LINE__);
}

#undef SOURCE_NAME
