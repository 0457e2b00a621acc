// Writes, erases, block protect, status and identification reads through
// the generated serial-flash interface against the flash model in Icarus,
// checked on the instructions the flash logs for each chip-select period
// and on its memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_write_bench.h"

namespace asmi_write_hdl {

class AsmiWriteHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // Generates c and runs body against the flash model; the output.
    std::string simulate(const WRITE_CONFIG &c, const std::string &body)
    {
        std::string file = std::string(c.name) + ".v";
        int result = -1;
        std::string text = generate_write_config(c, dir, file, result);
        EXPECT_EQ(result, 0) << text;
        auto run = run_write_bench(c, dir.file(file), body, dir.path());
        EXPECT_TRUE(run.missing_tool.empty()) << run.missing_tool;
        EXPECT_TRUE(bench_passed(run)) << run.output;
        return run.output;
    }

    hdl_testing::ScratchDir dir;
};

const unsigned KFDS_COMMANDS = cmd_bit(C_WRITE) | cmd_bit(C_SECTOR_ERASE) | cmd_bit(C_BULK_ERASE) |
                               cmd_bit(C_SECTOR_PROTECT) | cmd_bit(C_READ_STATUS) | cmd_bit(C_READ_SID) |
                               cmd_bit(C_READ_RDID) | cmd_bit(C_READ);

TEST_F(AsmiWriteHdl, PageWriteProgramsTheShiftedBytes)
{
    WRITE_CONFIG c{"pendraii_kfds64_page", "Pendra II", "KFDS64", "STANDARD", 4, false, KFDS_COMMANDS, 0, ""};
    std::string out = simulate(c, "\t\tmark(\"page\");\n"
                                  "\t\tshift_bytes(3, 8'h11, 8'h11);\n"
                                  "\t\trun(WRITE, 24'h000120, 0, 600);\n"
                                  "\t\tmark(\"read\");\n"
                                  "\t\tread_bytes(24'h120, 24'h120, 3);\n"
                                  "\t\texpect8(\"programmed\", flash0.peek(24'h121), 8'h22);\n");
    EXPECT_EQ(received_after(out, "page"), (std::vector<std::string>{"05", "06", "02 00 01 20 11 22 33", "05"}))
        << out;
}

}  // namespace asmi_write_hdl
