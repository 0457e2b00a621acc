// The compiler-driver members of both matrix generators, reached from
// subclasses written against the class declarations: a program compiled by
// the stand-in compiler, its report, its latency and the operand texts.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_mrvfp_matrix_mult.h"

namespace {

// A subclass of either generator with the precision set as rtl_body sets it
// before the kernels, and the driver members made public. It generates
// Verilog: the language is the framework's for the whole process, so it is
// set here, whatever an earlier test generated, and given back after.
template <class BASE>
class OWN_KERNEL : public BASE {
public:
    explicit OWN_KERNEL(const char *parameters) : m_saved_language(this->get_gen_language())
    {
        this->set_gen_language(1);
        EXPECT_TRUE(this->init_param_list_from_string(parameters, false));
        this->m_precision = "single";
    }
    ~OWN_KERNEL() override { this->set_gen_language(m_saved_language); }
    using BASE::run_fpc;
    using BASE::run_process;
    using BASE::term;
    using BASE::zeros;

private:
    int m_saved_language;
};

struct OWN_MULT : OWN_KERNEL<TZL_MRVFP_MATRIX_MULT> {
    using OWN_KERNEL::OWN_KERNEL;
    int retrieve_latency(const char *report) { return gemm_retrieve_latency(report); }
};

struct OWN_INV : OWN_KERNEL<TZL_MRVFP_MATRIX_INV> {
    using OWN_KERNEL::OWN_KERNEL;
    int retrieve_latency(const char *report) { return mi_retrieve_latency(report); }
};

std::string read_file(const std::string &name)
{
    std::ifstream in(name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using MatrixDriverMembers = CompilerDirectory;

template <class KERNEL>
void compile_and_read(const char *expected_arguments, const char *report_head)
{
    KERNEL kernel("DEVICE_FAMILY=Korvel V,CLUSTER=8");
    kernel.run_fpc("own.c");
    EXPECT_EQ(read_file("fpc_args.txt"), expected_arguments);
    EXPECT_EQ(read_file("own.c.out"), std::string(report_head) + "* REPORT\n Maximum Latency 7    \n");
    EXPECT_EQ(kernel.retrieve_latency("own.c.out"), 7);

    int exit_code = -1;
    std::string output;
    ASSERT_TRUE(kernel.run_process("tzl_mrvfpc other.c -xc 2", ".", exit_code, output));
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(output, "* REPORT\n Maximum Latency 7    \n");
    EXPECT_EQ(read_file("fpc_args.txt"), "other.c -xc 2\n");

    EXPECT_EQ(kernel.term(0, 5), "(L005*M005)");
    EXPECT_EQ(kernel.term(3, 12), "mr2c12");
    EXPECT_EQ(kernel.zeros(3), "000");
    EXPECT_EQ(kernel.zeros(0), "");
}

TEST_F(MatrixDriverMembers, TheMultiplierCompilesAProgramOfASubclass)
{
    compile_and_read<OWN_MULT>("own.c -k5 -mv 2 -sy -mm 36 -vlg -xc 8\n",
                               "run command:\n\ttzl_mrvfpc own.c -k5 -mv 2 -sy -mm 36 -vlg -xc 8\nin directory .\n\n");
}

TEST_F(MatrixDriverMembers, TheInverseCompilesAProgramOfASubclass)
{
    compile_and_read<OWN_INV>("own.c -k5 -sy -mm 36 -vlg -xc 8\n", "");
}

}  // namespace
