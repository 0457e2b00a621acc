/*
 * Checks the mode in which TZL_SUBMODULE_USED_PORTS names the sub-module ports to keep. BUS_TOP
 * creates a BUS_CORE in its rtl_body and reads its outputs in several ways; the fixture's generate
 * passes the option and runs the design. The tests then check which core ports are still in use,
 * which ones became ports of the top, and which errors were stored. One test also compares the
 * written Verilog and VHDL with a model, in which outputs that were cut off read as zero.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"

namespace {

// The bus-interface sub-module: each output follows one input, and only the
// outputs in use are driven; a is its one required input.
class BUS_CORE : public NBL_GENERATOR {
public:
    explicit BUS_CORE(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "bus_core", "iname=core"), a(this, "a", 4), b(this, "b", 4), c(this, "c"),
          d(this, "d"), inc(this, "inc"), x(this, "x", 4), y(this, "y", 4), v(this, "v", 4), z(this, "z"), w(this, "w")
    {
        // The optional inputs have defaults: a cut input stays legal.
        for (NBL_PORT_INPUT *optional : {&b, &c, &d, &inc})
            optional->set_default_port_value(0);
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        // Each output is tested before it is driven, since w has no reader in the parent and
        // others may be cut off by the option. Both y and v follow b, while x alone follows a.
        if (x.is_used())
            x = a;
        if (y.is_used())
            y = b;
        if (v.is_used())
            v = b;
        if (z.is_used())
            z = c;
        if (w.is_used())
            w = d;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a, b, c, d, inc;
    NBL_PORT_OUTPUT x, y, v, z, w;
};

// Reads the sub-module's outputs directly, through a concatenation, a gate
// and a bit range.
class BUS_TOP : public NBL_GENERATOR {
public:
    BUS_TOP()
        : NBL_GENERATOR(nullptr, "bus_top", ""), in0(this, "in0", 4), in1(this, "in1", 4), inc(this, "inc"),
          o1(this, "o1", 4), o2(this, "o2", 8), o3(this, "o3"), o4(this, "o4", 2)
    {
        // Switched on in the constructor, so the mode already holds when generate passes the
        // parameter string.
        set_quintor_interface_mode(true);
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        // The inputs d and inc of the core are left unconnected. A listed d can thus become a port
        // of the top, while inc meets the top's own port of that name.
        core = new BUS_CORE(this);
        core->a = in0;
        core->b = in1;
        core->c = inc;
        o1 = core->x;
        // The first element takes the high bits: with y cut off and in0 at 5, o2 is 0x05.
        o2 = (core->y, core->x);
        o3 = core->z & inc;
        o4 = core->v.range(3, 2);
        dump_hdl(out);
    }
    BUS_CORE *core = nullptr;
    NBL_PORT_INPUT in0, in1, inc;
    NBL_PORT_OUTPUT o1, o2, o3, o4;
};

class QuintorTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }

    // Fills in the parameters, marks the top's own ports as used and generates. The option's value
    // contains commas, and it is put last in the parameter string. ASSERT_TRUE requires a void
    // function and leaves only this helper, so the calling test carries on after a failure here.
    void generate(BUS_TOP &top, const std::string &option, const std::string &file = "bus_top.v")
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        if (!option.empty())
            text += ",TZL_SUBMODULE_USED_PORTS=" + option;
        ASSERT_TRUE(top.init_param_list_from_string(text.c_str(), false));
        for (const char *port : {"in0", "in1", "inc", "o1", "o2", "o3", "o4"})
            top.set_port_to_used(port);
        top.generate_subdesign(std::cout);
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(QuintorTest, UnlistedOutputsReadAsZeroEverywhereAndListedPortsComeOut)
{
    for (const char *file : {"bus_top.v", "bus_top.vhd"}) {
        SCOPED_TRACE(file);
        // The count is shared by all generators, so each round starts from zero.
        NBL_MSG_HANDLER::reset_error_count();
        BUS_TOP top;
        // x and a are in use already; d and w are not and come out; b, c, y, v
        // and z are cut off. Each cut output is read one way only: y through a
        // concatenation, z through a gate, v through a bit range.
        generate(top, "bus_core:x,a,d,w", file);
        ASSERT_EQ(top.generator_result(), 0) << read_messages(top).size();
        // These lookups are asserted because the checks that follow dereference the results.
        ASSERT_NE(top.get_port_object("d"), nullptr);
        ASSERT_NE(top.get_port_object("w"), nullptr);
        EXPECT_TRUE(top.get_port_object("d")->is_input());
        EXPECT_TRUE(top.get_port_object("w")->is_output());
        for (NBL_PORT *cut :
             std::vector<NBL_PORT *>{&top.core->b, &top.core->c, &top.core->y, &top.core->v, &top.core->z})
            EXPECT_FALSE(cut->is_used()) << cut->get_name();
        // Cutting an output must also release its readers: y was read by the concatenation and z
        // by the gate.
        EXPECT_EQ(top.core->y.get_driver_count(), 0);
        EXPECT_EQ(top.core->z.get_driver_count(), 0);

        std::string path = scratch.file(file);
        std::string text = read_file(path);
        hdl_testing::OperatorTest test;
        test.design.top = "bus_top";
        test.design.inputs = {hdl_testing::Port::bit("d"), hdl_testing::Port::vec("in0", 4),
                              hdl_testing::Port::vec("in1", 4), hdl_testing::Port::bit("inc")};
        test.design.outputs = {hdl_testing::Port::vec("o1", 4), hdl_testing::Port::vec("o2", 8),
                               hdl_testing::Port::bit("o3"), hdl_testing::Port::vec("o4", 2),
                               hdl_testing::Port::bit("w")};
        // Values come and go in the order of the two port lists above, so in[0] is d and in[1] is
        // in0. Of the results, o1 and o2 carry in0, o3 and o4 are zero because z and v are cut
        // off, and w follows d through the core.
        test.model = [](const std::vector<hdl_testing::Bits> &in) {
            uint64_t in0 = in[1].to_u64();
            return std::vector<hdl_testing::Bits>{hdl_testing::Bits(4, in0), hdl_testing::Bits(8, in0),
                                                  hdl_testing::Bits(1, 0), hdl_testing::Bits(2, 0), in[0]};
        };
        test.random_vectors = 40;
        bool vhdl = std::string(file).find(".vhd") != std::string::npos;
        auto result = vhdl ? hdl_testing::check_vhdl(test, {path}, scratch.path())
                           : hdl_testing::check_verilog(test, {path}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << text;
    }
}

TEST_F(QuintorTest, OptionValues)
{
    // With no option or with UNUSED nothing is cut. Once a module is named, unlisted outputs are
    // cut, as the row with only x and a shows. The two error rows still leave y and z in use: one
    // names a module that does not exist, the other a port name the top already has.
    const struct {
        const char *option;
        bool cut;              // y and z of the sub-module are cut off
        bool brought_out;      // d and w became ports of the top
        const char *error;     // expected error text, or null
    } cases[] = {
        {"", false, false, nullptr},
        {"UNUSED", false, false, nullptr},
        {"bus_core:x,y,z,a,b,c", false, false, nullptr},
        // Listed twice (in two cases), unknown names and used ports are
        // brought out once or skipped.
        {"BUS_CORE:d,D,w,W,nothing,x,y,z,a,b,c", false, true, nullptr},
        {"bus_core:x,a", true, false, nullptr},
        {"nothing:x", false, false,
         "NBL_INTERNAL_ERROR: Illegal module name nothing. Module name nothing is not a submodule of bus_top"},
        {"bus_core:inc,x,y,z,a,b,c", false, false,
         "NBL_INTERNAL_ERROR: Port inc of submodule bus_core cannot be brought out, as bus_top already has a port "
         "of that name."},
    };
    for (const auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        BUS_TOP top;
        top.set_quintor_interface_mode(true);  // a second switch keeps the one option
        generate(top, c.option);
        EXPECT_EQ(top.core->y.is_used(), !c.cut) << c.option;
        EXPECT_EQ(top.core->z.is_used(), !c.cut) << c.option;
        EXPECT_EQ(top.get_port_object("d") != nullptr, c.brought_out) << c.option;
        EXPECT_EQ(top.get_port_object("w") != nullptr, c.brought_out) << c.option;
        // Counts ports named d in any letter case, because the option lists both d and D and a
        // lookup by name could not show a duplicate. Null entries in the registry are skipped.
        int ports = 0;
        for (auto &entry : top.get_element_registry())
            ports += entry.second && entry.second->is_port() && nbl_equal_nocase(entry.second->get_name(), "d");
        EXPECT_EQ(ports, c.brought_out ? 1 : 0) << c.option;
        std::vector<STORED_MSG> messages = read_messages(top);
        if (c.error) {
            // The size is asserted first so that messages[0] exists when its text is compared.
            ASSERT_EQ(messages.size(), 1u) << c.option;
            EXPECT_EQ(messages[0].text, c.error);
            EXPECT_EQ(top.generator_result(), 1) << c.option;
        } else {
            EXPECT_TRUE(messages.empty()) << c.option << ": " << (messages.empty() ? "" : messages[0].text);
            EXPECT_EQ(top.generator_result(), 0) << c.option;
        }
    }
}

TEST_F(QuintorTest, ModeOffLeavesTheNetlistAlone)
{
    BUS_TOP top;
    // Undoes the setting made by the constructor, and has to come before generate. The option
    // lists only x, so with the mode on y and z would be cut off.
    top.set_quintor_interface_mode(false);
    EXPECT_FALSE(top.is_quintor_interface_mode());
    generate(top, "bus_core:x");
    EXPECT_TRUE(top.core->y.is_used());
    EXPECT_TRUE(top.core->z.is_used());
    EXPECT_EQ(top.generator_result(), 0);
}

}  // namespace
