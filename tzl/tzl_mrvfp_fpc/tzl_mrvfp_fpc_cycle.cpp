// One kernel's compilation cycle of the floating-point matrix generators.
#include "tzl_mrvfp_fpc_cycle.h"

#include "nbl_device_info.h"
#include "nbl_generator.h"
#include "nbl_post_error.h"
#include "tzl_mrvfp_fpc_driver.h"

// Takes a kernel from program text to latency: the program is written, the compiler is run on it,
// and the latency is read from the report that run left, so the order is fixed. The steps share no
// variables, only files named after the program. Failures go to the generator's assertion with the
// caller's line, except a compiler that cannot be started, which is posted as an error.
int TZL_MRVFP_FPC_CYCLE::compile(const std::string &program_name, const std::string &program_text, int line) const
{
    const std::string program = program_name + ".c";
    gen.nbl_assert_check(tzl_mrvfp_write_program_file(program, program_text), line, source);
    run(program, line);
    return latency(program + ".out", line);
}

void TZL_MRVFP_FPC_CYCLE::run(const std::string &program, int line) const
{
    // The driver puts the cluster into the -xc option unchecked, so the range is enforced here.
    gen.nbl_assert_check(cluster >= 1 && cluster <= 16, line, source);
    const NBL_DEVICE_INFO *info = gen.get_device_info();
    TZL_MRVFP_FPC_TARGET target;
    target.korvelv_or_quillov = info->family_korvelv() || info->family_quillov();
    target.korveliii = info->family_korveliii();
    target.precision = precision;
    target.vhdl = gen.is_vhdl();
    target.multiplier = multiplier;
    target.cluster = cluster;
    const std::string command = tzl_mrvfp_fpc_command(program, target);
    switch (tzl_mrvfp_compile(program, command, report_header)) {
    case TZL_MRVFP_FPC_RESULT::compiled:
        break;
    case TZL_MRVFP_FPC_RESULT::not_started:
        // The message says it all: the generation ends here, without the
        // report that no compiler wrote.
        nbl_post_error(gen, missing_compiler);
        gen.exit_if_error();
        break;
    // The driver has already printed the reason in both cases; the assertion adds the place.
    case TZL_MRVFP_FPC_RESULT::failed:
    case TZL_MRVFP_FPC_RESULT::report_unwritable:
        gen.nbl_assert_check(false, line, source);
        break;
    }
}

int TZL_MRVFP_FPC_CYCLE::latency(const std::string &report, int line) const
{
    // Stays 0 when no latency is found, since the reader sets it only on success.
    int value = 0;
    gen.nbl_assert_check(tzl_mrvfp_read_latency(report, value), line, source);
    return value;
}

void TZL_MRVFP_FPC_CYCLE::write_wrapper(const std::string &wrapper_name, const std::string &text, int line) const
{
    write_side_file(wrapper_name + (gen.is_vhdl() ? ".vhd" : ".v"), text, line);
}

void TZL_MRVFP_FPC_CYCLE::write_side_file(const std::string &name, const std::string &text, int line) const
{
    gen.nbl_assert_check(tzl_mrvfp_write_text_file(name, text), line, source);
}
