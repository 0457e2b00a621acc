// What the sub-generators of the factorisation stage and of the
// triangular-inverse stage share: the Korvel V declaration hook, and the
// leading parameters and ports of their memory shells and stage tops.  The
// members are declared (and so written) in this order, before the unit's
// own.
#ifndef TZL_MRVFP_MATRIX_INV_STAGE_H
#define TZL_MRVFP_MATRIX_INV_STAGE_H

#include "tzl_mrvfp_matrix_inv_parts.h"

#pragma GCC visibility push(hidden)

// A sub-generator of either stage.
template <class T> class TZL_MRVFP_MATRIX_INV_STAGE_PART : public TZL_MRVFP_MATRIX_INV_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_STAGE_PART(NBL_GENERATOR *parent, const char *module, const char *parameters, int count)
        : TZL_MRVFP_MATRIX_INV_PART<T>(parent, module, parameters, count)
    {
    }
    void customize_declaration_from_parameters() override { this->korvelv_customize(); }
};

// The port shells of the matrix (element) memory.
template <class T> class TZL_MRVFP_MATRIX_INV_MATMEM_PORTS : public TZL_MRVFP_MATRIX_INV_STAGE_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_MATMEM_PORTS(NBL_GENERATOR *parent, const char *module, const char *parameters, int count)
        : TZL_MRVFP_MATRIX_INV_STAGE_PART<T>(parent, module, parameters, count), WIDTH_EXP(this, "WIDTH_EXP", 8),
          WIDTH_MAN(this, "WIDTH_MAN", 23), ADD_WIDTH(this, "ADD_WIDTH", 6),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), sysclk(this, "sysclk"), enable(this, "enable"),
          reset(this, "reset")
    {
    }

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER ADD_WIDTH;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
};

// The port shells of the column (row) memories.
template <class T> class TZL_MRVFP_MATRIX_INV_MEM_PORTS : public TZL_MRVFP_MATRIX_INV_STAGE_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_MEM_PORTS(NBL_GENERATOR *parent, const char *module, const char *parameters, int count)
        : TZL_MRVFP_MATRIX_INV_STAGE_PART<T>(parent, module, parameters, count), WIDTH_EXP(this, "WIDTH_EXP", 8),
          WIDTH_MAN(this, "WIDTH_MAN", 23), DIMENSION(this, "DIMENSION", 8), ADD_HWIDTH(this, "ADD_HWIDTH", 3),
          VECTOR_SIZE(this, "VECTOR_SIZE", 256), HADD_SIZE(this, "HADD_SIZE", 24),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), sysclk(this, "sysclk"), enable(this, "enable"),
          reset(this, "reset")
    {
    }

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER ADD_HWIDTH;
    NBL_PARAMETER_INTEGER VECTOR_SIZE;
    NBL_PARAMETER_INTEGER HADD_SIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
};

// The stage tops' sizes and the latency of the dot-product unit.
template <class T> class TZL_MRVFP_MATRIX_INV_TOP_SIZES : public TZL_MRVFP_MATRIX_INV_STAGE_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_TOP_SIZES(NBL_GENERATOR *parent, const char *module, const char *parameters, int count)
        : TZL_MRVFP_MATRIX_INV_STAGE_PART<T>(parent, module, parameters, count), WIDTH_EXP(this, "WIDTH_EXP", 8),
          WIDTH_MAN(this, "WIDTH_MAN", 23), DIMENSION(this, "DIMENSION", 8), ADD_WIDTH(this, "ADD_WIDTH", 6),
          ADD_HWIDTH(this, "ADD_HWIDTH", 3), VECTOR_SIZE(this, "VECTOR_SIZE", 256), HADD_SIZE(this, "HADD_SIZE", 24),
          VECTOR_LATENCY(this, "VECTOR_LATENCY", 36)
    {
    }

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER ADD_WIDTH;
    NBL_PARAMETER_INTEGER ADD_HWIDTH;
    NBL_PARAMETER_INTEGER VECTOR_SIZE;
    NBL_PARAMETER_INTEGER HADD_SIZE;
    NBL_PARAMETER_INTEGER VECTOR_LATENCY;
};

#pragma GCC visibility pop

#endif
