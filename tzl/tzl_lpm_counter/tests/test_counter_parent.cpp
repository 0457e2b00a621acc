// A counter placed by another generator, as the plug-ins that link the class
// place it: behavioural text written into the parent's module, or a device
// netlist in a module of its own.
#include <gtest/gtest.h>

#include "counter_support.h"
#include "tzl_lpm_counter.h"

namespace {

const int W = 4;

class COUNTING_PARENT : public NBL_GENERATOR {
public:
    // Without updown_connected the counter is told that its updown port is
    // in use but is left unconnected.
    explicit COUNTING_PARENT(bool loads, bool updown_connected = true)
        : NBL_GENERATOR(nullptr, "counting_parent", ""), clock(this, "clock"), sclr(this, "sclr"),
          updown(this, "updown"), sload(this, "sload"), data(this, "data", W), q(this, "q", W), cout(this, "cout"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), m_loads(loads), m_updown_connected(updown_connected)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_lpm_counter_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(this, "iname=cnt1", 0);
        nbl_assert_check(counter != nullptr, __LINE__, __FILE__);
        counter->lpm_width = W;
        counter->lpm_modulus = 10;
        counter->clock = clock;
        counter->clk_en = 1;
        // Used without a connection: the counter reads its default, 1.
        counter->cnt_en.set_port_used();
        counter->sclr = sclr;
        if (m_updown_connected)
            counter->updown = updown;
        else
            counter->lpm_port_updown = "PORT_USED";
        if (m_loads) {
            counter->sload = sload;
            counter->data = data;
            cout = counter->cout;
        }
        q = counter->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT updown;
    NBL_PORT_INPUT sload;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT cout;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

private:
    bool m_loads;
    bool m_updown_connected;
};

class CounterInParent : public ::testing::TestWithParam<const char *> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(CounterInParent, SimulatesInsideTheParent)
{
    std::string family = GetParam();
    bool behavioural = family == "Halden";
    hdl_testing::ScratchDir dir;
    COUNTING_PARENT parent(!behavioural);
    std::vector<std::string> ports = {"clock", "sclr", "updown", "q"};
    if (!behavioural)
        ports.insert(ports.end(), {"sload", "data", "cout"});
    std::string text = generate_top(parent, dir, "parent.v", "DEVICE_FAMILY=" + family, ports);
    ASSERT_EQ(parent.generator_result(), 0) << text;
    // Scalar inputs are assigned one-bit literals.
    EXPECT_EQ(text.find("0'b"), std::string::npos) << text;
    if (behavioural) {
        EXPECT_NE(text.find("always @(posedge"), std::string::npos) << text;
        EXPECT_NE(text.find("_cnt_en = 1'b1"), std::string::npos) << text;
    }
    COUNTER_CONFIG config;
    config.width = W;
    config.modulus = 10;
    config.ports = {"sclr", "updown", "q"};
    if (!behavioural)
        config.ports.insert({"sload", "data", "cout"});
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    for (const std::string &model : cell_models())
        sources.push_back(model);
    auto result = hdl_testing::check_verilog(counter_test("parent", config), sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// The behavioural text reads updown whenever LPM_PORT_UPDOWN says it is in
// use: an unconnected one is declared and holds its default, counting up.
TEST(CounterInParentTest, UpdownInUseButOpenCountsUp)
{
    hdl_testing::ScratchDir dir;
    COUNTING_PARENT parent(false, false);
    std::string text = generate_top(parent, dir, "parent.v", "DEVICE_FAMILY=Halden", {"clock", "sclr", "q"});
    NBL_MSG_HANDLER::reset_error_count();
    ASSERT_EQ(parent.generator_result(), 0) << text;
    EXPECT_NE(text.find("_updown = 1'b1"), std::string::npos) << text;
    COUNTER_CONFIG config;
    config.width = W;
    config.modulus = 10;
    config.ports = {"sclr", "q"};
    auto result = hdl_testing::check_verilog(counter_test("parent", config), files_with(dir.path(), ".v"), dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Families, CounterInParent, ::testing::Values("Halden", "Brellin", "Korvel", "Pendra II"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

}  // namespace
