// Generation of counters into scratch directories, a reference model of the
// counter and the stimulus that every simulated configuration shares.
#ifndef COUNTER_SUPPORT_H
#define COUNTER_SUPPORT_H

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// What a counter configuration means, as the reference model reads it.
struct COUNTER_CONFIG {
    int width = 4;
    int modulus = 0;       // 0: no modulus
    bool down = false;     // lpm_direction "DOWN" (without the updown port)
    long long avalue = -1; // -1: all ones; otherwise the low bits of the width
    long long svalue = -1;
    // The value q shows before any clock edge; -1 when it is undefined until
    // the first asynchronous signal.
    long long power_up = 0;
    std::set<std::string> ports;  // used ports besides clock

    bool uses(const std::string &port) const { return ports.count(port) != 0; }
};

// The inputs a counter may use, in the order of the testbench's vectors.
inline const std::vector<std::string> &counter_inputs()
{
    static const std::vector<std::string> order = {"clk_en", "cnt_en", "updown", "data", "cin", "sclr",
                                                   "sset",   "sload",  "aclr",   "aset", "aload"};
    return order;
}

// The counter as a sequence of cycles: the asynchronous inputs act at once,
// the outputs are read before the clock edge, then the edge applies the
// synchronous controls and the count step.
class COUNTER_MODEL {
public:
    explicit COUNTER_MODEL(const COUNTER_CONFIG &config)
        : m_c(config), m_mask(config.width >= 64 ? ~0ull : (1ull << config.width) - 1),
          m_known(config.power_up >= 0), m_value(config.power_up >= 0 ? static_cast<uint64_t>(config.power_up) : 0)
    {
    }

    std::vector<hdl_testing::Bits> step(const std::map<std::string, uint64_t> &in)
    {
        auto get = [&](const char *name, uint64_t otherwise) {
            auto it = in.find(name);
            return it == in.end() ? otherwise : it->second;
        };
        // -1 is all ones; a value of 64 bits is its bit pattern.
        uint64_t avalue = static_cast<uint64_t>(m_c.avalue) & m_mask;
        uint64_t svalue = static_cast<uint64_t>(m_c.svalue) & m_mask;
        bool async = true;
        if (get("aclr", 0))
            m_value = 0;
        else if (get("aset", 0))
            m_value = avalue;
        else if (get("aload", 0))
            m_value = get("data", 0) & m_mask;
        else
            async = false;
        if (async)
            m_known = true;

        bool up = m_c.uses("updown") ? get("updown", 1) != 0 : !m_c.down;
        bool carry_in = get("cin", 1) != 0;
        std::vector<hdl_testing::Bits> out;
        hdl_testing::Bits q(static_cast<unsigned>(m_c.width), m_value);
        if (!m_known)
            q = hdl_testing::Bits::dont_care(static_cast<unsigned>(m_c.width));
        if (m_c.uses("q"))
            out.push_back(q);
        if (m_c.uses("cout")) {
            bool last = up ? (m_value == m_mask || (m_c.modulus > 0 && m_value == uint64_t(m_c.modulus - 1)))
                           : m_value == 0;
            out.push_back(m_known ? hdl_testing::Bits(1, carry_in && last) : hdl_testing::Bits::dont_care(1));
        }
        if (m_c.uses("eq")) {
            hdl_testing::Bits eq(16, m_value < 16 ? 1ull << m_value : 0);
            out.push_back(m_known ? eq : hdl_testing::Bits::dont_care(16));
        }

        if (!async && get("clk_en", 1)) {
            if (get("sclr", 0))
                m_value = 0;
            else if (get("sset", 0))
                m_value = svalue;
            else if (get("sload", 0))
                m_value = get("data", 0) & m_mask;
            else if (get("cnt_en", 1) && carry_in)
                m_value = next(up);
            if (get("sclr", 0) || get("sset", 0) || get("sload", 0))
                m_known = true;
        }
        return out;
    }

private:
    uint64_t next(bool up) const
    {
        bool wrap = m_c.modulus > 0;
        uint64_t last = static_cast<uint64_t>(m_c.modulus - 1);
        if (up)
            return wrap && m_value == last ? 0 : (m_value + 1) & m_mask;
        return wrap && m_value == 0 ? last : (m_value - 1) & m_mask;
    }

    COUNTER_CONFIG m_c;
    uint64_t m_mask;
    bool m_known;
    uint64_t m_value;
};

// The testbench description and stimulus of a counter configuration: a
// seeded sequence of cycles in which the enables are mostly on, the
// synchronous controls fire now and then, and an asynchronous control never
// holds for two cycles in a row (so its value is stable while it acts).
inline hdl_testing::OperatorTest counter_test(const std::string &top, const COUNTER_CONFIG &c, unsigned cycles = 240,
                                              unsigned seed = 7)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.clock = "clock";
    t.design.latency = 0;
    std::vector<std::string> inputs;
    for (const std::string &name : counter_inputs())
        if (c.uses(name)) {
            inputs.push_back(name);
            t.design.inputs.push_back(name == "data" ? Port::vec(name, static_cast<unsigned>(c.width))
                                                     : Port::bit(name));
        }
    if (c.uses("q"))
        t.design.outputs.push_back(Port::vec("q", static_cast<unsigned>(c.width)));
    if (c.uses("cout"))
        t.design.outputs.push_back(Port::bit("cout"));
    if (c.uses("eq"))
        t.design.outputs.push_back(Port::vec("eq", 16));

    std::mt19937_64 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; };
    auto model = std::make_shared<COUNTER_MODEL>(c);
    std::vector<std::map<std::string, uint64_t>> sequence;
    bool async_before = true;  // no asynchronous control in the first cycle
    uint64_t direction = 1;
    for (unsigned n = 0; n < cycles; ++n) {
        std::map<std::string, uint64_t> in;
        if (chance(0.08))
            direction ^= 1;
        in["clk_en"] = chance(0.9);
        in["cnt_en"] = chance(0.85);
        in["updown"] = direction;
        in["data"] = c.width >= 64 ? rng() : rng() & ((1ull << c.width) - 1);
        in["cin"] = chance(0.85);
        in["sclr"] = chance(0.04);
        in["sset"] = chance(0.04);
        in["sload"] = chance(0.05);
        in["aclr"] = in["aset"] = in["aload"] = 0;
        // A counter without a defined power-up value gets its first
        // asynchronous signal early.
        bool force = c.power_up < 0 && n == 3;
        if (!async_before && (force || chance(0.1))) {
            std::vector<std::string> async;
            for (const char *name : {"aclr", "aset", "aload"})
                if (c.uses(name))
                    async.push_back(name);
            if (!async.empty())
                in[async[rng() % async.size()]] = 1;
        }
        async_before = in["aclr"] || in["aset"] || in["aload"];
        for (auto it = in.begin(); it != in.end();)
            it = c.uses(it->first) ? std::next(it) : in.erase(it);
        sequence.push_back(in);
    }
    for (const auto &in : sequence) {
        std::vector<Bits> vector;
        for (const std::string &name : inputs)
            vector.push_back(Bits(name == "data" ? static_cast<unsigned>(c.width) : 1u, in.at(name)));
        t.corner_cases.push_back(vector);
    }
    // The harness asks for the expectations in the order of the vectors.
    t.model = [model, inputs](const std::vector<Bits> &vector) {
        std::map<std::string, uint64_t> in;
        for (size_t k = 0; k < inputs.size(); ++k)
            in[inputs[k]] = vector[k].to_u64();
        return model->step(in);
    };
    t.random_vectors = 0;
    return t;
}

#endif
