/*
 * Runs small parent generators that create and wire sub-designs, then reads back the Verilog they
 * leave in a scratch directory. A test passes its settings as one parameter string, marks the
 * parent's ports as used and calls generate_subdesign; the parent's rtl_body then creates its
 * children, connects them and ends with dump_hdl. The checks cover the result code, the text of
 * the files and the stored messages, and for the chain design also simulation and lint. The
 * message handler's error count is shared between generators, so it has to be cleared between
 * runs.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "flat_gen.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count_of_hierarchy_verilog(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Two like sub-designs and one that differs, chained.
class HIERARCHY_VERILOG_CHAIN_GEN : public NBL_GENERATOR {
public:
    HIERARCHY_VERILOG_CHAIN_GEN() : NBL_GENERATOR(nullptr, "chain_gen", ""), a(this, "a", 4), y1(this, "y1", 4), y2(this, "y2", 4),
                  y3(this, "y3", 8), f(this, "f"), g(this, "g") {}

    void rtl_body(std::ostream &out) override
    {
        // u1 and u2 get identical parameters, which is what lets them share one module; u3 differs
        // in both WIDTH and MODE and needs its own.
        FLAT_GEN *u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        FLAT_GEN *u2 = new FLAT_GEN(this, "iname=u2,WIDTH=4,MODE=A");
        FLAT_GEN *u3 = new FLAT_GEN(this, "iname=u3,WIDTH=8,MODE=B");
        u1->data = a;
        u2->data = u1->q;
        u3->data = u2->q;  // 8 bits from 4: replicated twice
        y1 = u1->q;
        y2 = u2->q;
        y3 = u3->q;
        f = u1->flag;
        g = u2->flag;
        // Comes last, once every child input and parent output has its driver.
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y1;
    NBL_PORT_OUTPUT y2;
    NBL_PORT_OUTPUT y3;
    NBL_PORT_OUTPUT f;
    NBL_PORT_OUTPUT g;
};

// The error count is static and outlives a test, so it is cleared on both sides: a test that
// provokes errors on purpose cannot change the result of the next one.
class HierarchyTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
    hdl_testing::ScratchDir scratch;
};

TEST_F(HierarchyTest, LikeSubDesignsShareOneModuleInTheParentsFile)
{
    HIERARCHY_VERILOG_CHAIN_GEN gen;
    // The temporary string behind c_str() lives until the end of the full expression, so the
    // pointer is valid for the whole call.
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=chain.v").c_str(), false));
    for (const char *port : {"a", "y1", "y2", "y3", "f", "g"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0) << read_messages(gen).size();
    std::string text = read_file(scratch.file("chain.v"));
    // The leading newline ties the match to the start of a line, so "endmodule" is not counted.
    EXPECT_EQ(count_of_hierarchy_verilog(text, "\nmodule  "), 3u) << text;  // two sub-design modules and the top
    EXPECT_EQ(count_of_hierarchy_verilog(text, "//VALID FILE"), 1u);
    EXPECT_EQ(count_of_hierarchy_verilog(text, "//flat_gen MODE=\"A\" WIDTH=4"), 1u);

    hdl_testing::OperatorTest test;
    // The top module takes its name from TZL_FILE without the extension, not from the generator's
    // name chain_gen.
    test.design.top = "chain";
    test.design.inputs = {hdl_testing::Port::vec("a", 4)};
    test.design.outputs = {hdl_testing::Port::bit("f"), hdl_testing::Port::bit("g"), hdl_testing::Port::vec("y1", 4),
                           hdl_testing::Port::vec("y2", 4), hdl_testing::Port::vec("y3", 8)};
    // Returns the expected values in the order of design.outputs: f, g, y1, y2, y3. Both flags are
    // 1 for every input, and y3 holds a twice: a = 0xA gives 0xA | 0xA0 = 0xAA.
    test.model = [](const std::vector<hdl_testing::Bits> &in) {
        uint64_t a = in[0].to_u64();
        return std::vector<hdl_testing::Bits>{hdl_testing::Bits(1, 1), hdl_testing::Bits(1, 1), hdl_testing::Bits(4, a),
                                              hdl_testing::Bits(4, a), hdl_testing::Bits(8, a | (a << 4))};
    };
    test.random_vectors = 30;
    auto result = hdl_testing::check_verilog(test, {scratch.file("chain.v")}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result;
    auto lint = hdl_testing::lint_verilog({scratch.file("chain.v")}, {"chain", false, {}}, scratch.path());
    EXPECT_TRUE(lint.ok) << lint.output;
}

TEST_F(HierarchyTest, SeparateFilesWhenSingleOutputFileIsOff)
{
    HIERARCHY_VERILOG_CHAIN_GEN gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=chain.v,TZL_SINGLE_OUTPUT_FILE=OFF").c_str(),
        false));
    for (const char *port : {"a", "y1", "y2", "y3", "f", "g"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    std::string top = read_file(scratch.file("chain.v"));
    EXPECT_EQ(count_of_hierarchy_verilog(top, "\nmodule  "), 1u) << top;
    std::vector<std::string> files = {scratch.file("chain.v")};
    for (auto &entry : gen.get_element_registry()) {
        // The cast below is valid only for generators, so empty entries and other kinds of element
        // are passed over first.
        if (!entry.second || !entry.second->is_generator())
            continue;
        std::string file = scratch.path() + "/" + static_cast<NBL_GENERATOR *>(entry.second)->get_entity_name() + ".v";
        std::string text = read_file(file);
        EXPECT_NE(text.find("//VALID FILE"), std::string::npos) << file;
        // u1 and u2 resolve to the same entity name and so to the same path. Listing it once keeps
        // the linter from reading a module twice and leaves three files: chain.v and one for each
        // distinct sub-design.
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    EXPECT_EQ(files.size(), 3u);
    auto lint = hdl_testing::lint_verilog(files, {"chain", false, {}}, scratch.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

// A child that finds no implementation and one with an unconnected
// required input.
class UNSUPPORTED_CHILD : public NBL_GENERATOR {
public:
    explicit UNSUPPORTED_CHILD(NBL_GENERATOR *parent)
        : NBL_GENERATOR(parent, "lpm_thing", "iname=t1"), in(this, "in"), out(this, "out") {}
    // Not called out, since that name would hide the port member.
    void rtl_body(std::ostream &out_stream) override
    {
        // Set before dump_hdl, so the mark is already there when the output is produced.
        set_not_supported();
        dump_hdl(out_stream);
    }
    NBL_PORT_INPUT in;
    NBL_PORT_OUTPUT out;
};

class PARENT_OF_UNSUPPORTED : public NBL_GENERATOR {
public:
    PARENT_OF_UNSUPPORTED() : NBL_GENERATOR(nullptr, "parent", ""), a(this, "a"), y(this, "y") {}
    void rtl_body(std::ostream &out) override
    {
        UNSUPPORTED_CHILD *child = new UNSUPPORTED_CHILD(this);
        child->in = a;
        y = child->out;
        dump_hdl(out);
    }
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y;
};

TEST_F(HierarchyTest, UnsupportedChildIsInstantiatedUnderItsParamoduleName)
{
    // A file that merely carries the child's name must survive.
    for (const char *off : {"ON", "OFF"}) {
        // SetUp runs once per test, not once per pass, so the errors of the ON pass must be
        // cleared here before the OFF pass.
        NBL_MSG_HANDLER::reset_error_count();
        // Has the name a separate file for the child would get, and is written afresh for each
        // setting.
        std::string bystander = scratch.write("lpm_thing.v", "// not ours\n");
        PARENT_OF_UNSUPPORTED gen;
        ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path() +
                                                     ",TZL_FILE=top.v,TZL_SINGLE_OUTPUT_FILE=" + off).c_str(),
                                                    false));
        gen.set_port_to_used("a");
        gen.set_port_to_used("y");
        gen.generate_subdesign(std::cout);
        // The child's unsupported mark shows up in the parent's result, whether or not a single
        // output file is used.
        EXPECT_EQ(gen.generator_result(), 3) << off;
        EXPECT_EQ(read_file(bystander), "// not ours\n") << off;
        std::string text = read_file(scratch.file("top.v"));
        // The instance uses the child's own generator name, followed by the instance name from
        // iname=t1.
        EXPECT_NE(text.find("\tlpm_thing   t1\n"), std::string::npos) << text;
    }
}

TEST_F(HierarchyTest, ChildWithUnconnectedRequiredInputIsNotWritten)
{
    class LAZY_PARENT : public NBL_GENERATOR {
    public:
        LAZY_PARENT() : NBL_GENERATOR(nullptr, "lazy", ""), y(this, "y") {}
        void rtl_body(std::ostream &out) override
        {
            FLAT_GEN *child = new FLAT_GEN(this, "iname=c1");
            y = child->flag;  // child->data stays unconnected
            dump_hdl(out);
        }
        NBL_PORT_OUTPUT y;
    } gen;
    ASSERT_TRUE(gen.init_param_list_from_string(("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=lazy.v").c_str(),
                                                false));
    gen.set_port_to_used("y");
    gen.generate_subdesign(std::cout);
    EXPECT_EQ(gen.generator_result(), 1);
    bool reported = false;
    // The message names the port by its path: parent, child with its instance name, then port.
    // Other messages may be stored as well, so one match is enough.
    for (auto &m : read_messages(gen))
        reported |= m.text.find("Port lazy|flat_gen inst c1|data is a required port") != std::string::npos;
    EXPECT_TRUE(reported);
    std::string text = read_file(scratch.file("lazy.v"));
    // Looks for the comment line that starts with the sub-design's name, the same kind of line the
    // chain test counts for a child that is written.
    EXPECT_EQ(text.find("//flat_gen"), std::string::npos) << "no module for the child";
}

}  // namespace
