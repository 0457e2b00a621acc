/*
 * Generates a wrapper in a .tdf file and compares its text with the expected include, instance and
 * output assignment.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_port.h"

namespace {

// A generator that keeps the base rtl_body: it is written as a wrapper
// around an instance of its paramodule.
class WRAP_GEN : public NBL_GENERATOR {
public:
    // The ports take their width from the parameter named WIDTH. Members are initialised in
    // declaration order, so the parameters must stay declared before the ports.
    WRAP_GEN()
        : NBL_GENERATOR(nullptr, "wrapgen", ""), width(this, "WIDTH", 4), mode(this, "MODE", "A|B", 0),
          a(this, "a", "WIDTH"), y(this, "y", "WIDTH"), unused(this, "z") {}
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT unused;
};

TEST(MhdlWrapper, InstanceOfTheParamoduleWithItsUsedParameters)
{
    NBL_MSG_HANDLER::reset_error_count();
    hdl_testing::ScratchDir scratch;
    WRAP_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=w.tdf,WIDTH=8,MODE=B").c_str(), false));
    // Port z is left unmarked, and the expected body assigns y alone.
    gen.set_port_to_used("a");
    gen.set_port_to_used("y");
    gen.generate_subdesign(std::cout);
    EXPECT_EQ(gen.generator_result(), 0);
    std::ifstream in(scratch.file("w.tdf"));
    std::stringstream text;
    text << in.rdbuf();
    std::string tdf = text.str();
    EXPECT_NE(tdf.find("include \"wrapgen.inc\";\n\nSUBDESIGN "), std::string::npos) << tdf;
    // Parameters are passed on by name, so the values 8 and B do not appear here.
    EXPECT_NE(tdf.find("VARIABLE \n\tnb : wrapgen WITH (\n\t\tMODE = MODE, \n\t\tWIDTH = WIDTH);\n"
                       "BEGIN \n\ty[] = nb.y[];\nEND;\n"),
              std::string::npos)
        << tdf;
    EXPECT_NE(tdf.find("--VALID FILE"), std::string::npos);
    // The language is static and would otherwise carry over into later tests.
    NBL_ELEMENT::m_language = 1;
}

}  // namespace
