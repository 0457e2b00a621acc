// The inverse sequencer: the one-hot state machine that steps one inversion
// through the factorisation, the triangular inverse and the matrix product,
// and forwards the product stage's words to the inverter's output.
#ifndef TZL_MRVFP_MATRIX_INV_SEQ_H
#define TZL_MRVFP_MATRIX_INV_SEQ_H

#include <ostream>

#include "tzl_mrvfp_matrix_inv_parts.h"

#pragma GCC visibility push(hidden)

class TZL_MRVFP_MATRIX_INV_CTL : public TZL_MRVFP_MATRIX_INV_PART<TZL_MRVFP_MATRIX_INV_CTL> {
public:
    TZL_MRVFP_MATRIX_INV_CTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_CTL() override;
    void customize_declaration_from_parameters() override { this->korvelv_customize(); }

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT load;
    NBL_PORT_INPUT sch_initbusy;
    NBL_PORT_INPUT sch_done;
    NBL_PORT_INPUT slti_done;
    NBL_PORT_INPUT sgm_outdata;
    NBL_PORT_INPUT sgm_outvalid;
    NBL_PORT_INPUT sgm_done;
    NBL_PORT_OUTPUT sch_stage;
    NBL_PORT_OUTPUT slti_stage;
    NBL_PORT_OUTPUT sgm_stage;
    NBL_PORT_OUTPUT calculate;
    NBL_PORT_OUTPUT calcmatrix;
    NBL_PORT_OUTPUT busy;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;
};

#pragma GCC visibility pop

#endif
