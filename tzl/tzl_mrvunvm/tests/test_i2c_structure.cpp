// The I2C circuit's netlist: the device-address comparator (width, bit
// order, the prefix after normalisation) and which objects each size,
// erase method, protection and access mode creates, there and nowhere else.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvufm_i2c.h"

namespace {

// Handed to generate_top for the comparator, object and frame tests. With wp in the list the
// circuit has a write-protect input, and osc is left out; UnusedPortsLeaveTheirDefaults builds its
// own lists to vary these two.
const std::vector<std::string> PORTS = {"a2", "a1", "a0", "wp", "global_reset", "scl", "sda"};

// Builds one circuit in a scratch directory of its own and returns its Verilog as a string, so the
// caller needs neither the file nor the directory afterwards. The result code is not looked at
// here; the tests judge the text.
std::string generate(const std::string &parameters)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    std::string text = generate_top(gen, dir, "i2c.v", parameters, PORTS);
    // The error count is static, so an error posted for one parameter string would otherwise still
    // be counted when the next one is generated.
    NBL_MSG_HANDLER::reset_error_count();
    return text;
}

// The connections of comparator instance name.
std::string compare_port(const std::string &text, const std::string &instance, const std::string &port)
{
    // Works in three steps: cut out the port list of the instance, cut out the concatenation on
    // the port, then flatten the replications. An empty string means that the instance or the port
    // was not found, or that the port is not connected to a braced concatenation.
    std::smatch m;
    // The class [^;] also matches line breaks and inner parentheses, so the capture runs over the
    // whole port list but cannot leave the statement. The instance name goes into the pattern
    // unescaped and must hold no regex characters.
    std::regex pattern("  " + instance + "\\s*\\(([^;]*)\\);");
    if (!std::regex_search(text, m, pattern))
        return "";
    // A named copy is needed because p keeps iterators into the string it searched; a temporary
    // would be gone before p[1] is read.
    std::string body = m[1];
    std::smatch p;
    // The dot does not match a line break, so the concatenation has to stand on one line of the
    // Verilog.
    if (!std::regex_search(body, p, std::regex("\\." + port + "\\(\\{(.*)\\}\\)")))
        return "";
    // Repeated constants, {2{1'b0}}, written out one by one.
    std::string list = p[1], expanded;
    std::smatch r;
    // Each pass moves the text before a replication and its written-out copies to expanded, and
    // keeps the rest in list. For "1'b1, {2{1'b0}}, a1" expanded becomes "1'b1, 1'b0, 1'b0" and
    // list ", a1"; no replication is left, and the two are joined on return.
    while (std::regex_search(list, r, std::regex("\\{([0-9]+)\\{([^{}]+)\\}\\}"))) {
        expanded += r.prefix().str();
        for (int k = 0; k < std::stoi(r[1]); ++k)
            expanded += (k ? ", " : "") + r[2].str();
        // This has to come last in the pass: r points into list, so its prefix and groups can't be
        // read once list is overwritten.
        list = r.suffix().str();
    }
    return expanded + list;
}

bool declared(const std::string &text, const std::string &name)
{
    // The name must be followed directly by a semicolon, so delay_strd_reg is not found in a
    // declaration of delay_strd_reg2. The optional range takes digits and colons only, and a
    // declaration with an initial value or several names does not count.
    return std::regex_search(text, std::regex("\\b(reg|wire)\\s+(\\[[0-9:]+\\]\\s+)?" + name + ";"));
}

TEST(I2cStructure, DeviceAddressComparatorByTable)
{
    // The two concatenations pair up from the left, most significant bit first. With 4K and
    // A2_ERASE the prefix 1010 meets dev_add_reg[6:3] and a1 meets dev_add_reg[1]; bit 2 has no
    // partner because a2 is not compared. The last rows fix the prefix at four places: "11" is
    // filled with zeros on the left to 0011, and "101011" keeps its first four, 1010.
    struct CASE {
        std::string parameters;
        std::string dataa;
        std::string datab;
    } cases[] = {
        {"MEMORY_SIZE=4K,ERASE_METHOD=A2_ERASE", "1'b1, 1'b0, 1'b1, 1'b0, a1", "dev_add_reg[6:3], dev_add_reg[1]"},
        {"MEMORY_SIZE=4K", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1", "dev_add_reg[6:1]"},
        {"MEMORY_SIZE=8K,ERASE_METHOD=A2_ERASE", "1'b1, 1'b0, 1'b1, 1'b0", "dev_add_reg[6:3]"},
        {"MEMORY_SIZE=8K,ERASE_METHOD=A2_ERASE,ACCESS_MODE=READ_ONLY", "1'b1, 1'b0, 1'b1, 1'b0, a2",
         "dev_add_reg[6:2]"},
        {"MEMORY_SIZE=8K", "1'b1, 1'b0, 1'b1, 1'b0, a2", "dev_add_reg[6:2]"},
        {"MEMORY_SIZE=1K,ERASE_METHOD=a2_erase", "1'b1, 1'b0, 1'b1, 1'b0, a1, a0", "dev_add_reg[6:3], dev_add_reg[1:0]"},
        {"MEMORY_SIZE=2K", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1, a0", "dev_add_reg[6:0]"},
        {"MEMORY_SIZE=16K", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1, a0", "dev_add_reg[6:0]"},
        // The prefix after normalisation.
        {"MEMORY_SIZE=2K,FIXED_DEVICE_ADD=unused", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1, a0", "dev_add_reg[6:0]"},
        {"MEMORY_SIZE=2K,FIXED_DEVICE_ADD=101", "1'b0, 1'b1, 1'b0, 1'b1, a2, a1, a0", "dev_add_reg[6:0]"},
        {"MEMORY_SIZE=2K,FIXED_DEVICE_ADD=11", "1'b0, 1'b0, 1'b1, 1'b1, a2, a1, a0", "dev_add_reg[6:0]"},
        {"MEMORY_SIZE=2K,FIXED_DEVICE_ADD=101011", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1, a0", "dev_add_reg[6:0]"},
        // A place that is not 0 or 1 reads as 0.
        {"MEMORY_SIZE=2K,FIXED_DEVICE_ADD=1912", "1'b1, 1'b0, 1'b1, 1'b0, a2, a1, a0", "dev_add_reg[6:0]"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string text = generate(c.parameters);
        // The 4 in cmpr4 is the comparator's place in the order of creation. If the frame created
        // its sub-generators in another order, compare_port would return an empty string and both
        // comparisons would fail.
        EXPECT_EQ(compare_port(text, "cmpr4", "dataa"), c.dataa);
        EXPECT_EQ(compare_port(text, "cmpr4", "datab"), c.datab);
    }
}

// Objects that only some forms create: each case names objects that must
// exist and objects that must not.
TEST(I2cStructure, ObjectsOfEachFormAndNoWhereElse)
{
    // Rows without MEMORY_SIZE rest on the generator's default size, so a new default would change
    // the objects they should expect.
    struct CASE {
        std::string parameters;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"MEMORY_SIZE=4K,ERASE_METHOD=NO_ERASE",
         {"a0_wire", "do_add_shft", "a0_dly_reg", "fin_devadd_reg_ena", "end_memadd_reg_ena", "memadd_shft_reg_ena",
          "ack_ma_reg", "data_pad_complete", "busy_det"},
         {"rd_addr_reg", "rdadd_shftld_reg", "a1_wire", "delay_strd_reg", "add_en_reg2", "mem_addr7_reg",
          "start_upprbyte"}},
        {"MEMORY_SIZE=8K",
         {"a0_wire", "a1_wire", "delay_strd_reg", "delay_strd_reg2", "delay_a0_reg", "add8k_10wire", "add8k_9wire",
          "a1_dly_reg", "readoe_reg", "readoe_reg2", "start_upprbyte", "shift_upprbyte", "drshft_osc8",
          "lwrbyte_pad", "lwrbyte_data", "ena_pad_reg", "rdadd_shftld_reg"},
         {"do_add_shft", "a0_dly_reg", "add8_clk_pulse", "add7_clk_pulse"}},
        {"MEMORY_SIZE=2K", {"addr8_reg", "add8_clk_pulse", "end_add8", "rd_addr_reg", "rdadd_shftld_reg"},
         {"a0_wire", "add7_clk_pulse", "add_en_reg2", "readoe_reg", "lwrbyte_pad", "do_add_shft"}},
        {"MEMORY_SIZE=1K", {"addr7_reg", "add7_clk_pulse", "end_add987", "add_en_reg2", "rd_addr_reg"},
         {"a0_wire", "add8_clk_pulse", "do_add_shft"}},
        {"MEMORY_SIZE=32K", {"addr7_reg", "add7_clk_pulse", "add_en_reg2"}, {"a0_wire", "addr8_reg"}},
        // Protection of the upper half: the register capturing the top bit.
        {"MEMORY_SIZE=1K,MEM_PROTECT=UPPER_HALF", {"mem_addr7_reg", "write_prot_true"},
         {"mem_addr8_reg", "mem_addr10_reg"}},
        {"MEMORY_SIZE=2K,MEM_PROTECT=upper_half", {"mem_addr8_reg"}, {"mem_addr7_reg", "mem_addr10_reg"}},
        {"MEMORY_SIZE=8K,MEM_PROTECT=UPPER_HALF", {"mem_addr10_reg"}, {"mem_addr7_reg", "mem_addr8_reg"}},
        {"MEMORY_SIZE=4K,MEM_PROTECT=UPPER_HALF", {"write_prot_true"},
         {"mem_addr7_reg", "mem_addr8_reg", "mem_addr10_reg"}},
        // Erase methods.
        {"ERASE_METHOD=A2_ERASE", {"a2_wire", "ack_erma_reg", "start_erase_reg", "erase_reg"},
         {"erase_add_match", "er_stg_complete", "er_wr_cntr", "start_er_reg"}},
        {"ERASE_METHOD=DEV_ADD_111",
         {"erase_add_match", "ack_ea_reg", "start_erase_reg_ena", "start_erase_reg", "erase_reg", "do_erase_reg",
          "end_full_erase", "er_add_complete", "do_eradd", "do_eradd_shft", "do_add_shft", "a0_dly_reg"},
         {"a2_wire", "ack_erma_reg", "start_er_reg"}},
        {"ERASE_METHOD=DEV_ADD_111,MEMORY_SIZE=8K", {"a1_dly_reg", "do_eradd"}, {"do_eradd_shft", "do_add_shft"}},
        {"ERASE_METHOD=MEM_ADD,MEMORY_SIZE=4K", {"rd_addr_reg", "erase_add_match", "start_er_reg", "start_wr_reg"},
         {"a2_wire", "do_erase_reg", "start_erase_reg"}},
        {"ERASE_METHOD=NO_ERASE",
         {"start_prog_reg"},
         {"a2_wire", "erase_add_match", "start_erase_reg", "start_er_reg", "do_erase_reg"}},
        {"ERASE_METHOD=other", {"start_prog_reg"}, {"a2_wire", "erase_add_match", "start_er_reg"}},
        // The read-only circuit builds the address acknowledge and nothing of
        // writing or erasing.
        {"ACCESS_MODE=READ_ONLY,ERASE_METHOD=DEV_ADD_111",
         {"ack_ma_reg", "do_add_shft", "a0_dly_reg"},
         {"end_write", "write_prot", "data_suc_reg", "start_prog_reg", "erase_add_match", "start_erase_reg",
          "ena_write_reg"}},
        {"ACCESS_MODE=READ_ONLY,MEMORY_SIZE=8K,ERASE_METHOD=MEM_ADD",
         {"start_upprbyte", "a1_dly_reg"},
         {"erase_add_match", "lwrbyte_pad", "start_er_reg"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string text = generate(c.parameters);
        // The present list also gives the absent list its meaning: an empty or broken text would
        // satisfy the absent names, but it fails here, as no row has an empty present list.
        for (const std::string &name : c.present)
            EXPECT_TRUE(declared(text, name)) << name;
        // An absent name passes whenever no declaration matches it, so an object that is renamed
        // in the generator has to be renamed in these lists too.
        for (const std::string &name : c.absent)
            EXPECT_FALSE(declared(text, name)) << name;
    }
}

// The frame's sub-generators keep the default instance names, numbered in
// the order it creates them: the flash block, the SCL pad (data 0, enable
// clock_oe), the SDA pad (data sda_out_wire, enable sda_oe), the
// device-address comparator; the same in both access modes and both
// builders.
TEST(I2cStructure, FrameCreatesBlockPadsAndComparatorInOrder)
{
    for (const char *mode : {"ACCESS_MODE=READ_WRITE", "ACCESS_MODE=READ_ONLY",
                             "ACCESS_MODE=READ_WRITE,WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE",
                             "ACCESS_MODE=READ_ONLY,WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE"}) {
        SCOPED_TRACE(mode);
        std::string text = generate(mode);
        EXPECT_TRUE(std::regex_search(text, std::regex("\\bdovraii_ufm\\s+ufm1\\b")));
        // The pattern fixes the port order combout, datain, oe, padio and closes the parenthesis
        // after padio, so an added or moved port fails it. What combout connects to is left open.
        EXPECT_TRUE(std::regex_search(
            text, std::regex("\\bdovraii_io\\s+io2\\s*\\(\\s*\\.combout\\([^)]*\\),\\s*\\.datain\\(1'b0\\),"
                             "\\s*\\.oe\\(clock_oe\\),\\s*\\.padio\\(scl\\)\\)")));
        EXPECT_TRUE(std::regex_search(
            text, std::regex("\\bdovraii_io\\s+io3\\s*\\(\\s*\\.combout\\([^)]*\\),\\s*\\.datain\\(sda_out_wire\\),"
                             "\\s*\\.oe\\(sda_oe\\),\\s*\\.padio\\(sda\\)\\)")));
        EXPECT_TRUE(std::regex_search(text, std::regex("io[23]\\.open_drain_output = \"true\"")));
        // Only the instance name is fixed; the module name may have any word characters after
        // _cmpr_.
        EXPECT_TRUE(std::regex_search(text, std::regex("_cmpr_\\w+\\s+cmpr4\\b")));
    }
}

// A used osc is driven from the flash block's oscillator, an unused one
// not; an unused wp leaves nothing protected.
TEST(I2cStructure, UnusedPortsLeaveTheirDefaults)
{
    hdl_testing::ScratchDir dir;
    // The directory is shared and ports.v is written anew in each round, but the generator is
    // created afresh so that no port use carries over.
    for (bool used : {false, true}) {
        TZL_MRVUFM_I2C gen;
        std::vector<std::string> ports = {"scl", "sda"};
        // Both optional ports go in together, which lets the one flag state the expectation for
        // the osc assignment and for the wp assignment.
        if (used)
            ports.insert(ports.end(), {"osc", "wp"});
        std::string text = generate_top(gen, dir, "ports.v", "", ports);
        EXPECT_EQ(gen.generator_result(), 0);
        // Comparing with used checks both directions: the assignment must be there when the port
        // is connected and must be missing when it is not.
        EXPECT_EQ(std::regex_search(text, std::regex("osc = ufm_osc")), used);
        EXPECT_EQ(std::regex_search(text, std::regex("write_prot = wp")), used);
        NBL_MSG_HANDLER::reset_error_count();
    }
}

}  // namespace
