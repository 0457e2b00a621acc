// The double-precision reciprocal and inverse square root in Verilog: each
// module in Icarus on the vectors of its VHDL twin, against the same
// models, every setting at its exact latency through stalls and a reset.
#include <string>
#include <vector>

#include "dpinv_check.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace testing_ = mrvfpc_lib_testing;

void run_aligned_vlg_dpinv(const hdl_testing::OperatorTest &t, const std::string &core,
                 const std::vector<testing_::Setting> &settings, const std::vector<Port> &outputs)
{
    std::vector<Bits> cleared;
    for (const Port &p : t.design.outputs)
        cleared.push_back(Bits(p.width, 0));
    testing_::check_verilog_both_ways(t, testing_::aligned_verilog(core, settings, t.design.inputs, outputs), cleared,
                                      "matrix_inv");
}

TEST(MrvfpcLibDoubleInverseVerilog, OutputStageTwins)
{
    run_aligned_vlg_dpinv(testing_::output_stage_test(), "", testing_::output_stage_settings(),
                testing_::output_stage_outputs());
}

TEST(MrvfpcLibDoubleInverseVerilog, MantissaMultiplierTwins)
{
    run_aligned_vlg_dpinv(testing_::mantissa_multiplier_test(), "fp_fxmul", testing_::mantissa_multiplier_settings(),
                {Port::vec("result", 72)});
}

TEST(MrvfpcLibDoubleInverseVerilog, ReciprocalTwins)
{
    run_aligned_vlg_dpinv(testing_::double_wrapper_test(false, 150), "dp_inv", testing_::reciprocal_settings(),
                testing_::double_outputs(true));
}

TEST(MrvfpcLibDoubleInverseVerilog, InverseSquareRootTwins)
{
    run_aligned_vlg_dpinv(testing_::double_wrapper_test(true, 150), "dp_invsqr", testing_::inverse_root_settings(),
                testing_::double_outputs(false));
}

}  // namespace
