// ECC decoder netlist: the optional input register, the check-bit and
// overall-parity chains that make the syndrome, the syndrome decoder, the
// correcting multiplexers, the error flags and the output stages.
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_decode.h"
#include "tzl_mrvecc_decoder.h"
#include "tzl_util.h"

namespace {

const char *const SOURCE = "tzl/tzl_mrvecc_decoder/tzl_mrvecc_decoder";

}  // namespace

NBL_WIRE *TZL_MRVECC_DECODER::new_wire(const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(this, name, width);
    nbl_assert_check(wire != nullptr, __LINE__, SOURCE);
    return wire;
}

void TZL_MRVECC_DECODER::rtl_body(std::ostream &out)
{
    // The decoder gives no resource count.
    if (is_in_resource_count_mode()) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    int u = width_dataword.get_value(true);
    int v = width_codeword.get_value(true);
    int p = lpm_pipeline.get_value(true);
    if (!perform_error_check()) {
        dump_hdl(out);
        return;
    }

    NBL_WIRE *data_wire = new_wire("data_wire", v);
    if (p >= 2) {
        NBL_DFFE *input_register = new NBL_DFFE(this, v);
        nbl_assert_check(input_register != nullptr, __LINE__, SOURCE);
        input_register->clk = clock;
        input_register->ena = clocken;
        input_register->clrn = !aclr;
        input_register->d = data;
        *data_wire = input_register->q;
    } else {
        *data_wire = data;
    }

    NBL_WIRE *q_wire = new_wire("q_wire", u);
    NBL_WIRE *err_detected_wire = new_wire("err_detected_wire", 0);
    NBL_WIRE *err_corrected_wire = new_wire("err_corrected_wire", 0);
    NBL_WIRE *err_fatal_wire = new_wire("err_fatal_wire", 0);
    NBL_WIRE *syn_e_wire = syn_e.is_used() ? new_wire("syn_e_wire", 0) : nullptr;
    build_decoder(*data_wire, u, v, *q_wire, *err_detected_wire, *err_corrected_wire, *err_fatal_wire, syn_e_wire);

    if (p == 0) {
        q = *q_wire;
        err_detected = *err_detected_wire;
        err_fatal = *err_fatal_wire;
        err_corrected = *err_corrected_wire;
        if (syn_e_wire)
            syn_e = *syn_e_wire;
    } else {
        // One output stage for a pipeline of 1 or 2 (the second is the input
        // register), P - 1 beyond that: the latency is P in every case.
        build_output_stages(p > 2 ? p - 1 : 1, *q_wire, *err_detected_wire, *err_corrected_wire, *err_fatal_wire,
                            syn_e_wire);
    }
    dump_hdl(out);
}

void TZL_MRVECC_DECODER::build_decoder(NBL_WIRE &data_wire, int u, int v, NBL_WIRE &q_wire,
                                       NBL_WIRE &err_detected_wire, NBL_WIRE &err_corrected_wire,
                                       NBL_WIRE &err_fatal_wire, NBL_WIRE *syn_e_wire)
{
    int r = v - u - 1;
    NBL_WIRE &syndrome = *new_wire("syndrome", v - u);

    // Syndrome bits 0 to r-1: the Hamming syndrome, the position of a single
    // error (0 when none).
    for (int k = 1; k <= r; ++k)
        build_check_chain(data_wire, syndrome, u, v, k);

    // Syndrome bit r: the parity of the whole received codeword.
    // Here and below, a gate's left range is made before its right one: a
    // compiler evaluates the operands of a gate in an order of its own, and
    // every new range takes the next wire number.
    NBL_WIRE &parity_final = *new_wire("parity_final_wire", v - 1);
    NBL_PORT &top_bit = data_wire[v - 1];
    parity_final[0] = top_bit ^ data_wire[0];
    for (int i = 1; i <= v - 2; ++i) {
        NBL_PORT &bit = data_wire[i];
        parity_final[i] = bit ^ parity_final[i - 1];
    }
    syndrome[r] = parity_final[v - 2];

    // One line per codeword position.
    TZL_LPM_DECODE *decoder = new TZL_LPM_DECODE(this, "iname=error_bit_decoder", 0);
    nbl_assert_check(decoder != nullptr, __LINE__, SOURCE);
    NBL_WIRE &decode_output = *new_wire("decode_output", 1 << r);
    decoder->LPM_WIDTH = r;
    decoder->LPM_DECODES = 1 << r;
    decoder->data = syndrome.range(r - 1, 0);
    decode_output = decoder->eq;

    // A data bit flips when the parity fails and the syndrome names it.
    for (int i = 0; i < u; ++i) {
        NBL_MUX21 *mux = new NBL_MUX21(this, "q_mux", 0);
        nbl_assert_check(mux != nullptr, __LINE__, SOURCE);
        mux->set_mux_instance_name("mux21_" + tzl_int_to_string(i));
        mux->dataa = data_wire[i];
        NBL_PORT &named = decode_output[data_position(i)];
        mux->datab = named ^ data_wire[i];
        mux->outputselect = syndrome[r];
        q_wire[i] = mux->dataout;
    }

    // The Hamming syndrome is not zero.
    NBL_WIRE &syn_t = *new_wire("syn_t", r - 1);
    NBL_PORT &syndrome0 = syndrome[0];
    syn_t[0] = syndrome0 | syndrome[1];
    for (int j = 1; j <= r - 2; ++j) {
        NBL_PORT &below = syn_t[j - 1];
        syn_t[j] = below | syndrome[j + 1];
    }
    NBL_WIRE &syn_bit = *new_wire("syn_bit", 0);
    syn_bit = syn_t[r - 2];

    NBL_WIRE &syn_e_int = *new_wire("syn_e_int", 0);
    syn_e_int = syndrome[r];

    // The syndrome names a check bit's position.
    NBL_WIRE &parity_t = *new_wire("parity_t", r);
    parity_t[0] = decode_output[1];
    for (int j = 1; j <= r - 1; ++j) {
        NBL_PORT &below = parity_t[j - 1];
        parity_t[j] = below | decode_output[1 << j];
    }
    NBL_WIRE &parity_bit = *new_wire("parity_bit", 0);
    parity_bit = parity_t[r - 1];

    // The syndrome names a data bit's position.
    NBL_WIRE &data_t = *new_wire("data_t", u);
    data_t[0] = decode_output[data_position(0)];
    for (int i = 1; i <= u - 1; ++i) {
        NBL_PORT &below = data_t[i - 1];
        data_t[i] = below | decode_output[data_position(i)];
    }
    NBL_WIRE &data_bit = *new_wire("data_bit", 0);
    data_bit = data_t[u - 1];

    err_detected_wire = syn_bit & !(syn_e_int & parity_bit);
    err_corrected_wire = (syn_bit & syn_e_int) & data_bit;
    err_fatal_wire = err_detected_wire & !err_corrected_wire;
    if (syn_e_wire)
        *syn_e_wire = syn_e_int;
}

// The chain of check bit k: parity_0k_wire, whose last element is syndrome
// bit k-1. Check bit k covers the runs of w = 2^(k-1) positions that start
// at w, 3w, 5w, ...; for k up to 5 each element closes one run, for k = 6
// and 7 (one run only) each element adds one data bit.
void TZL_MRVECC_DECODER::build_check_chain(NBL_WIRE &data_wire, NBL_WIRE &syndrome, int u, int v, int k)
{
    int w = 1 << (k - 1);
    int last_position = v - 1;
    // The data bit at each Hamming position (-1 for a check bit).
    std::vector<int> data_at(static_cast<size_t>(last_position) + 1, -1);
    for (int i = 0; i < u; ++i)
        data_at[static_cast<size_t>(data_position(i))] = i;
    NBL_PORT &check_bit = data_wire[u + k - 1];

    std::vector<std::vector<int>> elements;  // the data bits that each element adds
    if (k <= 5) {
        for (int start = w; start <= last_position; start += 2 * w) {
            std::vector<int> bits;
            for (int position = start; position < start + w && position <= last_position; ++position)
                if (data_at[static_cast<size_t>(position)] >= 0)
                    bits.push_back(data_at[static_cast<size_t>(position)]);
            elements.push_back(bits);
        }
    } else {
        for (int position = w + 1; position < 2 * w && position <= last_position; ++position)
            elements.push_back({data_at[static_cast<size_t>(position)]});
    }

    std::string name = std::string("parity_0") + tzl_int_to_string(k) + "_wire";
    NBL_WIRE &chain = *new_wire(name, static_cast<int>(elements.size()));
    for (size_t j = 0; j < elements.size(); ++j) {
        const std::vector<int> &bits = elements[j];
        int element = static_cast<int>(j);
        if (j == 0) {
            // The check bit itself, then the data bits of its run.
            NBL_PORT *term = &check_bit;
            for (int bit : bits)
                term = &(*term ^ data_wire[bit]);
            chain[0] = *term;
            continue;
        }
        NBL_PORT *term = &data_wire[bits[0]];
        for (size_t b = 1; b < bits.size(); ++b)
            term = &(*term ^ data_wire[bits[b]]);
        chain[element] = *term ^ chain[element - 1];
    }
    syndrome[k - 1] = chain[static_cast<int>(elements.size()) - 1];
}

void TZL_MRVECC_DECODER::build_output_stages(int stages, NBL_WIRE &q_wire, NBL_WIRE &err_detected_wire,
                                             NBL_WIRE &err_corrected_wire, NBL_WIRE &err_fatal_wire,
                                             NBL_WIRE *syn_e_wire)
{
    // One register per signal and stage, in the order q, err_detected,
    // err_fatal, err_corrected, syn_e.
    struct SIGNAL {
        const char *name;
        int width;
        NBL_WIRE *source;
        NBL_PORT_OUTPUT *output;
    };
    std::vector<SIGNAL> signals = {
        {"output_pipeline", width_dataword.get_value(true), &q_wire, &q},
        {"err_detected_pipeline", 1, &err_detected_wire, &err_detected},
        {"err_fatal_pipeline", 1, &err_fatal_wire, &err_fatal},
        {"err_corrected_pipeline", 1, &err_corrected_wire, &err_corrected},
    };
    if (syn_e_wire)
        signals.push_back({"syn_e_pipeline", 1, syn_e_wire, &syn_e});

    std::vector<std::vector<NBL_DFFE *>> registers(static_cast<size_t>(stages));
    for (int s = 0; s < stages; ++s) {
        for (const SIGNAL &signal : signals) {
            NBL_DFFE *stage = new NBL_DFFE(this, signal.width);
            nbl_assert_check(stage != nullptr, __LINE__, SOURCE);
            stage->set_dffe_instance_name(signal.name + tzl_int_to_string(s) + "c");
            stage->clk = clock;
            stage->clrn = !aclr;
            stage->ena = clocken;
            registers[static_cast<size_t>(s)].push_back(stage);
        }
    }
    for (size_t n = 0; n < signals.size(); ++n)
        registers[0][n]->d = *signals[n].source;
    for (size_t s = 1; s < registers.size(); ++s)
        for (size_t n = 0; n < signals.size(); ++n)
            registers[s][n]->d = registers[s - 1][n]->q;
    for (size_t n = 0; n < signals.size(); ++n)
        *signals[n].output = registers.back()[n]->q;
}
