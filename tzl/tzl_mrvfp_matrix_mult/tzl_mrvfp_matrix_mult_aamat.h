// Store of the matrix AA of the matrix multiplier: BLOCKS memories read in
// parallel, loaded one element per clock; successive matrices go into
// alternate halves of every block (the top address bit toggles after each
// matrix). In mode "NORMAL" a word holds two consecutive real elements (the
// second above the first); in mode "COMPLEX" the imaginary part above the
// real part of one element.
#ifndef TZL_MRVFP_MATRIX_MULT_AAMAT_H
#define TZL_MRVFP_MATRIX_MULT_AAMAT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVFP_MATRIX_MULT_AAMAT : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT_AAMAT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT_AAMAT(const TZL_MRVFP_MATRIX_MULT_AAMAT &other) = default;
    ~TZL_MRVFP_MATRIX_MULT_AAMAT() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER COLUMNSAA;
    NBL_PARAMETER_INTEGER ROWSAA;
    NBL_PARAMETER_INTEGER BLOCKS;
    NBL_PARAMETER_INTEGER ADDWIDTHAA;
    NBL_PARAMETER_INTEGER AAMATRIXSIZE;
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

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_MRVFP_MATRIX_MULT_AAMAT &operator=(const TZL_MRVFP_MATRIX_MULT_AAMAT &) = delete;
};

#endif
