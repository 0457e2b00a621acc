// Decoder of single-error-correcting, double-error-detecting Hamming
// codewords: recomputes the check bits and the overall parity of the
// received codeword, corrects a single flipped data bit and reports whether
// an error was detected, corrected or is uncorrectable, combinationally or
// through lpm_pipeline register stages.
//
// Codeword on the data port (bit 0 first): the width_dataword data bits, the
// Hamming check bits c1 to cr, then the overall parity bit. Seen as Hamming
// positions 1 to width_codeword-1, check bit ck sits at position 2^(k-1) and
// the data bits fill the other positions in ascending order.
#ifndef TZL_MRVECC_DECODER_H
#define TZL_MRVECC_DECODER_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVECC_DECODER_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvecc_decoder_version(NBL_VERSION_MAP &versions);

class NBL_WIRE;

class TZL_MRVECC_DECODER : public NBL_GENERATOR {
public:
    TZL_MRVECC_DECODER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVECC_DECODER(const TZL_MRVECC_DECODER &other);
    ~TZL_MRVECC_DECODER() override;

    TZL_MRVECC_DECODER &operator[](int index)
    {
        return static_cast<TZL_MRVECC_DECODER &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // The codeword width that width_dataword U asks for: U + r + 1, r the
    // smallest count of check bits with 2^r >= U + r + 1 (U from 1 to 64).
    static int expected_codeword_width(int data_width);
    // The Hamming position of data bit i: the (i+1)-th positive integer that
    // is not a power of two.
    static int data_position(int i);
    // The deepest pipeline the decoder builds.
    static const int MAX_PIPELINE = 1024;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER width_dataword;
    NBL_PARAMETER_INTEGER width_codeword;
    NBL_PARAMETER_INTEGER lpm_pipeline;
    NBL_PARAMETER_STRING device_family;

    // Ports, in this order.
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clocken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT err_detected;
    NBL_PORT_OUTPUT err_corrected;
    NBL_PORT_OUTPUT err_fatal;
    NBL_PORT_OUTPUT syn_e;

protected:
    // Posts the parameter and port messages; false when one of them is an
    // error.
    bool perform_error_check();

private:
    TZL_MRVECC_DECODER &operator=(const TZL_MRVECC_DECODER &) = delete;

    NBL_WIRE *new_wire(const std::string &name, int width);
    // The netlist between the registered codeword and the unregistered
    // results (tzl_mrvecc_decoder_netlist.cpp).
    void build_decoder(NBL_WIRE &data_wire, int u, int v, NBL_WIRE &q_wire, NBL_WIRE &err_detected_wire,
                       NBL_WIRE &err_corrected_wire, NBL_WIRE &err_fatal_wire, NBL_WIRE *syn_e_wire);
    void build_check_chain(NBL_WIRE &data_wire, NBL_WIRE &syndrome, int u, int v, int k);
    void build_output_stages(int stages, NBL_WIRE &q_wire, NBL_WIRE &err_detected_wire,
                             NBL_WIRE &err_corrected_wire, NBL_WIRE &err_fatal_wire, NBL_WIRE *syn_e_wire);
};

#endif
