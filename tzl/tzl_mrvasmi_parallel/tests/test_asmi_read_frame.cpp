// The frame of a generated read interface: the active-serial block cell
// each family gets and its connections, the asmi_ port widths when the
// module drives the pins itself, the logic-cell estimate in the resource
// comment, and the simulations of the chip-select choice on Semblor and
// of every read of every device held through the device's end.
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_read_bench.h"

namespace asmi_read_frame {

struct ATOM_FAMILY_ROW {
    const char *family;
    const char *cell;  // the active-serial block cell the family gets
    int luts;          // the logic-cell estimate of a plain read interface
};

void PrintTo(const ATOM_FAMILY_ROW &row, std::ostream *os) { *os << row.family; }

const char *const ASMI_CELLS[] = {"pendra_asmiblock",  "pendraii_asmiblock", "korvelii_asmiblock",
                                  "korvelv_asmiblock", "quillov_asmiblock",  "semblor_asmiblock"};

int instances_of(const std::string &verilog, const std::string &cell)
{
    std::regex instance("\\n\\s*" + cell + "\\s+\\w+\\s*\\n?\\s*\\(");
    return static_cast<int>(
        std::distance(std::sregex_iterator(verilog.begin(), verilog.end(), instance), std::sregex_iterator()));
}

// The text of the port connection .port( ... ) of the cell's instance.
std::string connection(const std::string &verilog, const std::string &cell, const std::string &port)
{
    std::smatch m;
    if (!std::regex_search(verilog, m, std::regex("\\n\\s*" + cell + "\\s+\\w+\\s*\\n?\\s*\\(")))
        return "";
    std::string rest = verilog.substr(m.position(0), 2000);
    if (!std::regex_search(rest, m, std::regex("\\." + port + "\\(([^()]*(\\([^()]*\\))?[^()]*)\\)")))
        return "";
    return m[1];
}

class AsmiAtomFamily : public ::testing::TestWithParam<ATOM_FAMILY_ROW> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// Every family with an active-serial block gets exactly one cell, chosen in
// the order Pendra, Pendra II, Korvel V or Quillo V, Semblor, Brellin, with
// the serial clock, the chip select and the output enable by role.
TEST_P(AsmiAtomFamily, PlacesOneCellConnectedByRole)
{
    const ATOM_FAMILY_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    READ_CONFIG c{"asmi_on", row.family, "KFDS64", "STANDARD", false, false, true};
    TZL_MRVASMI_PARALLEL gen;
    std::string text = generate_top(gen, dir, "asmi_on.v", read_parameters(c), read_ports(c));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    for (const char *cell : ASMI_CELLS)
        EXPECT_EQ(instances_of(text, cell), std::string(cell) == row.cell ? 1 : 0) << cell << "\n" << text;
    EXPECT_EQ(connection(text, row.cell, "dclkin"), "clkin_wire") << text;
    EXPECT_EQ(connection(text, row.cell, "scein"), "scein_wire") << text;
    EXPECT_EQ(connection(text, row.cell, "oe"), "oe_wire") << text;
    bool four_lines = std::string(row.cell) == "korvelv_asmiblock" || std::string(row.cell) == "quillov_asmiblock" ||
                      std::string(row.cell) == "semblor_asmiblock";
    if (four_lines) {
        EXPECT_EQ(connection(text, row.cell, "dataoe"), "dataoe_wire") << text;
        EXPECT_NE(connection(text, row.cell, "datain"), "") << text;
    } else {
        EXPECT_NE(connection(text, row.cell, "sdoin").find("sdoin_wire"), std::string::npos) << text;
        EXPECT_NE(connection(text, row.cell, "data0out"), "") << text;
    }
    EXPECT_EQ(text.find("asmi_dclk"), std::string::npos) << text;
    // The estimate is the module's own logic; where registers are listed
    // apart it is the whole of the lut entry.
    EXPECT_EQ(gen.resource_count(), row.luts);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("synthesis_resources = [^\\n]*"))) << text;
    std::string resources = m[0];
    ASSERT_TRUE(std::regex_search(resources, m, std::regex(" lut (\\d+) "))) << resources;
    if (resources.find(" reg ") != std::string::npos)
        EXPECT_EQ(std::stoi(m[1]), row.luts) << text;
    else
        EXPECT_GE(std::stoi(m[1]), row.luts) << text;
}

// family, cell, logic cells (6 on Brellin families, 8 on the others)
INSTANTIATE_TEST_SUITE_P(
    Families, AsmiAtomFamily,
    ::testing::Values(ATOM_FAMILY_ROW{"Pendra", "pendra_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Pendra II", "pendraii_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Pendra III LS", "pendraii_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Pendra III", "pendraii_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Pendra IV E", "pendraii_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Pendra IV GX", "pendraii_asmiblock", 8},
                      ATOM_FAMILY_ROW{"Korvel V", "korvelv_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Quillo V GZ", "korvelv_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Quillo V", "quillov_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Pendra V", "quillov_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Semblor", "semblor_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Quillo GX", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Quillo II GX", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Quillo II GZ", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Sellan III", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Sellan IV", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Korvel II GX", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Korvel II", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Korvel III", "korvelii_asmiblock", 6},
                      ATOM_FAMILY_ROW{"Korvel IV", "korvelii_asmiblock", 6}),
    [](const ::testing::TestParamInfo<ATOM_FAMILY_ROW> &info) {
        std::string name = info.param.family;
        for (char &ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// Without the block the module's own asmi_ ports carry the lines: one bit
// each on a one-line family, four data lines on the others, and three chip
// selects on Semblor.
TEST(AsmiReadFrame, PinPortWidthsFollowTheFamily)
{
    struct CASE {
        const char *family;
        const char *device;
        const char *scein;  // declaration range, "" for a single bit
        const char *lines;
    } cases[] = {
        {"Pendra II", "KFDS64", "", ""},
        {"Korvel II", "KFDQ128", "", ""},
        {"Korvel V", "KFDS128", "", "[3:0]"},
        {"Quillo V", "KFDQ64", "", "[3:0]"},
        {"Semblor", "KFDQ64", "[2:0]", "[3:0]"},
    };
    for (const CASE &k : cases) {
        SCOPED_TRACE(k.family);
        hdl_testing::ScratchDir dir;
        READ_CONFIG c{"asmi_off", k.family, k.device, "STANDARD", false, false, false};
        TZL_MRVASMI_PARALLEL gen;
        std::string text = generate_top(gen, dir, "asmi_off.v", read_parameters(c), read_ports(c));
        NBL_MSG_HANDLER::reset_error_count();
        ASSERT_EQ(gen.generator_result(), 0) << text;
        auto declared = [&](const char *direction, const std::string &range, const char *port) {
            std::string pattern = std::string("\\n\\s*") + direction + "\\s+" +
                                  (range.empty() ? "" : std::regex_replace(range, std::regex("([\\[\\]])"), "\\$1") +
                                                            "\\s*") +
                                  port + "\\s*;";
            return std::regex_search(text, std::regex(pattern));
        };
        EXPECT_TRUE(declared("output", k.scein, "asmi_scein")) << text;
        EXPECT_TRUE(declared("output", "", "asmi_dclk")) << text;
        EXPECT_TRUE(declared("output", k.lines, "asmi_sdoin")) << text;
        EXPECT_TRUE(declared("output", k.lines, "asmi_dataoe")) << text;
        EXPECT_TRUE(declared("input", k.lines, "asmi_dataout")) << text;
        for (const char *cell : ASMI_CELLS)
            EXPECT_EQ(instances_of(text, cell), 0) << cell;
    }
}

class AsmiReadFrameSim : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    hdl_testing::ToolResult simulate(const READ_CONFIG &c, const std::string &body)
    {
        std::string file = std::string(c.name) + ".v";
        TZL_MRVASMI_PARALLEL gen;
        std::string text = generate_top(gen, m_dir, file, read_parameters(c), read_ports(c));
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return run_read_bench(c, m_dir.file(file), body, m_dir.path());
    }

    hdl_testing::ScratchDir m_dir;
};

std::vector<std::string> logged_periods(const std::string &output, const std::string &flash)
{
    std::vector<std::string> periods;
    std::regex line(flash + R"( cs \d+: ([0-9a-f ]*)\|)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        periods.push_back((*it)[1]);
    return periods;
}

// sce 0, 1 and 2 each select their own flash, and only that one.
TEST_F(AsmiReadFrameSim, SemblorChipSelectPicksOneFlash)
{
    READ_CONFIG c{"semblor_sce", "Semblor", "KFDQ128", "STANDARD", false, true, false};
    std::string body;
    for (int i = 0; i < 3; ++i)
        body += "\t\twho = " + std::to_string(i) + "; sce = " + std::to_string(i) + ";\n\t\tread_bytes(" +
                std::to_string(5 + i) + ", 2, 0);\n";
    auto result = simulate(c, body);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result)) << result.output;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> periods = logged_periods(result.output, "flash" + std::to_string(i));
        ASSERT_EQ(periods.size(), 1u) << i << "\n" << result.output;
        EXPECT_EQ(periods[0].substr(0, 11), "03 00 00 0" + std::to_string(5 + i)) << result.output;
    }
}

// A byte the flash holds at address a: it differs from its neighbours and
// from the bytes of every address that differs from a in higher bits only
// (the other die, the part above 16 MiB), and it is never the erased 0xFF.
unsigned varied_byte(unsigned a) { return ((a * 0x9E3779B1u) >> 24) % 255u; }

// Every read operation of every device, in each data width and address
// mode (three address bytes without the 4-byte ports; with them, three
// bytes from power-up, four after en4b_addr, three again after ex4b_addr),
// side by side in one simulation. The reads start at, end at and run
// across every boundary the device has in that mode: a page end, the die
// boundary of a part of two dies (where the module starts the read anew),
// and the end of what the mode reaches (the device's end, or 16 MiB with
// three address bytes on a larger part), also from deep inside the upper
// die. Each byte is compared with what was written before at the address
// read_address shows, varied so that a byte of another address shows: the
// end of the reach goes on at address 0, and a start beyond it reads the
// address within it. The flash and the module never drive a line at once,
// and each read is one chip-select period but for the restarts expected.
TEST_F(AsmiReadFrameSim, EveryByteComesWithItsAddress)
{
    struct ROW {
        READ_CONFIG config;
        bool port_4byte;
        std::string name;
        std::string body;
    };
    std::vector<ROW> rows;
    for (const CONFIG_DEVICE_RECORD &d : flash_device_table)
        for (bool fast : {false, true})
            for (const char *width : {"STANDARD", "DUAL", "QUAD"})
                for (bool port : {false, true}) {
                    if ((fast && !d.supports_fast_read) || (width[0] != 'S' && !d.supports_dual_quad) ||
                        (port && !d.supports_4byte_addr))
                        continue;
                    ROW r;
                    r.name = d.name + "_" + width + (fast ? "_fast" : "_read") + (port ? "_4b" : "");
                    for (char &ch : r.name)
                        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
                    const char *family = d.supports_dual_quad ? "Korvel V" : "Pendra II";
                    r.config = {nullptr, family, d.name.c_str(), width, fast, true, false};
                    r.port_4byte = port;
                    unsigned device_mask = d.addr_bits >= 32 ? 0xFFFFFFFFu : (1u << d.addr_bits) - 1u;
                    std::string &body = r.body;
                    auto poke = [&](unsigned a) {
                        a &= device_mask;
                        body += "\t\tflash0.poke(" + std::to_string(a) + ", " + std::to_string(varied_byte(a)) + ");\n";
                    };
                    // A read of count bytes from start within reach bits.
                    auto read = [&](unsigned start, int count, int reach, bool restart) {
                        unsigned mask = reach >= 32 ? 0xFFFFFFFFu : (1u << reach) - 1u;
                        for (int k = 0; k < count; ++k) {
                            unsigned a = (start + static_cast<unsigned>(k)) & mask & device_mask;
                            poke(a);
                            // What a module that lost the high bits, or
                            // kept the ones a wrap should clear, would show.
                            poke(a ^ 0x1000000u);
                            if (d.supports_die_erase)
                                poke(a ^ (1u << (d.addr_bits - 1)));
                        }
                        body += std::string("\t\trestarts = ") + (restart ? "1" : "0") + ";\n\t\tread_bytes(" +
                                std::to_string(start) + ", " + std::to_string(count) + ", 0);\n";
                    };
                    // Every boundary of a mode reaching reach address bits.
                    auto boundaries = [&](int reach) {
                        int bits = d.addr_bits < reach ? d.addr_bits : reach;
                        unsigned end = bits >= 32 ? 0u : 1u << bits;  // 0: 2^32
                        // The flash goes on past the end of the reach by
                        // itself only at the end of a part of one die.
                        bool end_restarts = d.addr_bits > reach || (d.supports_die_erase && reach == 32);
                        read(0xFE, 4, reach, false);  // a page end
                        if (d.supports_die_erase && reach == 32) {
                            unsigned die = 1u << (d.addr_bits - 1);
                            read(die - 2, 4, reach, true);
                            read(die - 3, 3, reach, false);
                            read(die, 2, reach, false);
                            read(die + 0x1FE, 4, reach, false);   // a page end in the upper die
                            read(end - 9, 11, reach, true);       // deep in the upper die, through the end
                        }
                        read(end - 2, 4, reach, end_restarts);
                        read(end - 3, 3, reach, false);
                        read(end, 2, reach, false);
                        if (d.addr_bits < reach)
                            read(end + 16, 3, reach, false);  // beyond a smaller device
                        if (d.addr_bits > 24 && reach == 32)
                            read(0x10000FE, 4, reach, false);  // a page end above 16 MiB
                    };
                    boundaries(24);
                    if (port) {
                        body += "\t\tenter_4byte;\n";
                        boundaries(32);
                        body += "\t\texit_4byte;\n";
                        boundaries(24);
                    }
                    rows.push_back(r);
                }
    std::vector<READ_BENCH_RUN> runs;
    for (ROW &r : rows) {
        r.config.name = r.name.c_str();
        std::vector<std::string> ports = read_ports(r.config);
        if (r.port_4byte)
            ports.insert(ports.end(), {"en4b_addr", "ex4b_addr"});
        std::string file = r.name + ".v";
        TZL_MRVASMI_PARALLEL gen;
        std::string text = generate_top(gen, m_dir, file, read_parameters(r.config), ports);
        EXPECT_EQ(gen.generator_result(), 0) << r.name << "\n" << text;
        runs.push_back({r.config, r.port_4byte, m_dir.file(file), r.body});
    }
    NBL_MSG_HANDLER::reset_error_count();
    auto result = run_read_benches(runs, m_dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    for (const ROW &r : rows) {
        std::string bench = "tb_" + r.name;
        EXPECT_NE(result.output.find("DONE " + bench + "\n"), std::string::npos) << bench;
        int shown = 0;
        for (const std::string &mark : {"FAIL " + bench + ":", "FAIL " + bench + "."})
            for (size_t at = result.output.find(mark); at != std::string::npos && shown < 12;
                 at = result.output.find(mark, at + 1), ++shown)
                ADD_FAILURE() << result.output.substr(at, result.output.find('\n', at) - at);
    }
}

}  // namespace asmi_read_frame
