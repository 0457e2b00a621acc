// Equality-only comparator: a tree of four-input OR reductions over the
// bitwise differences of the operands, with pipeline registers spread over
// its levels.
#include <algorithm>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_util.h"

namespace {

// The level table holds seven entries, which bounds the tree to six levels.
const int LEVEL_TABLE_SIZE = 7;
// Twice this width is 4096 operand bits, or 4 to the sixth power, which six levels of four-input
// groups reduce to one: 4096, 1024, 256, 64, 16, 4, 1.
const int WIDEST_EQUALITY_TREE = 2048;

}  // namespace

// Tests the width alone, not which outputs are used, so it belongs ahead of
// gates_lpm_compare_equality_circuit, which sizes its level table without a check of its own.
bool TZL_LPM_COMPARE::width_fits_equality_tree()
{
    if (LPM_WIDTH.get_value(true) <= WIDEST_EQUALITY_TREE)
        return true;
    nbl_post_error(*this,
                   "Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than "
                   "%1!d! when only aeb or aneb is used/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_TOO_LARGE",
                   WIDEST_EQUALITY_TREE);
    return false;
}

// Builds from the output backwards: the top group first, then each lower level, and the operand
// bits last. data_wire holds the inputs of the levels in that same order, so a group reads
// positions that later steps drive. A one at a group's output means that its operand bits differ
// somewhere; aeb is the inverse of the final one.
void TZL_LPM_COMPARE::gates_lpm_compare_equality_circuit()
{
    int w = LPM_WIDTH.get_value(true);
    int p = LPM_PIPELINE.get_value(true);

    // Sizes: level k counted from the output has t[levels-k-1] inputs and
    // t[levels-k] outputs.
    int n = 2 * w;
    // Halving the base-two logarithm, rounded up, gives the base-four one. For w = 5, n is 10, its
    // rounded-up logarithm is 4 and levels is 2; t then starts 10, 3 and total is 13.
    int levels = n <= 4 ? 1 : (tzl_ceil_log2(n) + 1) / 2;
    int t[LEVEL_TABLE_SIZE] = {0};
    t[0] = n;
    for (int j = 1; j <= levels && j < LEVEL_TABLE_SIZE && t[j - 1] > 3; ++j)
        t[j] = (t[j - 1] + 3) / 4;
    int total = 0;
    for (int j = 0; j < levels; ++j)
        total += t[j];

    // Pipeline plan: output stages and registered levels.
    int out_stages = 0;
    int in_stages = 0;
    int first_registered = 0;
    if (p >= 1) {
        // Output stages and registered levels add up to LPM_PIPELINE. With 5 levels, a pipeline of
        // 3 gives 1 output stage and registers at levels 1 and 2, since 5 / 3 = 1; a pipeline of 8
        // gives 4 output stages and registers at levels 1 to 4.
        out_stages = p > levels ? p - levels + 1 : 1;
        in_stages = p > 1 ? std::min(p, levels) - 1 : 0;
        first_registered = levels / (in_stages + 1);
    }
    auto registered = [&](int k) { return in_stages > 0 && k >= first_registered && k < first_registered + in_stages; };

    NBL_WIRE *aneb_result = new NBL_WIRE(this, "aneb_result_wire", 1);
    nbl_assert_check(aneb_result != nullptr, __LINE__, __FILE__);
    NBL_WIRE *aeb_result = new NBL_WIRE(this, "aeb_result_wire", 1);
    nbl_assert_check(aeb_result != nullptr, __LINE__, __FILE__);
    NBL_WIRE *data = new NBL_WIRE(this, "data_wire", total);
    nbl_assert_check(data != nullptr, __LINE__, __FILE__);
    NBL_WIRE *data_ab = new NBL_WIRE(this, "data_ab_wire", 2 * w);
    nbl_assert_check(data_ab != nullptr, __LINE__, __FILE__);

    // One group of up to four inputs from position at: XOR pairs at the
    // bottom level, OR chains above it.
    auto group = [&](int at, int members, bool bottom) -> NBL_PORT & {
        NBL_WIRE &x = *data;
        if (members == 1)
            return x[at];
        // Ranges are made one a statement, lowest bit first: the order in
        // which a compiler evaluates the operands of a gate is its own.
        if (bottom) {
            NBL_PORT &first = x[at];
            NBL_PORT *result = &(first ^ x[at + 1]);
            // The bottom level has 2 * w inputs, an even number, so a group there holds 2 or 4 and
            // no operand pair is split.
            if (members == 4) {
                NBL_PORT &third = x[at + 2];
                NBL_PORT &upper = third ^ x[at + 3];
                result = &(*result | upper);
            }
            return *result;
        }
        NBL_PORT &lowest = x[at];
        NBL_PORT *result = &(lowest | x[at + 1]);
        for (int m = 2; m < members; ++m)
            result = &(*result | x[at + m]);
        return *result;
    };
    auto members_of = [](int inputs, int g, int groups) {
        if (g < groups - 1)
            return 4;
        // Ten inputs in 3 groups split into 4, 4 and 2; a remainder of 0 means that the last group
        // is full.
        int rest = inputs % 4;
        return rest == 0 ? 4 : rest;
    };

    // Top level, built first.
    int top_inputs = t[levels - 1];
    bool top_is_bottom = levels == 1;
    if (out_stages < 1) {
        *aneb_result = group(0, top_inputs, top_is_bottom);
        *aeb_result = !*aneb_result;
    } else {
        // Each call builds its own copy of the top group, while the levels below it are shared by
        // both outputs.
        auto output_chain = [&](const std::string &prefix, bool equality) {
            NBL_DFFE *reg = new NBL_DFFE(this, out_stages);
            nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
            reg->set_dffe_instance_name(prefix + "_output_dffe" + tzl_int_to_string(0));
            NBL_WIRE *d_wire = new NBL_WIRE(this, prefix + "_output_dffe_d_wire" + tzl_int_to_string(0), out_stages);
            nbl_assert_check(d_wire != nullptr, __LINE__, __FILE__);
            NBL_WIRE *q_wire = new NBL_WIRE(this, prefix + "_output_dffe_q_wire" + tzl_int_to_string(0), out_stages);
            nbl_assert_check(q_wire != nullptr, __LINE__, __FILE__);
            connect_register_controls(*reg);
            // The equality chain inverts ahead of its first register, so aeb comes straight from a
            // register and a clear drives it low. The later bits pass unchanged, as inverting them
            // too would flip the value at each stage.
            if (equality) {
                if (out_stages > 1)
                    reg->d.range(out_stages - 1, 1) = d_wire->range(out_stages - 1, 1);
                reg->d[0] = !(*d_wire)[0];
            } else {
                reg->d = *d_wire;
            }
            *q_wire = reg->q;
            (*d_wire)[0] = group(0, top_inputs, top_is_bottom);
            for (int j = 1; j < out_stages; ++j)
                (*d_wire)[j] = (*q_wire)[j - 1];
            return q_wire;
        };
        if (aneb.is_used())
            *aneb_result = (*output_chain("aneb", false))[out_stages - 1];
        else
            *aneb_result = 0;
        if (aeb.is_used())
            *aeb_result = (*output_chain("aeb", true))[out_stages - 1];
        else
            *aeb_result = 0;
    }

    // Levels 1 to levels-1: the outputs of level k land on the inputs of
    // level k-1.
    int read = top_inputs;
    // read starts just past the top level's inputs while write fills them, and both move on level
    // by level. For w = 5, read covers 3 to 12 and write covers 0 to 2.
    int write = 0;
    for (int k = 1; k < levels; ++k) {
        int inputs = t[levels - k - 1];
        int outputs = t[levels - k];
        bool bottom = k == levels - 1;
        NBL_WIRE *d_wire = nullptr;
        NBL_WIRE *q_wire = nullptr;
        // The register spans the outputs of the whole level, so the paths through the tree keep
        // equal delay.
        if (registered(k)) {
            NBL_DFFE *reg = new NBL_DFFE(this, outputs);
            nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
            reg->set_dffe_instance_name("dffe" + tzl_int_to_string(k));
            d_wire = new NBL_WIRE(this, "dffe_d_wire" + tzl_int_to_string(k), outputs);
            nbl_assert_check(d_wire != nullptr, __LINE__, __FILE__);
            q_wire = new NBL_WIRE(this, "dffe_q_wire" + tzl_int_to_string(k), outputs);
            nbl_assert_check(q_wire != nullptr, __LINE__, __FILE__);
            connect_register_controls(*reg);
            reg->d = *d_wire;
            *q_wire = reg->q;
        }
        for (int g = 0; g < outputs; ++g) {
            int members = members_of(inputs, g, outputs);
            NBL_PORT &result = group(read, members, bottom);
            read += members;
            if (d_wire) {
                (*d_wire)[g] = result;
                (*data)[write] = (*q_wire)[g];
            } else {
                (*data)[write] = result;
            }
            ++write;
        }
    }

    // The operand bits fill the tail of data_wire, each dataa bit beside the datab bit of the same
    // index, which is the pairing the bottom XORs rely on. For w = 5, base is 3 and bit 4 of the
    // operands lands at 11 and 12.
    int base = total - 2 * w;
    for (int i = 0; i < w; ++i) {
        (*data)[base + 2 * i] = dataa[i];
        (*data)[base + 2 * i + 1] = datab[i];
    }

    NBL_WIRE *eq_wire = nullptr;
    NBL_WIRE *neq_wire = nullptr;
    if (aeb.is_used()) {
        eq_wire = new NBL_WIRE(this, "eq_wire", 0);
        nbl_assert_check(eq_wire != nullptr, __LINE__, __FILE__);
        *eq_wire = *aeb_result;
    }
    if (aneb.is_used()) {
        neq_wire = new NBL_WIRE(this, "neq_wire", 0);
        nbl_assert_check(neq_wire != nullptr, __LINE__, __FILE__);
        *neq_wire = *aneb_result;
    }
    if (eq_wire)
        aeb = *eq_wire;
    if (neq_wire)
        aneb = *neq_wire;
}
