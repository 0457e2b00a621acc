// The I2C interface simulated in Icarus with the flash block and counter
// models under an I2C master: address matching, single-byte writes and
// random and sequential reads for every size, write protection, the busy
// rules, global reset, the read-only circuit and the four erase methods seen
// in the flash block's memory; page writes of 8, 16 and 32 bytes by the same
// master, in every addressing scheme.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counter_support.h"
#include "i2c_support.h"
#include "tzl_mrvufm_i2c.h"

namespace {

std::string num(int v) { return std::to_string(v); }

// Device-address bits (A2 = 3, A1 = 2, A0 = 1 of the byte) that the
// circuit compares with its pins.
std::vector<int> compared_bits(const I2C_CONFIG &c)
{
    bool a2_erase = c.read_write && std::string(c.erase) == "A2_ERASE";
    std::vector<int> bits;
    if (!a2_erase)
        bits.push_back(3);
    if (c.size != 8)
        bits.push_back(2);
    if (c.size < 4)
        bits.push_back(1);
    return bits;
}

// Address acknowledged only when the prefix and the compared pins match.
std::string address_checks(const I2C_CONFIG &c)
{
    std::string body = "\t\tprobe(dev_byte(0, 0, 0), ack); if (ack !== 1'b1) fail(\"own address not acknowledged\");\n"
                       "\t\tprobe(dev_byte(0, 0, 0) ^ 8'h20, ack); if (ack !== 1'b0) fail(\"other prefix acknowledged\");\n";
    std::vector<int> compared = compared_bits(c);
    for (int bit : {3, 2, 1}) {
        bool is_compared = std::find(compared.begin(), compared.end(), bit) != compared.end();
        body += "\t\tprobe(dev_byte(0, 0, 0) ^ 8'h" + std::string(bit == 3 ? "08" : bit == 2 ? "04" : "02") +
                ", ack); if (ack !== 1'b" + (is_compared ? "0" : "1") + ") fail(\"address bit " + num(bit) + " " +
                (is_compared ? "not compared" : "compared") + "\");\n";
    }
    return body;
}

// The first address of the upper half (the upper sector).
int half(int size) { return size == 1 ? 64 : size == 2 ? 128 : size == 4 ? 256 : 512; }

int mid_address(int size) { return size == 1 ? 100 : size == 2 ? 200 : size == 4 ? 300 : 700; }

// Writes and reads of a read/write circuit.
std::string write_checks(const I2C_CONFIG &c)
{
    std::string a = num(mid_address(c.size)), b = num(c.size == 8 ? 301 : 5), top = "TOP";
    std::string body =
        "\t\tv0 = byte_at(" + a + "); write_at(" + a + ", 8'h5a, 1); expect_byte(" + a + ", v0 & 8'h5a);\n"
        "\t\tread_at(" + a + ", 1);\n"
        "\t\tv0 = byte_at(" + b + "); write_at(" + b + ", 8'hc3, 1); expect_byte(" + b + ", v0 & 8'hc3);\n"
        // A sequential read runs on and wraps at the top; with 8K across the
        // bytes of a word.
        "\t\tread_at(TOP - 1, 3);\n"
        "\t\tread_at(" + num(half(c.size) - 2) + ", 4);\n" + (c.size == 8 ? "\t\tread_at(254, 5);\n" : "") +
        // A write to a protected address: no data acknowledge, nothing changes.
        "\t\tsnapshot; p0 = progs; wp = 1; write_at(" + a + ", 8'h00, 0); wp = 0;\n"
        "\t\tif (progs !== p0) fail(\"programmed under protection\");\n"
        "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n"
        // No transfer starts while a write is being started.
        "\t\tv0 = byte_at(" + b + "); address(" + b + ", 0, ok); write_byte(8'h0f, ack); stop;\n"
        "\t\twait (dut.start_write === 1'b1); #100 sda_low = 1; #H; scl_down;\n"
        "\t\twrite_byte(dev_byte(0, 0, 0), ack); stop;\n"
        "\t\tif (ack !== 1'b0) fail(\"a transfer started during a write\");\n"
        "\t\twait_idle; expect_byte(" + b + ", v0 & 8'h0f);\n"
        // Extra data bytes are acknowledged; only the first is programmed.
        "\t\tv0 = byte_at(" + a + "); v = byte_at(" + a + " + 1); p0 = progs;\n"
        "\t\taddress(" + a + ", 0, ok); write_byte(8'h3c, ack); write_byte(8'h00, ok);\n"
        "\t\tif (ack !== 1'b1 || ok !== 1'b1) fail(\"data bytes of a write not acknowledged\");\n"
        "\t\twrite_byte(8'h00, ok); if (ok !== 1'b1) fail(\"third data byte not acknowledged\");\n"
        "\t\tstop; wait_idle;\n"
        "\t\tif (progs !== p0 + 1) fail(\"extra data bytes programmed\");\n"
        "\t\texpect_byte(" + a + ", v0 & 8'h3c); expect_byte(" + a + " + 1, v);\n"
        // An acknowledged byte waits through a repeated start for the stop.
        "\t\tv0 = byte_at(" + b + "); p0 = progs; address(" + b + ", 0, ok); write_byte(8'hf0, ack); start; #50000;\n"
        "\t\tif (progs !== p0) fail(\"programmed at a repeated start\");\n"
        "\t\tstop; wait_idle;\n"
        "\t\tif (progs !== p0 + 1) fail(\"not programmed at the stop after a repeated start\");\n"
        "\t\texpect_byte(" + b + ", v0 & 8'hf0);\n"
        // Acknowledge polling: after each write's stop the device address
        // is probed until it is acknowledged, then the next write follows
        // at once. No probe is acknowledged while the flash programs, and
        // every byte lands where it was sent.
        "\t\tfor (e0 = 0; e0 < 4; e0 = e0 + 1) begin\n"
        "\t\t\tx = e0 == 1 ? " + b + " : " + a + " + e0; v0 = byte_at(x); v = 8'h3c ^ (e0 * 8'h11); p0 = progs;\n"
        "\t\t\taddress(x, 0, ok); write_byte(v, ack); stop;\n"
        "\t\t\tif (ok !== 1'b1 || ack !== 1'b1) fail(\"polled write not acknowledged\");\n"
        "\t\t\tpoll_ack(k);\n"
        "\t\t\tif (progs !== p0 + 1) fail(\"polled write not programmed once\");\n"
        "\t\t\texpect_byte(x, v0 & v);\n"
        "\t\tend\n";
    return body;
}

// Background busy: no address acknowledged; a read that runs into it has
// SCL held low until it ends.
std::string busy_checks(const I2C_CONFIG &c)
{
    std::string a = num(mid_address(c.size));
    return "\t\tdut.@UFM@.bgp_hold = 1; probe(dev_byte(0, 0, 0), ack); dut.@UFM@.bgp_hold = 0;\n"
           "\t\tif (ack !== 1'b0) fail(\"address acknowledged during background busy\");\n"
           "\t\taddress(" + a + ", 0, ok); start; v = dev_byte(" + a + ", 1, 0);\n"
           "\t\tfor (k = 7; k >= 0; k = k - 1) send_bit(v[k]);\n"
           "\t\tsda_low = 0; #(H * 3 / 4); scl_up; ack = !sda; dut.@UFM@.bgp_hold = 1; bgp_release = 1; scl_down;\n"
           "\t\tif (ack !== 1'b1) fail(\"read address not acknowledged\");\n"
           "\t\trecv_bit(ok);\n"
           "\t\tif (held < 15000) begin $display(\"FAIL SCL held %0d ns during background busy\", held); failures = failures + 1; end\n"
           "\t\tfor (k = 6; k >= 0; k = k - 1) recv_bit(ok);\n"
           "\t\tsend_bit(1); stop;\n"
           "\t\tprobe(dev_byte(0, 0, 0), ack); if (ack !== 1'b1) fail(\"address not acknowledged after busy\");\n"
           "\t\tread_at(" + a + ", 2);\n";
}

// A master that does not keep to the rules. It goes on after its address
// was refused while the flash programs, sending device address, memory
// address and data again and again without a new start: nothing of it
// lands, also once the flash is done. It clocks on after the not-acknowledge
// that ends a read: the slave leaves SDA alone. It stops a write inside its
// data byte: nothing is programmed. And it changes its clock rate between
// transfers, faster and slower than before.
std::string misbehaviour_checks(const I2C_CONFIG &c, bool page)
{
    std::string a = num(mid_address(c.size)), b = num(c.size == 8 ? 301 : 5);
    std::string done = page ? "page_done" : "wait_idle";
    std::string body;
    if (c.read_write)
        body += "\t\tv1 = byte_at(" + a + "); v = byte_at(" + b + "); p0 = progs;\n"
                "\t\taddress(" + a + ", 0, ok); write_byte(8'h55, ack); stop;\n"
                "\t\twait (dut.@UFM@.busy === 1'b1); #1000;\n"
                "\t\tstart; write_byte(dev_byte(" + b + ", 0, 0), ok);\n"
                "\t\tif (ok !== 1'b0) fail(\"address acknowledged while the flash programs\");\n"
                // The device address, its memory address and a data byte, and
                // the device address alone, at every place of the stream;
                // the flash is done after the first few.
                "\t\tx = " + b + "; k = 0;\n"
                "\t\tfor (e0 = 0; e0 < 21; e0 = e0 + 1) begin\n"
                "\t\t\tcase (e0 % 7) 0, 1, 4: v0 = dev_byte(x, 0, 0); 2, 5: v0 = x[7:0]; default: v0 = 8'h00; endcase\n"
                "\t\t\twrite_byte(v0, ok); if (ok) k = k + 1;\n"
                "\t\tend\n"
                "\t\tif (k) begin $display(\"FAIL %0d bytes acknowledged after a refused address\", k); failures = failures + 1; end\n"
                "\t\tstop; " + done + ";\n"
                "\t\tif (progs !== p0 + 1) begin $display(\"FAIL %0d programs after a refused address, not 1\", progs - p0);"
                " failures = failures + 1; end\n"
                "\t\texpect_byte(" + a + ", v1 & 8'h55); expect_byte(" + b + ", v);\n"
                // Stopped inside the data byte.
                "\t\tsnapshot; p0 = progs; address(" + b + ", 0, ok);\n"
                "\t\tfor (e0 = 0; e0 < 4; e0 = e0 + 1) send_bit(0);\n"
                "\t\tstop; " + done + ";\n"
                "\t\tif (progs !== p0) fail(\"a data byte cut short was programmed\");\n"
                "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n";
    // Clocked on after the not-acknowledge of a read.
    body += "\t\taddress(" + a + ", 0, ok); start; write_byte(dev_byte(" + a + ", 1, 0), ack);\n"
            "\t\tif (ok !== 1'b1 || ack !== 1'b1) fail(\"read not acknowledged\");\n"
            "\t\tread_byte(1, v); if (v !== byte_at(" + a + ")) fail(\"read before the clocks after its end\");\n"
            "\t\tfor (e0 = 0; e0 < 18; e0 = e0 + 1) begin recv_bit(ok); if (ok !== 1'b1) fail(\"SDA driven after the not-acknowledge\"); end\n"
            "\t\tstop;\n";
    // Another clock rate, then the bench's own again.
    for (const char *half : {"1000", "7000"}) {
        body += std::string("\t\tH = ") + half + ";\n";
        if (c.read_write)
            body += "\t\tv0 = byte_at(" + b + " + 1); write_at(" + b + " + 1, 8'h96, 1); expect_byte(" + b +
                    " + 1, v0 & 8'h96);\n" + (page ? "\t\tpage_done;\n" : "");
        body += "\t\tread_at(" + b + ", 3);\n";
    }
    body += "\t\tH = " + num(I2C_HALF_PERIOD) + ";\n";
    return body;
}

std::string no_erase_check() { return "\t\tif (erases !== 0) fail(\"erase raised\");\n"; }

// global_reset held: nothing is acknowledged and nothing programmed, also
// for a data byte acknowledged before it rose.
std::string reset_checks(const I2C_CONFIG &c)
{
    std::string a = num(mid_address(c.size));
    return "\t\tp0 = progs; v0 = byte_at(" + a + "); global_reset = 1;\n"
           "\t\taddress(" + a + ", 0, ok); write_byte(8'h00, ack); stop; wait_idle;\n"
           "\t\tif (ok !== 1'b0 || ack !== 1'b0) fail(\"acknowledged under global reset\");\n"
           "\t\tglobal_reset = 0; address(" + a + ", 0, ok); write_byte(8'h11, ack);\n"
           "\t\tif (ok !== 1'b1 || ack !== 1'b1) fail(\"write not acknowledged after global reset\");\n"
           "\t\tglobal_reset = 1; stop; wait_idle;\n"
           "\t\tif (progs !== p0) fail(\"programmed under global reset\");\n"
           "\t\texpect_byte(" + a + ", v0);\n"
           "\t\tglobal_reset = 0; wait_idle;\n";
}

std::string sector_of(const std::string &a) { return "word_of(" + a + ") >> 8"; }

// Erase by the A2 bit: the addressed sector, not a protected one.
std::string a2_erase_checks(const I2C_CONFIG &c)
{
    bool full = std::string(c.protect) == "FULL";
    std::string upper = num(half(c.size) + 3), lower = num(7);
    // With FULL: the upper address is erased, then wp refuses the lower one.
    // With UPPER_HALF and wp: the lower one is erased, the upper refused.
    std::string erased = full ? upper : lower, refused = full ? lower : upper;
    std::string body = full ? "" : "\t\twp = 1;\n";
    // The erase is polled for, and a write follows at once.
    body += "\t\tsnapshot; e0 = erases; address(" + erased + ", 1, ok); stop; poll_ack(k);\n"
            "\t\tif (ok !== 1'b1) fail(\"erase address not acknowledged\");\n"
            "\t\tif (erases !== e0 + 1) fail(\"no erase by A2\");\n"
            "\t\texpect_sector(" + sector_of(erased) + ", 1, -1); expect_sector(" + sector_of(refused) + ", 0, -1);\n"
            "\t\taddress(" + erased + ", 0, ok); write_byte(8'h3c, ack); stop; poll_ack(k);\n"
            "\t\texpect_byte(" + erased + ", 8'h3c); snapshot;\n"
            "\t\tsnapshot; e0 = erases; wp = 1; address(" + refused + ", 1, ok); stop; wait_idle; wp = 0;\n"
            "\t\tif (ok !== 1'b0) fail(\"protected erase address acknowledged\");\n"
            "\t\tif (erases !== e0) fail(\"protected sector erased\");\n"
            "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n";
    return body;
}

// Erase by device address 111: both sectors in two passes, none with wp.
std::string dev_111_checks()
{
    return "\t\tsnapshot; e0 = erases; wp = 1; probe({PREFIX, 3'b111, 1'b0}, ack); wait_idle; wp = 0;\n"
           "\t\tif (ack !== 1'b0 || erases !== e0) fail(\"erase by device address under protection\");\n"
           "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n"
           "\t\tprobe({PREFIX, 3'b111, 1'b0}, ack); poll_ack(k);\n"
           "\t\tif (ack !== 1'b1) fail(\"erase address not acknowledged\");\n"
           "\t\tif (erases !== e0 + 2) begin $display(\"FAIL %0d erase passes\", erases - e0); failures = failures + 1; end\n"
           "\t\texpect_sector(0, 1, -1); expect_sector(1, 1, -1);\n";
}

// Erase by memory address: a write at either pattern erases its sector and
// then programs the byte; elsewhere it only programs.
std::string mem_add_checks(int pattern0, int pattern1, int other)
{
    std::string body;
    for (int p : {pattern0, pattern1}) {
        std::string a = num(p);
        body += "\t\tsnapshot; e0 = erases; p0 = progs;\n"
                "\t\taddress(" + a + ", 0, ok); write_byte(8'h96, ack); stop; poll_ack(k);\n"
                "\t\tif (ok !== 1'b1 || ack !== 1'b1) fail(\"erasing write not acknowledged\");\n"
                "\t\tif (erases !== e0 + 1 || progs !== p0 + 1) fail(\"no erase then program at " + a + "\");\n"
                "\t\texpect_sector(" + sector_of(a) + ", 1, word_of(" + a + ")); expect_sector(1 - (" + sector_of(a) +
                "), 0, -1);\n"
                "\t\texpect_byte(" + a + ", 8'h96);\n";
    }
    std::string q = num(other);
    body += "\t\tsnapshot; e0 = erases; v0 = byte_at(" + q + "); write_at(" + q + ", 8'h0f, 1);\n"
            "\t\tif (erases !== e0) fail(\"erase at an address outside the patterns\");\n"
            "\t\texpect_byte(" + q + ", v0 & 8'h0f);\n";
    return body;
}

// The read-only circuit: reads, the memory address acknowledged, no data
// byte, never a program or an erase.
std::string read_only_checks(const I2C_CONFIG &c)
{
    std::string a = num(mid_address(c.size));
    return "\t\tread_at(TOP - 1, 3); read_at(" + num(half(c.size) - 2) + ", 4);\n" +
           (c.size == 8 ? "\t\tread_at(254, 5);\n" : "") +
           "\t\taddress(" + a + ", 0, ok); write_byte(8'h00, ack); stop; wait_idle;\n"
           "\t\tif (ok !== 1'b1) fail(\"memory address not acknowledged\");\n"
           "\t\tif (ack !== 1'b0) fail(\"data acknowledged by the read-only circuit\");\n"
           "\t\tprobe({PREFIX, 3'b111, 1'b0}, ack); wait_idle;\n"
           "\t\taddress(" + num(half(c.size)) + ", 1, ok); stop; wait_idle;\n"
           "\t\tif (progs !== 0 || erases !== 0) fail(\"read-only circuit programmed or erased\");\n";
}


// Page writes of P bytes. A page of n bytes sent to a keeps its last
// min(n, P) bytes, programmed from a on; every other byte keeps its value.
// The bytes sent are SEED + 37 k.
std::string page_write(const std::string &a, int n, int P, const std::string &seed)
{
    int kept = std::min(n, P);
    std::string first = num(n - kept);
    return "\t\tsnapshot; p0 = progs; address(" + a + ", 0, ok);\n"
           "\t\tif (ok !== 1'b1) fail(\"page address not acknowledged\");\n"
           "\t\tfor (e0 = 0; e0 < " + num(n) + "; e0 = e0 + 1) begin\n"
           "\t\t\tv = " + seed + " + e0 * 37; write_byte(v, ack);\n"
           "\t\t\tif (ack !== 1'b1) begin $display(\"FAIL page byte %0d not acknowledged\", e0); failures = failures + 1; end\n"
           "\t\tend\n"
           "\t\tstop; page_done;\n"
           "\t\tif (progs !== p0 + " + num(kept) + ") begin $display(\"FAIL %0d words programmed for a page of " + num(n) +
           "\", progs - p0); failures = failures + 1; end\n"
           // The expected content: the snapshot with the kept bytes ANDed in.
           "\t\tfor (e0 = 0; e0 < " + num(kept) + "; e0 = e0 + 1) begin\n"
           "\t\t\tx = " + a + " + e0; v = " + seed + " + (e0 + " + first + ") * 37;\n"
           "\t\t\tif (SIZE == 8 && !x[8]) before[word_of(x)][7:0] = before[word_of(x)][7:0] & v;\n"
           "\t\t\telse before[word_of(x)][15:8] = before[word_of(x)][15:8] & v;\n"
           "\t\tend\n"
           "\t\tfor (i = 0; i < 512; i = i + 1)\n"
           "\t\t\tif (dut.@UFM@.mem[i] !== before[i]) begin\n"
           "\t\t\t\t$display(\"FAIL after a page of " + num(n) + " at " + a +
           " word %0d holds %h, expected %h\", i, dut.@UFM@.mem[i], before[i]); failures = failures + 1;\n"
           "\t\t\tend\n";
}

std::string page_checks(const I2C_CONFIG &c, int P)
{
    std::string a = num(mid_address(c.size));
    // With 8K a page in the lower and one in the upper bytes of words.
    std::string b = num(c.size == 8 ? 301 : 5);
    std::string body = page_write(a, 3, P, "8'h5a") + "\t\tread_at(" + a + ", 4);\n" +
                       page_write(b, P + 4, P, "8'hc3") + "\t\tread_at(" + b + ", " + num(P + 1) + ");\n" +
                       page_write(num(c.size == 8 ? 20 : 40), P, P, "8'h11") +
                       // Only the memory address: nothing is programmed.
                       "\t\tsnapshot; p0 = progs; address(" + a + ", 0, ok); stop; wait_idle;\n"
                       "\t\tif (progs !== p0) fail(\"an address-only transfer programmed\");\n"
                       "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n"
                       // Background busy while a page is programmed.
                       "\t\tp0 = progs; address(" + b + ", 0, ok);\n"
                       "\t\tfor (e0 = 0; e0 < 3; e0 = e0 + 1) write_byte(8'h0f, ack);\n"
                       "\t\tstop; wait (progs == p0 + 1); #300 dut.@UFM@.bgp_hold = 1; #30000 dut.@UFM@.bgp_hold = 0;\n"
                       "\t\tpage_done;\n" +
                       page_write(a, 2, P, "8'h77");
    if (std::string(c.protect) != "FULL")
        // Protected: a page sent into the upper half is not acknowledged;
        // one that runs into it stops at its first protected byte.
        body += "\t\tsnapshot; p0 = progs; wp = 1; address(" + num(half(c.size) + 5) + ", 0, ok);\n"
                "\t\twrite_byte(8'h00, ack); stop; wait_idle;\n"
                "\t\tif (ack !== 1'b0) fail(\"protected page byte acknowledged\");\n"
                "\t\tif (progs !== p0) fail(\"protected page programmed\");\n"
                "\t\texpect_sector(0, 0, -1); expect_sector(1, 0, -1);\n"
                "\t\tp0 = progs; address(" + num(half(c.size) - 2) + ", 0, ok);\n"
                "\t\tfor (e0 = 0; e0 < 4; e0 = e0 + 1) write_byte(8'h00, ack);\n"
                "\t\tstop; page_done; wp = 0;\n"
                "\t\tif (progs !== p0 + 2) begin $display(\"FAIL %0d words of a page into the protected half\", "
                "progs - p0); failures = failures + 1; end\n"
                "\t\texpect_byte(" + num(half(c.size) - 2) + ", 0); expect_byte(" + num(half(c.size) - 1) + ", 0);\n"
                "\t\texpect_sector(1, 0, -1);\n";
    return body;
}

struct I2C_CASE {
    I2C_CONFIG config;
    std::string body;
};

void PrintTo(const I2C_CASE &c, std::ostream *out) { *out << c.config.name; }

class I2cHdl : public ::testing::TestWithParam<I2C_CASE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(I2cHdl, MasterSeesTheMemoryInIcarus)
{
    const I2C_CONFIG &c = GetParam().config;
    hdl_testing::ScratchDir dir;
    TZL_MRVUFM_I2C gen;
    std::string top = "i2c_" + c.name;
    std::string text = generate_top(gen, dir, top + ".v", i2c_parameters(c), i2c_ports());
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::string ufm = ufm_flash_instance(text);
    ASSERT_FALSE(ufm.empty());
    std::string body = GetParam().body;
    for (size_t at = body.find("@UFM@"); at != std::string::npos; at = body.find("@UFM@"))
        body.replace(at, 5, ufm);
    auto result = run_i2c_bench(c, dir.file(top + ".v"), top, ufm, body, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));

    // Verilator's lint and yosys's check see the cells' ports only.
    ufm_lint_and_check(dir, dir.file(top + ".v"), top);
}

std::vector<I2C_CASE> cases()
{
    std::vector<I2C_CASE> all;
    auto read_write = [&](const I2C_CONFIG &c, const std::string &own) {
        std::string body = address_checks(c) + write_checks(c) + busy_checks(c) + misbehaviour_checks(c, false) + own;
        if (c.reset)
            body += reset_checks(c);
        all.push_back({c, body});
    };
    for (int size : {1, 2, 4, 8})
        read_write({"rw_" + num(size) + "k", size, "NO_ERASE", "FULL", true, false, ""}, no_erase_check());
    read_write({"mem_add_1k", 1, "MEM_ADD", "FULL", true, true, ""}, mem_add_checks(0, 64, 20));
    read_write({"mem_add_8k", 8, "MEM_ADD", "FULL", true, true, "MEM_ADD_ERASE0=0100000011"},
               mem_add_checks(259, 512, 20));
    read_write({"a2_erase_2k_upper", 2, "A2_ERASE", "UPPER_HALF", true, true, ""},
               a2_erase_checks({"", 2, "A2_ERASE", "UPPER_HALF", true, true, ""}));
    read_write({"a2_erase_4k", 4, "A2_ERASE", "FULL", true, false, ""},
               a2_erase_checks({"", 4, "A2_ERASE", "FULL", true, false, ""}));
    read_write({"dev_111_4k", 4, "DEV_ADD_111", "FULL", true, true, ""}, dev_111_checks());
    read_write({"dev_111_8k", 8, "DEV_ADD_111", "FULL", true, false, ""}, dev_111_checks());
    const char *methods[] = {"A2_ERASE", "NO_ERASE", "DEV_ADD_111", "MEM_ADD"};
    int sizes[] = {1, 2, 4, 8};
    for (int k = 0; k < 4; ++k) {
        I2C_CONFIG c{"ro_" + num(sizes[k]) + "k", sizes[k], methods[k], "FULL", false, false, ""};
        all.push_back({c, address_checks(c) + busy_checks(c) + read_only_checks(c) + misbehaviour_checks(c, false)});
    }
    // Page writes: each page size in the direct and the counted schemes,
    // each erase method the page builder takes, the read-only page circuit.
    struct PAGE_CASE {
        int P, size;
        const char *erase, *protect;
        bool reset;
    } pages[] = {
        {16, 4, "NO_ERASE", "FULL", false},       {16, 1, "A2_ERASE", "UPPER_HALF", true},
        {16, 2, "DEV_ADD_111", "FULL", false},    {16, 8, "NO_ERASE", "UPPER_HALF", false},
        {16, 4, "NO_ERASE", "UPPER_HALF", true},  {8, 4, "A2_ERASE", "FULL", false},
        {8, 2, "NO_ERASE", "UPPER_HALF", false},  {8, 8, "DEV_ADD_111", "FULL", false},
        {32, 4, "DEV_ADD_111", "UPPER_HALF", false}, {32, 1, "NO_ERASE", "FULL", false},
        {32, 8, "A2_ERASE", "FULL", true},
    };
    for (const PAGE_CASE &p : pages) {
        std::string upper = std::string(p.protect) == "FULL" ? "" : "_upper";
        std::string method = p.erase;
        I2C_CONFIG c{"page" + num(p.P) + "_" + num(p.size) + "k" + upper, p.size, p.erase, p.protect, true, p.reset,
                     "WRITE_MODE=PAGE,PAGE_WRITE_SIZE=" + num(p.P)};
        std::string body = address_checks(c) + page_checks(c, p.P) + busy_checks(c) + misbehaviour_checks(c, true);
        if (method == "A2_ERASE")
            body += a2_erase_checks(c);
        else if (method == "DEV_ADD_111")
            body += dev_111_checks();
        else
            body += no_erase_check();
        if (p.reset)
            body += reset_checks(c);
        all.push_back({c, body});
    }
    // (The memory-address erase is refused in page mode, also read-only.)
    const char *page_methods[] = {"A2_ERASE", "NO_ERASE", "DEV_ADD_111", "NO_ERASE"};
    for (int k = 0; k < 4; ++k) {
        I2C_CONFIG c{"ro_page_" + num(sizes[k]) + "k", sizes[k], page_methods[k], "FULL", false, false,
                     "WRITE_MODE=PAGE"};
        all.push_back({c, address_checks(c) + busy_checks(c) + read_only_checks(c)});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Configurations, I2cHdl, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<I2C_CASE> &info) {
                             return info.param.config.name;
                         });

// A write and a read back, with the next (blank) byte read on, in the VHDL
// of a circuit under a master written in VHDL: one byte, or a page of
// three.
const char *const VHDL_BENCH = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	CONSTANT H : TIME := @HALF@ ns;
	TYPE BYTES IS ARRAY (NATURAL RANGE <>) OF STD_LOGIC_VECTOR(7 DOWNTO 0);
	CONSTANT DATA : BYTES := (@DATA@);
	SIGNAL scl, sda : STD_LOGIC;
	SIGNAL scl_m, sda_m : STD_LOGIC := 'Z';
	SIGNAL a2, a0, oscena : STD_LOGIC := '1';
	SIGNAL a1, wp, global_reset : STD_LOGIC := '0';
	SIGNAL osc : STD_LOGIC;
BEGIN
	scl <= 'H';
	sda <= 'H';
	scl <= scl_m;
	sda <= sda_m;
	dut : ENTITY work.@TOP@ PORT MAP (a0 => a0, a1 => a1, a2 => a2, global_reset => global_reset, osc => osc,
		oscena => oscena, scl => scl, sda => sda, wp => wp);

	PROCESS
		VARIABLE ack : BOOLEAN;
		VARIABLE d : STD_LOGIC_VECTOR(7 DOWNTO 0);
		PROCEDURE scl_up IS
		BEGIN
			scl_m <= 'Z'; WAIT FOR 1 ns;
			WHILE to_X01(scl) /= '1' LOOP WAIT FOR 10 ns; END LOOP;
			WAIT FOR H;
		END PROCEDURE;
		PROCEDURE scl_down IS
		BEGIN
			scl_m <= '0'; WAIT FOR H / 4;
		END PROCEDURE;
		PROCEDURE start IS
		BEGIN
			sda_m <= 'Z'; WAIT FOR H * 3 / 4; scl_up; sda_m <= '0'; WAIT FOR H; scl_down;
		END PROCEDURE;
		PROCEDURE stop IS
		BEGIN
			sda_m <= '0'; WAIT FOR H * 3 / 4; scl_up; sda_m <= 'Z'; WAIT FOR H;
		END PROCEDURE;
		PROCEDURE send_bit(b : STD_LOGIC) IS
		BEGIN
			IF b = '1' THEN sda_m <= 'Z'; ELSE sda_m <= '0'; END IF;
			WAIT FOR H * 3 / 4; scl_up; scl_down;
		END PROCEDURE;
		PROCEDURE recv_bit(b : OUT STD_LOGIC) IS
		BEGIN
			sda_m <= 'Z'; WAIT FOR H * 3 / 4; scl_up; b := to_X01(sda); scl_down;
		END PROCEDURE;
		PROCEDURE write_byte(v : STD_LOGIC_VECTOR(7 DOWNTO 0); acked : OUT BOOLEAN) IS
			VARIABLE b : STD_LOGIC;
		BEGIN
			FOR j IN 7 DOWNTO 0 LOOP send_bit(v(j)); END LOOP;
			recv_bit(b); acked := b = '0';
		END PROCEDURE;
		PROCEDURE read_byte(last : STD_LOGIC; v : OUT STD_LOGIC_VECTOR(7 DOWNTO 0)) IS
			VARIABLE b : STD_LOGIC;
		BEGIN
			FOR j IN 7 DOWNTO 0 LOOP recv_bit(b); v(j) := b; END LOOP;
			send_bit(last);
		END PROCEDURE;
	BEGIN
		WAIT FOR 4 * H;
		start;
		write_byte("10101010", ack); ASSERT ack REPORT "FAIL device address" SEVERITY failure;
		write_byte(X"03", ack); ASSERT ack REPORT "FAIL memory address" SEVERITY failure;
		FOR i IN DATA'RANGE LOOP
			write_byte(DATA(i), ack); ASSERT ack REPORT "FAIL data byte" SEVERITY failure;
		END LOOP;
		stop;
		WAIT FOR @WAIT@;
		start;
		write_byte("10101010", ack); write_byte(X"03", ack);
		start;
		write_byte("10101011", ack); ASSERT ack REPORT "FAIL read address" SEVERITY failure;
		FOR i IN DATA'RANGE LOOP
			read_byte('0', d); ASSERT d = DATA(i) REPORT "FAIL read back" SEVERITY failure;
		END LOOP;
		read_byte('1', d); ASSERT d = X"FF" REPORT "FAIL next byte" SEVERITY failure;
		stop;
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";

TEST(I2cHdlTest, WriteAndReadInGhdl)
{
    struct GHDL_CASE {
        I2C_CONFIG config;
        std::string data, wait, run;
    } runs[] = {
        {{"ghdl_2k", 2, "NO_ERASE", "FULL", true, false, ""}, "0 => X\"5A\"", "2 ms", "3ms"},
        {{"ghdl_page_2k", 2, "NO_ERASE", "FULL", true, false, "WRITE_MODE=PAGE,PAGE_WRITE_SIZE=8"},
         "X\"5A\", X\"3C\", X\"96\"", "6 ms", "7ms"},
    };
    for (const GHDL_CASE &run : runs) {
        const I2C_CONFIG &c = run.config;
        SCOPED_TRACE(c.name);
        hdl_testing::ScratchDir dir;
        TZL_MRVUFM_I2C gen;
        std::string top = "i2c_" + c.name;
        std::string text = generate_top(gen, dir, top + ".vhd", i2c_parameters(c), i2c_ports());
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::string bench = VHDL_BENCH;
        for (const auto &v : {std::make_pair(std::string("@TOP@"), top),
                              std::make_pair(std::string("@HALF@"), num(I2C_HALF_PERIOD)),
                              std::make_pair(std::string("@DATA@"), run.data),
                              std::make_pair(std::string("@WAIT@"), run.wait)})
            for (size_t at = bench.find(v.first); at != std::string::npos; at = bench.find(v.first))
                bench.replace(at, v.first.size(), v.second);
        hdl_testing::Tools tools;
        tools.vhdl_libraries = ufm_models_vhdl();
        auto result = hdl_testing::run_ghdl({dir.file(top + ".vhd"), dir.write("tb.vhd", bench)}, "tb", dir.path(),
                                            tools, run.run);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(bench_passed(result)) << result.output;
    }
}

}  // namespace
