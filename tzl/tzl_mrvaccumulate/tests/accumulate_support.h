// Shared by the accumulator tests: a reference accumulator, the wrapper that
// places a generated accumulator for the operator check, and the cell models.
#ifndef ACCUMULATE_SUPPORT_H
#define ACCUMULATE_SUPPORT_H

#include <cstdint>
#include <map>
#include <ostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cell_model_files.h"
#include "hdl_testing.h"

// What an accumulator is asked for.
struct ACCUM_CONFIG {
    int width = 8;
    int width_in = 8;
    bool is_signed = false;
    int latency = 0;           // EXTRA_LATENCY
    int shift = 0;             // RIGHT_SHIFT_DISTANCE
    int chain = 32;            // CARRY_CHAIN_LENGTH
    std::set<std::string> ports;  // used optional ports (add_sub, sload, cin, sign_data, cout, overflow, clken)
    // A used sign_data decides the extension, the sign fill and the overflow
    // kind whatever the representation (the adder form).
    bool sign_data_decides = false;

    bool uses(const std::string &port) const { return ports.count(port) != 0; }
};

// A test parameter as its readable name.
inline void PrintTo(const ACCUM_CONFIG &c, std::ostream *os)
{
    *os << "width " << c.width << ", width_in " << c.width_in << (c.is_signed ? ", signed" : ", unsigned")
        << ", latency " << c.latency << ", shift " << c.shift << ", chain " << c.chain;
    for (const std::string &p : c.ports)
        *os << ", " << p;
}

inline ACCUM_CONFIG accum_config(int w, int w_in, bool is_signed, std::set<std::string> ports, int latency = 0,
                                 int shift = 0, int chain = 32)
{
    ACCUM_CONFIG c;
    c.width = w;
    c.width_in = w_in;
    c.is_signed = is_signed;
    c.ports = std::move(ports);
    c.latency = latency;
    c.shift = shift;
    c.chain = chain;
    return c;
}

// The accumulator as users see it: each step adds or subtracts the extended
// data word to or from the fed-back value (shifted right, filled with the
// sign, the sign masked by sign_data, or 0), or loads the word; cout is the
// carry out of the step (the borrow flag while loading), overflow the
// signed or unsigned overflow of the step.
class ACCUM_REFERENCE {
public:
    explicit ACCUM_REFERENCE(const ACCUM_CONFIG &c) : m_c(c) {}

    struct STEP {
        std::uint64_t result;
        int cout;
        int overflow;
    };

    STEP step(std::uint64_t data, int add, int load, int carry_in, int sign_data)
    {
        const int w = m_c.width;
        const std::uint64_t mask = (w >= 64) ? ~0ULL : ((1ULL << w) - 1);
        if (!m_c.uses("add_sub"))
            add = 1;
        if (!m_c.uses("sload"))
            load = 0;
        if (!m_c.uses("sign_data"))
            sign_data = 0;
        data &= (1ULL << m_c.width_in) - 1;
        const int data_msb = static_cast<int>((data >> (m_c.width_in - 1)) & 1);
        const bool sign_kind = signed_now(sign_data);
        std::uint64_t ext = data;
        if (sign_fill(data_msb, sign_data))
            for (int i = m_c.width_in; i < w; ++i)
                ext |= 1ULL << i;
        ext &= mask;
        const int q_msb = static_cast<int>((m_q >> (w - 1)) & 1);
        std::uint64_t fed_back = m_q;
        if (m_c.shift != 0 && m_c.shift <= w) {
            fed_back = m_c.shift >= w ? 0 : (m_q >> m_c.shift);
            if (sign_fill(q_msb, sign_data))
                for (int i = w - m_c.shift; i < w; ++i)
                    fed_back |= 1ULL << i;
        }
        const std::uint64_t operand = add ? ext : (~ext & mask);
        const int c0 = m_c.uses("cin") ? carry_in : (m_c.uses("add_sub") ? !add : 0);
        const std::uint64_t full = fed_back + operand + static_cast<std::uint64_t>(c0);
        const int carry = static_cast<int>((full >> w) & 1);
        const std::uint64_t next = load ? ext : (full & mask);
        const int next_msb = static_cast<int>((next >> (w - 1)) & 1);
        STEP s;
        s.result = next;
        s.cout = load ? (m_c.uses("add_sub") ? !add : 0) : carry;
        const int same_sign = ((!(data_msb ^ q_msb)) ^ !add) & !load;
        const int sign_overflow = same_sign & (q_msb ^ next_msb);
        const int unsign_overflow = (!add ^ carry) & !load;
        s.overflow = sign_kind ? sign_overflow : unsign_overflow;
        m_q = next;
        return s;
    }

private:
    // The overflow kind of this step.
    bool signed_now(int sign_data) const
    {
        if (m_c.sign_data_decides && m_c.uses("sign_data"))
            return sign_data != 0;
        return m_c.is_signed || (m_c.uses("sign_data") && sign_data);
    }
    // The fill above a sign bit msb.
    bool sign_fill(int msb, int sign_data) const
    {
        if (m_c.sign_data_decides && m_c.uses("sign_data"))
            return sign_data && msb;
        if (m_c.is_signed)
            return msb != 0;
        return m_c.uses("sign_data") && sign_data && msb;
    }

    ACCUM_CONFIG m_c;
    std::uint64_t m_q = 0;
};

// The operator check of a generated accumulator `top` behind a wrapper
// "acc_wrap" that registers cout (the carry of the step then shows with
// its result). Inputs in this order: cin, data, add_sub, sload, sign_data
// (the used ones); clken is the check's clock enable.
inline std::vector<hdl_testing::Port> accum_inputs(const ACCUM_CONFIG &c)
{
    using hdl_testing::Port;
    std::vector<Port> in;
    if (c.uses("cin"))
        in.push_back(Port::bit("cin"));
    in.push_back(Port::vec("data", static_cast<unsigned>(c.width_in)));
    for (const char *p : {"add_sub", "sload", "sign_data"})
        if (c.uses(p))
            in.push_back(Port::bit(p));
    return in;
}

inline std::vector<hdl_testing::Port> accum_outputs(const ACCUM_CONFIG &c)
{
    using hdl_testing::Port;
    std::vector<Port> out{Port::vec("result", static_cast<unsigned>(c.width))};
    if (c.uses("cout"))
        out.push_back(Port::bit("cout_r"));
    if (c.uses("overflow"))
        out.push_back(Port::bit("overflow"));
    return out;
}

// The ports of the generated accumulator that a test marks used.
inline std::vector<std::string> accum_used_ports(const ACCUM_CONFIG &c)
{
    std::vector<std::string> ports{"data", "clock", "result"};
    for (const std::string &p : c.ports)
        ports.push_back(p);
    return ports;
}

inline std::string accum_wrapper_verilog(const ACCUM_CONFIG &c, const std::string &top)
{
    auto range = [](const hdl_testing::Port &p) {
        return p.scalar ? std::string() : "[" + std::to_string(p.width - 1) + ":0] ";
    };
    std::string head = "module acc_wrap(clock";
    std::string body = "\tinput clock;\n";
    std::string map = ".clock(clock)";
    for (const char *control : {"clken", "aclr"}) {
        if (c.uses(control)) {
            head += std::string(", ") + control;
            body += std::string("\tinput ") + control + ";\n";
            map += std::string(", .") + control + "(" + control + ")";
        }
    }
    for (const auto &p : accum_inputs(c)) {
        head += ", " + p.name;
        body += "\tinput " + range(p) + p.name + ";\n";
        map += ", ." + p.name + "(" + p.name + ")";
    }
    for (const auto &p : accum_outputs(c)) {
        head += ", " + p.name;
        body += (p.name == "cout_r" ? "\toutput reg " : "\toutput ") + range(p) + p.name + ";\n";
        if (p.name != "cout_r")
            map += ", ." + p.name + "(" + p.name + ")";
    }
    if (c.uses("cout")) {
        body += "\twire cout;\n\tinitial cout_r = 1'b0;\n\talways @(posedge clock)\n\t\t";
        body += c.uses("clken") ? "if (clken) cout_r <= cout;\n" : "cout_r <= cout;\n";
        map += ", .cout(cout)";
    }
    return head + ");\n" + body + "\t" + top + " dut(" + map + ");\nendmodule\n";
}

inline std::string accum_wrapper_vhdl(const ACCUM_CONFIG &c, const std::string &top)
{
    auto type = [](const hdl_testing::Port &p) {
        return p.scalar ? std::string("STD_LOGIC") : "STD_LOGIC_VECTOR(" + std::to_string(p.width - 1) + " DOWNTO 0)";
    };
    std::string ports = "clock : IN STD_LOGIC";
    std::string map = "clock => clock";
    for (const char *control : {"clken", "aclr"}) {
        if (c.uses(control)) {
            ports += std::string("; ") + control + " : IN STD_LOGIC";
            map += std::string(", ") + control + " => " + control;
        }
    }
    for (const auto &p : accum_inputs(c)) {
        ports += "; " + p.name + " : IN " + type(p);
        map += ", " + p.name + " => " + p.name;
    }
    for (const auto &p : accum_outputs(c)) {
        ports += "; " + p.name + " : OUT " + type(p);
        if (p.name != "cout_r")
            map += ", " + p.name + " => " + p.name;
    }
    std::string signals, process;
    if (c.uses("cout")) {
        signals = "\tSIGNAL cout_s : STD_LOGIC;\n\tSIGNAL cout_q : STD_LOGIC := '0';\n";
        map += ", cout => cout_s";
        process = std::string("\tPROCESS (clock)\n\tBEGIN\n\t\tIF rising_edge(clock) ") +
                  (c.uses("clken") ? "AND clken = '1' " : "") +
                  "THEN\n\t\t\tcout_q <= cout_s;\n\t\tEND IF;\n\tEND PROCESS;\n\tcout_r <= cout_q;\n";
    }
    return "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY acc_wrap IS\n\tPORT (" + ports +
           ");\nEND acc_wrap;\nARCHITECTURE wrap OF acc_wrap IS\n" + signals + "BEGIN\n\tdut : ENTITY work." + top +
           " PORT MAP (" + map + ");\n" + process + "END wrap;\n";
}

// Seeded input sequences: long runs of accumulation with an occasional
// load, then the check adds uniform random vectors.
inline hdl_testing::OperatorTest accum_operator_test(const ACCUM_CONFIG &c, std::uint64_t seed, bool clears = true)
{
    using hdl_testing::Bits;
    hdl_testing::OperatorTest t;
    t.design.top = "acc_wrap";
    t.design.inputs = accum_inputs(c);
    t.design.outputs = accum_outputs(c);
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.latency + 1);
    if (c.uses("clken")) {
        t.design.clock_enable = "clken";
        t.stalls = {5, 6, 17, 40, 41, 42, 90};
    }
    // A clear pulse before the edge that takes vector k: the accumulation
    // starts again from 0 with it.
    std::set<std::size_t> restarts;
    if (c.uses("aclr") && clears) {
        t.design.clear = "aclr";
        t.clears = {70, 151};
        restarts = {70, 151};
        // Every register reads 0 during the pulse; the wrapper's cout
        // register is not cleared.
        for (const auto &p : t.design.outputs)
            t.cleared.push_back(p.name == "cout_r" ? Bits::dont_care(1) : Bits(p.width, 0));
    }
    auto reference = std::make_shared<ACCUM_REFERENCE>(c);
    auto taken = std::make_shared<std::size_t>(0);
    std::vector<std::string> names;
    for (const auto &p : t.design.inputs)
        names.push_back(p.name);
    ACCUM_CONFIG config = c;
    t.model = [reference, taken, restarts, names, config](const std::vector<Bits> &in) {
        if (restarts.count((*taken)++))
            *reference = ACCUM_REFERENCE(config);
        std::map<std::string, std::uint64_t> v;
        for (size_t k = 0; k < names.size(); ++k)
            v[names[k]] = in[k].to_u64();
        ACCUM_REFERENCE::STEP s = reference->step(v["data"], static_cast<int>(v["add_sub"]),
                                                  static_cast<int>(v["sload"]), static_cast<int>(v["cin"]),
                                                  static_cast<int>(v["sign_data"]));
        std::vector<Bits> out{Bits(static_cast<unsigned>(config.width), s.result)};
        if (config.uses("cout"))
            out.push_back(Bits(1, static_cast<std::uint64_t>(s.cout)));
        if (config.uses("overflow"))
            out.push_back(Bits(1, static_cast<std::uint64_t>(s.overflow)));
        return out;
    };
    std::mt19937_64 rng(seed);
    const std::uint64_t top = 1ULL << (c.width_in - 1);
    const std::uint64_t extremes[] = {top, top - 1, (top << 1) - 1, 0, 1};
    for (int k = 0; k < 240; ++k) {
        std::vector<Bits> vector;
        for (const auto &p : t.design.inputs) {
            std::uint64_t value = rng();
            if (p.name == "sload")
                value = (k % 37 == 3) || (rng() % 12 == 0);
            else if (p.name == "add_sub")
                value = (k / 20) % 3 != 1 ? rng() % 5 != 0 : rng() % 5 == 0;
            else if (p.name == "data" && k % 11 == 0)
                value = extremes[(k / 11) % 5];
            vector.push_back(Bits(p.width, value));
        }
        t.corner_cases.push_back(vector);
    }
    t.random_vectors = 60;
    t.seed = seed;
    return t;
}

#endif
