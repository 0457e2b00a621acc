// Generator arrays: slices, port widths, slice checks, and arrays of a child
// written in Verilog, VHDL and MHDL.
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "array_child.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_test_fixtures.h"

namespace {

// Small parent generators are built around ARRAY_CHILD arrays and checked at two levels. The first
// tests stay in memory: they index an array, connect or change its slices, and compare widths,
// flags, registry lists and message texts with expected values. The later ones run a whole parent,
// ARRAY_TOP or RUN_TOP: parameters name the output file, ports are marked used, and
// generate_subdesign writes the text that rtl_body leads to. That text is then searched, compared
// with golden text, or handed to a simulator and a linter. The message handler's error count is
// static and so shared by the tests, which is why the fixture resets it around each one.
std::string golden(const std::string &name)
{
    return read_file(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + name);
}

class ArrayTest : public ::testing::Test {
protected:
    // Some tests provoke errors on purpose while others expect a count of 0 at their end, so a
    // count left over from one test would fail another.
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

// ---------------------------------------------------------------------------
// Slices and widths

TEST_F(ArrayTest, PortWidthsBeforeAndAfterTheSlicesExist)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *plain = new ARRAY_CHILD(&top, 4);
    EXPECT_EQ(plain->a.get_width(), 32);  // 4 slices of the declared 8
    EXPECT_EQ(plain->z.get_width(), 4);   // a scalar port: one bit per slice
    EXPECT_FALSE(plain->is_master_array());

    // Slices made with the master's own values are alike.
    ARRAY_CHILD *narrow = new ARRAY_CHILD(&top, 4, "WIDTH=4");
    // The first use of [] is what makes the array a master: plain, which is never indexed, answers
    // false above, while narrow answers true below though just one slice was asked for.
    ARRAY_CHILD &slice = (*narrow)[2];
    EXPECT_EQ(slice.get_slice_index(), 2);
    EXPECT_EQ(slice.get_array_parent(), narrow);
    EXPECT_EQ(slice.width.get_value(), 4);
    EXPECT_TRUE(narrow->is_master_array());
    EXPECT_EQ(narrow->a.get_width(), 16);
    EXPECT_FALSE(narrow->is_heterogeneous_array());
    EXPECT_FALSE(narrow->has_unrolled_vhdl_loop());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE((*narrow)[i].is_heterogeneous_element()) << i;

    // Slices of widths 3 and 5.
    ARRAY_CHILD *mixed = new ARRAY_CHILD(&top, 2);
    (*mixed)[0].width = 3;
    (*mixed)[1].width = 5;
    // The master's width is the sum of its slices' own widths, 3 + 5 = 8, and no longer 2 times
    // the declared 8, which would be 16.
    EXPECT_EQ(mixed->a.get_width(), 8);
    EXPECT_EQ(mixed->y.get_width(), 8);
    EXPECT_EQ(mixed->z.get_width(), 2);
    EXPECT_TRUE(mixed->is_heterogeneous_array());
    EXPECT_TRUE(mixed->has_unrolled_vhdl_loop());
    EXPECT_TRUE((*mixed)[0].is_heterogeneous_element());
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(ArrayTest, WidthsThatDoNotAddUpMarkTheArrayAndPortHeterogeneous)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 2);
    (*arr)[0].width = 8;
    (*arr)[1].width = 5;
    // 8 + 5 = 13 is neither 2 times 8 nor 2 times 5, so no single slice width describes this port.
    EXPECT_EQ(arr->a.get_width(), 13);
    EXPECT_TRUE(arr->a.is_heterogeneous_port());
    EXPECT_FALSE(arr->z.is_heterogeneous_port());  // one bit per slice still adds up
}

TEST_F(ArrayTest, MasterValuesReachTheSlices)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 3);
    (*arr)[0];
    arr->width = 6;  // after the slices exist
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*arr)[i].width.get_value(), 6) << i;
        EXPECT_FALSE((*arr)[i].is_heterogeneous_element()) << i;
    }
    EXPECT_FALSE(arr->is_heterogeneous_array());
    // 3 slices of the new width 6; with the declared 8 still in force this would be 24.
    EXPECT_EQ(arr->a.get_width(), 18);
}

TEST_F(ArrayTest, SlicesFollowTheMastersNewInstanceName)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 2);
    // The reference is taken before the rename, so the address check below shows that renaming
    // keeps the slice objects instead of making new ones, and that references held by a caller
    // stay good.
    ARRAY_CHILD &first = (*arr)[0];
    arr->set_instance_name("renamed");
    EXPECT_EQ(&(*arr)[0], &first);
    EXPECT_EQ(first.get_instance_name(), "renamed");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(ArrayTest, BadIndexesAreReportedAndAnswerTheGeneratorItself)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 4);
    arr->set_instance_name("u");
    ARRAY_CHILD *single = new ARRAY_CHILD(&top);
    single->set_instance_name("s");
    // The operator returns a reference and so must answer with some object even for a bad index:
    // it is the array itself, with a message stored. Valid indexes for 4 slices are 0 to 3, so -1
    // and 4 try the first bad value on either side.
    EXPECT_EQ(&(*arr)[-1], arr);
    EXPECT_EQ(&(*arr)[4], arr);
    // A generator made without a width is not an array, so even index 0 is refused, with a message
    // of its own.
    EXPECT_EQ(&(*single)[0], single);
    std::vector<STORED_MSG> msgs = read_messages(top);
    // Three bad accesses store three messages, in the order they were made. The assertion stops
    // the test here on a wrong count, since the checks below index the vector without looking at
    // its size.
    ASSERT_EQ(msgs.size(), 3u);
    const std::string cause = " CAUSE : Trying to access the index of an array that is greater than the width of "
                              "the array or less than 0 is illegal.";
    EXPECT_EQ(msgs[0].text, "NBL_INTERNAL_ERROR: Array width of generator object  test_gen|array_child inst u is 4 "
                            "but the slice index is -1" + cause);
    EXPECT_EQ(msgs[1].text, "NBL_INTERNAL_ERROR: Array width of generator object  test_gen|array_child inst u is 4 "
                            "but the slice index is 4" + cause);
    EXPECT_EQ(msgs[2].text,
              "NBL_INTERNAL_ERROR: Generator test_gen|array_child inst s is not an array object, but the array "
              "indexing operator is being used on it. CAUSE : An array indexing operator [] can be used only on "
              "array objects. ACTION : A generator object has been declared as a non-array object. Either change "
              "the declaration or do not use the array indexing operator.");
}

TEST_F(ArrayTest, SliceChecksLookAtTheSlicesCoveredByTheBits)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 4);
    NBL_PORT_INPUT source(&top, "source");
    source.set_default_port_value(0);
    EXPECT_TRUE(arr->check_slices_for_port_assignment("en", 4, 4, 11));  // not a master yet
    // The body of top is not run here, so the test switches the state by hand around the
    // connections it makes.
    top.set_in_rtl_body();
    (*arr)[3].en = source;
    // With 4 bits to a slice, bits 4 to 11 reach from slice 4 / 4 = 1 to slice 11 / 4 = 2. Slice 3
    // already has a driver but lies outside them, so it does not count.
    EXPECT_TRUE(arr->check_slices_for_port_assignment("en", 4, 4, 11));  // slices 1 and 2 are free
    (*arr)[2].en = source;
    // One driven slice among those covered is enough for a refusal: slice 2 now has a driver,
    // slice 1 still has none.
    EXPECT_FALSE(arr->check_slices_for_port_assignment("en", 4, 4, 11));
    // The same question from the other side: slice 1 looks at its master, whose own en has no
    // driver in this test.
    EXPECT_TRUE((*arr)[1].check_parent_for_port_assignment("en", 0, 1, 1));
    top.set_out_of_rtl_body();
    EXPECT_EQ(arr->get_port_object_from_slice(2, "en"), &(*arr)[2].en);
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(ArrayTest, WidthsAgreeWhenEqualOrOneAndZero)
{
    struct Case {
        int a, b;
        // A width of 0 agrees with 1 in either order, but it is no wildcard: 2 against 0 still
        // differs.
        bool differ;
    } cases[] = {{1, 0, false}, {0, 1, false}, {4, 4, false}, {2, 0, true}, {8, 4, true}};
    for (const Case &c : cases)
        EXPECT_EQ(NBL_GENERATOR::not_equal_widths(c.a, c.b), c.differ) << c.a << " " << c.b;
}

// ---------------------------------------------------------------------------
// What the writers ask of a master for each slice they write, kept between
// the questions: the kept answers against a fresh walk after every change

// Whether a slice uses its port of that name, found by asking every slice.
bool some_slice_uses(NBL_GENERATOR &master, const std::string &name)
{
    for (int i = 0; i < master.get_array_width(); ++i) {
        NBL_GENERATOR *slice = master.get_array_slice(i);
        // While the slices are out of the registry, get_array_slice answers the master itself. Its
        // own flag must not pass for a slice's, so it is skipped. The port can also be null for a
        // real slice, which need not have a port of that name.
        NBL_PORT *port = slice == &master ? nullptr : slice->get_port_object(name);
        if (port && port->check_is_used_flag())
            return true;
    }
    return false;
}

// Makes the two array body calls public, so that a test can enter and leave the body by hand and
// look at the master in between.
class BODY_CHILD : public ARRAY_CHILD {
public:
    using ARRAY_CHILD::ARRAY_CHILD;
    using NBL_GENERATOR::enter_array_body;
    using NBL_GENERATOR::leave_array_body;
};

TEST_F(ArrayTest, AMastersPortIsUsedWhileASliceUsesItThroughEveryChange)
{
    TEST_GEN top(nullptr);
    BODY_CHILD *arr = new BODY_CHILD(&top, 4);
    arr->set_instance_name("u");
    NBL_PORT_INPUT source(&top, "source");
    source.set_default_port_value(0);
    (*arr)[0];
    // Added to the master after its slices were made, so no slice has a port of this name until
    // slice 1 is given one further down.
    NBL_PORT_INPUT *late = new NBL_PORT_INPUT(arr, "late");
    auto check = [&](NBL_PORT &port, bool expected, const char *step) {
        // Asked twice: the second answer is the kept one.
        EXPECT_EQ(port.is_used(), expected) << step;
        EXPECT_EQ(port.is_used(), expected) << step;
        // The fresh walk keeps nothing between calls, so it confirms that the expected value
        // written in the test is right at this step.
        EXPECT_EQ(some_slice_uses(*arr, port.get_name()), expected) << step;
        // Nothing in this test connects b, so it must stay unused even while en of the same array
        // is used. An answer kept for the array as a whole, and not for each port, would fail
        // here.
        EXPECT_FALSE(arr->b.is_used()) << step;
    };
    // Each check also leaves a kept answer behind for the next change to overturn: here false is
    // kept just before slice 2 gets its driver.
    check(arr->en, false, "no slice connected");
    top.set_in_rtl_body();
    (*arr)[2].en = source;
    check(arr->en, true, "slice 2 driven");
    top.set_out_of_rtl_body();
    (*arr)[2].en.remove_driver();
    check(arr->en, false, "its driver taken away");
    (*arr)[3].en.set_port_used();
    check(arr->en, true, "slice 3 marked used");
    (*arr)[3].en.change_name("en_renamed");
    // Slices are asked by port name. Slice 3 still has its port marked used, but none called en,
    // so the master's en has lost its last user.
    check(arr->en, false, "slice 3's port under another name");
    (*arr)[3].en.change_name("en");
    check(arr->en, true, "and under its own again");
    {
        // Inside the array's body the slices are out of the registry, and
        // the master's port that only they use is marked used itself.
        auto body = arr->enter_array_body();
        EXPECT_EQ(arr->get_array_slice(3), arr);
        EXPECT_TRUE(arr->en.check_is_used_flag());
        // With no slice to ask, is_used() has to follow the master's own flag, so the flag is
        // cleared and set again to see the answer move with it.
        arr->en.set_port_unused();
        EXPECT_FALSE(arr->en.is_used());
        arr->en.set_port_used();
        // Takes back the value that enter_array_body returned, so the two calls belong together as
        // a pair.
        arr->leave_array_body(body);
    }
    // The mark made inside the body does not outlive it. The master's own flag is clear again, and
    // en counts as used below just because slice 3's port is still marked.
    EXPECT_FALSE(arr->en.check_is_used_flag());
    check(arr->en, true, "after the array's body");
    (*arr)[3].en.set_port_unused();
    check(arr->en, false, "slice 3 marked unused");

    // A port a slice gets late, and loses.
    check(*late, false, "no slice has the port");
    // The parent is slice 1 and not the array, so this is a second port that shares its name with
    // the master's late.
    NBL_PORT_INPUT *slice_late = new NBL_PORT_INPUT(&(*arr)[1], "late");
    slice_late->set_port_used();
    check(*late, true, "slice 1 has it, used");
    // Deleting the port removes it from slice 1, so the true kept a moment ago must not be
    // answered again.
    delete slice_late;
    check(*late, false, "slice 1's deleted");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

// registered_simple_ports() and registered_declaration_elements() against
// the registry filtered as they describe it.
void expect_lists_follow_registry(NBL_GENERATOR &g, const std::string &step)
{
    std::vector<NBL_PORT *> simple;
    std::vector<NBL_ELEMENT *> declared;
    // Both expected lists are filled in the registry's own order. Vectors compare element by
    // element, so the kept lists must match in order as well as in content.
    for (auto &entry : g.get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        // An entry can hold a null pointer. It belongs in neither list and has to be passed over
        // before the element is asked anything.
        if (!element)
            continue;
        // The cast relies on is_port() having answered true first, so the order of the two
        // conditions matters.
        bool simple_port = element->is_port() && static_cast<NBL_PORT *>(element)->is_simple_port();
        if (simple_port)
            simple.push_back(static_cast<NBL_PORT *>(element));
        // The declaration list contains the simple ports too, mixed with the parameters in
        // registry order, so a simple port lands in both lists.
        if (simple_port || element->is_parameter() || element->is_parameter_array())
            declared.push_back(element);
    }
    EXPECT_EQ(g.registered_simple_ports(), simple) << step;
    EXPECT_EQ(g.registered_declaration_elements(), declared) << step;
    // Two empty lists would agree as well, so this guards against a comparison that proves
    // nothing.
    EXPECT_FALSE(simple.empty()) << step;
}

TEST_F(ArrayTest, ThePortAndDeclarationListsFollowTheRegistry)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 4);
    arr->set_instance_name("u");
    expect_lists_follow_registry(*arr, "before the slices");
    (*arr)[0];
    expect_lists_follow_registry(*arr, "with the slices");
    top.set_in_rtl_body();
    // 32 bits serve 4 slices of 8, and bits 15 to 8 are the part that lines up with slice 1.
    NBL_PORT_INPUT source(&top, "source", 32);
    (*arr)[1].a = source.range(15, 8);
    arr->y.range(7, 0);  // a range of the master
    top.set_out_of_rtl_body();
    expect_lists_follow_registry(*arr, "with ranges");
    NBL_PORT_INPUT *extra = new NBL_PORT_INPUT(arr, "extra");
    expect_lists_follow_registry(*arr, "a port added");
    delete extra;
    expect_lists_follow_registry(*arr, "and deleted");
    NBL_PARAMETER_INTEGER *depth = new NBL_PARAMETER_INTEGER(arr, "DEPTH", 2);
    expect_lists_follow_registry(*arr, "a parameter added");
    delete depth;
    expect_lists_follow_registry(*arr, "and deleted");
    expect_lists_follow_registry((*arr)[2], "a slice");
}

// An array whose slices are never made, its cells wired through ranges of
// its ports (a register bank, say): its registry grows with the width, and
// it keeps the lists as a master does. Each step changes the registry after
// the lists were last asked for.
TEST_F(ArrayTest, AnArrayWithoutSlicesKeepsListsThatFollowTheRegistry)
{
    TEST_GEN top(nullptr);
    ARRAY_CHILD *arr = new ARRAY_CHILD(&top, 4);
    arr->set_instance_name("u");
    NBL_PORT_INPUT source(&top, "source", 32);
    source.set_default_port_value(0);
    NBL_PORT_INPUT *extra = nullptr;
    NBL_PARAMETER_INTEGER *depth = nullptr;
    // The steps run in this order and share extra and depth: the port must be added before it is
    // renamed, given a range and deleted, and the parameter before it is deleted.
    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"as made", [] {}},
        {"a range per cell",
         [&] {
             top.set_in_rtl_body();
             for (int i = 0; i < 4; ++i) {
                 // Cell 1, for example, takes bits 15 to 8 on both sides, and cell 3 bits 31 to
                 // 24.
                 arr->a.range(8 * i + 7, 8 * i) = source.range(8 * i + 7, 8 * i);
                 // This indexes the port z and not the array. Writing (*arr)[i] instead would make
                 // the slices and turn the array into a master, which this test must avoid.
                 arr->z[i];
             }
             top.set_out_of_rtl_body();
         }},
        {"a port added", [&] { extra = new NBL_PORT_INPUT(arr, "extra"); }},
        {"the port renamed", [&] { extra->change_name("added"); }},
        {"a range of it", [&] { extra->range(0, 0); }},
        {"a parameter added", [&] { depth = new NBL_PARAMETER_INTEGER(arr, "DEPTH", 2); }},
        {"the port deleted",
         [&] {
             delete extra;
             extra = nullptr;
         }},
        {"the parameter deleted",
         [&] {
             delete depth;
             depth = nullptr;
         }},
        {"a wire added", [&] { new NBL_WIRE(arr, "inner", 4); }},
    };
    for (const auto &step : steps) {
        step.second();
        expect_lists_follow_registry(*arr, step.first);
        // Asked again with nothing changed: the kept answer.
        expect_lists_follow_registry(*arr, std::string(step.first) + ", again");
    }
    // Confirms that none of the steps made slices, so the lists compared above were those of a
    // plain array throughout.
    EXPECT_FALSE(arr->is_master_array());
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

// ---------------------------------------------------------------------------
// A 4-slice array of the child inside a parent, in every language

enum ARRAY_FORM { WHOLE, SLICE_BY_SLICE, HETEROGENEOUS };

// WHOLE connects the array through the master's ports; SLICE_BY_SLICE
// connects each slice of a like array on its own; HETEROGENEOUS gives the
// slices widths 3, 5, 8 and 8 and connects them one by one.
class ARRAY_TOP : public NBL_GENERATOR {
public:
    explicit ARRAY_TOP(ARRAY_FORM form)
        : NBL_GENERATOR(nullptr, "array_top", ""), m_form(form), a(this, "a", total_width(form)),
          b(this, "b", total_width(form)), en(this, "en", 4), y(this, "y", total_width(form)), z(this, "z", 4),
          msb(this, "msb", 4)
    {
    }

    // 3 + 5 + 8 + 8 = 24 for the mixed widths, against 4 times 8 = 32. The 24 must agree with the
    // table in slice_width, because the ranges in rtl_body run up to the sum of that table.
    static int total_width(ARRAY_FORM form) { return form == HETEROGENEOUS ? 24 : 32; }
    static int slice_width(ARRAY_FORM form, int i)
    {
        static const int widths[4] = {3, 5, 8, 8};
        return form == HETEROGENEOUS ? widths[i] : 8;
    }

    void rtl_body(std::ostream &out) override
    {
        ARRAY_CHILD *arr = new ARRAY_CHILD(this, 4);
        arr->set_instance_name("u");
        if (m_form == WHOLE) {
            arr->a = a;
            arr->b = b;
            arr->en = en;
            // The left side of an assignment is the one being driven, so for outputs the parent's
            // port stands on the left and the array's on the right, the reverse of the inputs
            // above.
            y = arr->y;
            z = arr->z;
            msb = arr->msb;
        } else {
            // The widths are set in a loop of their own, so each slice already has its final width
            // when its ranges are connected below.
            if (m_form == HETEROGENEOUS)
                for (int i = 0; i < 4; ++i)
                    (*arr)[i].width = slice_width(m_form, i);
            // Slices are packed from bit 0 without gaps. For widths 3, 5, 8 and 8 they take bits 2
            // to 0, 7 to 3, 15 to 8 and 23 to 16.
            int low = 0;
            for (int i = 0; i < 4; ++i) {
                int high = low + slice_width(m_form, i) - 1;
                (*arr)[i].a = a.range(high, low);
                (*arr)[i].b = b.range(high, low);
                (*arr)[i].en = en[i];
                y.range(high, low) = (*arr)[i].y;
                z[i] = (*arr)[i].z;
                msb[i] = (*arr)[i].msb;
                low = high + 1;
            }
        }
        // Comes after the last connection, since it writes out what was built above.
        dump_hdl(out);
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        // The test on the key keeps the version call from being repeated for a map that already
        // has the entry.
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    ARRAY_FORM m_form;
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT en;
    NBL_PORT_OUTPUT y;
    NBL_PORT_OUTPUT z;
    NBL_PORT_OUTPUT msb;
};

// Generates the parent into scratch and answers the file's text.
std::string generate(ARRAY_FORM form, hdl_testing::ScratchDir &scratch, const std::string &file,
                     std::vector<STORED_MSG> *messages = nullptr)
{
    ARRAY_TOP gen(form);
    // The callers differ in the file name's extension, and that is what selects the language
    // written: .v, .vhd or .tdf.
    EXPECT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=" + file).c_str(), false));
    // The generator has no parent whose connections could mark its ports as used, so this is done
    // by hand before generation starts.
    for (const char *port : {"a", "b", "en", "y", "z", "msb"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    EXPECT_EQ(gen.generator_result(), 0);
    // gen is local, so its messages have to be copied out before the function returns.
    if (messages)
        *messages = read_messages(gen);
    return read_file(scratch.file(file));
}

hdl_testing::OperatorTest array_test(ARRAY_FORM form)
{
    using hdl_testing::Bits;
    using hdl_testing::Port;
    unsigned width = static_cast<unsigned>(ARRAY_TOP::total_width(form));
    hdl_testing::OperatorTest test;
    test.design.top = "array_top";
    test.design.inputs = {Port::vec("a", width), Port::vec("b", width), Port::vec("en", 4)};
    // The model below answers in this order, msb, y, z, and reads its inputs in the order a, b,
    // en, so the lists and the model must be changed together.
    test.design.outputs = {Port::vec("msb", 4), Port::vec("y", width), Port::vec("z", 4)};
    test.model = [form, width](const std::vector<Bits> &in) {
        uint64_t a = in[0].to_u64(), b = in[1].to_u64(), en = in[2].to_u64();
        uint64_t msb = 0;
        int low = 0;
        for (int i = 0; i < 4; ++i) {
            // After the addition low is one past the slice's top bit, so low - 1 is the bit
            // wanted. For widths 3, 5, 8 and 8, low becomes 3, 8, 16 and 24, which picks bits 2,
            // 7, 15 and 23 of a.
            low += ARRAY_TOP::slice_width(form, i);
            msb |= ((a >> (low - 1)) & 1u) << i;
        }
        // The exclusive or works bit by bit, so y does not depend on where the slices are cut. The
        // mask drops the upper bits that ~ sets in the 64-bit en: an en of 0101 gives 1010.
        return std::vector<Bits>{Bits(4, msb), Bits(width, a ^ b), Bits(4, ~en & 0xFu)};
    };
    test.random_vectors = 40;
    return test;
}

struct FORM_CASE {
    ARRAY_FORM form;
    const char *name;
};

const FORM_CASE all_forms[] = {{WHOLE, "whole"}, {SLICE_BY_SLICE, "slice by slice"}, {HETEROGENEOUS, "heterogeneous"}};

TEST_F(ArrayTest, ArraysSimulateInIcarusAndPassLint)
{
    for (const FORM_CASE &c : all_forms) {
        SCOPED_TRACE(c.name);
        // The file name is the same for each form, so each one gets a directory of its own.
        hdl_testing::ScratchDir scratch;
        std::vector<STORED_MSG> messages;
        std::string text = generate(c.form, scratch, "array_top.v", &messages);
        // The streamed text is evaluated just when the expectation fails, that is when there is a
        // first message to show.
        EXPECT_TRUE(messages.empty()) << messages[0].text;
        EXPECT_NE(text.find("//VALID FILE"), std::string::npos);
        // One instance per slice, named after the array.
        for (const char *instance : {"   u_0\n", "   u_1\n", "   u_2\n", "   u_3\n"})
            EXPECT_NE(text.find(instance), std::string::npos) << instance << text;
        auto result = hdl_testing::check_verilog(array_test(c.form), {scratch.file("array_top.v")}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << text;
        auto lint = hdl_testing::lint_verilog({scratch.file("array_top.v")}, {"array_top", false, {}}, scratch.path());
        EXPECT_TRUE(lint.ok) << lint.output;
    }
}

TEST_F(ArrayTest, ArraysSimulateInGhdlAsInVerilog)
{
    for (const FORM_CASE &c : all_forms) {
        SCOPED_TRACE(c.name);
        hdl_testing::ScratchDir scratch;
        std::string text = generate(c.form, scratch, "array_top.vhd");
        EXPECT_NE(text.find("--VALID FILE"), std::string::npos);
        // Alike slices connected through the master: one generate loop;
        // slices connected one by one: one instance per slice.
        bool loop = c.form == WHOLE;
        // Comparing with loop checks both directions: the whole form must have the generate loop
        // and no u_3, the other two must have u_3 and no such loop.
        EXPECT_EQ(text.find(" GENERATE \n\t  u :  ") != std::string::npos, loop) << text;
        EXPECT_EQ(text.find("\tu_3 :  ") != std::string::npos, !loop) << text;
        auto result = hdl_testing::check_vhdl(array_test(c.form), {scratch.file("array_top.vhd")}, scratch.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result << text;
    }
}

TEST_F(ArrayTest, MhdlMatchesTheGoldenText)
{
    struct Case {
        ARRAY_FORM form;
        const char *golden;
    } cases[] = {{WHOLE, "array_whole.tdf"}, {SLICE_BY_SLICE, "array_slices.tdf"}, {HETEROGENEOUS, "array_hetero.tdf"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        hdl_testing::ScratchDir scratch;
        std::string text = generate(c.form, scratch, "array_top.tdf");
        // The whole text is compared, so even a change in spacing or line order shows up as a
        // difference.
        EXPECT_EQ(text, golden(c.golden));
    }
}

// Eight slices whose input is driven by one port but for slice 4: MHDL
// connects the runs of slices at once.
class RUN_TOP : public NBL_GENERATOR {
public:
    RUN_TOP() : NBL_GENERATOR(nullptr, "run_top", ""), p(this, "p", 8), q(this, "q", 8), y(this, "y", 64) {}
    void rtl_body(std::ostream &out) override
    {
        ARRAY_CHILD *arr = new ARRAY_CHILD(this, 8);
        arr->set_instance_name("u");
        for (int i = 0; i < 8; ++i) {
            (*arr)[i].a = i == 4 ? q : p;
            (*arr)[i].b = p;
            // Each slice has 8 bits of y to itself, slice 7 taking bits 63 to 56, which is why y
            // is 64 wide for 8 slices.
            y.range(8 * i + 7, 8 * i) = (*arr)[i].y;
        }
        dump_hdl(out);
    }
    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }
    NBL_PORT_INPUT p, q;
    NBL_PORT_OUTPUT y;
};

TEST_F(ArrayTest, MhdlConnectsRunsOfSlicesWithOneDriver)
{
    hdl_testing::ScratchDir scratch;
    RUN_TOP gen;
    ASSERT_TRUE(gen.init_param_list_from_string(
        ("TZL_OUTPUT_DIRECTORY=" + scratch.path() + ",TZL_FILE=run_top.tdf").c_str(), false));
    for (const char *port : {"p", "q", "y"})
        gen.set_port_to_used(port);
    gen.generate_subdesign(std::cout);
    ASSERT_EQ(gen.generator_result(), 0);
    std::string text = read_file(scratch.file("run_top.tdf"));
    // Slice 4 alone takes q, so the connections of a break into three runs, 3 to 0, 4, and 7 to 5.
    // Input b has the same driver p on each slice and stays one run, 7 to 0, as checked next.
    EXPECT_NE(text.find("\tu[3..0].a[] = p[];\n\tu[4].a[] = q[];\n\tu[7..5].a[] = p[];\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tu[7..0].b[] = p[];\n"), std::string::npos) << text;
}

}  // namespace
