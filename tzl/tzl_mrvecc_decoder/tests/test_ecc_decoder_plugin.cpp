// The decoder as a host sees it: the plug-in's exports, and runs of the
// host program, among them parameters at the largest int, -1 and 0.
#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecc_support.h"

namespace {

TEST(EccDecoderPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // names that are missing.
    EXPECT_EQ(missing_exports(ECC_PLUGIN, {"get_tzl_mrvecc_decoder_version"}), std::vector<std::string>{});

    // RTLD_NOW resolves every function at load, so an undefined symbol fails here with a dlerror
    // text and not in a later call.
    void *library = dlopen(ECC_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns untyped pointers, so nothing checks these casts: each must agree with the
    // signature of the exported function.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvecc_decoder");
    std::vector<std::string> port_names;
    // The list ends with an empty string, not with a null pointer, so the loop tests the first
    // character of each name.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    EXPECT_EQ(port_names, (std::vector<std::string>{"aclr", "clock", "clocken", "data", "err_corrected",
                                                    "err_detected", "err_fatal", "q", "syn_e"}));
    // Copied into a string of its own, so the checks do not depend on the handle. The library
    // entries are matched up to the space after the name, which leaves their versions open.
    std::string inventory = version(handle);
    for (const char *entry : {"tzl_mrvecc_decoder 2017:12:04:11:08:00:PN", "tzl_lpm_decode ", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << inventory;
    // The handle goes before the library is closed, because the code that destroys it lives in the
    // library.
    destroy(handle);
    dlclose(library);
}

class EccDecoderHost : public ::testing::Test {
protected:
    // Builds one shell command: the options, the plug-in, the quoted parameters with the scratch
    // directory added, then the ports, which the shell splits at spaces. Standard error joins the
    // output so that messages can be searched in it.
    std::string host(const std::string &options, const std::string &parameters, const std::string &ports,
                     int &status)
    {
        return run_command(std::string(HOST_PROGRAM) + " " + options + " " + ECC_PLUGIN + " \"" + parameters +
                                  ",TZL_OUTPUT_DIRECTORY=" + m_dir.path() + "/\" " + ports + " 2>&1",
                              status);
    }

    hdl_testing::ScratchDir m_dir;
};

// A decoder written by the host simulates against the reference.
TEST_F(EccDecoderHost, GeneratesADecoder)
{
    int status = 0;
    std::string ports;
    for (const std::string &port : ecc_ports(2, true))
        ports += " " + port;
    // The file name also gives the module name, so ecc12 here must agree with the top name passed
    // to the simulation below.
    std::string output = host("", ecc_parameters(12, 2) + ",TZL_FILE=ecc12.v", ports, status);
    EXPECT_EQ(status, 0) << output;
    std::string text = read_text(m_dir.file("ecc12.v"));
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << output << text;
    auto result = hdl_testing::check_verilog(ecc_operator_test("ecc12", 12, 2, true, 12), {m_dir.file("ecc12.v")},
                                             m_dir.path());
    // Comes before the result is judged, so that a machine without the simulator skips the test
    // and does not fail it.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

// Resource counting builds nothing: the decoder answers as not supported,
// counted as one decoder.
TEST_F(EccDecoderHost, CountsNoResources)
{
    int status = 0;
    std::string output = host("--resources", ecc_parameters(8, 0), "data q", status);
    // The same 2 that generator_result() gives after get_resource_count().
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("resources: 1 mrvecc_decoder;\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(output.find("mux21"), std::string::npos) << output;
}

// Each integer parameter at the largest int, -1 and 0, in generation and
// resource counting: a result code and, where the value is refused, its
// message; -1 reads as the parameter's default.
TEST_F(EccDecoderHost, ExtremeIntegerValuesEndWithAResult)
{
    struct CASE {
        std::string parameters;
        std::string ports;
        int status;
        const char *help_id;  // null: no error expected
    };
    const std::string base = "width_dataword=4,width_codeword=8,";
    // The default width is 8 for both, so a data width of -1 fits a codeword of 13 (8 + 4 + 1),
    // while a codeword width of -1 reads as 8 and is a mismatch for 8 data bits. The largest
    // pipeline is given a clock, so that the pipeline's own error is the one under test.
    const CASE cases[] = {
        {"width_dataword=2147483647,width_codeword=8", "data q", 1, "WIDTH_DATAWORD_OUT_OF_RANGE"},
        {"width_dataword=-1,width_codeword=13", "data q", 0, nullptr},
        {"width_dataword=0,width_codeword=8", "data q", 1, "WIDTH_DATAWORD_OUT_OF_RANGE"},
        {"width_dataword=4,width_codeword=2147483647", "data q", 1, "WIDTH_CODEWORD_OUT_OF_RANGE"},
        {"width_dataword=8,width_codeword=-1", "data q", 1, "WIDTH_CODEWORD_MISMATCH"},
        {"width_dataword=4,width_codeword=0", "data q", 1, "WIDTH_CODEWORD_OUT_OF_RANGE"},
        {base + "lpm_pipeline=2147483647", "data q clock", 1, "WIDTH_PIPELINE_OUT_OF_RANGE"},
        {base + "lpm_pipeline=-1", "data q", 0, nullptr},
        {base + "lpm_pipeline=0", "data q", 0, nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        // No case expects -1, so a status that was never set cannot pass.
        int status = -1;
        std::string output = host("", c.parameters + ",TZL_FILE=extreme.v", c.ports, status);
        EXPECT_EQ(status, c.status) << output;
        if (c.help_id) {
            // The host prints the help id in parentheses, unlike the slash form that messages_of
            // gives.
            EXPECT_NE(output.find(std::string("(ETZL_MRVECC_DECODER_") + c.help_id + ")"), std::string::npos)
                << output;
        }
        // Counting ends with 2 for refused values as well, so the status expected here does not
        // depend on the case.
        output = host("--resources", c.parameters, c.ports, status);
        EXPECT_EQ(status, 2) << output;
        EXPECT_NE(output.find("resources: 1 mrvecc_decoder;"), std::string::npos) << output;
    }
}

}  // namespace
