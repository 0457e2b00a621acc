// The initialiser as a host sees it: the plug-in's exports and runs of the
// host program.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"

namespace test_mem_init_plugin {

// Loads the initialiser plug-in as a host does and judges it from outside, without touching its
// classes. One test resolves the exported C functions, creates a generator, reads its name and
// version inventory, and destroys it before unloading the library. The other runs the host program
// through the shell and looks at the exit status, the printed messages and the file left in a
// scratch directory.
TEST(MemInitPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(MEM_INIT_PLUGIN, {"get_tzl_mrvmem_init_version"}), std::vector<std::string>{});
    // RTLD_NOW resolves every function symbol at load time, so an unresolved one fails here with
    // dlerror's text and not at a later call.
    void *library = dlopen(MEM_INIT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvmem_init");
    std::string inventory = version(handle);
    // Only the initialiser's own entry is compared with its full stamp; the others stop at the
    // space after the name, so their stamps may change freely.
    for (const char *entry : {"tzl_mrvmem_init 2017:12:04:11:08:00:PN", "tzl_mrvsyncram ", "tzl_lpm_compare ",
                              "tzl_lpm_counter ", "tzl_nbl ", "tzl_util_nbl "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << inventory;
    // Has to precede dlclose, because the code that destroys the generator lives in the library.
    destroy(handle);
    dlclose(library);
}

class MemInitHost : public ::testing::Test {
protected:
    std::string host(const std::string &options, const std::string &parameters, int &status)
    {
        // The port list leaves out rom_data_ready, so with INIT_TO_ZERO=NO and no INIT_FILE the
        // run takes the fixed-latency variant. 2>&1 brings the error stream into the text that is
        // searched for messages.
        return run_command(std::string(HOST_PROGRAM) + " " + options + " " + MEM_INIT_PLUGIN + " \"" + parameters +
                               ",TZL_OUTPUT_DIRECTORY=" + m_dir.path() + "/\" clock init datain dataout ram_wren"
                               " ram_address rom_address rom_rden init_busy 2>&1",
                           status);
    }
    hdl_testing::ScratchDir m_dir;
};

// The host writes the outside-ROM variant and refuses, with their messages,
// the values nothing can be built with. (Every request at the edges of int
// runs in the host's limits table.)
TEST_F(MemInitHost, GeneratesAndRefusesWhatCannotBeBuilt)
{
    const std::string base = "DEVICE_FAMILY=Korvel,INIT_TO_ZERO=NO,WIDTH=8,WIDTHAD=4,NUMWORDS=16,ROM_READ_LATENCY=2";
    int status = 0;
    std::string output = host("", base + ",TZL_FILE=ok.v", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(read_text(m_dir.file("ok.v")).find("VALID FILE"), std::string::npos) << output;

    // Refused: words past the address range, and the sizes nothing can be
    // built with; -1 reads as the default.
    struct REFUSED {
        const char *assignment;
        const char *message;
    };
    const REFUSED refused[] = {
        {"NUMWORDS=2147483647", "ERROR: The value entered for numwords (2147483647) is incorrect based on the "
                                "addressable range covered by the parameter widthad (0 to 16)"},
        {"NUMWORDS=0", "ERROR: Parameter error : NUMWORDS value is 0, which is out of the range from 1 to 2147483647"},
        {"WIDTHAD=2147483647",
         "ERROR: Parameter error : WIDTHAD value is 2147483647, which is out of the range from 1 to 31"},
        {"WIDTH=0", "ERROR: Parameter error : WIDTH value is 0, which is out of the range from 1 to 65536"},
        {"ROM_READ_LATENCY=0",
         "ERROR: Parameter error : ROM_READ_LATENCY value is 0, which is out of the range from 1 to 2147483647"},
    };
    for (const REFUSED &r : refused) {
        // The assignment repeats a name already in base, and the expected messages rely on the
        // later value winning. NUMWORDS=2147483647 passes the range check and fails only against 2
        // to the power WIDTHAD, here 16.
        output = host("", base + "," + r.assignment + ",TZL_FILE=refused.v", status);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find(r.message), std::string::npos) << output;
    }
    output = host("", base + ",ROM_READ_LATENCY=2147483647,TZL_FILE=slow.v", status);
    EXPECT_EQ(status, 0) << output;
}

}  // namespace test_mem_init_plugin
