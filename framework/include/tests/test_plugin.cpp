#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The plug-in's exports, bound by name as a host binds them.
struct EXPORTS {
    void *library = nullptr;
    void *(*create)();
    void (*destroy)(void *);
    int (*generate_hdl)(void *);
    bool (*assign_parameter)(void *, const char *);
    bool (*mark_port_as_used)(void *, const char *);
    char **(*port_list)(void *);
    char **(*parameter_list)(void *);
    const char *(*entity_name)(void *);
    const char *(*usage_help)();
    const char *(*xandel_version)(void *);
    const char *(*version_string)(void *);
    void (*reset_msg_list)(void *);
    bool (*next_msg)(void *, int, char *);
    void (*msg_type)(void *, int, char *);
    void (*msg_help_id)(void *, int, char *);
    int (*check_file_status)(void *, const char *);

    template <typename T> void bind(const char *name, T &target)
    {
        target = reinterpret_cast<T>(dlsym(library, name));
        ASSERT_NE(target, nullptr) << name;
    }

    void load()
    {
        library = dlopen(TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        bind("tzl_create_generator", create);
        bind("tzl_destroy_generator", destroy);
        bind("tzl_generate_hdl", generate_hdl);
        bind("tzl_assign_parameter", assign_parameter);
        bind("tzl_mark_port_as_used", mark_port_as_used);
        bind("tzl_get_port_list", port_list);
        bind("tzl_get_parameter_list", parameter_list);
        bind("tzl_get_entity_name", entity_name);
        bind("tzl_usage_help", usage_help);
        bind("tzl_get_xandel_version_string", xandel_version);
        bind("tzl_get_version_string", version_string);
        bind("tzl_reset_msg_list", reset_msg_list);
        bind("tzl_get_next_msg_string", next_msg);
        bind("tzl_get_msg_type", msg_type);
        bind("tzl_get_msg_help_id", msg_help_id);
        bind("tzl_check_file_status", check_file_status);
    }
};

const char *const EXPORT_NAMES[] = {
    "tzl_create_generator", "tzl_destroy_generator", "tzl_generate_hdl", "tzl_assign_parameter",
    "tzl_mark_port_as_used", "tzl_set_port_constant_value", "tzl_get_port_list", "tzl_get_parameter_list",
    "tzl_get_parameter_list_with_values", "tzl_get_hidden_parameter_list", "tzl_get_generated_filename",
    "tzl_get_version_string", "tzl_get_xandel_version_string", "tzl_get_entity_name", "tzl_usage_help",
    "tzl_reset_msg_list", "tzl_get_next_msg_string", "tzl_get_msg_type", "tzl_get_msg_help_id",
    "tzl_get_resource_count", "tzl_get_simulation_library", "tzl_generate_stub_files",
    "tzl_check_file_status", "tzl_needs_tessel_tag",
};

std::string run(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST(PluginInterface, ExportsExactlyTheInterfaceWithCLinkage)
{
    std::string symbols = run(std::string("nm -D --defined-only ") + TEST_PLUGIN);
    ASSERT_FALSE(symbols.empty());
    std::vector<std::string> undecorated;
    size_t start = 0;
    while (start < symbols.size()) {
        size_t end = symbols.find('\n', start);
        std::string line = symbols.substr(start, end - start);
        start = end == std::string::npos ? symbols.size() : end + 1;
        std::string name = line.substr(line.rfind(' ') + 1);
        char kind = line.size() > 17 ? line[17] : ' ';
        if ((kind == 'T' || kind == 'W') && name.rfind("_Z", 0) != 0 && name.rfind("_", 0) != 0)
            undecorated.push_back(name);
    }
    for (const char *name : EXPORT_NAMES)
        EXPECT_NE(std::find(undecorated.begin(), undecorated.end(), name), undecorated.end()) << name;
    for (const std::string &name : undecorated) {
        bool known = name == "get_tzl_test_flat_version" ||
                     std::find_if(std::begin(EXPORT_NAMES), std::end(EXPORT_NAMES),
                                  [&](const char *e) { return name == e; }) != std::end(EXPORT_NAMES);
        EXPECT_TRUE(known) << "unexpected undecorated export " << name;
    }
}

TEST(PluginInterface, MessagesListsAndQueries)
{
    EXPORTS x;
    x.load();
    void *g = x.create();
    EXPECT_STREQ(x.entity_name(g), "flat_gen");
    EXPECT_STREQ(x.usage_help(), "");
    EXPECT_EQ(x.port_list(g), x.port_list(g));
    std::vector<std::string> ports;
    for (char **p = x.port_list(g); **p; ++p)
        ports.push_back(*p);
    EXPECT_EQ(ports, (std::vector<std::string>{"data", "en", "flag", "q", "zero"}));
    EXPECT_NE(std::strstr(x.version_string(g), "tzl_test_flat 2026:12:14:09:00:00:PN"), nullptr);
    const char *version = x.xandel_version(g);
    EXPECT_EQ(std::strncmp(version, "Version ", 8), 0);
    EXPECT_EQ(x.check_file_status(g, "/nonexistent/file.v"), 0);

    // One message: the warning for a value outside the list (no help id).
    EXPECT_FALSE(x.assign_parameter(g, "MODE=C,NOPE=1"));
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    ASSERT_TRUE(x.next_msg(g, 10, buffer));  // the first message, without a reset
    EXPECT_EQ(std::strlen(buffer), 9u);      // cut to size-1 and terminated
    x.msg_type(g, sizeof(buffer), buffer);
    EXPECT_STREQ(buffer, "WARNING");
    std::memset(buffer, '#', sizeof(buffer));
    x.msg_help_id(g, sizeof(buffer), buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');  // only the terminator is written
    EXPECT_FALSE(x.next_msg(g, sizeof(buffer), buffer));  // past the end
    x.msg_type(g, sizeof(buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(x.next_msg(g, sizeof(buffer), buffer));
    x.reset_msg_list(g);
    char roomy[4096];
    std::memset(roomy, '#', sizeof(roomy));
    ASSERT_TRUE(x.next_msg(g, sizeof(roomy), roomy));
    ASSERT_LT(std::strlen(roomy) + 1, sizeof(roomy));
    EXPECT_EQ(roomy[std::strlen(roomy) + 1], '#');  // the rest of the buffer is untouched
    x.destroy(g);
    x.destroy(nullptr);
    dlclose(x.library);
}

// A second generation on one generator object never writes the netlist of
// the first again: it is refused with an error and result 1, and its file
// is not written.
TEST(PluginInterface, SecondGenerationIsRefused)
{
    char directory[] = "/tmp/tzl_twice_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string first = std::string(directory) + "/first.v", second = std::string(directory) + "/second.v";
    EXPORTS x;
    x.load();
    void *g = x.create();
    auto messages = [&]() {
        std::string all;
        char text[4096], type[64];
        x.reset_msg_list(g);
        while (x.next_msg(g, sizeof(text), text)) {
            x.msg_type(g, sizeof(type), type);
            all += std::string(type) + ": " + text + "\n";
        }
        return all;
    };
    ASSERT_TRUE(x.assign_parameter(g, ("WIDTH=4,MODE=B,TZL_FILE=" + first).c_str()));
    for (const char *port : {"data", "en", "q", "flag", "zero"})
        ASSERT_TRUE(x.mark_port_as_used(g, port));
    ASSERT_EQ(x.generate_hdl(g), 0) << messages();
    std::ifstream written(first);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[3:0]"), std::string::npos) << text;

    x.assign_parameter(g, ("WIDTH=6,TZL_FILE=" + second).c_str());
    EXPECT_EQ(x.generate_hdl(g), 1);
    std::string log = messages();
    EXPECT_NE(log.find("ERROR: NBL_INTERNAL_ERROR: The generator flat_gen has generated a design already and cannot generate another."),
              std::string::npos)
        << log;
    std::ifstream again(second);
    EXPECT_FALSE(again.good()) << "a second file was written";
    x.destroy(g);
    dlclose(x.library);
    std::remove(first.c_str());
    std::remove(second.c_str());
    rmdir(directory);
}

TEST(PluginInterface, HostWritesTheModule)
{
    char directory[] = "/tmp/tzl_host_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string out = std::string(directory) + "/flat.v";
    std::string command = std::string(HOST_PROGRAM) + " " + TEST_PLUGIN + " 'WIDTH=4,MODE=B,TZL_FILE=" + out +
                          "' data en q flag zero 2>&1; echo \"exit=$?\"";
    std::string output = run(command);
    EXPECT_NE(output.find("exit=0"), std::string::npos) << output;
    std::ifstream file(out);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("module  flat"), std::string::npos) << output;
    EXPECT_NE(text.find("//VALID FILE"), std::string::npos);
    std::remove(out.c_str());

    std::string refused = run(std::string(HOST_PROGRAM) + " " + TEST_PLUGIN + " 'NOPE=1' 2>&1; echo \"exit=$?\"");
    EXPECT_NE(refused.find("exit=1"), std::string::npos) << refused;
    std::string usage = run(std::string(HOST_PROGRAM) + " 2>&1; echo \"exit=$?\"");
    EXPECT_NE(usage.find("exit=64"), std::string::npos) << usage;
    rmdir(directory);
}

}  // namespace
