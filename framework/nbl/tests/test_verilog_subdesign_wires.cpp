// Texts a generator writes around a sub-design instance of its own: the
// wires of the sub-design's ports, the assignments of its inputs and the
// connection entries fed by one sub-design.
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// u1 feeds u2 and a wire; u2's enable is left to its default, u1's is
// driven by a constant. The texts are taken inside rtl_body, where the
// connections exist.
class VERILOG_SUBDESIGN_WIRES_WRAP_GEN : public NBL_GENERATOR {
public:
    VERILOG_SUBDESIGN_WIRES_WRAP_GEN() : NBL_GENERATOR(nullptr, "wrap_gen", ""), a(this, "a", 4), y(this, "y", 4), w(this, "w", 4) {}

    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4");
        u1->data = a;
        u1->en = 0;
        u2->data = u1->q;
        w = u1->q;
        y = u2->q;
        u2->set_port_to_used("en");  // used, unconnected: its default 1
        std::ostringstream text;
        u1->dump_verilog_subdesign_port_wires(text);
        port_wires = text.str();
        text.str("");
        u2->dump_verilog_subdesign_port_wires(text);
        port_wires_u2 = text.str();
        text.str("");
        u1->dump_verilog_subdesign_input_wire_connections(text, this);
        inputs_u1 = text.str();
        text.str("");
        u2->dump_verilog_subdesign_input_wire_connections(text, this);
        inputs_u2 = text.str();
        text.str("");
        u2->dump_verilog_output_connections_with_subdesign(u1, text);
        fed_by_u1 = text.str();
        text.str("");
        dump_verilog_output_connections_with_subdesign(u1, text);
        own_fed_by_u1 = text.str();
        dump_hdl(out);
    }

    std::string port_wires, port_wires_u2, inputs_u1, inputs_u2, fed_by_u1, own_fed_by_u1;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
    NBL_WIRE w;
};

TEST(VerilogSubdesignWiresTest, TextsAroundAnInstance)
{
    NBL_MSG_HANDLER::reset_error_count();
    hdl_testing::ScratchDir scratch;
    VERILOG_SUBDESIGN_WIRES_WRAP_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=wrap.v").c_str(), false));
    for (const char *port : {"a", "y"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    EXPECT_EQ(gen.generator_result(), 0);
    // A scalar port gets no index range.
    EXPECT_EQ(gen.port_wires, "\twire\t[3:0]\twire_u1_data;\n\twire\twire_u1_en;\n\twire\t[3:0]\twire_u1_q;\n");
    // A driver, a constant, and a default sized as a one-bit literal.
    EXPECT_EQ(gen.inputs_u1, "\tassign\n\t\twire_u1_data = a,\n\t\twire_u1_en = 1'b0;\n");
    EXPECT_EQ(gen.inputs_u2, "\tassign\n\t\twire_u2_data = wire_u1_q,\n\t\twire_u2_en = 1'b1;\n");
    // An input of u2 fed by u1 names u1's wire; a wire of the parent fed by
    // u1 names itself; ports fed from elsewhere give nothing.
    EXPECT_EQ(gen.fed_by_u1, ",\n\t.q(wire_u1_q));\n");
    EXPECT_EQ(gen.own_fed_by_u1, ",\n\t.q(w));\n");
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
