#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_concat.h"
#include "nbl_msg.h"
#include "nbl_range.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"

namespace {

size_t count_of_hierarchy_mhdl(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Three flat sub-designs, the first two alike, whose inputs are driven by a
// range, a port of the parent, an output of another sub-design, a constant
// and a concatenation; the parent reads their outputs.
class TREE_GEN : public NBL_GENERATOR {
public:
    TREE_GEN()
        : NBL_GENERATOR(nullptr, "tree_gen", ""), a(this, "a", 8), b(this, "b"), y1(this, "y1", 4),
          y3(this, "y3", 8), f(this, "f"), g(this, "g"),
          z(this, "z", 2)
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4,MODE=A");
        FLAT_GEN *u3 = new FLAT_GEN(this, "iname=u3,WIDTH=8,MODE=B");
        u1->data = a.range(3, 0);
        u1->en = b;
        u2->data = u1->q;
        u2->en = 1;
        u3->data = (u2->q, u1->q);
        y1 = u1->q;
        y3 = u3->q;
        f = u1->flag;
        g = u2->flag;
        z = u3->zero;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_OUTPUT y1;
    NBL_PORT_OUTPUT y3;
    NBL_PORT_OUTPUT f;
    NBL_PORT_OUTPUT g;
    NBL_PORT_OUTPUT z;
};

// A parent of one flat sub-design u whose data input is connected by the
// case under test; the parent reads u's output q.
class PROBE_GEN : public NBL_GENERATOR {
public:
    explicit PROBE_GEN(std::function<void(PROBE_GEN &, FLAT_GEN &)> connect)
        : NBL_GENERATOR(nullptr, "probe_gen", ""), a(this, "a", 8), b(this, "b"), c(this, "c", 4),
          y(this, "y", 4), m_connect(connect)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        FLAT_GEN *u = new FLAT_GEN(this, "iname=u,WIDTH=4");
        m_connect(*this, *u);
        y = u->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT c;
    NBL_PORT_OUTPUT y;

private:
    std::function<void(PROBE_GEN &, FLAT_GEN &)> m_connect;
};

// A library primitive with one parameter of each kind written in a WITH list.
class PRIM_GEN : public NBL_GENERATOR {
public:
    PRIM_GEN(NBL_GENERATOR *parent, const char *text, bool include_header)
        : NBL_GENERATOR(parent, "prim_gen", text), width(this, "WIDTH", 8), mode(this, "MODE", "FAST|SLOW", 0),
          pattern(this, "PATTERN", 0, 8), d(this, "d", 8), q(this, "q", 8)
    {
        set_primitive();
        if (include_header)
            set_need_include_header();
    }

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_VECTOR pattern;
    NBL_PORT_INPUT d;
    NBL_PORT_OUTPUT q;
};

// A parent of primitive sub-designs: p1 with every parameter assigned, p2
// with none, and a third of a different kind that asks for an include line.
class PRIM_PARENT : public NBL_GENERATOR {
public:
    explicit PRIM_PARENT(bool include_header)
        : NBL_GENERATOR(nullptr, "prim_parent", ""), a(this, "a", 8), y1(this, "y1", 8), y2(this, "y2", 8),
          m_include_header(include_header)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        PRIM_GEN *p1 = new PRIM_GEN(this, "iname=p1,WIDTH=8,MODE=SLOW,PATTERN=0xa5", m_include_header);
        PRIM_GEN *p2 = new PRIM_GEN(this, "iname=p2", m_include_header);
        p1->pattern.set_to_use_binary_output();
        p1->d = a;
        p2->d = p1->q;
        y1 = p1->q;
        y2 = p2->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y1;
    NBL_PORT_OUTPUT y2;

private:
    bool m_include_header;
};

// A sub-design with a bidirectional port, driven from its parent.
class BIDIR_GEN : public NBL_GENERATOR {
public:
    BIDIR_GEN(NBL_GENERATOR *parent, bool mhdl_input)
        : NBL_GENERATOR(parent, "bidir_gen", "iname=u"), io(this, "io", 2), q(this, "q", 2)
    {
        if (mhdl_input)
            io.set_as_mhdl_input_port();
    }

    void rtl_body(std::ostream &out) override
    {
        q = io;
        dump_hdl(out);
    }

    NBL_PORT_BIDIR io;
    NBL_PORT_OUTPUT q;
};

class BIDIR_PARENT : public NBL_GENERATOR {
public:
    explicit BIDIR_PARENT(bool mhdl_input)
        : NBL_GENERATOR(nullptr, "bidir_parent", ""), a(this, "a", 2), y(this, "y", 2), m_mhdl_input(mhdl_input)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        BIDIR_GEN *u = new BIDIR_GEN(this, m_mhdl_input);
        u->io = a;
        y = u->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;

private:
    bool m_mhdl_input;
};

// An instance array of four one-bit cells whose slices are never made.
class CELL_ARRAY : public NBL_GENERATOR {
public:
    explicit CELL_ARRAY(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "cell", "iname=u", 4), d(this, "d"), q(this, "q")
    {
    }

    void rtl_body(std::ostream &out) override
    {
        q = d;
        dump_hdl(out);
    }

    NBL_PORT_INPUT d;
    NBL_PORT_OUTPUT q;
};

class ARRAY_PARENT : public NBL_GENERATOR {
public:
    ARRAY_PARENT() : NBL_GENERATOR(nullptr, "array_parent", ""), b(this, "b") {}

    void rtl_body(std::ostream &out) override
    {
        CELL_ARRAY *u = new CELL_ARRAY(this);
        u->d = b;
        dump_hdl(out);
    }

    NBL_PORT_INPUT b;
};

// A sub-design that writes its own MHDL text, in the parent's file as well
// when it is inserted there.
class HOOK_GEN : public NBL_GENERATOR {
public:
    HOOK_GEN(NBL_GENERATOR *parent, bool insert)
        : NBL_GENERATOR(parent, "hook_gen", "iname=u"), d(this, "d"), q(this, "q")
    {
        set_use_custom_mhdl_output();
        if (insert)
            set_custom_subdesign_insert_mode();
    }

    bool dump_mhdl_custom_wires(std::ostream &out, bool header) override
    {
        if (!header)
            out << "VARIABLE \n";
        out << "\tu_n\t: NODE;\n";
        return true;
    }

    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *parent) override
    {
        out << (parent ? "\tu_n = !a;\n" : "\tq = !d;\n");
    }

    void rtl_body(std::ostream &out) override { dump_hdl(out); }

    NBL_PORT_INPUT d;
    NBL_PORT_OUTPUT q;
};

class HOOK_PARENT : public NBL_GENERATOR {
public:
    explicit HOOK_PARENT(bool insert)
        : NBL_GENERATOR(nullptr, "hook_parent", ""), a(this, "a"), y(this, "y"), m_insert(insert)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        HOOK_GEN *u = new HOOK_GEN(this, m_insert);
        u->d = a;
        y = u->q;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;

private:
    bool m_insert;
};

class MhdlHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 1;
    }

    int generate(NBL_GENERATOR &gen, const std::string &file, std::initializer_list<const char *> used)
    {
        std::string text = "TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file;
        EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
        for (const char *port : used)
            EXPECT_TRUE(gen.set_port_to_used(port)) << port;
        gen.generate_subdesign(std::cout);
        return gen.generator_result();
    }

    hdl_testing::ScratchDir scratch;
};

TEST_F(MhdlHierarchyTest, TwoLevelDesignMatchesTheGoldenFile)
{
    TREE_GEN gen;
    ASSERT_EQ(generate(gen, "tree.tdf", {"a", "b", "y1", "y3", "f", "g", "z"}), 0);
    std::string golden = read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/tree.tdf");
    ASSERT_FALSE(golden.empty());
    std::string top = read_file(scratch.file("tree.tdf"));
    EXPECT_EQ(top, golden);

    // Each distinct sub-design has a file of its own; the second of the two
    // like ones reuses the first one's.
    for (const char *entity : {"nbgc3", "nb863"}) {
        std::string text = read_file(scratch.file(std::string(entity) + ".tdf"));
        EXPECT_NE(text.find("\nSUBDESIGN " + std::string(entity) + "\n"), std::string::npos) << entity;
        ASSERT_GT(text.size(), 13u) << entity;
        EXPECT_EQ(text.substr(text.size() - 13), "--VALID FILE\n") << entity;
    }
    size_t files = 0;
    for (auto &entry : std::filesystem::directory_iterator(scratch.path()))
        files += entry.path().extension() == ".tdf";
    EXPECT_EQ(files, 3u);
}

TEST_F(MhdlHierarchyTest, SubDesignInputDrivers)
{
    struct {
        const char *name;
        std::function<void(PROBE_GEN &, FLAT_GEN &)> connect;
        const char *statement;
    } cases[] = {
        {"port", [](PROBE_GEN &p, FLAT_GEN &u) { u.data = p.c; }, "\tu.data[] = c[];\n"},
        {"range", [](PROBE_GEN &p, FLAT_GEN &u) { u.data = p.a.range(7, 4); }, "\tu.data[3..0] = a[7..4];\n"},
        {"constant", [](PROBE_GEN &, FLAT_GEN &u) { u.data = 5; }, "\tu.data[] = B\"0101\";\n"},
        {"concatenation", [](PROBE_GEN &p, FLAT_GEN &u) { u.data = (p.b, p.a.range(2, 0)); },
         "\tu.data[] = ( b, a[2..0]);\n"},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        PROBE_GEN gen(c.connect);
        ASSERT_EQ(generate(gen, "probe.tdf", {"a", "b", "c", "y"}), 0) << c.name;
        std::string text = read_file(scratch.file("probe.tdf"));
        size_t begin = text.find("BEGIN \n");
        ASSERT_NE(begin, std::string::npos) << c.name;
        // The input's statement comes first; the parent reads the output as
        // instance.port; the unconnected input en gets no statement.
        EXPECT_EQ(text.substr(begin + 7, std::string(c.statement).size()), c.statement) << c.name << "\n" << text;
        EXPECT_NE(text.find("\ty[] = u.q[];\n"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("u.en"), std::string::npos) << c.name;
        EXPECT_NE(text.find("VARIABLE \n\tu : nb"), std::string::npos) << c.name;
    }
}

TEST_F(MhdlHierarchyTest, PrimitiveInstancesCarryTheirParameters)
{
    for (bool include_header : {false, true}) {
        NBL_MSG_HANDLER::reset_error_count();
        PRIM_PARENT gen(include_header);
        ASSERT_EQ(generate(gen, "prim.tdf", {"a", "y1", "y2"}), 0);
        std::string text = read_file(scratch.file("prim.tdf"));
        EXPECT_NE(text.find("VARIABLE \n"
                            "\tp1 : prim_gen\n\t\tWITH (\n"
                            "\t\t\tMODE = \"SLOW\",\n"
                            "\t\t\tPATTERN = \"10100101\",\n"
                            "\t\t\tWIDTH = 8\n"
                            "\t\t);\n"
                            "\tp2 : prim_gen;\n\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("BEGIN \n\tp1.d[] = a[];\n\tp2.d[] = p1.q[];\n"), std::string::npos) << text;
        // One declaration for the two instances of the same primitive: a
        // FUNCTION prototype, or the include line of a primitive that asks for
        // its include file.
        EXPECT_EQ(count_of_hierarchy_mhdl(text, "FUNCTION prim_gen "), include_header ? 0u : 1u) << text;
        EXPECT_EQ(count_of_hierarchy_mhdl(text, "include \"prim_gen.inc\";\n"), include_header ? 1u : 0u) << text;
    }
}

TEST_F(MhdlHierarchyTest, BidirectionalPortsOfASubDesign)
{
    struct {
        bool mhdl_input;
        const char *nodes;
        const char *statements;
    } cases[] = {
        // A node stands in for the driven port: it takes the driver and reads
        // the instance's port back.
        {false, "VARIABLE \n\tu : nb", "BEGIN \n\tu_io[] = a[];\n\tu_io[] = u.io[];\n\ty[] = u.q[];\n"},
        // A port the MHDL text treats as an input is driven on the instance.
        {true, "VARIABLE \n\tu : nb", "BEGIN \n\tu.io[] = a[];\n\ty[] = u.q[];\n"},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        BIDIR_PARENT gen(c.mhdl_input);
        ASSERT_EQ(generate(gen, "bidir_top.tdf", {"a", "y"}), 0);
        std::string text = read_file(scratch.file("bidir_top.tdf"));
        EXPECT_NE(text.find(c.nodes), std::string::npos) << text;
        EXPECT_EQ(count_of_hierarchy_mhdl(text, "\tu_io[1..0]\t:\tNODE;\n"), c.mhdl_input ? 0u : 1u) << text;
        EXPECT_NE(text.find(c.statements), std::string::npos) << text;
    }
}

TEST_F(MhdlHierarchyTest, DriverOutsideTheDesignIsRefused)
{
    // The driver belongs to a generator that is neither the parent nor one
    // of its sub-designs: no statement, an error of the parent instead.
    FLAT_GEN stranger(nullptr, "WIDTH=4");
    PROBE_GEN gen([&stranger](PROBE_GEN &, FLAT_GEN &u) { u.data = stranger.q; });
    EXPECT_EQ(generate(gen, "stray.tdf", {"a", "b", "c", "y"}), 1);
    std::string text = read_file(scratch.file("stray.tdf"));
    EXPECT_EQ(text.find("u.data"), std::string::npos) << text;
    bool reported = false;
    for (const STORED_MSG &msg : read_messages(gen))
        reported |= msg.text.find("Port object probe_gen|flat_gen inst u|data is being driven by invalid port") !=
                    std::string::npos;
    EXPECT_TRUE(reported) << text;
}

TEST_F(MhdlHierarchyTest, InstanceArrayIsDeclaredWithItsRange)
{
    // The instance name of an array gets an "a"; the whole array is driven
    // at once.
    ARRAY_PARENT gen;
    ASSERT_EQ(generate(gen, "array.tdf", {"b"}), 0);
    std::string text = read_file(scratch.file("array.tdf"));
    EXPECT_NE(text.find("VARIABLE \n\tua[3..0] : nb"), std::string::npos) << text;
    EXPECT_NE(text.find("BEGIN \n\tua[].d = b;\nEND;\n"), std::string::npos) << text;
}

TEST_F(MhdlHierarchyTest, SubDesignsWithTheirOwnText)
{
    // Inserted, the hooks write the sub-design's declarations and statements
    // in the parent, it has no instance and its outputs are nodes. Not
    // inserted, its hooks write its own file (as in Verilog and VHDL), and
    // the parent connects it as an instance, its inputs included.
    struct {
        bool insert;
        const char *variables;
        const char *body;
    } cases[] = {
        {false, "VARIABLE \n\tu : nb", "BEGIN \n\tu.d = a;\n\ty = u.q;\nEND;\n"},
        {true, ") \nVARIABLE \n\tu_n\t: NODE;\n\nBEGIN \n", "BEGIN \n\tu_n = !a;\n\ty = u_q;\nEND;\n"},
    };
    for (auto &c : cases) {
        NBL_MSG_HANDLER::reset_error_count();
        HOOK_PARENT gen(c.insert);
        ASSERT_EQ(generate(gen, "hook.tdf", {"a", "y"}), 0) << c.insert;
        std::string text = read_file(scratch.file("hook.tdf"));
        EXPECT_NE(text.find(c.variables), std::string::npos) << text;
        EXPECT_EQ(count_of_hierarchy_mhdl(text, "\tu_n\t: NODE;\n"), c.insert ? 1u : 0u) << text;
        EXPECT_NE(text.find(c.body), std::string::npos) << text;
        EXPECT_EQ(count_of_hierarchy_mhdl(text, "FUNCTION "), c.insert ? 0u : 1u) << text;
    }
}

}  // namespace
