// A parent that places several multiplexers side by side, the reference
// model data[sel] with its latency, and generation into scratch directories.
#ifndef MUX_SUPPORT_H
#define MUX_SUPPORT_H

#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "tzl_lpm_mux.h"

// Builds a bench of multiplexers that share one pipeline depth and pairs the generated netlist
// with a software model of data[sel]. MUX_BENCH makes its ports from a list of shapes in its
// constructor; rtl_body() then places one FORCED_MUX per shape, while operator_test() describes
// the same ports, latency and expected words to the simulator. Both walk the list in the same
// order, data before select, and the indices 2 * i and 2 * i + 1 depend on that. used_ports() has
// to agree with the ports the test design declares.
inline int select_bits(int size)
{
    int k = 0;
    // Stops at the smallest k with 2^k at or above size: 5 gives 3 because 4 < 5 <= 8, 8 gives 3
    // as well, and 1 gives 0.
    while ((1 << k) < size)
        ++k;
    return k;
}

// The tree builder a multiplexer uses: as its parameters choose, or one of
// the two look-up-table trees forced.
enum class BUILDER { CHOSEN, BALANCED, GROUPS };

class FORCED_MUX : public TZL_LPM_MUX {
public:
    FORCED_MUX(NBL_GENERATOR *parent, const char *text, BUILDER builder)
        : TZL_LPM_MUX(parent, text, 0), m_builder(builder) {}
    // lut_trees() asks this virtual which tree to build: true leads to opt_muxlut(), false to
    // muxlut_body(). Size 3 and the Brellin families take another path in rtl_body(), so a forced
    // choice has no effect on them.
    bool opt_impl_is_better() override
    {
        return m_builder == BUILDER::CHOSEN ? TZL_LPM_MUX::opt_impl_is_better() : m_builder == BUILDER::BALANCED;
    }

private:
    BUILDER m_builder;
};

// Brace lists fill the fields in this order, select width before data width: {5, 3, 4} is five
// inputs of four bits with three select lines.
struct MUX_SHAPE {
    int size;
    int widths;  // LPM_WIDTHS
    int width;   // LPM_WIDTH
};

// One multiplexer per shape, all of one pipeline: inputs d<i> and s<i>,
// output y<i>; clock, clear and enable shared.
class MUX_BENCH : public NBL_GENERATOR {
public:
    MUX_BENCH(const std::vector<MUX_SHAPE> &shapes, int pipeline, BUILDER builder)
        : NBL_GENERATOR(nullptr, "mux_bench", ""), clk(this, "clk"), clr(this, "clr"), en(this, "en"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), m_shapes(shapes), m_pipeline(pipeline),
          m_builder(builder)
    {
        // All data inputs of a multiplexer share one port, input 0 in the low bits: shape {5, 3,
        // 4} gets a 20-bit d, a 3-bit s and a 4-bit y.
        for (size_t i = 0; i < shapes.size(); ++i) {
            std::string n = std::to_string(i);
            m_ports.emplace_back(new NBL_PORT_INPUT(this, "d" + n, shapes[i].size * shapes[i].width));
            m_ports.emplace_back(new NBL_PORT_INPUT(this, "s" + n, shapes[i].widths));
            m_outputs.emplace_back(new NBL_PORT_OUTPUT(this, "y" + n, shapes[i].width));
        }
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_lpm_mux_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            std::string text = "iname=mux" + std::to_string(i);
            FORCED_MUX *mux = new FORCED_MUX(this, text.c_str(), m_builder);
            nbl_assert_check(mux != nullptr, __LINE__, __FILE__);
            mux->LPM_WIDTH = m_shapes[i].width;
            mux->LPM_SIZE = m_shapes[i].size;
            mux->LPM_WIDTHS = m_shapes[i].widths;
            mux->LPM_PIPELINE = m_pipeline;
            mux->data = *m_ports[2 * i];
            mux->sel = *m_ports[2 * i + 1];
            // The multiplexer refuses a connected clock when LPM_PIPELINE is 0, and a missing one
            // when it is above 0, so the connection has to follow the pipeline.
            if (m_pipeline > 0) {
                mux->clock = clk;
                mux->aclr = clr;
                mux->clken = en;
            }
            *m_outputs[i] = mux->result;
            muxes.push_back(mux);
        }
        dump_hdl(out);
    }

    std::vector<std::string> used_ports() const
    {
        std::vector<std::string> names;
        for (auto &port : m_ports)
            names.push_back(port->get_name());
        for (auto &port : m_outputs)
            names.push_back(port->get_name());
        // Without a pipeline rtl_body() leaves these three unconnected, and operator_test() does
        // not declare them either.
        if (m_pipeline > 0)
            for (const char *name : {"clk", "clr", "en"})
                names.push_back(name);
        return names;
    }

    // The check of every multiplexer against data[sel]; select values at or
    // above the size are not compared.
    hdl_testing::OperatorTest operator_test(unsigned vectors, unsigned seed) const
    {
        using hdl_testing::Bits;
        using hdl_testing::Port;
        hdl_testing::OperatorTest test;
        test.design.top = "mux_bench";
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            std::string n = std::to_string(i);
            test.design.inputs.push_back(Port::vec("d" + n, m_shapes[i].size * m_shapes[i].width));
            test.design.inputs.push_back(Port::vec("s" + n, m_shapes[i].widths));
            test.design.outputs.push_back(Port::vec("y" + n, m_shapes[i].width));
        }
        if (m_pipeline > 0) {
            test.design.clock = "clk";
            // Clear stays inactive and enable active for the whole run, so the simulation covers
            // latency but not clearing or stalling.
            test.design.held = {{Port::bit("clr"), Bits(1, 0)}, {Port::bit("en"), Bits(1, 1)}};
        }
        test.design.latency = static_cast<unsigned>(m_pipeline);
        // The lambda captures this copy by value, so the model does not depend on the bench object
        // staying alive.
        std::vector<MUX_SHAPE> shapes = m_shapes;
        test.model = [shapes](const std::vector<Bits> &in) {
            std::vector<Bits> out;
            for (size_t i = 0; i < shapes.size(); ++i) {
                int width = shapes[i].width;
                unsigned s = static_cast<unsigned>(in[2 * i + 1].to_u64());
                // Excess select lines or a size that is no power of two allow such values; the
                // word must still be pushed, or the later outputs would shift by one place.
                if (s >= static_cast<unsigned>(shapes[i].size)) {
                    out.push_back(Bits::dont_care(static_cast<unsigned>(width)));
                    continue;
                }
                Bits word(static_cast<unsigned>(width));
                // Input s starts at bit s * width: with width 4 and s = 2, the word is bits 8 to
                // 11 of the data port.
                for (int b = 0; b < width; ++b)
                    word.set_bit(static_cast<unsigned>(b), in[2 * i].bit(s * width + b));
                out.push_back(word);
            }
            return out;
        };
        // Random data with select values inside each multiplexer's range.
        std::mt19937_64 rng(seed);
        for (unsigned v = 0; v < vectors; ++v) {
            std::vector<Bits> inputs;
            for (const MUX_SHAPE &shape : m_shapes) {
                inputs.push_back(Bits::random(static_cast<unsigned>(shape.size * shape.width), rng));
                // The modulus keeps the select below the size, even where the port could carry
                // more: size 6 with 4 lines yields 0 to 5.
                inputs.push_back(Bits(static_cast<unsigned>(shape.widths), rng() % shape.size));
            }
            test.corner_cases.push_back(inputs);
        }
        // The vectors above are the whole stimulus; freely random selects could fall outside the
        // range, where nothing is compared.
        test.random_vectors = 0;
        return test;
    }

    NBL_PORT_INPUT clk, clr, en;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    std::vector<TZL_LPM_MUX *> muxes;

private:
    std::vector<MUX_SHAPE> m_shapes;
    int m_pipeline;
    BUILDER m_builder;
    // Pairs in shape order: entry 2 * i is the data port and entry 2 * i + 1 the select port of
    // multiplexer i.
    std::vector<std::unique_ptr<NBL_PORT_INPUT>> m_ports;
    std::vector<std::unique_ptr<NBL_PORT_OUTPUT>> m_outputs;
};

#endif
