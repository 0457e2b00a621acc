// Netlist elements of the two kernel wrappers that the matrix multiplier
// writes as text: each declares the parameters and ports of its wrapper
// entity and is written only as an instance of it.  Local to the plug-in.
#ifndef TZL_MRVFP_MATRIX_MULT_WRAPPERS_H
#define TZL_MRVFP_MATRIX_MULT_WRAPPERS_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class __attribute__((visibility("hidden"))) TZL_MRVFP_MATRIX_ADD6_WRP : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_ADD6_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_ADD6_WRP() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT startin;
    NBL_PORT_INPUT one, two, three, four, five, six;
    NBL_PORT_INPUT oner, twor, threer, fourr, fiver, sixr;
    NBL_PORT_INPUT onei, twoi, threei, fouri, fivei, sixi;
    NBL_PORT_OUTPUT startout;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT resultr;
    NBL_PORT_OUTPUT resulti;
};

class __attribute__((visibility("hidden"))) TZL_MRVFP_MATRIX_VEC_WRP : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_VEC_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_VEC_WRP() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER VECTOR_SIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT startin;
    NBL_PORT_INPUT vector_l_data;
    NBL_PORT_INPUT vector_m_data;
    NBL_PORT_INPUT vector_l_datar;
    NBL_PORT_INPUT vector_m_datar;
    NBL_PORT_INPUT vector_l_datai;
    NBL_PORT_INPUT vector_m_datai;
    NBL_PORT_OUTPUT startout;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT resultr;
    NBL_PORT_OUTPUT resulti;
};

// The dummy entity at the head of the core library file: passes the clear
// and the clock enable through, so that the design instantiates an entity
// of that file. Its element name is changed to the library file's name.
class __attribute__((visibility("hidden"))) TZL_MRVFP_MATRIX_FPCLIB_WRP : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_FPCLIB_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_FPCLIB_WRP() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT aclr_in;
    NBL_PORT_INPUT ena_in;
    NBL_PORT_OUTPUT aclr_out;
    NBL_PORT_OUTPUT ena_out;
};

#endif
