// Floating-point matrix multiply generator: the product of a matrix AA
// (ROWSAA x COLUMNSAA) and a matrix BB (COLUMNSAA x COLUMNSBB) in IEEE 754
// single or double precision, real numbers or, in single precision,
// complex ones (chosen by the data ports that a design uses).
//
// The arithmetic is done by two cores that the floating-point datapath
// compiler builds from programs that this generator writes: a dot product
// of VECTORSIZE pairs and a six-input adder.  The programs, the compiler's
// reports, the compiled cores, their wrappers and the core library file
// are written to the current working directory.
//
// The class is also linked by the matrix inverse generator, which
// constructs it as its product stage and assigns its public members
// directly: the order of the members below is part of that interface.
#ifndef TZL_MRVFP_MATRIX_MULT_H
#define TZL_MRVFP_MATRIX_MULT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

struct TZL_MRVFP_FPC_CYCLE;

extern "C" void get_tzl_mrvfp_matrix_mult_version(NBL_VERSION_MAP &versions);

class __attribute__((visibility("default"))) TZL_MRVFP_MATRIX_MULT : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT(const TZL_MRVFP_MATRIX_MULT &other);
    ~TZL_MRVFP_MATRIX_MULT() override;

    TZL_MRVFP_MATRIX_MULT &operator[](int index)
    {
        return static_cast<TZL_MRVFP_MATRIX_MULT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER COLUMNSAA;
    NBL_PARAMETER_INTEGER ROWSAA;
    NBL_PARAMETER_INTEGER COLUMNSBB;
    NBL_PARAMETER_INTEGER BLOCKS;
    NBL_PARAMETER_INTEGER VECTORSIZE;
    NBL_PARAMETER_INTEGER CLUSTER;
    NBL_PARAMETER_INTEGER VEC_SIZE;
    NBL_PARAMETER_INTEGER VC_LATENCY;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING VECTOR_FILE;

    // Ports, in this order.
    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT calcmatrix;
    NBL_PORT_INPUT loadaa;
    NBL_PORT_INPUT loadbb;
    NBL_PORT_INPUT loaddata;
    NBL_PORT_INPUT loaddatareal;
    NBL_PORT_INPUT loaddataimag;
    NBL_PORT_INPUT selbus;
    NBL_PORT_INPUT vector_l_data;
    NBL_PORT_INPUT vector_m_data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT ready;
    NBL_PORT_OUTPUT outdata;
    NBL_PORT_OUTPUT outdatareal;
    NBL_PORT_OUTPUT outdataimag;
    NBL_PORT_OUTPUT outvalid;
    NBL_PORT_OUTPUT done;

protected:
    void rtl_body(std::ostream &out) override;

    // True when every check passes; posts one error per failed check.
    bool perform_error_check();
    // "NORMAL", "COMPLEX" or "UNKNOWN" from the data ports in use.
    std::string mode_from_ports();

    // The kernels: each writes its program, compiles it, reads its latency
    // and writes its wrapper.
    void gemm_add6_generator();
    void gemm_vector_generator();
    // Removes the programs and reports and has the core library file
    // written.
    void gemm_designs_generator();

    // The compilation cycle, and the operand texts of the kernels.
    TZL_MRVFP_FPC_CYCLE fpc_cycle();
    // The compiler driver: compiles the program file and writes its report
    // (<program_file>.out); runs a command in a directory and collects its
    // exit code and output; reads the latency of a report.
    void run_fpc(const char *program_file);
    bool run_process(const char *command, const char *directory, int &exit_code, std::string &output);
    int gemm_retrieve_latency(const char *report);
    std::string term(int row, int column);
    std::string termr(int row, int column);
    std::string termi(int row, int column);
    std::string zeros(int count);

    // The kernel texts, as the steps write them.
    std::string add6_program_text();
    std::string add6_wrapper_text(bool vhdl);
    std::string vector_program_text();
    std::string vector_wrapper_text(bool vhdl);

    // Working fields, filled by rtl_body in this order.
    std::string m_mode;
    int m_vector_latency = 0;
    int m_add6_latency = 0;
    std::string m_precision;
    std::string m_lib_filename;
    std::string m_add6_fpc_name;
    std::string m_add6_wrp_name;
    std::string m_vec_fpc_name;
    std::string m_vec_wrp_name;

private:
    TZL_MRVFP_MATRIX_MULT &operator=(const TZL_MRVFP_MATRIX_MULT &) = delete;

    bool is_complex() const;
};

#endif
