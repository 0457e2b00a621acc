// Errors thrown out of a generation (TZL_THROW_EXCEPTION_ON_ERROR=ON): the
// text reaches the caller, the generators it passed through are no longer
// inside their bodies, and they can be destroyed afterwards, their netlists
// with them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

const char *const THROWN_TEXT = "NBL_INTERNAL_ERROR: forced failure CAUSE : the test asked for it";

// A generator that builds a little netlist of its own (a wire made in its
// body) and fails after it when told to.
class FAILING_GEN : public NBL_GENERATOR {
public:
    FAILING_GEN(NBL_GENERATOR *parent, const char *name, const char *text)
        : NBL_GENERATOR(parent, name, text), a(this, "a", 4), y(this, "y", 4)
    {
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    // Where the failure is raised: in the body of this generator, or in the
    // body of a sub-design it makes (and generates from dump_hdl).
    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *inner = new NBL_WIRE(this, "inner", 4);
        *inner = a;
        if (fail_in_sub) {
            FAILING_GEN *sub = new FAILING_GEN(this, "failing_sub", "iname=u1");
            sub->fail_here = true;
            made_sub = sub;
            sub->a = *inner;
            y = sub->y;
        } else {
            y = *inner;
        }
        if (fail_here)
            generator_error("forced failure", "the test asked for it", nullptr);
        dump_hdl(out);
    }
    bool fail_here = false;
    bool fail_in_sub = false;
    FAILING_GEN *made_sub = nullptr;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

class ThrownErrorTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }
    hdl_testing::ScratchDir scratch;
};

// The text thrown by a generation, "" when it ended without one.
template <typename RUN>
std::string thrown_by(RUN run)
{
    try {
        run();
    } catch (char *text) {
        std::string caught = text;
        delete[] text;
        return caught;
    }
    return "";
}

TEST_F(ThrownErrorTest, TheErrorReachesTheCallerAndTheGeneratorsCanBeDestroyed)
{
    const struct {
        const char *what;
        bool in_sub;       // the sub-design's body fails, not the top's
        bool count_only;   // a resource count, no file
        const char *file;  // the language asked
    } rows[] = {
        {"top, Verilog", false, false, "t.v"},
        {"top, VHDL", false, false, "t.vhd"},
        {"sub-design, Verilog", true, false, "t.v"},
        {"sub-design, VHDL", true, false, "t.vhd"},
        {"top, resource count", false, true, "t.v"},
        {"sub-design, resource count", true, true, "t.v"},
    };
    int k = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        NBL_MSG_HANDLER::reset_error_count();
        const std::string folder = scratch.file("run" + std::to_string(k++));
        std::filesystem::create_directories(folder);
        auto top = std::make_unique<FAILING_GEN>(nullptr, "failing_top", "");
        top->fail_here = !row.in_sub;
        top->fail_in_sub = row.in_sub;
        const std::string text = "TZL_OUTPUT_DIRECTORY=" + folder + ",TZL_FILE=" + row.file +
                                 ",TZL_THROW_EXCEPTION_ON_ERROR=ON";
        ASSERT_TRUE(top->init_param_list_from_string(text.c_str(), false));
        top->set_port_to_used("a");
        top->set_port_to_used("y");
        std::string caught = thrown_by([&] {
            if (row.count_only)
                top->get_resource_count();
            else
                top->generate_subdesign(std::cout);
        });
        EXPECT_EQ(caught, THROWN_TEXT);
        EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
        EXPECT_TRUE(read_messages(*top).empty());
        // The body the error left is over, at every level it passed.
        EXPECT_FALSE(top->is_in_rtl_body());
        EXPECT_EQ(top->made_sub != nullptr, row.in_sub);
        if (top->made_sub) {
            EXPECT_FALSE(top->made_sub->is_in_rtl_body());
        }
        // No file of the generation is finished.
        EXPECT_EQ(hdl_testing::names_in(folder), std::vector<std::string>{});
        // Its elements, sub-design and wires go with it.
        top.reset();
    }
}

}  // namespace
