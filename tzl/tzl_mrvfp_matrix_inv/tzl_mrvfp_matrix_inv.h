// Floating-point matrix inverse generator: the inverse of a symmetric
// positive-definite matrix of DIMENSION rows in IEEE 754 single or double
// precision, loaded and delivered element by element.
//
// For every DIMENSION but 4 and 6 the arithmetic kernels (an inverse square
// root with its two products, a reciprocal and a dot product) are built by
// the floating-point datapath compiler from programs that this generator
// writes; the programs, the compiler's reports, the compiled kernels and
// their wrappers are written to the current working directory.  DIMENSION 4
// and 6 use fixed single-precision cores and compile nothing.
#ifndef TZL_MRVFP_MATRIX_INV_H
#define TZL_MRVFP_MATRIX_INV_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

struct TZL_MRVFP_FPC_CYCLE;

extern "C" void get_tzl_mrvfp_matrix_inv_version(NBL_VERSION_MAP &versions);

class __attribute__((visibility("default"))) TZL_MRVFP_MATRIX_INV : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_INV(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_INV(const TZL_MRVFP_MATRIX_INV &other);
    ~TZL_MRVFP_MATRIX_INV() override;

    TZL_MRVFP_MATRIX_INV &operator[](int index)
    {
        return static_cast<TZL_MRVFP_MATRIX_INV &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER DIMENSION;
    NBL_PARAMETER_INTEGER BLOCKS;
    NBL_PARAMETER_INTEGER CLUSTER;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT load;
    NBL_PORT_INPUT datain;
    NBL_PORT_OUTPUT busy;
    NBL_PORT_OUTPUT dataout;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;

    // True when every check passes; posts one error per failed check.
    bool perform_error_check();

    // The kernels: each writes its program, compiles it, reads its latency
    // and writes its wrapper.
    void mi_root_generator();
    void mi_inv_generator();
    void mi_vector_generator();
    // The top netlist step, run after the kernels.
    void mi_designs_generator();

    // `length` registers of `width` bits on this generator's clock, enable
    // and reset, from `in` to `out`: `in` delayed by `length` enabled clocks.
    void mi_delaybus(int width, int length, NBL_PORT &in, NBL_PORT &out);

    // The compilation cycle.
    TZL_MRVFP_FPC_CYCLE fpc_cycle();
    // The compiler driver: compiles the program file and writes its report
    // (<program_file>.out); runs a command in a directory and collects its
    // exit code and output; reads the latency of a report; the operand text
    // of a kernel program and a run of zeros.
    void run_fpc(const char *program_file);
    bool run_process(const char *command, const char *directory, int &exit_code, std::string &output);
    int mi_retrieve_latency(const char *report);
    std::string term(int row, int column);
    std::string zeros(int count);

    // The kernel texts, as the steps write them.
    std::string root_program_text();
    std::string root_wrapper_text(bool vhdl);
    std::string inv_program_text();
    std::string inv_wrapper_text(bool vhdl);
    std::string vector_program_text();
    std::string vector_wrapper_text(bool vhdl);

    // Working fields of the last generation.
    int m_add_latency = 0;
    int m_vector_latency = 0;
    int m_root_latency = 0;
    int m_inv_latency = 0;
    int m_mult_latency = 0;
    std::string m_precision;
    std::string m_lib_filename;
    std::string m_root_fpc_name;
    std::string m_inv_fpc_name;
    std::string m_vec_fpc_name;
    std::string m_root_wrp_name;
    std::string m_inv_wrp_name;
    std::string m_vec_wrp_name;

private:
    TZL_MRVFP_MATRIX_INV &operator=(const TZL_MRVFP_MATRIX_INV &) = delete;
};

#endif
