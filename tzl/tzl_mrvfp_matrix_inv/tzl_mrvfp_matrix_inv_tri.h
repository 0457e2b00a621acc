// The triangular-inverse stage of the matrix inverse: its sequencer, which
// computes Y = inverse(L) of the lower-triangular factor column by column
// and then streams transpose(Y) and Y to the product stage, the two port
// shells through which it reaches the row and element memories, and the
// stage top that adds the reciprocal unit and the multiplier.
#ifndef TZL_MRVFP_MATRIX_INV_TRI_H
#define TZL_MRVFP_MATRIX_INV_TRI_H

#include <ostream>

#include "tzl_mrvfp_matrix_inv_stage.h"

#pragma GCC visibility push(hidden)

// The sequencer. The element memory holds Y[r][c] at r*N + c, the row
// memory one row of L per address (word c in bits c*W + W - 1 .. c*W);
// both return the data two clocks after their read address register.
class TZL_MRVFP_MATRIX_INV_SLTI_CTL : public TZL_MRVFP_MATRIX_INV_STAGE_PART<TZL_MRVFP_MATRIX_INV_SLTI_CTL> {
public:
    TZL_MRVFP_MATRIX_INV_SLTI_CTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SLTI_CTL() override;

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER ADD_WIDTH;
    NBL_PARAMETER_INTEGER ADD_HWIDTH;
    NBL_PARAMETER_INTEGER VECTOR_SIZE;
    NBL_PARAMETER_INTEGER VECTOR_LATENCY;
    NBL_PARAMETER_INTEGER INV_LATENCY;
    NBL_PARAMETER_INTEGER MULT_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT start;
    NBL_PORT_INPUT data_read;
    NBL_PORT_INPUT vector_read;
    NBL_PORT_INPUT inv_result;
    NBL_PORT_INPUT vec_result;
    NBL_PORT_INPUT mul_result;
    NBL_PORT_OUTPUT data_write;
    NBL_PORT_OUTPUT read_address;
    NBL_PORT_OUTPUT write_address;
    NBL_PORT_OUTPUT row_read_address;
    NBL_PORT_OUTPUT writeback;
    NBL_PORT_OUTPUT inv_aa;
    NBL_PORT_OUTPUT vec_aa;
    NBL_PORT_OUTPUT vec_vector_L_data;
    NBL_PORT_OUTPUT vec_vector_M_data;
    NBL_PORT_OUTPUT mul_aa;
    NBL_PORT_OUTPUT mul_bb;
    NBL_PORT_OUTPUT sgm_loadaa;
    NBL_PORT_OUTPUT sgm_loadbb;
    NBL_PORT_OUTPUT sgm_loaddata;
    NBL_PORT_OUTPUT sgm_vec_done;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;
};

// The port shell of the element memory: straight connections.
class TZL_MRVFP_MATRIX_INV_SLTI_MATMEM : public TZL_MRVFP_MATRIX_INV_MATMEM_PORTS<TZL_MRVFP_MATRIX_INV_SLTI_MATMEM> {
public:
    TZL_MRVFP_MATRIX_INV_SLTI_MATMEM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                     int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SLTI_MATMEM() override;

    NBL_PORT_INPUT wren;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT readadd;
    NBL_PORT_INPUT writeadd;
    NBL_PORT_INPUT mem2_q;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT mem2_data;
    NBL_PORT_OUTPUT mem2_rdaddress;
    NBL_PORT_OUTPUT mem2_wraddress;
    NBL_PORT_OUTPUT mem2_wren;

protected:
    void rtl_body(std::ostream &out) override;
};

// The port shell of the row memories: the row address goes to each of the
// N address fields.
class TZL_MRVFP_MATRIX_INV_SLTI_MEM : public TZL_MRVFP_MATRIX_INV_MEM_PORTS<TZL_MRVFP_MATRIX_INV_SLTI_MEM> {
public:
    TZL_MRVFP_MATRIX_INV_SLTI_MEM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SLTI_MEM() override;

    NBL_PORT_INPUT row_read_address;
    NBL_PORT_INPUT mem1_q;
    NBL_PORT_OUTPUT vector;
    NBL_PORT_OUTPUT mem1_rdaddress;

protected:
    void rtl_body(std::ostream &out) override;
};

// The stage: sequencer, memory shells, reciprocal unit and multiplier.
class TZL_MRVFP_MATRIX_INV_SLTI_TOP : public TZL_MRVFP_MATRIX_INV_TOP_SIZES<TZL_MRVFP_MATRIX_INV_SLTI_TOP> {
public:
    TZL_MRVFP_MATRIX_INV_SLTI_TOP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SLTI_TOP() override;

    NBL_PARAMETER_INTEGER INV_LATENCY;
    NBL_PARAMETER_INTEGER MULT_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT slti_stage;
    NBL_PORT_INPUT mem1_q;
    NBL_PORT_INPUT mem2_q;
    NBL_PORT_INPUT vec_result;
    NBL_PORT_OUTPUT sgm_loadaa;
    NBL_PORT_OUTPUT sgm_loadbb;
    NBL_PORT_OUTPUT sgm_loaddata;
    NBL_PORT_OUTPUT sgm_vec_done;
    NBL_PORT_OUTPUT mem1_rdaddress;
    NBL_PORT_OUTPUT mem2_data;
    NBL_PORT_OUTPUT mem2_rdaddress;
    NBL_PORT_OUTPUT mem2_wraddress;
    NBL_PORT_OUTPUT mem2_wren;
    NBL_PORT_OUTPUT vec_vector_L_data;
    NBL_PORT_OUTPUT vec_vector_M_data;
    NBL_PORT_OUTPUT vec_aa;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;
};

#pragma GCC visibility pop

#endif
