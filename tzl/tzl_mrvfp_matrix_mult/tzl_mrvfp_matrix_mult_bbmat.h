// Store of the matrix BB of the matrix multiplier: VECTORSIZE lane memories
// (two per lane in mode "COMPLEX", real and imaginary), loaded one element
// per clock row after row, so that one read returns VECTORSIZE consecutive
// elements of one BB column. Element (r, c) goes to lane r mod VECTORSIZE at
// word r / VECTORSIZE + c * (COLUMNSAA / VECTORSIZE); successive matrices go
// into alternate banks (the top address bit).
#ifndef TZL_MRVFP_MATRIX_MULT_BBMAT_H
#define TZL_MRVFP_MATRIX_MULT_BBMAT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVFP_MATRIX_MULT_BBMAT : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT_BBMAT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT_BBMAT(const TZL_MRVFP_MATRIX_MULT_BBMAT &other) = default;
    ~TZL_MRVFP_MATRIX_MULT_BBMAT() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER COLUMNSAA;
    NBL_PARAMETER_INTEGER COLUMNSBB;
    NBL_PARAMETER_INTEGER ADDWIDTH;
    NBL_PARAMETER_INTEGER VECTORSIZE;
    NBL_PARAMETER_INTEGER BBMATRIXSIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING MODE;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT load;
    NBL_PORT_INPUT loaddata;
    NBL_PORT_INPUT loaddatareal;
    NBL_PORT_INPUT loaddataimag;
    NBL_PORT_INPUT readadd;
    NBL_PORT_OUTPUT readdata;
    NBL_PORT_OUTPUT readdatareal;
    NBL_PORT_OUTPUT readdataimag;

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_MRVFP_MATRIX_MULT_BBMAT &operator=(const TZL_MRVFP_MATRIX_MULT_BBMAT &) = delete;
};

#endif
