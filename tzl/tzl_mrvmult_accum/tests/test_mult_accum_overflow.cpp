// The overflow logic that stands beside a DSP accumulator, fed from a
// behavioural wide accumulator in the testbench and simulated in Icarus
// Verilog and GHDL against a reference of the WIDTH_RESULT-bit accumulation.
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmult_accum.h"

namespace {

// Builds nothing but the overflow logic, from two inputs that carry the
// accumulator bit above the result and the result's top bit.
class OVERFLOW_PROBE : public TZL_MRVMULT_ACCUM {
public:
    // Both inputs belong to this generator, so they become ports of the written module. The
    // wrappers connect them by these names: acc_u to acc[WIDTH_RESULT], acc_t to
    // acc[WIDTH_RESULT-1].
    OVERFLOW_PROBE() : acc_u(this, "acc_u", 0), acc_t(this, "acc_t", 0) {}

    // Replaces the body of the base generator, so that no multiplier or accumulator is built here.
    // The overflow output has to be assigned before dump_hdl writes the module to the stream.
    void rtl_body(std::ostream &out) override
    {
        overflow = *calculate_external_overflow(&acc_u, &acc_t);
        dump_hdl(out);
    }

    NBL_PORT_INPUT acc_u;
    NBL_PORT_INPUT acc_t;
};

// The table below fills these fields by position, so a field added or moved in the middle shifts
// the meaning of every row. New fields belong at the end with a default, as upper has.
struct OVERFLOW_CASE {
    // Also becomes the suffix of the GoogleTest name, so it must be unique and hold just letters,
    // digits and underscores.
    const char *name;
    int wa, wb, wr;
    bool signed_a, signed_b;  // REPRESENTATION_A / _B
    // A port that is in use takes precedence over the matching static setting: port_signa over
    // signed_a, port_addnsub over subtract. Both wrappers and the reference apply the same
    // precedence.
    bool port_signa, port_signb, port_addnsub, port_sload;
    bool subtract;  // ACCUM_DIRECTION
    bool first_level, second_level;  // input and control registers, multiplier and pipeline registers
    int latency;  // EXTRA_MULTIPLIER_LATENCY
    const char *family;
    // Zero means that the port is absent. Otherwise it may not exceed wr, since the reference
    // shifts the loaded value left by wr - upper.
    int upper = 0;  // WIDTH_UPPER_DATA when accum_sload_upper_data is used (Brellin class)
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the bytes of the struct.
void PrintTo(const OVERFLOW_CASE &c, std::ostream *os) { *os << c.name; }

// The stage test at the end of the file picks rows 0, 1, 2 and 6 by index and expects widths that
// follow from them, so new rows go at the end and those four keep their place and values.
const OVERFLOW_CASE MULT_ACCUM_OVERFLOW_CASES[] = {
    {"unsigned_registered", 4, 5, 11, false, false, false, false, true, true, false, true, true, 0, "Korvel"},
    {"signed_unregistered", 4, 5, 9, true, true, false, false, true, true, false, false, false, 0, "Korvel"},
    {"runtime_signs_latency", 5, 4, 10, false, false, true, true, true, true, false, true, true, 2, "Korvel II"},
    {"subtract_no_controls", 4, 4, 12, false, false, false, false, false, false, true, false, true, 1, "Korvel"},
    {"signed_a_unsigned_b", 5, 3, 8, true, false, false, false, true, true, false, true, false, 0, "Korvel II"},
    {"signed_subtract_latency", 3, 3, 7, true, true, false, false, false, true, true, true, true, 3, "Korvel"},
    // Loads of upper data on the Brellin class: the loaded value's top bits
    // stand for the accumulator's.
    {"upper_data_signed", 4, 4, 10, true, true, false, false, true, true, false, true, true, 1, "Korvel II", 3},
    {"upper_data_runtime_signs", 4, 3, 9, false, false, true, true, true, true, false, false, true, 0, "Korvel II",
     4},
    {"upper_data_unsigned", 3, 4, 8, false, false, false, false, true, true, false, true, false, 2, "Korvel II", 2},
};

// Renders a case as the comma-separated NAME=value list that generate_top takes. The register
// settings here must describe the same delays that depth_of counts, or the wrapper's accumulator
// and the probe's logic fall out of step.
std::string parameters_of(const OVERFLOW_CASE &c)
{
    const char *first = c.first_level ? "CLOCK0" : "UNREGISTERED";
    const char *second = c.second_level ? "CLOCK0" : "UNREGISTERED";
    // WIDTH_UPPER_DATA is given as 1 when the case loads no upper data, so the parameter is never
    // zero.
    std::string text = "WIDTH_A=" + std::to_string(c.wa) + ",WIDTH_B=" + std::to_string(c.wb) +
                       ",WIDTH_RESULT=" + std::to_string(c.wr) + ",DEVICE_FAMILY=" + c.family +
                       ",REPRESENTATION_A=" + (c.signed_a ? "SIGNED" : "UNSIGNED") +
                       ",REPRESENTATION_B=" + (c.signed_b ? "SIGNED" : "UNSIGNED") +
                       ",ACCUM_DIRECTION=" + (c.subtract ? "SUB" : "ADD") +
                       ",EXTRA_MULTIPLIER_LATENCY=" + std::to_string(c.latency) + ",OUTPUT_REG=CLOCK0" +
                       ",WIDTH_UPPER_DATA=" + std::to_string(c.upper ? c.upper : 1) +
                       ",ACCUM_SLOAD_UPPER_DATA_REG=" + (c.first_level ? "CLOCK0" : "UNREGISTERED") +
                       ",ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG=" + (c.second_level ? "CLOCK0" : "UNREGISTERED");
    // The signs, the direction and the load share the register setting of the operands, and below
    // that of the multiplier, so the controls stay aligned with the product they belong to.
    for (const char *p : {"INPUT_REG_A", "INPUT_REG_B", "SIGN_REG_A", "SIGN_REG_B", "ADDNSUB_REG", "ACCUM_SLOAD_REG"})
        text += std::string(",") + p + "=" + first;
    for (const char *p : {"MULTIPLIER_REG", "SIGN_PIPELINE_REG_A", "SIGN_PIPELINE_REG_B", "ADDNSUB_PIPELINE_REG",
                          "ACCUM_SLOAD_PIPELINE_REG"})
        text += std::string(",") + p + "=" + second;
    return text;
}

// Names the ports the probe is generated with. Each optional port here is matched by a conditional
// entry in the port maps of both wrappers; a change to one side needs the same change on the
// other, or the instance no longer fits the module.
std::vector<std::string> used_ports(const OVERFLOW_CASE &c)
{
    std::vector<std::string> ports{"dataa", "datab", "clock0", "overflow", "acc_u", "acc_t"};
    if (c.port_signa)
        ports.push_back("signa");
    if (c.port_signb)
        ports.push_back("signb");
    if (c.port_addnsub)
        ports.push_back("addnsub");
    if (c.port_sload)
        ports.push_back("accum_sload");
    if (c.upper)
        ports.push_back("accum_sload_upper_data");
    return ports;
}

// Clock edges between the inputs and the accumulator's adder. runtime_signs_latency gives 1 + 2 +
// 1 = 4, signed_unregistered gives 0. The accumulator register itself is not counted;
// overflow_test adds it.
int depth_of(const OVERFLOW_CASE &c) { return (c.first_level ? 1 : 0) + c.latency + (c.second_level ? 1 : 0); }

// The DSP block as the overflow logic sees it: the product of the operands
// with their effective signs, the add/subtract and load controls, delayed
// together by the block's registers and pipeline, then accumulated in a
// register one bit wider than the result; its two top bits feed the probe.
// The value a load gives the accumulator, one bit wider than the result:
// the upper data at the top of the result, extended by the sign it carries
// (the sign ports' while they are in use, else the representations').
std::string load_fill(const OVERFLOW_CASE &c, bool vhdl)
{
    // Selects the highest bit of the upper data in the syntax of the language, for example
    // accum_sload_upper_data[2] for three bits. Callers must make sure that upper is not zero.
    std::string top = "accum_sload_upper_data" + std::string(vhdl ? "(" : "[") + std::to_string(c.upper - 1) +
                      (vhdl ? ")" : "]");
    // One sign port in use is enough to set both representations aside here. The loaded value is
    // then sign-extended if either operand is signed in the same cycle.
    if (c.port_signa || c.port_signb)
        return vhdl ? "(" + top + " AND (signa OR signb))" : "(" + top + " & (signa | signb))";
    if (c.signed_a || c.signed_b)
        return top;
    return vhdl ? "'0'" : "1'b0";
}

// Writes the Verilog testbench module. All that belongs to one operation travels as a single
// packed word {product, load value, add, load}, so one shift register delays it all by the same
// number of clocks.
std::string wrapper_verilog(const OVERFLOW_CASE &c)
{
    const int d = depth_of(c);
    const std::string wr = std::to_string(c.wr);
    // Two values of wr + 1 bits and two control bits. With wr = 11 that makes 26 bits: load in bit
    // 0, add in bit 1, the load value in 13:2 and the product in 25:14. The slices taken from the
    // word further down rely on this layout.
    const int fields = 2 * (c.wr + 1) + 2;
    std::string sa = c.port_signa ? "signa" : (c.signed_a ? "1'b1" : "1'b0");
    std::string sb = c.port_signb ? "signb" : (c.signed_b ? "1'b1" : "1'b0");
    // 1 means add and 0 subtract, the same polarity that the accumulator tests in bit 1 of the
    // word.
    std::string ad = c.port_addnsub ? "addnsub" : (c.subtract ? "1'b0" : "1'b1");
    std::string ld = c.port_sload ? "accum_sload" : "1'b0";
    std::string map = ".clock0(clock), .dataa(dataa), .datab(datab), .acc_u(acc[" + wr + "]), .acc_t(acc[" +
                      std::to_string(c.wr - 1) + "]), .overflow(overflow)";
    if (c.port_signa)
        map += ", .signa(signa)";
    if (c.port_signb)
        map += ", .signb(signb)";
    if (c.port_addnsub)
        map += ", .addnsub(addnsub)";
    if (c.port_sload)
        map += ", .accum_sload(accum_sload)";
    // The Verilog wrapper declares the upper data port in every case, so it needs a width of at
    // least one bit even when nothing uses it.
    const int ud = c.upper ? c.upper : 1;
    std::string loaded = "0";
    if (c.upper) {
        map += ", .accum_sload_upper_data(accum_sload_upper_data)";
        // The parts add up to wr + 1 bits: with wr = 10 and upper = 3, one fill bit, three data
        // bits and seven zeros. The zeros are left out when upper equals wr, because a replication
        // count of zero is not allowed there.
        loaded = "{" + load_fill(c, false) + ", accum_sload_upper_data" +
                 (c.wr > c.upper ? ", {" + std::to_string(c.wr - c.upper) + "{1'b0}}" : std::string()) + "}";
    }
    // Each operand gains one bit, its own top bit ANDed with its sign, so that one signed
    // multiplication serves every mix of signs. For four bits, 1111 becomes 11111 (-1) when signed
    // and 01111 (15) when unsigned. As prod is signed, assigning it to a wider p0 extends the
    // sign.
    std::string v = "module ovf_wrap(clock, dataa, datab, signa, signb, addnsub, accum_sload, "
                    "accum_sload_upper_data, overflow);\n"
                    "\tinput clock, signa, signb, addnsub, accum_sload;\n"
                    "\tinput [" + std::to_string(c.wa - 1) + ":0] dataa;\n"
                    "\tinput [" + std::to_string(c.wb - 1) + ":0] datab;\n"
                    "\tinput [" + std::to_string(ud - 1) + ":0] accum_sload_upper_data;\n"
                    "\toutput overflow;\n"
                    "\twire sa = " + sa + ";\n\twire sb = " + sb + ";\n"
                    "\twire signed [" + std::to_string(c.wa) + ":0] ax = {sa & dataa[" + std::to_string(c.wa - 1) +
                    "], dataa};\n"
                    "\twire signed [" + std::to_string(c.wb) + ":0] bx = {sb & datab[" + std::to_string(c.wb - 1) +
                    "], datab};\n"
                    "\twire signed [" + std::to_string(c.wa + c.wb + 1) + ":0] prod = ax * bx;\n"
                    "\twire [" + wr + ":0] p0 = prod;\n"
                    "\twire [" + wr + ":0] l0 = " + loaded + ";\n"
                    "\twire [" + std::to_string(fields - 1) + ":0] v0 = {p0, l0, " + ad + ", " + ld + "};\n";
    // Without delay stages the accumulator reads the packed word directly, in the cycle in which
    // the inputs are applied.
    std::string src = "v0";
    if (d > 0) {
        // The stages start at zero, which reads as "subtract 0, no load", so the accumulator holds
        // its value until the first real operation reaches the last stage.
        v += "\treg [" + std::to_string(fields - 1) + ":0] pl [1:" + std::to_string(d) + "];\n"
             "\tinteger k;\n\tinitial for (k = 1; k <= " + std::to_string(d) + "; k = k + 1) pl[k] = 0;\n"
             "\talways @(posedge clock) begin\n\t\tpl[1] <= v0;\n"
             "\t\tfor (k = 2; k <= " + std::to_string(d) + "; k = k + 1) pl[k] <= pl[k - 1];\n\tend\n";
        src = "pl[" + std::to_string(d) + "]";
    }
    // A load replaces the old accumulator value as the base, and the product of the same cycle is
    // still added to or subtracted from it. The arithmetic wraps at wr + 1 bits, and the probe
    // sees the two top bits of the registered value.
    v += "\treg [" + wr + ":0] acc;\n\tinitial acc = 0;\n"
         "\twire [" + wr + ":0] base = " + src + "[0] ? " + src + "[" + std::to_string(c.wr + 2) + ":2] : acc;\n"
         "\twire [" + wr + ":0] term = " + src + "[" + std::to_string(fields - 1) + ":" + std::to_string(c.wr + 3) +
         "];\n"
         "\talways @(posedge clock) acc <= " + src + "[1] ? base + term : base - term;\n"
         "\tprobe dut(" + map + ");\nendmodule\n";
    return v;
}

// The VHDL counterpart of wrapper_verilog, with the same packed word and the same arithmetic. A
// change to the behaviour of one must be made in the other, since both are checked against one
// reference.
std::string wrapper_vhdl(const OVERFLOW_CASE &c)
{
    const int d = depth_of(c);
    auto n = [](int x) { return std::to_string(x); };
    std::string sa = c.port_signa ? "signa" : (c.signed_a ? "'1'" : "'0'");
    std::string sb = c.port_signb ? "signb" : (c.signed_b ? "'1'" : "'0'");
    std::string ad = c.port_addnsub ? "addnsub" : (c.subtract ? "'0'" : "'1'");
    std::string ld = c.port_sload ? "accum_sload" : "'0'";
    std::string map = "clock0 => clock, dataa => dataa, datab => datab, acc_u => acc(" + n(c.wr) +
                      "), acc_t => acc(" + n(c.wr - 1) + "), overflow => overflow" +
                      ", coefsel0 => zero3, coefsel1 => zero3, coefsel2 => zero3, coefsel3 => zero3, datac => zero22";
    if (c.port_signa)
        map += ", signa => signa";
    if (c.port_signb)
        map += ", signb => signb";
    if (c.port_addnsub)
        map += ", addnsub => addnsub";
    if (c.port_sload)
        map += ", accum_sload => accum_sload";
    // Here the upper data port is declared just when the case uses it, so the text for it stays
    // empty otherwise.
    std::string upper_port, loaded = "(OTHERS => '0')";
    if (c.upper) {
        map += ", accum_sload_upper_data => accum_sload_upper_data";
        upper_port = "\t\taccum_sload_upper_data : IN STD_LOGIC_VECTOR(" + n(c.upper - 1) + " DOWNTO 0);\n";
        // Builds wr + 1 bits as in Verilog. The padding is a string literal of wr - upper zeros:
        // "000000" for wr = 8 and upper = 2.
        loaded = load_fill(c, true) + " & accum_sload_upper_data";
        if (c.wr > c.upper)
            loaded += " & \"" + std::string(static_cast<size_t>(c.wr - c.upper), '0') + "\"";
    }
    std::string src = d > 0 ? "pl(" + n(d) + ")" : "v0";
    std::string v =
        "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nUSE ieee.numeric_std.all;\n"
        "ENTITY ovf_wrap IS\n\tPORT (clock, signa, signb, addnsub, accum_sload : IN STD_LOGIC;\n"
        "\t\tdataa : IN STD_LOGIC_VECTOR(" + n(c.wa - 1) + " DOWNTO 0);\n"
        "\t\tdatab : IN STD_LOGIC_VECTOR(" + n(c.wb - 1) + " DOWNTO 0);\n" + upper_port +
        "\t\toverflow : OUT STD_LOGIC);\nEND ovf_wrap;\n"
        "ARCHITECTURE behaviour OF ovf_wrap IS\n"
        "\tSIGNAL sa, sb : STD_LOGIC;\n"
        // The probe's registers see the clock through a few signal
        // assignments; the block model takes it later, as the block's own
        // output register would, so that they read its value before the edge.
        "\tSIGNAL clk1, clk2, clk3, clk4, clk5, clk6 : STD_LOGIC;\n"
        // Inputs that the entity declares without a default.
        "\tSIGNAL zero3 : STD_LOGIC_VECTOR(2 DOWNTO 0) := (OTHERS => '0');\n"
        "\tSIGNAL zero22 : STD_LOGIC_VECTOR(21 DOWNTO 0) := (OTHERS => '0');\n"
        "\tSIGNAL ax : SIGNED(" + n(c.wa) + " DOWNTO 0);\n"
        "\tSIGNAL bx : SIGNED(" + n(c.wb) + " DOWNTO 0);\n"
        "\tSIGNAL prod : SIGNED(" + n(c.wa + c.wb + 1) + " DOWNTO 0);\n"
        "\tSIGNAL l0 : STD_LOGIC_VECTOR(" + n(c.wr) + " DOWNTO 0);\n"
        "\tSIGNAL v0 : STD_LOGIC_VECTOR(" + n(2 * c.wr + 3) + " DOWNTO 0);\n"
        "\tSIGNAL acc : STD_LOGIC_VECTOR(" + n(c.wr) + " DOWNTO 0) := (OTHERS => '0');\n";
    // The pipeline type and signal go into the declarative part, before BEGIN, and are needed just
    // when there is a stage to hold.
    if (d > 0)
        v += "\tTYPE pipe_t IS ARRAY (1 TO " + n(d) + ") OF STD_LOGIC_VECTOR(" + n(2 * c.wr + 3) + " DOWNTO 0);\n"
             "\tSIGNAL pl : pipe_t := (OTHERS => (OTHERS => '0'));\n";
    // RESIZE on a signed value extends the sign, or when narrowing keeps the sign bit and the low
    // bits. In signed_a_unsigned_b the product goes from 10 to 9 bits without loss, as it lies
    // between -16 * 7 = -112 and 15 * 7 = 105.
    v += "BEGIN\n\tclk1 <= clock;\n\tclk2 <= clk1;\n\tclk3 <= clk2;\n\tclk4 <= clk3;\n\tclk5 <= clk4;\n"
         "\tclk6 <= clk5;\n\tsa <= " + sa + ";\n\tsb <= " + sb + ";\n"
         "\tax <= SIGNED((sa AND dataa(" + n(c.wa - 1) + ")) & dataa);\n"
         "\tbx <= SIGNED((sb AND datab(" + n(c.wb - 1) + ")) & datab);\n"
         "\tprod <= ax * bx;\n"
         "\tl0 <= " + loaded + ";\n"
         "\tv0 <= STD_LOGIC_VECTOR(RESIZE(prod, " + n(c.wr + 1) + ")) & l0 & " + ad + " & " + ld + ";\n"
         "\tPROCESS (clk6)\n\t\tVARIABLE base, term : UNSIGNED(" + n(c.wr) + " DOWNTO 0);\n\tBEGIN\n"
         "\t\tIF rising_edge(clk6) THEN\n";
    // Signal assignments take effect after the process suspends, so each stage, and the
    // accumulator code after them, reads the values from before the edge whatever the order of the
    // lines.
    if (d > 0) {
        v += "\t\t\tpl(1) <= v0;\n";
        for (int k = 2; k <= d; ++k)
            v += "\t\t\tpl(" + n(k) + ") <= pl(" + n(k - 1) + ");\n";
    }
    // base and term are variables because their new values are needed at once, in the same run of
    // the process; as signals they would reach the adder one clock late.
    v += "\t\t\tIF " + src + "(0) = '1' THEN base := UNSIGNED(" + src + "(" + n(c.wr + 2) +
         " DOWNTO 2)); ELSE base := UNSIGNED(acc); END IF;\n"
         "\t\t\tterm := UNSIGNED(" + src + "(" + n(2 * c.wr + 3) + " DOWNTO " + n(c.wr + 3) + "));\n"
         "\t\t\tIF " + src + "(1) = '1' THEN acc <= STD_LOGIC_VECTOR(base + term);\n"
         "\t\t\tELSE acc <= STD_LOGIC_VECTOR(base - term); END IF;\n"
         "\t\tEND IF;\n\tEND PROCESS;\n"
         "\tdut : ENTITY work.probe PORT MAP (" + map + ");\nEND behaviour;\n";
    return v;
}

// The WIDTH_RESULT-bit accumulation: a signed step (either operand signed
// at that moment) overflows when the sum leaves the signed range, an
// unsigned one on a carry or borrow out of the result; a load starts from 0.
class OVERFLOW_REFERENCE {
public:
    explicit OVERFLOW_REFERENCE(const OVERFLOW_CASE &c) : m_c(c) {}

    // Carries out one accumulation and returns its overflow flag. It depends on the value left by
    // the call before, so it must be called once per input vector and in order. The flag concerns
    // this step alone and does not stick.
    int step(std::uint64_t a, std::uint64_t b, int signa, int signb, int addnsub, int load, std::uint64_t upper)
    {
        const OVERFLOW_CASE &c = m_c;
        int sa = c.port_signa ? signa : c.signed_a;
        int sb = c.port_signb ? signb : c.signed_b;
        int add = c.port_addnsub ? addnsub : !c.subtract;
        int ld = c.port_sload ? load : 0;
        // The operands arrive as raw bits; subtracting 2^width turns a set top bit into a negative
        // value. With wa = 4, a = 15 becomes 15 - 16 = -1.
        std::int64_t av = static_cast<std::int64_t>(a), bv = static_cast<std::int64_t>(b);
        if (sa && (a >> (c.wa - 1)) & 1)
            av -= std::int64_t(1) << c.wa;
        if (sb && (b >> (c.wb - 1)) & 1)
            bv -= std::int64_t(1) << c.wb;
        const std::int64_t p = av * bv;
        const std::int64_t span = std::int64_t(1) << c.wr;
        std::int64_t prev = m_low;  // the low WR bits
        // The loaded value lands in the top bits of the result: with wr = 10 and upper = 3, the
        // value 5 gives 5 << 7 = 640. The mask keeps the result within wr bits.
        if (ld)
            prev = c.upper ? static_cast<std::int64_t>((upper << (c.wr - c.upper)) & ((1ULL << c.wr) - 1)) : 0;
        int flag;
        std::int64_t next;
        if (sa || sb) {
            // The stored bits are read as signed or unsigned anew at each step, because the sign
            // ports can change between steps. With wr = 7, stored 68 stands for 68 - 128 = -60;
            // subtracting a product of 16 gives -76, below -64, so the flag is set.
            std::int64_t s = prev >= span / 2 ? prev - span : prev;
            next = add ? s + p : s - p;
            flag = next < -span / 2 || next >= span / 2;
        } else {
            // With wr = 11, 2000 + 465 = 2465 passes the limit of 2048, sets the flag and leaves
            // 417. A difference below zero is the borrow.
            next = add ? prev + p : prev - p;
            flag = next < 0 || next >= span;
        }
        // The remainder in C++ takes the sign of the dividend, hence the second step: -76 % 128 is
        // -76, plus 128 gives 52. An overflow thus wraps and the accumulation goes on from the
        // wrapped bits.
        m_low = ((next % span) + span) % span;
        return flag;
    }

private:
    OVERFLOW_CASE m_c;
    // Held as raw bits from 0 to 2^wr - 1, never as a signed value. It starts at 0 like the
    // accumulator register in both wrappers.
    std::int64_t m_low = 0;
};

// Describes one run to the simulator harness: ports, latency, model and stimuli. Each call makes a
// new reference, so a description serves a single simulation from a cleared accumulator.
hdl_testing::OperatorTest overflow_test(const OVERFLOW_CASE &c)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest t;
    t.design.top = "ovf_wrap";
    // The model reads its inputs by index, so this order is fixed. The control inputs are driven
    // in every case; where the probe lacks the port, wrapper and reference both fall back on the
    // static setting.
    t.design.inputs = {Port::vec("dataa", c.wa), Port::vec("datab", c.wb), Port::bit("signa"),
                       Port::bit("signb"),       Port::bit("addnsub"),    Port::bit("accum_sload")};
    if (c.upper)
        t.design.inputs.push_back(Port::vec("accum_sload_upper_data", c.upper));
    t.design.outputs = {Port::bit("overflow")};
    t.design.clock = "clock";
    // The extra clock is the accumulator register: a case with no other registers has a latency of
    // 1, runtime_signs_latency one of 5.
    t.design.latency = static_cast<unsigned>(depth_of(c) + 1);
    // Shared ownership lets copies of the lambda work on one accumulator and keeps the reference
    // alive after this function returns.
    auto reference = std::make_shared<OVERFLOW_REFERENCE>(c);
    t.model = [reference](const std::vector<Bits> &in) {
        int flag = reference->step(in[0].to_u64(), in[1].to_u64(), in[2].bit(0), in[3].bit(0), in[4].bit(0),
                                   in[5].bit(0), in.size() > 6 ? in[6].to_u64() : 0);
        return std::vector<Bits>{Bits(1, static_cast<std::uint64_t>(flag))};
    };
    // Long runs in one direction with the largest operands reach the
    // boundary of the result again and again; loads now and then.
    std::mt19937_64 rng(7);
    const std::uint64_t top_a = (1ULL << c.wa) - 1, top_b = (1ULL << c.wb) - 1;
    for (int k = 0; k < 300; ++k) {
        // The direction leans one way for 25 vectors, then the other: five in six are additions in
        // the first run, one in six in the second.
        int add = (k / 25) % 2 == 0 ? rng() % 6 != 0 : rng() % 6 == 0;
        int load = rng() % 19 == 0;
        // About a third of the operands are the largest value or the one below it; read as signed
        // these are -1 and -2.
        std::uint64_t a = rng() % 3 == 0 ? top_a - rng() % 2 : rng() & top_a;
        std::uint64_t b = rng() % 3 == 0 ? top_b - rng() % 2 : rng() & top_b;
        if (k % 7 == 0)
            a = 1ULL << (c.wa - 1);  // most negative when signed
        // The sign pair changes every 40 vectors through all four combinations. As this period
        // differs from the 25 of the direction, each pair meets runs both upwards and downwards.
        int signs = (k / 40) % 4;
        t.corner_cases.push_back({Bits(c.wa, a), Bits(c.wb, b), Bits(1, signs & 1), Bits(1, signs >> 1),
                                  Bits(1, static_cast<std::uint64_t>(add)), Bits(1, static_cast<std::uint64_t>(load))});
        // Added last and under the same condition as the input port, so that each vector has as
        // many entries as the design has inputs.
        if (c.upper)
            t.corner_cases.back().push_back(Bits(c.upper, rng()));
    }
    t.random_vectors = 100;
    return t;
}

class MultAccumOverflow : public ::testing::TestWithParam<OVERFLOW_CASE> {
protected:
    // The error count and the language are static and outlive a test. TearDown also runs after a
    // failed ASSERT or a skip, so the next test starts from the same state either way.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(MultAccumOverflow, FlagMatchesTheReferenceInIcarusAndGhdl)
{
    const OVERFLOW_CASE &c = GetParam();
    for (bool vhdl : {false, true}) {
        // Directory, generator and, below, the test description are made anew for each language.
        // The last matters most: a reference used twice would begin the VHDL run with the
        // accumulator left by the Verilog run.
        hdl_testing::ScratchDir dir;
        OVERFLOW_PROBE gen;
        std::string file = vhdl ? "probe.vhd" : "probe.v";
        std::string text = generate_top(gen, dir, file, parameters_of(c), used_ports(c));
        // Stops the test here, since a simulation of a module that was not generated properly
        // would say nothing about the flag. The written text goes into the message.
        ASSERT_EQ(gen.generator_result(), 0) << text;
        std::string wrap = dir.write(vhdl ? "wrap.vhd" : "wrap.v", vhdl ? wrapper_vhdl(c) : wrapper_verilog(c));
        hdl_testing::OperatorTest test = overflow_test(c);
        hdl_testing::CheckResult result = vhdl ? hdl_testing::check_vhdl(test, {dir.file(file), wrap}, dir.path())
                                               : hdl_testing::check_verilog(test, {dir.file(file), wrap}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << (vhdl ? "VHDL: " : "Verilog: ") << result.report() << text;
        if (vhdl)
            continue;
        // Just the generated probe is linted, with itself as top; the testbench wrapper is left
        // out.
        hdl_testing::LintOptions lint;
        lint.top = "probe";
        hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file(file)}, lint, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(linted);
        EXPECT_TRUE(linted.ok) << linted.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MultAccumOverflow, ::testing::ValuesIn(MULT_ACCUM_OVERFLOW_CASES),
                         [](const ::testing::TestParamInfo<OVERFLOW_CASE> &info) { return info.param.name; });

}  // namespace

namespace {

// How the written Verilog declares a stage: "reg" for a flip-flop, "wire"
// for a wire, with its range ("" for a scalar); "" when it is absent.
std::string declared(const std::string &text, const std::string &name)
{
    // The pattern wants a declaration on its own line, indented by one tab, with a single name
    // straight before the semicolon. The name goes into the expression unescaped, so it must hold
    // no regex operators.
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\\n\\t(reg|wire)\\s+(\\[[0-9]+:0\\])?\\s*" + name + ";")))
        return "";
    // An unmatched range group yields an empty string, so a scalar gives "reg" while a one-bit
    // vector gives "reg[0:0]". The expectations below tell the two apart.
    return m[1].str() + m[2].str();
}

// Checks the declarations in the written Verilog without simulating: a stage must be a flip-flop
// or a plain wire as its register setting asks, with the width of its operand. For the five-bit
// operand of runtime_signs_latency that is reg[4:0].
TEST(MultAccumOverflowStages, KindsAndWidthsFollowTheRegisterSettings)
{
    struct CASE {
        OVERFLOW_CASE config;
        // Pairs of stage name and expected declaration in the form that declared returns; an empty
        // string demands that the stage is absent.
        std::vector<std::pair<std::string, std::string>> stages;
    };
    const CASE cases[] = {
        {MULT_ACCUM_OVERFLOW_CASES[2],  // runtime signs, both levels registered, latency 2
         {{"of_a_input_dff", "reg[4:0]"}, {"of_b_input_dff", "reg[3:0]"}, {"of_multiplier_dff", "reg"},
          {"of_signa_reg", "reg"}, {"of_signa_pipeline_reg", "reg[0:0]"}, {"of_signb_pipeline_reg", "reg"},
          {"of_addnsub_pipeline_reg", "reg"}, {"of_accum_sload_pipeline_reg", "reg"},
          {"of_delay_accum_msb", "reg"}, {"of_is_signed", "reg"}, {"of_logic_delay", "reg[1:0]"},
          {"of_clock", "wire[3:0]"}, {"msb_accum_sload_upper_data", ""}}},
        {MULT_ACCUM_OVERFLOW_CASES[1],  // signed by representation, every level unregistered
         {{"of_a_input_dff", "wire[3:0]"}, {"of_multiplier_dff", "wire[0:0]"}, {"of_signa_reg", "wire[0:0]"},
          {"of_signa_pipeline_reg", "wire[0:0]"}, {"of_accum_sload_reg", "wire[0:0]"},
          {"of_delay_accum_msb", "reg"}, {"of_is_signed", "reg"}, {"of_logic_delay", "reg[1:0]"}}},
        {MULT_ACCUM_OVERFLOW_CASES[6],  // the Brellin class with upper data: its stages too
         {{"of_accum_sload_upper_data_reg", "reg"}, {"of_accum_sload_ud_pipeline_reg", "reg"},
          {"msb_accum_sload_upper_data", "wire"}, {"msb_accum_sload_ud_pipeline_reg", "reg"}}},
        {MULT_ACCUM_OVERFLOW_CASES[0],  // registered, but no sign ports: their stages stay wires
         {{"of_a_input_dff", "reg[3:0]"}, {"of_signa_reg", "wire[0:0]"}, {"of_signb_pipeline_reg", "wire[0:0]"},
          {"of_addnsub_reg", "reg"}, {"of_accum_sload_pipeline_reg", "reg"}}},
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        OVERFLOW_PROBE gen;
        std::string text = generate_top(gen, dir, "probe.v", parameters_of(c.config), used_ports(c.config));
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // EXPECT rather than ASSERT, so one run reports each stage that differs.
        for (const auto &stage : c.stages)
            EXPECT_EQ(declared(text, stage.first), stage.second) << c.config.name << ": " << stage.first;
        // This suite has no fixture with a TearDown, so the error count is cleared here before the
        // next configuration is generated.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

}  // namespace
