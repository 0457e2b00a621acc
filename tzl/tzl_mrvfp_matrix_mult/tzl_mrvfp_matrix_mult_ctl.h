// Sequencer of the matrix multiplier: from one calcmatrix it walks the AA
// matrix in passes, reads the BB matrix once per pass, steers the result
// cache and raises outvalid and done after the datapath latencies.
#ifndef TZL_MRVFP_MATRIX_MULT_CTL_H
#define TZL_MRVFP_MATRIX_MULT_CTL_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVFP_MATRIX_MULT_CTL : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT_CTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT_CTL(const TZL_MRVFP_MATRIX_MULT_CTL &other) = default;
    ~TZL_MRVFP_MATRIX_MULT_CTL() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    NBL_PARAMETER_INTEGER COLUMNSAA;
    NBL_PARAMETER_INTEGER ROWSAA;
    NBL_PARAMETER_INTEGER COLUMNSBB;
    NBL_PARAMETER_INTEGER BLOCKS;
    NBL_PARAMETER_INTEGER VECTORSIZE;
    NBL_PARAMETER_INTEGER ADDWIDTHAA;
    NBL_PARAMETER_INTEGER ADDWIDTHBB;
    NBL_PARAMETER_INTEGER LATENCYTOP;
    NBL_PARAMETER_INTEGER LATENCYBOT;
    NBL_PARAMETER_INTEGER CACHESELW;
    NBL_PARAMETER_INTEGER CACHEADDW;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING MODE;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT calcmatrix;
    NBL_PORT_OUTPUT ready;
    NBL_PORT_OUTPUT readaa;
    NBL_PORT_OUTPUT latchaa;
    NBL_PORT_OUTPUT readbb;
    NBL_PORT_OUTPUT cachememsel;
    NBL_PORT_OUTPUT cachewradd;
    NBL_PORT_OUTPUT cacherdadd;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT zerocache;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;
    // The input L enabled clocks later (L at least 2), in one register.
    void delaybit(int length, NBL_PORT &input, NBL_WIRE &output);
    // The input K enabled clocks later (K at least 1), in K registers.
    void delaybus(int width, int stages, NBL_PORT &input, NBL_WIRE &output);

private:
    TZL_MRVFP_MATRIX_MULT_CTL &operator=(const TZL_MRVFP_MATRIX_MULT_CTL &) = delete;
};

#endif
