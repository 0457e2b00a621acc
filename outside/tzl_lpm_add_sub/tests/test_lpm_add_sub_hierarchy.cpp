/*
 * Tests the adder/subtractor as a sub-design: a small parent places it, wires it to its own ports,
 * and the whole hierarchy is generated and simulated in Verilog and VHDL. Each test writes into a
 * scratch directory, collects the files found there with files_with and checks them together under
 * the parent as top. The expected values come from plain 6-bit subtraction, so the connections are
 * tested along with the arithmetic.
 */
#include <cstdint>
#include <dirent.h>

#include <gtest/gtest.h>

#include "gen_support.h"
#include "hdl_testing.h"
#include "tzl_lpm_add_sub.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// A parent that subtracts through a placed adder/subtractor and also
// passes its carry-out on.
class SUBTRACTING_PARENT : public NBL_GENERATOR {
public:
    SUBTRACTING_PARENT()
        : NBL_GENERATOR(nullptr, "subtracting_parent", ""), a(this, "a", 6), b(this, "b", 6), d(this, "d", 6),
          no_borrow(this, "no_borrow")
    {
    }

    // The parent reports the versions of the library it draws on and adds no entry of its own.
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_lpm_add_sub_version(versions); }

    // Places the child, sets its parameters, connects it and only then calls dump_hdl, which
    // writes out what has been built. The child is tied to this parent through the constructor and
    // is not deleted here.
    void rtl_body(std::ostream &out) override
    {
        TZL_LPM_ADD_SUB *sub = new TZL_LPM_ADD_SUB(this, "iname=sub1", 0);
        nbl_assert_check(sub != nullptr, __LINE__, __FILE__);
        sub->LPM_WIDTH = 6;
        sub->LPM_DIRECTION = "SUB";
        sub->dataa = a;
        sub->datab = b;
        // With cin unconnected the subtraction takes a carry-in of 1, so cout is 1 exactly when a
        // >= b: 5 - 3 is 5 + 60 + 1 = 66, which leaves 2 and a carry.
        d = sub->result;
        no_borrow = sub->cout;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_OUTPUT d;
    NBL_PORT_OUTPUT no_borrow;
};

// Matches the end of the name, so ".v" does not pick up "parent.vhd", and a name that is nothing
// but the extension is left out. A directory that cannot be opened gives an empty list, which the
// tests assert against. The order is whatever readdir returns.
std::vector<std::string> files_with(const std::string &dir, const std::string &extension)
{
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return files;
}

class LpmAddSubHierarchy : public ::testing::Test {
protected:
    // Error count and language are static and would otherwise reach the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    hdl_testing::OperatorTest operator_test(const std::string &top)
    {
        hdl_testing::OperatorTest t;
        t.design.top = top;
        t.design.inputs = {Port::vec("a", 6), Port::vec("b", 6)};
        t.design.outputs = {Port::vec("d", 6), Port::bit("no_borrow")};
        t.model = [](const std::vector<Bits> &in) {
            // The unsigned difference wraps and is cut to 6 bits: 3 - 5 gives 62 with no_borrow 0.
            std::uint64_t x = in[0].to_u64(), y = in[1].to_u64();
            return std::vector<Bits>{Bits(6, (x - y) & 63), Bits(1, x >= y ? 1 : 0)};
        };
        t.random_vectors = 200;
        return t;
    }
};

// The sub-design is written as a module of its own and instantiated by the
// parent.
TEST_F(LpmAddSubHierarchy, VerilogParentInstantiatesTheSubtractor)
{
    hdl_testing::ScratchDir dir;
    SUBTRACTING_PARENT gen;
    std::string text = generate_top(gen, dir, "parent.v", {"a", "b", "d", "no_borrow"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The directory is searched because the sub-design's file name is left to the generator.
    std::vector<std::string> files = files_with(dir.path(), ".v");
    ASSERT_FALSE(files.empty()) << text;
    // The top module is called parent, after the output file, and not subtracting_parent, the name
    // given to the generator.
    auto result = hdl_testing::check_verilog(operator_test("parent"), files, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

TEST_F(LpmAddSubHierarchy, VhdlParentInstantiatesTheSubtractor)
{
    hdl_testing::ScratchDir dir;
    SUBTRACTING_PARENT gen;
    std::string text = generate_top(gen, dir, "parent.vhd", {"a", "b", "d", "no_borrow"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::vector<std::string> files = files_with(dir.path(), ".vhd");
    ASSERT_FALSE(files.empty()) << text;
    // The sub-design's entity is analysed before the parent that names it.
    std::string parent_file = dir.file("parent.vhd");
    // Dropping the parent from the list relies on files_with and dir.file spelling its path alike;
    // otherwise it would be passed twice.
    std::vector<std::string> ordered;
    for (const std::string &f : files)
        if (f != parent_file)
            ordered.push_back(f);
    ordered.push_back(parent_file);
    auto result = hdl_testing::check_vhdl(operator_test("parent"), ordered, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

}  // namespace
