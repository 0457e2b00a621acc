// The sub-generators of the matrix inverse generator that are local to its
// plug-in: the elements of the text entities it instantiates (the core
// library's dummy entity, the root and reciprocal kernel wrappers), the
// small root unit, and the sequencer and product cores of the 4x4 and 6x6
// path.
#ifndef TZL_MRVFP_MATRIX_INV_PARTS_H
#define TZL_MRVFP_MATRIX_INV_PARTS_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_device_info.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_mrvfp_matrix_inv.h"

#pragma GCC visibility push(hidden)

// What every sub-generator of the plug-in shares: copies of its own class,
// the plug-in's version inventory and no sub-generator parameters to tell.
template <class T> class TZL_MRVFP_MATRIX_INV_PART : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_INV_PART(NBL_GENERATOR *parent, const char *module, const char *parameters, int count)
        : NBL_GENERATOR(parent, module, parameters, count)
    {
    }
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override
    {
        T *copy = new T(parent, nullptr, 0);
        copy->set_array_parent(parent);
        copy->set_slice_index(index);
        copy->set_instance_name(name);
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvfp_matrix_inv_version(versions); }
    void get_inheritable() override {}

protected:
    // MHDL output is not supported on Korvel V: a request for it yields
    // Verilog (the matrix inverse generator's declaration hook).
    void korvelv_customize()
    {
        if (NBL_DEVICE_INFO(this).family_korvelv())
            this->set_mhdl_unsupported(true);
    }
};

// `length` registers "<prefix><i><suffix>" of `width` bits (0: one bit)
// owned by `owner`, clocked by `clock`, enabled by `enable` and cleared by
// `reset`, from `in` to `out`: `in` delayed by `length` enabled clocks.
void tzl_mrvfp_matrix_delay_line(NBL_GENERATOR &owner, NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &reset,
                                 const std::string &prefix, const std::string &suffix, int width, int length,
                                 NBL_PORT &in, NBL_PORT &out);

// The dummy entity at the head of each core library section.
class TZL_MRVFP_MATRIX_FPCLIB_WRP : public TZL_MRVFP_MATRIX_INV_PART<TZL_MRVFP_MATRIX_FPCLIB_WRP> {
public:
    TZL_MRVFP_MATRIX_FPCLIB_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_FPCLIB_WRP() override;

    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT aclr_in;
    NBL_PORT_INPUT ena_in;
    NBL_PORT_OUTPUT aclr_out;
    NBL_PORT_OUTPUT ena_out;
};

// The ports of the root kernel's wrapper, which the small root unit shares.
template <class T> class TZL_MRVFP_MATRIX_ROOT_PORTS : public TZL_MRVFP_MATRIX_INV_PART<T> {
public:
    TZL_MRVFP_MATRIX_ROOT_PORTS(NBL_GENERATOR *parent, const char *module, const char *parameters, int count);

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT startin;
    NBL_PORT_INPUT aa;
    NBL_PORT_INPUT bb;
    NBL_PORT_OUTPUT startout;
    NBL_PORT_OUTPUT root;
    NBL_PORT_OUTPUT divroot;
};

// The root kernel's wrapper entity "mrvfp_matrix_root_wrp".
class TZL_MRVFP_MATRIX_ROOT_WRP : public TZL_MRVFP_MATRIX_ROOT_PORTS<TZL_MRVFP_MATRIX_ROOT_WRP> {
public:
    TZL_MRVFP_MATRIX_ROOT_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_ROOT_WRP() override;
};

// root = aa / sqrt(aa) and divroot = bb / sqrt(aa), 37 clocks after aa and
// bb, from an inverse square root and two multipliers (single precision).
class TZL_MRVFP_MATRIX_ROOT_SMALL : public TZL_MRVFP_MATRIX_ROOT_PORTS<TZL_MRVFP_MATRIX_ROOT_SMALL> {
public:
    TZL_MRVFP_MATRIX_ROOT_SMALL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_ROOT_SMALL() override;
    void customize_declaration_from_parameters() override { this->korvelv_customize(); }

    static const int kLatency = 37;

protected:
    void rtl_body(std::ostream &out) override;
};

// The reciprocal kernel's wrapper entity "mrvfp_matrix_inv_wrp".
class TZL_MRVFP_MATRIX_INV_WRP : public TZL_MRVFP_MATRIX_INV_PART<TZL_MRVFP_MATRIX_INV_WRP> {
public:
    TZL_MRVFP_MATRIX_INV_WRP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_MATRIX_INV_WRP() override;

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT startin;
    NBL_PORT_INPUT aa;
    NBL_PORT_OUTPUT startout;
    NBL_PORT_OUTPUT inv;
};

// The one-hot sequencer of the 4x4 and 6x6 product cores.
class TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL : public TZL_MRVFP_MATRIX_INV_PART<TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                       int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL() override;
    void customize_declaration_from_parameters() override { this->korvelv_customize(); }

    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER ADD_WIDTH;
    NBL_PARAMETER_INTEGER ADD_HWIDTH;
    NBL_PARAMETER_INTEGER VECTOR_LATENCY;
    NBL_PARAMETER_INTEGER ROOT_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT loadbb;
    NBL_PORT_INPUT calcmatrix;
    NBL_PORT_INPUT sgm_loadvector;
    NBL_PORT_INPUT sgm_calc;
    NBL_PORT_OUTPUT sgm_mmult;
    NBL_PORT_OUTPUT sgm_initbusy;
    NBL_PORT_OUTPUT sgm_outvalid;
    NBL_PORT_OUTPUT sgm_done;

protected:
    void rtl_body(std::ostream &out) override;
};

// The dot product of two vectors of N words (N = 4 or 6), element 1 in the
// most significant word of the lowest N words of each port.
template <class T> class TZL_MRVFP_MATRIX_INV_SGM_MM : public TZL_MRVFP_MATRIX_INV_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_MM(NBL_GENERATOR *parent, const char *module, const char *parameters, int count,
                                int addsub_pipeline, int mult_pipeline, int dimension);

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER ADDSUB_PIPELINE;
    NBL_PARAMETER_INTEGER MULT_PIPELINE;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT aadata;
    NBL_PORT_INPUT bbdata;
    NBL_PORT_OUTPUT result;

protected:
    // The N multipliers, each reading word k of both vectors, into `products`.
    void build_products(int terms, std::vector<NBL_WIRE *> &products);
    // An adder of the core's pipeline, `dataa` + `datab` into `sum`.
    void build_adder(const char *name, const char *optimize, NBL_PORT &dataa, NBL_PORT &datab, NBL_PORT &sum);
};

class TZL_MRVFP_MATRIX_INV_SGM_4X4_MM : public TZL_MRVFP_MATRIX_INV_SGM_MM<TZL_MRVFP_MATRIX_INV_SGM_4X4_MM> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_4X4_MM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                    int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SGM_4X4_MM() override;

protected:
    void rtl_body(std::ostream &out) override;
};

class TZL_MRVFP_MATRIX_INV_SGM_6X6_MM : public TZL_MRVFP_MATRIX_INV_SGM_MM<TZL_MRVFP_MATRIX_INV_SGM_6X6_MM> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_6X6_MM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                    int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SGM_6X6_MM() override;

protected:
    void rtl_body(std::ostream &out) override;
    // `length` registers "delaybus<i>_dffe" of `width` bits from `in` to `out`.
    void delaybus(int width, int length, NBL_PORT &in, NBL_PORT &out);
};

// The product M x transpose(M) of an N x N matrix (N = 4 or 6) loaded one
// word per clock, delivered row by row one element per clock.
template <class T> class TZL_MRVFP_MATRIX_INV_SGM_TOP : public TZL_MRVFP_MATRIX_INV_PART<T> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_TOP(NBL_GENERATOR *parent, const char *module, const char *parameters, int count);
    void customize_declaration_from_parameters() override { this->korvelv_customize(); }

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT calcmatrix;
    NBL_PORT_INPUT loadaa;
    NBL_PORT_INPUT loadbb;
    NBL_PORT_INPUT loaddata;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT done;
    NBL_PORT_OUTPUT outdata;

protected:
    // What tells the two cores apart.
    struct SHAPE {
        int n;                     // rows and columns
        const char *input_prefix;  // input register names
        int start_bits;            // start delay line
        int loadvector_tap, calc_tap, first_output_tap;
    };
    // The netlist, with one dot-product core of class CORE per distinct
    // element.
    template <class CORE> void build(const SHAPE &shape, std::ostream &out);
    // `length` bits of delay from `in` to `out` in one register "delaybit_dffe".
    void delaybit(int length, NBL_PORT &in, NBL_PORT &out);
};

class TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP : public TZL_MRVFP_MATRIX_INV_SGM_TOP<TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                     int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP() override;

protected:
    void rtl_body(std::ostream &out) override;
};

class TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP : public TZL_MRVFP_MATRIX_INV_SGM_TOP<TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP> {
public:
    TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                     int count = 0);
    ~TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP() override;

protected:
    void rtl_body(std::ostream &out) override;
};

#pragma GCC visibility pop

#endif
