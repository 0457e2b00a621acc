// The SRT path of the floating-point divider's netlist: operand decoding,
// the SRT divider, normalisation, rounding, exponent, special values and
// outputs, built into a TZL_MRVFP_DIV.
#ifndef TZL_MRVFP_DIV_NETLIST_H
#define TZL_MRVFP_DIV_NETLIST_H

#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_port.h"
#include "tzl_mrvfp_div.h"

class MRVFP_DIV_SRT_NETLIST {
public:
    explicit MRVFP_DIV_SRT_NETLIST(TZL_MRVFP_DIV &gen);

    // Builds the whole path; extra register stages follow the result and
    // every used flag.
    void build(int extra_stages);

private:
    TZL_MRVFP_DIV &g;
    int e, w, h;
    bool wide;

    // From the front to the back.
    NBL_WIRE *sign_a = nullptr, *sign_b = nullptr, *exp_a = nullptr, *exp_b = nullptr;
    NBL_WIRE *and_or_pipeline = nullptr, *quotient = nullptr, *remainder = nullptr, *divisor = nullptr;
    NBL_PORT *divider_quotient = nullptr;

    NBL_DFFE *reg(const std::string &name, int width);
    NBL_WIRE *wire(const std::string &name, int width);
    // k registers stem0c .. stem(k-1)c, the first from input.
    std::vector<NBL_DFFE *> chain(const std::string &stem, int width, int k, NBL_PORT &input);
    // Prefix OR or AND of a bus as the wire name (bit i covers bits 0 to i).
    NBL_WIRE *prefix(const std::string &name, NBL_PORT &bus, int width, bool is_and);
    // (s AND a) OR (NOT s AND b) into a new wire.
    NBL_WIRE *mux(const std::string &name, int width, NBL_PORT &s, NBL_PORT &a, NBL_PORT &b);

    void front();
    // Normalisation and rounding: the registered rounded mantissa and the
    // carry out of the rounding.
    void rounding(NBL_WIRE *&rounded, NBL_WIRE *&round_overflow);
    void back(NBL_WIRE &rounded, NBL_WIRE &round_overflow, int extra_stages);
};

#endif
