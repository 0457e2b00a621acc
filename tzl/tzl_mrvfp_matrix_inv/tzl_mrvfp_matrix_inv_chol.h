// The factorisation stage of the matrix inverse: the lower-triangular factor
// L of the loaded matrix A = L x transpose(L), column 0 while A is loaded,
// the other columns from dot products of the rows of L already written.
#ifndef TZL_MRVFP_MATRIX_INV_CHOL_H
#define TZL_MRVFP_MATRIX_INV_CHOL_H

#include <ostream>

#include "tzl_mrvfp_matrix_inv_stage.h"

#pragma GCC visibility push(hidden)

// Issues the elements of columns 1 to D - 1 one per clock and schedules
// their write-backs.
class TZL_MRVFP_MATRIX_INV_SCH_CTL : public TZL_MRVFP_MATRIX_INV_STAGE_PART<TZL_MRVFP_MATRIX_INV_SCH_CTL> {
public:
    TZL_MRVFP_MATRIX_INV_SCH_CTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SCH_CTL() override;

    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER ADD_WIDTH;
    NBL_PARAMETER_INTEGER ADD_HWIDTH;
    NBL_PARAMETER_INTEGER VECTOR_LATENCY;
    NBL_PARAMETER_INTEGER ROOT_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT calculate;
    NBL_PORT_OUTPUT read_address;
    NBL_PORT_OUTPUT row_read_address;
    NBL_PORT_OUTPUT row_write_address;
    NBL_PORT_OUTPUT column_write_address;
    NBL_PORT_OUTPUT latch_vector;
    NBL_PORT_OUTPUT latch_top;
    NBL_PORT_OUTPUT writeback;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;
};

// The matrix memory's port: writes the input words at consecutive
// addresses and reads at the sequencer's address.
class TZL_MRVFP_MATRIX_INV_SCH_MATMEM : public TZL_MRVFP_MATRIX_INV_MATMEM_PORTS<TZL_MRVFP_MATRIX_INV_SCH_MATMEM> {
public:
    TZL_MRVFP_MATRIX_INV_SCH_MATMEM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SCH_MATMEM() override;
    void get_inheritable() override;

    NBL_PORT_INPUT load;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT readadd;
    NBL_PORT_INPUT mem2_q;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT mem2_data;
    NBL_PORT_OUTPUT mem2_rdaddress;
    NBL_PORT_OUTPUT mem2_wraddress;
    NBL_PORT_OUTPUT mem2_wren;

protected:
    void rtl_body(std::ostream &out) override;
};

// The column memories' port: column 0 of L (and 0 elsewhere) during the
// load, the sequencer's write-backs afterwards; one row of L read back.
class TZL_MRVFP_MATRIX_INV_SCH_MEM : public TZL_MRVFP_MATRIX_INV_MEM_PORTS<TZL_MRVFP_MATRIX_INV_SCH_MEM> {
public:
    TZL_MRVFP_MATRIX_INV_SCH_MEM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SCH_MEM() override;

    NBL_PORT_INPUT load;
    NBL_PORT_INPUT loaddata_calc;
    NBL_PORT_INPUT row_read_address;
    NBL_PORT_INPUT row_write_address;
    NBL_PORT_INPUT column_write_address;
    NBL_PORT_INPUT writeback;
    NBL_PORT_INPUT writebackdata;
    NBL_PORT_INPUT mem1_q;
    NBL_PORT_OUTPUT loadvalid;
    NBL_PORT_OUTPUT vector;
    NBL_PORT_OUTPUT mem1_data;
    NBL_PORT_OUTPUT mem1_rdaddress;
    NBL_PORT_OUTPUT mem1_wraddress;
    NBL_PORT_OUTPUT mem1_wren;

protected:
    void rtl_body(std::ostream &out) override;
};

// The whole stage: both memory ports, the sequencer, the divide-by-root
// unit and the datapath registers between them.
class TZL_MRVFP_MATRIX_INV_SCH_TOP : public TZL_MRVFP_MATRIX_INV_TOP_SIZES<TZL_MRVFP_MATRIX_INV_SCH_TOP> {
public:
    TZL_MRVFP_MATRIX_INV_SCH_TOP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SCH_TOP() override;

    NBL_PARAMETER_INTEGER ROOT_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT load;
    NBL_PORT_INPUT calculate;
    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT mem1_q;
    NBL_PORT_INPUT mem2_q;
    NBL_PORT_INPUT vec_result;
    NBL_PORT_OUTPUT init_busy;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT done;
    NBL_PORT_OUTPUT mem1_data;
    NBL_PORT_OUTPUT mem1_rdaddress;
    NBL_PORT_OUTPUT mem1_wraddress;
    NBL_PORT_OUTPUT mem1_wren;
    NBL_PORT_OUTPUT mem2_data;
    NBL_PORT_OUTPUT mem2_rdaddress;
    NBL_PORT_OUTPUT mem2_wraddress;
    NBL_PORT_OUTPUT mem2_wren;
    NBL_PORT_OUTPUT vec_vector_l_data;
    NBL_PORT_OUTPUT vec_vector_m_data;
    NBL_PORT_OUTPUT vec_aa;

protected:
    void rtl_body(std::ostream &out) override;
};

#pragma GCC visibility pop

#endif
