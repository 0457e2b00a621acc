// The counter placed by a generator: written as an instance of its cell in
// Verilog (and simulated there on the model), VHDL and MHDL.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_logic.h"
#include "tzl_mrv_graycounter.h"

namespace {

// A top-level generator whose single cell drives its 3-bit q. cnt_en and sclr are left
// unconnected, so the cell runs on their defaults: counting enabled, no synchronous clear.
class GRAY_PARENT : public NBL_GENERATOR {
public:
    GRAY_PARENT()
        : NBL_GENERATOR(nullptr, "gray_parent", ""), clock(this, "clock"), aclr(this, "aclr"), q(this, "q", 3)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrv_graycounter_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRV_GRAYCOUNTER *counter = new TZL_MRV_GRAYCOUNTER(this, "iname=gen_cntr", 0);
        nbl_assert_check(counter != nullptr, __LINE__, __FILE__);
        // WIDTH defaults to 2 and gives the cell's q its width, so it must be 3 here to match the
        // parent's q.
        counter->WIDTH = 3;
        // The inversion makes the cell count on falling edges of the parent's clock.
        counter->clock = !clock;
        counter->aclr = aclr;
        q = counter->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT q;
};

// The clock starts high, which keeps the inverted cell clock low, so the first fall is count 1. At
// n = 5 the bench expects 5 XOR 2 = 7, binary 111. After n = 10 the code is 011, so the clear to
// 000 is visible, and it must come without a clock edge. DONE is printed even after a FAIL, so
// DONE alone does not mean a pass.
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	reg clock = 1, aclr = 0;
	wire [2:0] q;
	integer n;
	gray_parent dut (.clock(clock), .aclr(aclr), .q(q));
	initial begin
		for (n = 1; n <= 10; n = n + 1) begin
			#5 clock = 0; #5 clock = 1; #1;
			if (q !== ((n % 8) ^ ((n % 8) >> 1))) $display("FAIL count %0d gave %b", n, q);
		end
		aclr = 1; #1 if (q !== 3'b000) $display("FAIL clear");
		$display("DONE");
	end
endmodule
)";

TEST(GrayCounterInstance, WrittenAsItsCellInEveryLanguage)
{
    hdl_testing::ScratchDir dir;
    std::string verilog, vhdl, mhdl;
    {
        GRAY_PARENT parent;
        verilog = generate_top(parent, dir, "gray_parent.v", "", {"clock", "aclr", "q"});
        EXPECT_EQ(parent.generator_result(), 0) << verilog;
    }
    {
        GRAY_PARENT parent;
        vhdl = generate_top(parent, dir, "gray_parent.vhd", "", {"clock", "aclr", "q"});
        EXPECT_EQ(parent.generator_result(), 0) << vhdl;
    }
    {
        GRAY_PARENT parent;
        mhdl = generate_top(parent, dir, "gray_parent.tdf", "", {"clock", "aclr", "q"});
        EXPECT_EQ(parent.generator_result(), 0) << mhdl;
    }
    // The error count and the language are static and outlive the parents, so they are put back
    // for later tests.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    EXPECT_NE(verilog.find("mrv_graycounter   gen_cntr"), std::string::npos) << verilog;
    EXPECT_NE(vhdl.find("gen_cntr :  mrv_graycounter"), std::string::npos) << vhdl;
    EXPECT_NE(vhdl.find("LIBRARY graycounter;"), std::string::npos) << vhdl;
    EXPECT_NE(mhdl.find("gen_cntr : mrv_graycounter"), std::string::npos) << mhdl;

    std::string model = std::string(TEST_SOURCE_DIR) + "/tests/models/mrv_graycounter.v";
    // The text checks above come first, so they still run where Icarus is missing and the
    // simulation is skipped.
    auto result = hdl_testing::run_icarus({model, dir.file("gray_parent.v"), dir.write("tb.v", BENCH)}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

}  // namespace
