// The controller as a host sees it: the plug-in's exports (the core's class
// among them) and runs of the host program.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace test_csmem_plugin {

TEST(CsmemPlugin, ExportsTheInterfaceTheVersionFunctionAndTheCore)
{
    EXPECT_EQ(missing_exports(CSMEM_PLUGIN, {"get_tzl_mrvcsmem_version"}), std::vector<std::string>{});
    int status = 0;
    // nm lists the dynamic symbols, and its C option turns C++ names back into readable ones, so
    // the constructor can be looked up as it is written in the source.
    std::string symbols = run_command("nm -DC --defined-only " + std::string(CSMEM_PLUGIN), status);
    EXPECT_NE(symbols.find("TZL_MRV_CSM_CORE::TZL_MRV_CSM_CORE("), std::string::npos);
    // RTLD_NOW resolves all symbols while loading, so a missing one fails here with dlerror's text
    // and not in the middle of a later call.
    void *library = dlopen(CSMEM_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    // Calling through a null pointer would crash the test program, so all four are checked first.
    ASSERT_TRUE(create && destroy && entity && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvcsmem");
    std::string inventory = version(handle);
    // The first entry includes the build stamp, so a new stamp has to be entered here too. For
    // tzl_nbl the name alone is checked.
    for (const char *entry : {"tzl_mrvcsmem 2017:12:04:11:07:55:PN", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << inventory;
    // The generator's destructor lives in the library, so the handle has to go before dlclose.
    destroy(handle);
    dlclose(library);
}

// The host generates the controller; its resource and simulation-library
// answers carry no package text.
TEST(CsmemHost, GeneratesAndQueriesWriteNoPackages)
{
    hdl_testing::ScratchDir dir;
    // The quotes keep the parameter list one shell word, and 2>&1 brings the error output into the
    // text that is searched.
    auto host = [&](const std::string &request, int &status) {
        return run_command(std::string(HOST_PROGRAM) + " " + request + " " + CSMEM_PLUGIN +
                               " \"param_num_a_ports=2,param_rd_latency_1=2,TZL_FILE=csm.vhd,TZL_OUTPUT_DIRECTORY=" +
                               dir.path() + "/\" tdm_clk clk_port_a wr_data_a rd_data_b 2>&1",
                           status);
    };
    int status = 0;
    std::string output = host("", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(read_text(dir.file("csm.vhd")).find("package mrv_csm_const_pkg is"), std::string::npos) << output;
    for (const char *request : {"--resources", "--simlib"}) {
        output = host(request, status);
        // Sets an upper bound only: a query may end with a status other than 0 here.
        EXPECT_LE(status, 3) << request << "\n" << output;
        EXPECT_EQ(output.find("package"), std::string::npos) << request << "\n" << output;
    }
}

}  // namespace test_csmem_plugin
