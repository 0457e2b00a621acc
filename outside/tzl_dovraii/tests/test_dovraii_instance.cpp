// The I/O pad placed by a generator as the I2C circuits place it: written as
// an instance of its cell in Verilog (simulated on the model), VHDL and
// MHDL.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_dovraii.h"

namespace {

// A top-level generator whose four ports are wired straight to one pad cell, so the written text
// holds little beyond the instance under test.
class PAD_PARENT : public NBL_GENERATOR {
public:
    PAD_PARENT()
        : NBL_GENERATOR(nullptr, "pad_parent", ""), d(this, "d"), oe(this, "oe"), pad(this, "pad"), c(this, "c")
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_dovraii_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_DOVRAII_IO *io = new TZL_DOVRAII_IO(this, "iname=sda_pad", 0);
        nbl_assert_check(io != nullptr, __LINE__, __FILE__);
        // Open drain lets datain 1 release the pad instead of driving it high, which the bench
        // checks with d at 1 and oe at 1.
        io->open_drain_output = "true";
        io->datain = d;
        io->oe = oe;
        pad = io->padio;
        c = io->combout;
        // The text is written last, once the parameter and all four connections are set.
        dump_hdl(out);
    }

    NBL_PORT_INPUT d;
    NBL_PORT_INPUT oe;
    NBL_PORT_BIDIR pad;
    NBL_PORT_OUTPUT c;
};

// The pullup gives the released pad a level: without it the pad would float at z and fail the
// compare with 1.
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module tb;
	reg d = 1, oe = 0;
	wire pad, c;
	pullup (pad);
	pad_parent dut (.d(d), .oe(oe), .pad(pad), .c(c));
	initial begin
		#1 if (pad !== 1'b1 || c !== 1'b1) $display("FAIL released pad");
		oe = 1; #1 if (pad !== 1'b1) $display("FAIL open drain drove high");
		d = 0; #1 if (pad !== 1'b0 || c !== 1'b0) $display("FAIL pad not pulled low");
		$display("DONE");
	end
endmodule
)";

TEST(DovraiiInstance, PadWrittenAsItsCellInEveryLanguage)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> ports = {"d", "oe", "pad", "c"};
    std::string text[3];
    const char *files[3] = {"pad_parent.v", "pad_parent.vhd", "pad_parent.tdf"};
    for (int k = 0; k < 3; ++k) {
        PAD_PARENT parent;
        text[k] = generate_top(parent, dir, files[k], "", ports);
        EXPECT_EQ(parent.generator_result(), 0) << text[k];
    }
    // The error count and the language are static, so what the three runs leave behind would carry
    // over into later tests of the same program.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    EXPECT_NE(text[0].find("dovraii_io   sda_pad"), std::string::npos) << text[0];
    EXPECT_NE(text[1].find("sda_pad :  dovraii_io"), std::string::npos) << text[1];
    EXPECT_NE(text[1].find("LIBRARY dovraii;"), std::string::npos) << text[1];
    EXPECT_NE(text[2].find("sda_pad : dovraii_io"), std::string::npos) << text[2];

    std::string model = std::string(TEST_SOURCE_DIR) + "/tests/models/dovraii_cells.v";
    // Only the Verilog text is simulated. The text checks stand before this run, so they count
    // even where Icarus is missing.
    auto result = hdl_testing::run_icarus({model, dir.file(files[0]), dir.write("tb.v", BENCH)}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

}  // namespace
