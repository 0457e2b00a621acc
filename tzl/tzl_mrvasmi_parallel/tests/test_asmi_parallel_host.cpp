// The serial-flash interface as a host sees it: a fresh generator's
// parameters, defaults and ports, the plug-in's exports and version
// inventory, and runs of the host program with the integer parameters at
// the largest int, -1 and 0.
#include <dlfcn.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_support.h"

namespace {

// Shared by the test of the defaults and the test of the listing, so a switch added here is
// expected in both.
const char *const PORT_SWITCHES[] = {
    "PORT_READ_SID",    "PORT_FAST_READ",      "PORT_READ_STATUS",   "PORT_WRITE",        "PORT_WREN",
    "PORT_SHIFT_BYTES", "PORT_BULK_ERASE",     "PORT_DIE_ERASE",     "PORT_SECTOR_ERASE", "PORT_SECTOR_PROTECT",
    "PORT_ILLEGAL_WRITE", "PORT_ILLEGAL_ERASE", "PORT_READ_ADDRESS", "PORT_READ_RDID",    "PORT_EN4B_ADDR",
    "PORT_RDID_OUT",    "PORT_READ_DUMMYCLK",  "PORT_EX4B_ADDR"};

TEST(AsmiFresh, HasItsDefaults)
{
    // Nothing is set or marked on this generator before the checks, so what they read is what the
    // constructor left.
    TZL_MRVASMI_PARALLEL gen;
    EXPECT_EQ(gen.get_name(), "mrvasmi_parallel");
    EXPECT_EQ(gen.KFDS_TYPE.get_value(false), "KFDS4");
    EXPECT_EQ(gen.DATA_WIDTH.get_value(false), "STANDARD");
    EXPECT_EQ(gen.USE_EAB.get_value(false), "ON");
    EXPECT_EQ(gen.USE_ASMIBLOCK.get_value(false), "ON");
    EXPECT_EQ(gen.PAGE_SIZE.get_value(false), 1);
    EXPECT_EQ(gen.WRITE_DUMMY_CLK.get_value(false), 0);
    // No generation has run yet, so there is nothing to report.
    EXPECT_EQ(gen.resource_count(), 0);
    for (const char *name : PORT_SWITCHES) {
        // The look-up by name returns a general parameter object. The cast shows that the switch
        // exists and holds text, and the assertion keeps a null pointer out of the next line.
        NBL_PARAMETER_STRING *parameter = dynamic_cast<NBL_PARAMETER_STRING *>(gen.get_parameter_object(name));
        ASSERT_NE(parameter, nullptr) << name;
        EXPECT_EQ(parameter->get_value(false), "PORT_UNUSED") << name;
    }

    // An input left unconnected takes its default: wren 1, the others 0;
    // clkin, rden and addr have none.
    NBL_GENERATOR probe(nullptr, "probe", "");
    // A port that was never given a default supplies the value for "none", so the test does not
    // have to know how the framework represents it.
    NBL_PORT_INPUT bare(&probe, "bare");
    for (NBL_PORT_INPUT *input : {&gen.clkin, &gen.rden, &gen.addr})
        EXPECT_EQ(input->get_default_value(), bare.get_default_value()) << input->get_name();
    // The only input here with a default of 1: left unconnected, it reads as enabled.
    EXPECT_EQ(gen.wren.get_default_value(), 1);
    for (NBL_PORT_INPUT *input :
         {&gen.read_sid, &gen.read, &gen.fast_read, &gen.write, &gen.shift_bytes, &gen.bulk_erase, &gen.die_erase,
          &gen.sector_erase, &gen.datain, &gen.sector_protect, &gen.read_status, &gen.read_rdid, &gen.en4b_addr,
          &gen.reset, &gen.read_dummyclk, &gen.asmi_dataout, &gen.ex4b_addr, &gen.sce})
        EXPECT_EQ(input->get_default_value(), 0) << input->get_name();
}

// The host is run as a separate process through the shell. A crash there shows up as a status and
// output instead of ending this test program.
class AsmiHost : public ::testing::Test {
protected:
    // The parameters go into one quoted argument, with the output directory added last so that
    // files land in the scratch directory. With no parameters the joining comma is left out.
    // Standard error is merged into the returned text, since the callers search it for messages.
    std::string host(const std::string &options, const std::string &parameters, const std::string &ports,
                     int &status)
    {
        return run_command(std::string(HOST_PROGRAM) + " " + options + " " + ASMI_PLUGIN + " \"" + parameters +
                               (parameters.empty() ? "" : ",") + "TZL_OUTPUT_DIRECTORY=" + m_dir.path() + "/\" " +
                               ports + " 2>&1",
                           status);
    }

    // GoogleTest builds a new fixture for every test, so tests do not share a directory. The cases
    // inside one test do share it.
    hdl_testing::ScratchDir m_dir;
};

// The lines of the host's listing under heading, less the framework's own
// options.
std::vector<std::string> listed(const std::string &text, const std::string &heading)
{
    std::vector<std::string> lines;
    // The colon and line end are part of the search, so the heading is not mistaken for the same
    // word elsewhere in the output.
    size_t at = text.find(heading + ":\n");
    // A missing heading gives an empty list, which then fails the caller's comparison.
    if (at == std::string::npos)
        return lines;
    // The 2 skips the colon and the line end after the heading.
    std::istringstream in(text.substr(at + heading.size() + 2));
    std::string line;
    // The section ends at the first line without two leading blanks. Option lines that start with
    // TZL_ or TZLI_ are passed over without ending it, and the indent is cut from the rest.
    while (std::getline(in, line) && line.compare(0, 2, "  ") == 0)
        if (line.compare(2, 4, "TZL_") != 0 && line.compare(2, 5, "TZLI_") != 0)
            lines.push_back(line.substr(2));
    return lines;
}

TEST_F(AsmiHost, ListsParametersInOrderAndEveryPort)
{
    // Starts at -1 so that it cannot be taken for success before the command has set it.
    int status = -1;
    std::string text = host("--parameters --ports", "", "", status);
    ASSERT_EQ(status, 0) << text;
    // Parameters with a fixed list of values are expected with that list, in its own order;
    // PAGE_SIZE, DEVICE_FAMILY and WRITE_DUMMY_CLK stand alone because they are listed without
    // one.
    std::vector<std::string> parameters = {
        "PAGE_SIZE",
        "DEVICE_FAMILY",
        "KFDS_TYPE=KFDS1|KFDS4|KFDS16|KFDS64|KFDS128|KFDQ16|KFDQ32|KFDQ64|KFDQ128|KFDQ256|KFDQ512|KFDN512|KFDQ4A|"
        "KFDQ16A|KFDQ32A|KFDQ64A|KFDQ128A",
        "USE_EAB=ON|OFF",
        "DATA_WIDTH=STANDARD|DUAL|QUAD",
        "WRITE_DUMMY_CLK",
        "USE_ASMIBLOCK=ON|OFF"};
    for (const char *name : PORT_SWITCHES)
        parameters.push_back(std::string(name) + "=PORT_USED|PORT_UNUSED");
    // The host lists them by name.
    std::sort(parameters.begin(), parameters.end());
    // Only the expected side was sorted, so this also checks the order in which the host prints.
    EXPECT_EQ(listed(text, "parameters"), parameters) << text;

    std::vector<std::string> ports = {"clkin",      "read_sid",      "read",          "fast_read",   "rden",
                                      "wren",       "write",         "shift_bytes",   "bulk_erase",  "die_erase",
                                      "sector_erase", "datain",      "addr",          "sector_protect",
                                      "read_status", "read_rdid",    "en4b_addr",     "reset",       "read_dummyclk",
                                      "asmi_dataout", "ex4b_addr",   "sce",           "dataout",     "data_valid",
                                      "kfds_id",    "status_out",    "busy",          "illegal_write",
                                      "illegal_erase", "read_address", "rdid_out",    "asmi_dclk",   "asmi_scein",
                                      "asmi_sdoin", "asmi_dataoe"};
    std::vector<std::string> got = listed(text, "ports");
    // Here both sides are sorted, so the ports are checked for completeness and not for order. A
    // duplicate would still fail.
    std::sort(ports.begin(), ports.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, ports) << text;
}

TEST(AsmiPlugin, ExportsTheInterfaceAndTheVersionFunction)
{
    EXPECT_EQ(missing_exports(ASMI_PLUGIN, {"get_tzl_mrvasmi_parallel_version"}), std::vector<std::string>{});

    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // plug-in's symbols from being used to resolve those of libraries loaded afterwards.
    void *library = dlopen(ASMI_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped pointer, so nothing checks these signatures; they have to match the
    // exported functions exactly.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && version);
    // The handle is opaque to the caller. It goes back to the plug-in's own destroy function, and
    // that before dlclose, which may unmap the code that destroy runs.
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvasmi_parallel");
    // Each library once.
    std::istringstream inventory(version(handle));
    std::vector<std::string> names;
    // The inventory is read as pairs of words, a name and its stamp. This works because a stamp
    // has colons and no blanks.
    for (std::string name, stamp; inventory >> name >> stamp;)
        names.push_back(name);
    // Counted in the list of names and not in the raw text, where tzl_pendra would also be found
    // inside tzl_pendraii.
    for (const char *name : {"tzl_mrvasmi_parallel", "tzl_mrv_graycounter", "tzl_quillov", "tzl_pendra",
                             "tzl_pendraii", "tzl_lpm_compare", "tzl_lpm_counter", "tzl_nbl", "tzl_semblor",
                             "tzl_scfifo", "tzl_korvelii", "tzl_korvelv"})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " in " << version(handle);
    EXPECT_NE(std::string(version(handle)).find("tzl_mrvasmi_parallel 2018:01:10:13:37:19:PN"), std::string::npos);
    destroy(handle);
    dlclose(library);
}

// PAGE_SIZE and WRITE_DUMMY_CLK at the largest int, -1 and 0, in generation
// and in resource counting: a result code and, where refused, the message.
// -1 reads as the parameter's default.
TEST_F(AsmiHost, ExtremeIntegerValuesEndWithAResult)
{
    // The status holds for generation and counting alike, while the message is looked for only
    // when a file is generated.
    struct CASE {
        std::string parameters;
        std::string ports;
        int status;
        const char *message;  // null: no error expected
    };
    const std::string base = "DEVICE_FAMILY=Pendra II,";
    const std::string reader = "clkin rden addr read dataout busy data_valid";
    // Includes illegal_write, so that the refusals come from the page size and shift_bytes and not
    // from a missing output.
    const std::string writer = reader + " write shift_bytes illegal_write";
    // -1 becomes the default page size of 1, a single-byte write, which is why shift_bytes is
    // refused there and no bound is mentioned. PAGE_SIZE 0 is refused for the writer and accepted
    // for the reader, as the lower bound applies only with write in use.
    const CASE cases[] = {
        {base + "PAGE_SIZE=2147483647", writer, 1,
         "ERROR: Value for PAGE_SIZE (2147483647) is larger than the maximum value of (256) "
         "(ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE)"},
        {base + "PAGE_SIZE=-1", writer + " ", 1,
         "ERROR: shift_bytes port should not be used in combination with single-byte write circuit "
         "(ETZL_MRVASMI_PARALLEL_SINGLE_WRITE_NO_SHIFT_BYTES)"},
        {base + "PAGE_SIZE=0", writer, 1,
         "ERROR: Value for PAGE_SIZE (0) is smaller than the minimum value of (1) "
         "(ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE)"},
        {base + "PAGE_SIZE=0", reader, 0, nullptr},
        {base + "WRITE_DUMMY_CLK=2147483647", reader + " read_dummyclk", 0, nullptr},
        {base + "WRITE_DUMMY_CLK=-1", reader + " read_dummyclk", 0, nullptr},
        {base + "WRITE_DUMMY_CLK=0", reader, 0, nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters + " " + c.ports);
        // The empty request generates the file, and --resources asks for the count, so each case
        // runs the host twice.
        for (const char *request : {"", "--resources"}) {
            int status = -1;
            std::string output = host(request, c.parameters + ",TZL_FILE=extreme.v", c.ports, status);
            // A resource count is given whatever the check says; a refusal
            // fails the count as it fails the generation.
            EXPECT_EQ(status, c.status) << request << "\n" << output;
            if (*request) {
                EXPECT_NE(output.find("resources: "), std::string::npos) << output;
            }
            // These two phrases appear in the reports of a host built with sanitizers. They catch
            // an integer overflow at the largest int even when the exit status is the expected
            // one.
            EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
            EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
            if (!*request && c.message) {
                EXPECT_NE(output.find(c.message), std::string::npos) << output;
            }
            // A passing case must not print an error beside its status of 0.
            if (!*request && !c.message) {
                EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
            }
        }
    }
}

}  // namespace
