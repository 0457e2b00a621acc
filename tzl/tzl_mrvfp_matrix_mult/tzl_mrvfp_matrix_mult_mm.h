// Control state machine of the multiply loop: a one-hot chain that waits
// for calcmatrix, spends AALOADS clocks loading AA words, streams BB until
// the sequencer reports the end of a pass (clearcountbb), then starts the
// next pass or, after the last AA block (lastreadaa), finishes.
#ifndef TZL_MRVFP_MATRIX_MULT_MM_H
#define TZL_MRVFP_MATRIX_MULT_MM_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVFP_MATRIX_MULT_MM : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT_MM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT_MM(const TZL_MRVFP_MATRIX_MULT_MM &other) = default;
    ~TZL_MRVFP_MATRIX_MULT_MM() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    NBL_PARAMETER_INTEGER AALOADS;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT calcmatrix;
    NBL_PORT_INPUT clearcountbb;
    NBL_PORT_INPUT lastreadaa;
    NBL_PORT_OUTPUT m_sm_ready;
    NBL_PORT_OUTPUT m_sm_clearreadaa;
    NBL_PORT_OUTPUT m_sm_increadaa;
    NBL_PORT_OUTPUT m_sm_latchaa;
    NBL_PORT_OUTPUT m_sm_loadreadbb;
    NBL_PORT_OUTPUT m_sm_increadbb;

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_MRVFP_MATRIX_MULT_MM &operator=(const TZL_MRVFP_MATRIX_MULT_MM &) = delete;
};

#endif
