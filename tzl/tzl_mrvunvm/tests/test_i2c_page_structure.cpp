// The page-write circuit's netlist: the widths and count decodes that the
// page size selects, the enable form of its hold registers, and the objects
// each size, protection and access mode adds.
#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvufm_i2c.h"

namespace i2c_page_structure {

const std::vector<std::string> PORTS = {"a2", "a1", "a0", "wp", "global_reset", "scl", "sda"};

std::string generate(const std::string &parameters)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    std::string text = generate_top(gen, dir, "page.v", parameters, PORTS);
    NBL_MSG_HANDLER::reset_error_count();
    return text;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool word_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A declaration "reg name;", "wire name;" or either with a range before the
// name ("reg [3:0] name;"), the keyword a word of its own. Read backwards
// from each "name;": a regular expression over the whole netlist for every
// name costs seconds a name under the sanitizers.
bool declared(const std::string &text, const std::string &name)
{
    const std::string end = name + ";";
    for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) {
        size_t p = at;  // what is left before the part read so far
        auto blanks = [&] {
            const size_t from = p;
            while (p > 0 && blank(text[p - 1]))
                --p;
            return p < from;
        };
        if (!blanks())
            continue;
        if (p > 0 && text[p - 1] == ']') {
            const size_t close = --p;
            while (p > 0 && ((text[p - 1] >= '0' && text[p - 1] <= '9') || text[p - 1] == ':'))
                --p;
            if (p == close || p == 0 || text[p - 1] != '[')
                continue;
            --p;
            if (!blanks())
                continue;
        }
        for (const char *keyword : {"reg", "wire"}) {
            const size_t n = std::strlen(keyword);
            if (p >= n && text.compare(p - n, n, keyword) == 0 && (p == n || !word_character(text[p - n - 1])))
                return true;
        }
    }
    return false;
}

// The right-hand side of "name = ...," in the continuous assignments, or of
// the register's last "name <= ...;" (its d, after the clears).
std::string driver(const std::string &text, const std::string &name)
{
    std::string found;
    for (size_t at = text.find(" " + name + " <= "); at != std::string::npos;
         at = text.find(" " + name + " <= ", at + 1)) {
        size_t from = at + name.size() + 5;
        found = text.substr(from, text.find(';', from) - from);
    }
    if (!found.empty())
        return found;
    for (size_t at = text.find("\t" + name + " = "); at != std::string::npos;
         at = text.find("\t" + name + " = ", at + 1)) {
        // Long assignments are wrapped over several lines.
        size_t from = at + name.size() + 4;
        size_t end = std::min(text.find(",\n", from), text.find(";\n", from));
        std::string line;
        for (char c : text.substr(from, end - from))
            if (c != '\n')
                line += c;
        if (line != "0")
            return line;
    }
    return "";
}

// Which bits of bus an AND term reads, most significant first: '1' as is,
// '0' inverted, '-' not at all.
std::string decode(const std::string &expression, const std::string &bus, int width)
{
    std::string bits(static_cast<size_t>(width), '-');
    for (int bit = 0; bit < width; ++bit) {
        std::string ref = bus + "[" + std::to_string(bit) + "]";
        size_t at = expression.find(ref);
        if (at == std::string::npos)
            continue;
        bool inverted = at >= 3 && expression.compare(at - 3, 3, "(~ ") == 0;
        bits[static_cast<size_t>(width - 1 - bit)] = inverted ? '0' : '1';
    }
    return bits;
}

// Widths and decodes by page size: counters, comparator and the buffered
// count of w bits, the overflow test at word count P + 1, the finish test
// at byte count P, the first-word test over the low w - 1 byte-count bits.
TEST(I2cPageStructure, PageSizeSetsWidthsAndDecodes)
{
    struct CASE {
        int P, w;
        const char *overflow;   // Gray code of P + 1
        const char *finish;     // Gray code of P
        const char *first_word; // inverted low bits
    } cases[] = {
        {8, 4, "1101", "1100", "-000"},
        {16, 5, "11001", "11000", "-0000"},
        {32, 6, "110001", "110000", "-00000"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.P);
        std::string text = generate("WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,PAGE_WRITE_SIZE=" + std::to_string(c.P));
        std::string top = std::to_string(8 * c.P), high = std::to_string(c.w - 1);
        EXPECT_TRUE(std::regex_search(text, std::regex("reg\\s+\\[" + top + ":0\\]\\s+page_write_buf;")));
        EXPECT_TRUE(std::regex_search(text, std::regex("reg\\s+\\[" + top + ":0\\]\\s+page_write_bufscl;")));
        EXPECT_TRUE(std::regex_search(text, std::regex("reg\\s+\\[" + high + ":0\\]\\s+wrd_cntr_buf;")));
        for (const char *counter : {"in_word_counter", "byte_counter"})
            EXPECT_NE(text.find(std::string(counter) + ".width = " + std::to_string(c.w) + ";"), std::string::npos)
                << counter;
        EXPECT_NE(text.find("data_pad_cntr.width = 5;"), std::string::npos);

        // The comparator behind finish_page: its width, word count against
        // byte count.
        std::string finish = driver(text, "finish_page");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(finish, m, std::regex("wire_(cmpr[0-9]+)_aeb"))) << finish;
        std::string instance = m[1];
        ASSERT_TRUE(std::regex_search(text, m, std::regex("\\n\\s*(\\w+)\\s+" + instance + "\\s*\\n([^;]*);")));
        std::string module = m[1], ports = m[2];
        EXPECT_TRUE(std::regex_search(
            text, std::regex("LPM_WIDTH=" + std::to_string(c.w) + "[^\\n]*\\n(.*\\n){0,8}module\\s+" + module)));
        EXPECT_NE(ports.find(".dataa({wire_in_word_counter_q[" + high + ":0]})"), std::string::npos) << ports;
        EXPECT_NE(ports.find(".datab({wire_byte_counter_q[" + high + ":0]})"), std::string::npos) << ports;

        EXPECT_EQ(decode(driver(text, "wire_buf_ovrflw_reg_ena"), "wire_in_word_counter_q", c.w), c.overflow);
        std::string under_overflow = finish.substr(finish.find("(buf_overflow &"));
        EXPECT_EQ(decode(under_overflow, "wire_byte_counter_q", c.w), c.finish);
        EXPECT_EQ(decode(driver(text, "wr_arclk_reg"), "wire_byte_counter_q", c.w), c.first_word);

        // The multiplexer taps bit 8n for n = 1 to P, and bit 8P under
        // overflow.
        std::string msb = driver(text, "page_wrbuf_msb");
        std::set<int> taps;
        const std::regex tap("page_write_buf\\[([0-9]+)\\]");
        for (std::sregex_iterator it(msb.begin(), msb.end(), tap), end; it != end; ++it)
            taps.insert(std::stoi((*it)[1]));
        std::set<int> expected;
        for (int n = 1; n <= c.P; ++n)
            expected.insert(8 * n);
        EXPECT_EQ(taps, expected);
        EXPECT_NE(msb.find("(buf_overflow & page_write_buf[" + top + "])"), std::string::npos) << msb;
    }
}

// The page builder holds registers through their enables: it creates no
// hold-enable wire (the data acknowledge's enable excepted) and no register
// that feeds itself back; the single-byte builder does both.
TEST(I2cPageStructure, HoldRegistersUseTheirEnables)
{
    const char *held[] = {"busy_det_reg", "busy_det_reg2", "fin_devadd_reg", "end_memadd_reg", "memadd_shft_reg",
                          "start_erase_reg", "erase_reg"};
    struct CASE {
        std::string parameters;
        bool page;
    } cases[] = {
        {"WRITE_MODE=PAGE,ERASE_METHOD=DEV_ADD_111", true},
        {"WRITE_MODE=PAGE,ERASE_METHOD=DEV_ADD_111,MEMORY_SIZE=8K,PAGE_WRITE_SIZE=8", true},
        {"ERASE_METHOD=DEV_ADD_111", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string text = generate(c.parameters);
        std::set<std::string> enables;
        const std::regex enable_wire("\\bwire\\s+(\\w+_ena);");
        for (std::sregex_iterator it(text.begin(), text.end(), enable_wire), end; it != end; ++it)
            if ((*it)[1].str().rfind("wire_", 0) != 0)
                enables.insert((*it)[1]);
        int fed_back = 0;
        for (const char *name : held) {
            std::string d = driver(text, name);
            ASSERT_FALSE(d.empty()) << name;
            fed_back += std::regex_search(d, std::regex(std::string("\\b") + name + "\\b")) ? 1 : 0;
        }
        if (c.page) {
            EXPECT_EQ(enables, std::set<std::string>{"ack_data_reg_ena"});
            EXPECT_EQ(fed_back, 0);
        } else {
            EXPECT_GT(enables.size(), 1u);
            EXPECT_GT(fed_back, 0);
        }
    }
}

// Objects by size, protection and access mode, there and nowhere else.
TEST(I2cPageStructure, ObjectsOfEachForm)
{
    const std::vector<std::string> chain = {"start_wrmem_reg", "start_wrmem_reg2", "stwrmem_add_reg3",
                                            "stwrmem_add_reg4", "dat_pdcmplt_reg",  "end_wrmem_reg"};
    const std::vector<std::string> k8 = {"data_pdcmpt_reg", "clr_stub_reg", "stupprbyte_reg", "stupprbyte_reg2",
                                         "end_wr_reg",      "end_wr_reg2",  "end_wr_reg3"};
    const std::vector<std::string> capture8 = {"ena_pgma8_reg", "pg_memadd8_reg", "pg_memadd8_reg2", "pg_mem_addr8"};
    const std::vector<std::string> capture7 = {"ena_pgma7_reg", "pg_memadd7_reg", "pg_memadd7_reg2", "pg_mem_addr7"};
    auto plus = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct CASE {
        std::string parameters;
        std::vector<std::string> present;
        std::vector<std::string> absent;
        std::string write_prot_true;  // its driver, when checked
    } cases[] = {
        {"MEMORY_SIZE=4K", {"start_wrclk", "end_write", "page_write_buf", "wrd_cntr_buf"},
         plus(plus(plus(chain, k8), capture8), {"start_din_reg", "end_din_reg", "lwrbyte_pad"}), "write_prot"},
        {"MEMORY_SIZE=4K,MEM_PROTECT=upper_half", plus(chain, capture8),
         plus(plus(k8, capture7), {"mem_addr8_reg", "mem_addr7_reg", "mem_addr10_reg"}),
         "(write_prot & (a0_wire | pg_mem_addr8))"},
        {"MEMORY_SIZE=1K,MEM_PROTECT=UPPER_HALF", plus(plus(chain, capture7), {"mem_addr7_reg", "mem_addr7"}),
         plus(capture8, {"mem_addr8_reg"}), "(write_prot & (mem_addr7 | pg_mem_addr7))"},
        {"MEMORY_SIZE=2K,MEM_PROTECT=UPPER_HALF", plus(plus(chain, capture8), {"mem_addr8_reg"}),
         plus(capture7, {"mem_addr7_reg"}), "(write_prot & (mem_addr8 | pg_mem_addr8))"},
        {"MEMORY_SIZE=8K,MEM_PROTECT=UPPER_HALF", plus(plus(plus(chain, k8), capture8), {"mem_addr10_reg"}),
         plus(capture7, {"ena_pad_reg", "lwrbyte_data_reg"}), "(write_prot & (mem_addr10 | pg_mem_addr8))"},
        {"MEMORY_SIZE=2K", chain, plus(capture8, {"mem_addr8_reg"}), "write_prot"},
        // The read-only page circuit: the address acknowledge and nothing
        // of the write path.
        {"MEMORY_SIZE=8K,ACCESS_MODE=READ_ONLY", {"ack_ma_reg"},
         plus(plus(chain, k8),
              {"page_write_buf", "page_write_bufscl", "wrd_cntr_buf", "ack_data_reg", "data_suc_reg", "end_pgwr_reg",
               "write_prot", "data_pad_complete"}),
         ""},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string text = generate("WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE," + c.parameters);
        for (const std::string &name : c.present)
            EXPECT_TRUE(declared(text, name)) << name;
        for (const std::string &name : c.absent)
            EXPECT_FALSE(declared(text, name)) << name;
        if (!c.write_prot_true.empty()) {
            EXPECT_EQ(driver(text, "write_prot_true"), c.write_prot_true);
        }
    }
    // The 8K flash clock reads (start_data_pad | do_write).
    std::string text = generate("WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,MEMORY_SIZE=8K");
    EXPECT_NE(driver(text, "ufm_drclk").find("(start_data_pad | do_write)"), std::string::npos);
    // The single-byte frame declares neither of the page builder's frame wires.
    text = generate("ERASE_METHOD=NO_ERASE");
    EXPECT_FALSE(declared(text, "start_wrclk"));
    EXPECT_FALSE(declared(text, "page_write_buf"));
}

// In the read-only page circuit the write reload the address counter shares
// with the read reload is tied off; left open it spoils sequential reads.
TEST(I2cPageStructure, ReadOnlyTiesTheWriteReload)
{
    for (const char *size : {"1K", "2K", "8K"}) {
        SCOPED_TRACE(size);
        std::string text =
            generate(std::string("WRITE_MODE=PAGE,ERASE_METHOD=NO_ERASE,ACCESS_MODE=READ_ONLY,MEMORY_SIZE=") + size);
        EXPECT_EQ(driver(text, "sload_add_wr"), "1'b0");
        EXPECT_EQ(driver(text, "do_wrmem_add"), "1'b0");
    }
}

}  // namespace i2c_page_structure
