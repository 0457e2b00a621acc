/*
 * Generates a small parent design around one NBL_PRIMITIVE cell and compares the text written in
 * Verilog, VHDL and AHDL, then checks the cell's name, library and copies directly. The parent's
 * rtl_body builds and connects the cell and calls dump_hdl; the fixture's generate starts that
 * through generate_subdesign and returns the text of the file. The language follows the file name
 * given as a parameter. Language and error count are static state, so the fixture saves or resets
 * them around each test.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_primitive.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

// A parent placing one named cell with a port of each kind and a parameter
// of each kind.
class PRIMITIVE_CELL_TOP : public NBL_GENERATOR {
public:
    explicit PRIMITIVE_CELL_TOP(const std::string &library = "")
        : NBL_GENERATOR(nullptr, "cell_top", ""), x(this, "x"), v(this, "v", 4), y(this, "y"), io(this, "io"),
          m_library(library)
    {
    }
    void rtl_body(std::ostream &out) override
    {
        cell = new NBL_PRIMITIVE(this, "my_cell", "", 0);
        nbl_assert_check(cell != nullptr, __LINE__, __FILE__);
        cell->set_primitive_instance_name("c0");
        // Parameters are assigned before any port is connected.
        *cell->add_string_parameter_to_primitive("MODE") = "FAST";
        *cell->add_integer_parameter_to_primitive("WIDTH") = 4;
        *cell->add_vector_parameter_to_primitive("MASK", 8) = std::string("0xA5");
        *cell->add_input_port_to_primitive("a", 0, 0) = x;
        *cell->add_input_port_to_primitive("dv", "WIDTH", "") = v;
        // The returned port is left unassigned, so it shows up in the AHDL FUNCTION header but
        // must get no connection in the instance.
        cell->add_input_port_to_primitive("unused_in", 0, 0);
        // Reading an output port goes through a wire named after the instance, so the expected
        // text has .z(wire_c0_z) and not .z(y).
        y = *cell->add_output_port_to_primitive("z", 0, 0);
        *cell->add_bidir_port_to_primitive("pad", 0, 0) = io;
        if (!m_library.empty())
            cell->set_primitive_vhdl_library(m_library);
        // Writing comes last, when the cell, its parameters and its connections are all in place.
        dump_hdl(out);
    }
    // Stays null until rtl_body has run.
    NBL_PRIMITIVE *cell = nullptr;
    NBL_PORT_INPUT x, v;
    NBL_PORT_OUTPUT y;
    NBL_PORT_BIDIR io;

private:
    std::string m_library;
};

class PrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = saved_language;
    }
    // Sets directory and file through the parameter string, marks the parent's ports as used and
    // only then generates. EXPECT_TRUE records a failed parameter string but does not stop the
    // run.
    std::string generate(PRIMITIVE_CELL_TOP &gen, const std::string &file)
    {
        EXPECT_TRUE(gen.init_param_list_from_string(
            ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
        for (const char *port : {"x", "v", "y", "io"})
            gen.set_port_to_used(port);
        gen.generate_subdesign(std::cout);
        return read_file(scratch.file(file));
    }
    int saved_language = 1;
    hdl_testing::ScratchDir scratch;
};

// The instance of the named entity in each language, with scalar
// connections for the ports added with width 0, the width-expression port
// at the parameter's width, the parameter values, and no connection for a
// port left unconnected.
TEST_F(PrimitiveTest, WrittenAsAnInstanceOfTheNamedEntity)
{
    // The expected order is alphabetical, not the order of the add calls: MODE is added before
    // MASK, and z before pad. The mask 0xA5 becomes 8'hA5, "10100101" or "A5", depending on the
    // language.
    struct {
        const char *file;
        std::vector<std::string> present;
    } cases[] = {
        {"cell_top.v",
         {"\tmy_cell   c0\n\t( \n\t.a(x),\n\t.dv(v),\n\t.pad(io),\n\t.z(wire_c0_z));\n",
          "\tdefparam\n\t\tc0.mask = 8'hA5,\n\t\tc0.mode = \"FAST\",\n\t\tc0.width = 4;\n"}},
        {"cell_top.vhd",
         {"\t COMPONENT  my_cell\n",
          "\tc0 :  my_cell\n\t  GENERIC MAP (\n\t\tMASK => \"10100101\",\n\t\tMODE => \"FAST\",\n\t\tWIDTH => 4\n"
          "\t  )\n\t  PORT MAP ( \n\t\ta => x,\n\t\tdv => v,\n\t\tpad => io,\n\t\tz => wire_c0_z\n\t  );\n"}},
        {"cell_top.tdf",
         {"FUNCTION my_cell (a, dv[WIDTH-1..0], unused_in)\nWITH ( MASK, MODE, WIDTH)\nRETURNS ( pad, z);\n",
          "\tc0 : my_cell\n\t\tWITH (\n\t\t\tMASK = \"A5\",\n\t\t\tMODE = \"FAST\",\n\t\t\tWIDTH = 4\n\t\t);\n",
          "\tc0.a = x;\n\tc0.dv[] = v[];\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        PRIMITIVE_CELL_TOP gen;
        std::string text = generate(gen, c.file);
        ASSERT_EQ(gen.generator_result(), 0) << text;
        for (const std::string &piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n----\n" << text;
        // The bare name is allowed, as the AHDL header has it, so the search includes the
        // character that would follow it in a Verilog or VHDL connection.
        EXPECT_EQ(text.find("unused_in("), std::string::npos) << text;
        EXPECT_EQ(text.find("unused_in =>"), std::string::npos) << text;
    }
}

// Identity: the entity name as resource unit, no version entry, the VHDL
// library setting, and a copy that has the name but none of the ports.
TEST_F(PrimitiveTest, IdentityLibraryAndCopies)
{
    PRIMITIVE_CELL_TOP gen;
    for (const char *port : {"x", "v", "y", "io"})
        gen.set_port_to_used(port);
    // No generate call comes first, and the unit is the entity placed by rtl_body, not the
    // parent's own name cell_top.
    EXPECT_STREQ(gen.get_resource_count(), "1 my_cell;");

    TEST_GEN parent(nullptr);
    NBL_PRIMITIVE *cell = new NBL_PRIMITIVE(&parent, "my_cell", "", 0);
    cell->add_input_port_to_primitive("a", 0, 0);
    cell->add_string_parameter_to_primitive("MODE");
    NBL_VERSION_MAP versions;
    cell->get_version(versions);
    EXPECT_TRUE(versions.empty());
    EXPECT_EQ(cell->get_instance_basename(), "nbl_prim");

    // Naming a library switches the need for a component declaration from true to false.
    EXPECT_TRUE(cell->needs_vhdl_component());
    cell->set_primitive_vhdl_library("cells.cell_components");
    EXPECT_FALSE(cell->needs_vhdl_component());
    EXPECT_EQ(cell->get_vhdl_library(), "cells.cell_components");

    cell->create_self_copy(&parent, 0, "copy0");
    NBL_ELEMENT_MAP subs;
    parent.get_subdesign_generator_objects(subs);
    NBL_PRIMITIVE *copy = nullptr;
    // The copy is looked up among the parent's sub-designs as the entry that is not the original.
    // The cast relies on primitives being the only sub-designs of this parent.
    for (auto &entry : subs)
        if (entry.second != cell)
            copy = static_cast<NBL_PRIMITIVE *>(entry.second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_name(), "my_cell");
    EXPECT_EQ(copy->get_port_object("a"), nullptr);
    EXPECT_EQ(copy->get_parameter_object("MODE"), nullptr);
    EXPECT_NE(cell->get_port_object("a"), nullptr);
}

}  // namespace
