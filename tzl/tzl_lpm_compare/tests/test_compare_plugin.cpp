// The comparator as a host sees it: the plug-in file and the host program.
#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare_support.h"

namespace {

// The plug-in as a host loads it: the exported names and the comparator
// it creates, with its ports and parameters.
TEST(ComparePlugin, ExportsTheInterfaceAndCreatesTheComparator)
{
    // RTLD_NOW resolves the undefined functions while loading, so a missing dependency fails here
    // with a dlerror() text and not at some later call. RTLD_LOCAL keeps the names out of the
    // global scope; they are reached through this handle.
    void *library = dlopen(COMPARE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const char *const names[] = {
        "tzl_create_generator", "tzl_destroy_generator", "tzl_generate_hdl", "tzl_assign_parameter",
        "tzl_mark_port_as_used", "tzl_set_port_constant_value", "tzl_get_port_list", "tzl_get_parameter_list",
        "tzl_get_parameter_list_with_values", "tzl_get_hidden_parameter_list", "tzl_get_generated_filename",
        "tzl_get_version_string", "tzl_get_xandel_version_string", "tzl_get_entity_name", "tzl_usage_help",
        "tzl_reset_msg_list", "tzl_get_next_msg_string", "tzl_get_msg_type", "tzl_get_msg_help_id",
        "tzl_get_resource_count", "tzl_get_simulation_library", "tzl_generate_stub_files", "tzl_check_file_status",
        "tzl_needs_tessel_tag", "get_tzl_lpm_compare_version"};
    for (const char *name : names)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // dlsym() gives untyped pointers, so these casts are the sole statement of the signatures and
    // the compiler can't check them against the plug-in. The generator itself stays an opaque void
    // pointer.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto parameters = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_parameter_list"));
    // Fatal, because the pointers are called right below.
    ASSERT_TRUE(create && destroy && entity && ports && parameters);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "lpm_compare");
    std::vector<std::string> port_names;
    // The list ends with an empty string, not with a null pointer, hence the test of the first
    // character.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    // Compares the whole list and its order, which is alphabetical and not the order of the
    // constructor. A port added to the comparator has to be added here too.
    EXPECT_EQ(port_names, (std::vector<std::string>{"aclr", "aeb", "agb", "ageb", "alb", "aleb", "aneb", "clken",
                                                    "clock", "dataa", "datab"}));
    std::vector<std::string> parameter_names;
    for (char **p = parameters(handle); **p; ++p)
        parameter_names.push_back(*p);
    // Looks for presence only, so further parameters don't fail the test.
    for (const char *name : {"LPM_WIDTH", "LPM_REPRESENTATION", "LPM_PIPELINE", "ONE_INPUT_IS_CONSTANT"})
        EXPECT_NE(std::find(parameter_names.begin(), parameter_names.end(), name), parameter_names.end()) << name;
    // Has to come before dlclose(): the function pointers lead into the library and dangle once it
    // is unloaded.
    destroy(handle);
    dlclose(library);
}

// The default request of the suite's run, end to end through the host.
TEST(ComparePlugin, HostWritesTheDefaultComparator)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("compare8.v");
    // The parameters form one quoted argument and the ports follow as separate ones. Both output
    // streams go to host.out, which the exit check prints on failure.
    std::string command = std::string(HOST_PROGRAM) + " " + COMPARE_PLUGIN +
                          " \"LPM_WIDTH=8,LPM_REPRESENTATION=UNSIGNED,DEVICE_FAMILY=Korvel,TZL_FILE=" + file +
                          "\" dataa datab alb aeb agb ageb aneb aleb > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    // std::system() returns a wait status; WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text(dir.file("host.out"));
    std::string text = read_text(file);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
    auto result = hdl_testing::run_icarus({file}, "compare8", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

}  // namespace
