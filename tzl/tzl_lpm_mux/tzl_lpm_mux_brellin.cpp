// Multiplexer for the Brellin family: one binary tree of two-to-one
// multiplexer primitives per result bit, with register stages between tree
// levels, an optional input register and a chain of output registers.
//
// The tree inputs of each result bit, and the outputs of each level below
// the root, are a wire of their own for each result bit: a simulator reads
// a vector wire whole for each bit taken from it, so a wide table kept in a
// single wire of every level would take it minutes to compile and seconds a
// clock.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_mux.h"
#include "tzl_lpm_mux_util.h"
#include "tzl_util.h"

void TZL_LPM_MUX::brellin_mux()
{
    int w = LPM_WIDTH.get_value(true);
    int s = LPM_SIZE.get_value(true);
    int ws = LPM_WIDTHS.get_value(true);
    int p = LPM_PIPELINE.get_value(true);

    // Tree inputs: the largest power of two not above 2S nor 2^WS.
    long long inputs = tzl_mux::power_of_two(ws);
    while (inputs - inputs / 2 > s)
        inputs -= inputs / 2;
    int t = static_cast<int>(inputs);
    int levels = t < 3 ? 1 : tzl_ceil_log2(t);
    int inside = p < 2 ? 0 : p < levels ? p - 1 : levels - 1;
    int outside = p < 1 ? 0 : p - inside < 2 ? 1 : p - inside - 1;
    int gap = levels / (inside + 1);
    int first_registered = levels - gap * inside;
    bool input_register = levels < p;
    auto name = [](const char *prefix, int number) { return prefix + tzl_int_to_string(number); };

    // Outputs.
    NBL_WIRE *result_ext = new_wire("result_wire_ext", w);
    NBL_WIRE *result_temp = outside >= 2 ? new_wire("result_wire_temp", (outside - 1) * w) : nullptr;
    if (outside == 0) {
        result = *result_ext;
    } else {
        NBL_DFFE *external = port_register(w);
        external->set_dffe_instance_name("external_reg");
        external->d = *result_ext;
        if (outside == 1)
            result = external->q;
        for (int stage = 1; stage < outside; ++stage) {
            NBL_DFFE *reg = port_register(w);
            reg->set_dffe_instance_name(name("external_reg_", stage));
            if (stage == 1)
                reg->d = external->q;
            else
                reg->d = result_temp->range(w * (stage - 1) - 1, w * (stage - 2));
            result_temp->range(w * stage - 1, w * (stage - 1)) = reg->q;
        }
        if (outside >= 2)
            result = result_temp->range(w * (outside - 1) - 1, w * (outside - 2));
    }

    // Select lines and tree inputs. Each level reads the lowest L select
    // bits only, so surplus select bits (any number of them may be given)
    // are not carried into the groups of sel_wire.
    const int group = std::min(ws, levels);
    NBL_WIRE *sel_wire = new_wire("sel_wire", group * levels);
    NBL_WIRE *data_wire = new_wire("data_wire", w * t);
    int adjustment = 0;
    NBL_PORT *select_source = &sel;
    if (input_register) {
        NBL_WIRE *sel_in = new_wire("sel_wire_in", levels);
        NBL_DFFE *input_reg = port_register(w * s);
        input_reg->set_dffe_instance_name("input_reg");
        input_reg->d = data;
        data_wire->range(w * s - 1, 0) = input_reg->q;
        adjustment = -1;
        NBL_DFFE *sel_reg = port_register(levels);
        sel_reg->set_dffe_instance_name("sel_dffe_input");
        sel_reg->d = sel.range(levels - 1, 0);
        *sel_in = sel_reg->q;
        select_source = sel_in;
    } else {
        data_wire->range(w * s - 1, 0) = data;
    }
    if (t > s)
        data_wire->range(w * t - 1, w * s) = 0;

    int last = levels - gap;
    int r = first_registered;
    std::vector<bool> driven(static_cast<size_t>(group * levels), false);
    for (int j = 1; j <= levels; ++j) {
        int group = (j - 1) * levels;
        int previous = (j - 2) * levels;
        if (inside == 0) {
            (*sel_wire)[group + j - 1] = (*select_source)[j - 1];
            driven[static_cast<size_t>(group + j - 1)] = true;
            continue;
        }
        for (int i = 0; i < levels; ++i)
            driven[static_cast<size_t>(group + i)] = true;
        NBL_PORT &source = r == first_registered ? static_cast<NBL_PORT &>(select_source->range(levels - 1, 0))
                                                 : static_cast<NBL_PORT &>(
                                                       sel_wire->range(previous + levels - 1, previous));
        if (j == r + 1 && r <= last) {
            NBL_DFFE *reg = port_register(levels);
            reg->set_dffe_instance_name(name("sel_dffe", j));
            reg->d = source;
            sel_wire->range(group + levels - 1, group) = reg->q;
            r += gap;
        } else {
            sel_wire->range(group + levels - 1, group) = source;
        }
    }

    // The bits that no level reads are tied to 0, so that no bit of the
    // wire is left without a driver.
    for (int low = 0; low < group * levels;) {
        if (driven[static_cast<size_t>(low)]) {
            ++low;
            continue;
        }
        int high = low;
        while (high + 1 < group * levels && !driven[static_cast<size_t>(high + 1)])
            ++high;
        sel_wire->range(high, low) = 0;
        low = high + 1;
    }

    // The tree, level by level; level 1 reads the inputs from data_wire,
    // each next level the outputs of result bit b of the one below from
    // that level's wire of bit b.
    int live = s % 2 == 1 ? s + 1 : s;
    r = first_registered;
    int root_bit = 0;
    std::vector<NBL_WIRE *> below, inputs_of_bit;
    for (int b = 0; b < w; ++b) {
        NBL_WIRE *in = new_wire("input_w" + tzl_int_to_string(b) + "_wire", t);
        for (int i = 0; i < t; ++i)
            (*in)[i] = (*data_wire)[b + w * i];
        inputs_of_bit.push_back(in);
    }
    for (int j = 1; j <= levels; ++j) {
        int count = t >> j;
        live = (live + 1) / 2;
        NBL_PORT_OUTPUT_RANGE &select_bit = (*sel_wire)[(j - 1) * levels + (j - 1)];
        std::vector<NBL_WIRE *> outputs;
        for (int b = 0; b < w; ++b) {
            NBL_WIRE *out = nullptr;
            if (j < levels) {
                out = new_wire("level" + tzl_int_to_string(j) + "_w" + tzl_int_to_string(b) + "_wire", count);
                outputs.push_back(out);
            }
            for (int m = 0; m < count; ++m) {
                std::string mux_name = "l" + tzl_int_to_string(j) + "_w" + tzl_int_to_string(b) + "_n" +
                                       tzl_int_to_string(m) + "_mux";
                NBL_MUX21 *mux = new NBL_MUX21(this, ("iname=" + mux_name).c_str(), 0);
                nbl_assert_check(mux != nullptr, __LINE__, "tzl_lpm_mux");
                mux->outputselect = select_bit;
                if (j == 1) {
                    NBL_WIRE &in = *inputs_of_bit[static_cast<size_t>(b)];
                    mux->dataa = in[2 * m];
                    mux->datab = in[2 * m + 1];
                } else {
                    NBL_WIRE &in = *below[static_cast<size_t>(b)];
                    mux->dataa = in[2 * m];
                    mux->datab = in[2 * m + 1];
                }
                if (j == levels) {
                    (*result_ext)[root_bit++] = mux->dataout;
                    continue;
                }
                // The last multiplexer of a level with an odd number of
                // live ones sees padding only: a constant needs no delay.
                if (j == r && inside > 0 && r <= last && !(live % 2 == 1 && m == count - 1)) {
                    NBL_DFFE *reg = port_register(0);
                    reg->set_dffe_instance_name(mux_name + "_reg");
                    reg->d = mux->dataout;
                    (*out)[m] = reg->q;
                    --adjustment;
                } else {
                    (*out)[m] = mux->dataout;
                }
            }
        }
        below = outputs;
        if (j == r)
            r += gap;
    }

    int multiplexers = w * (t - 1);
    bool sellan = get_device_info()->family_cobbin();
    m_lut_count = adjustment + (sellan ? multiplexers : static_cast<int>(std::ceil(multiplexers / 3.0)));
    update_resource_map("mux21", -multiplexers);
}
