// The decoder's parameter and port checks with their messages, the wires
// and registers of its netlist, resource counting and its version entry.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecc_support.h"
#include "nbl_dffe.h"
#include "tzl_lpm_decode.h"

namespace {

// Puts a message in the form that messages_of(gen, true) gives: severity, text, a slash, then the
// help id. The tests compare whole strings, so the wording and the id prefix both count.
std::string error(const std::string &text, const std::string &id)
{
    return "ERROR: " + text + "/ETZL_MRVECC_DECODER_" + id;
}

// The value is printed as the decoder reads it, so INT_MAX and 0 appear in the text unchanged.
std::string dataword_range(int u)
{
    return error("Parameter error : WIDTH_DATAWORD value is " + std::to_string(u) +
                     ", which is out of the range from 1 to 64",
                 "WIDTH_DATAWORD_OUT_OF_RANGE");
}

// The limits are the codeword widths at the ends of the data range: 1 data bit needs 2 check bits
// and the parity bit, 4 in all, and 64 need 7 and the parity bit, 72 in all.
std::string codeword_range(int v)
{
    return error("Parameter error : WIDTH_CODEWORD value is " + std::to_string(v) +
                     ", which is out of the range from 4 to 72",
                 "WIDTH_CODEWORD_OUT_OF_RANGE");
}

// Takes the codeword width first and the data width second, in the order of the text. Both are
// int, so swapped arguments would compile and only show as a failed comparison.
std::string mismatch(int v, int u)
{
    return error("Parameter error : WIDTH_CODEWORD value is " + std::to_string(v) +
                     ", which does not match the expected value for WIDTH_DATAWORD value of " + std::to_string(u),
                 "WIDTH_CODEWORD_MISMATCH");
}

// The id says WIDTH_PIPELINE although the text names LPM_PIPELINE; both spellings are part of the
// expected message.
std::string pipeline_range(int p)
{
    return error("Parameter error : LPM_PIPELINE value is " + std::to_string(p) + ", which is invalid!",
                 "WIDTH_PIPELINE_OUT_OF_RANGE");
}

// Built without error(), because both the prefix and the id differ: WARNING in front, a W before
// the decoder's name and _W at the end. The tests tell a refused case from a built one by the
// ERROR prefix, so this text must not carry it.
std::string pipeline_warning(int p)
{
    return "WARNING: Parameter warning : LPM_PIPELINE value is " + std::to_string(p) +
           ", which is > 2! This increases the latency, and no optimization in the circuit."
           "/WTZL_MRVECC_DECODER_WIDTH_PIPELINE_OUT_OF_RANGE_W";
}

const std::string INVALID_CLOCK =
    error("Port error : Port clock cannot be used when LPM_PIPELINE is set to 0!", "INVALID_CLOCK_USAGE");
const std::string MISSING_CLOCK =
    error("Port error : Port clock must be used when LPM_PIPELINE is set to greater than 0!", "MISSING_CLOCK_USAGE");
const std::string INVALID_CLOCKEN =
    error("Port error : Port clocken cannot be used when LPM_PIPELINE is set to 0!", "INVALID_CLOCKEN_USAGE");
const std::string INVALID_ACLR =
    error("Port error : aclr cannot be used when LPM_PIPELINE is set to 0!", "INVALID_ACLR_USAGE");

// The smallest port set the cases use. It includes the input data as well as two outputs, and no
// clock, clocken or aclr, so a case adds just the control ports it is about.
const std::vector<std::string> OUTPUTS = {"data", "q", "err_detected"};

// The list is taken by value, so adding ports for one case leaves OUTPUTS as it was for the next.
std::vector<std::string> with(std::vector<std::string> ports, const std::vector<std::string> &more)
{
    ports.insert(ports.end(), more.begin(), more.end());
    return ports;
}

// The registers of a generated decoder by instance name, with their widths.
std::map<std::string, int> registers_of(NBL_GENERATOR &gen)
{
    // Keyed by instance name, so two registers of the same name would count as one.
    std::map<std::string, int> registers;
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        // The name is compared before the cast to NBL_DFFE, since the registry holds elements of
        // other kinds and may hold null entries. static_cast does no check of its own.
        if (e && e->is_generator() && static_cast<NBL_GENERATOR *>(e)->get_name() == "dffe") {
            NBL_DFFE *reg = static_cast<NBL_DFFE *>(e);
            registers[reg->get_instance_name()] = reg->q.get_width();
        }
    }
    return registers;
}

// Finds the decoder by its instance name and returns null when the netlist has none. The tests use
// that null as a sign that nothing was built.
TZL_LPM_DECODE *decoder_of(NBL_GENERATOR &gen)
{
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (e && e->is_generator() && static_cast<NBL_GENERATOR *>(e)->get_instance_name() == "error_bit_decoder")
            return static_cast<TZL_LPM_DECODE *>(e);
    }
    return nullptr;
}

class EccDecoderTest : public ::testing::Test {
protected:
    // The error count and the language are static, so they outlive the generator of a test.
    // Without the reset, the errors a test provokes on purpose would still be counted in the next
    // one.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    std::string generate(TZL_MRVECC_DECODER &gen, const std::string &parameters,
                         const std::vector<std::string> &ports, const std::string &file = "ecc.v")
    {
        return generate_top(gen, m_dir.path(), file, parameters, ports);
    }

    hdl_testing::ScratchDir m_dir;
};

// Every check, its exact text, help id and type, in the order of the checks;
// errors leave an error file with no netlist, a warning alone builds.
TEST_F(EccDecoderTest, ChecksPostTheirMessagesInOrder)
{
    // The messages are the complete list in posting order; an empty list means the decoder must
    // build without a word.
    struct CASE {
        std::string parameters;
        std::vector<std::string> ports;
        std::vector<std::string> messages;
    };
    const int big = INT_MAX;
    // Left out or -1, a width takes its default of 8, hence the mismatch of 8 and 8. A data width
    // out of range suppresses the mismatch check, while a codeword width out of range does not: 65
    // and 73 give two range errors, 64 and 73 a range error and a mismatch. A pipeline above 1024
    // gets the error and the warning. Without a clock, clocken and aclr are refused even in a
    // pipelined decoder.
    std::vector<CASE> cases = {
        {"", OUTPUTS, {mismatch(8, 8)}},
        {"width_dataword=0,width_codeword=4", OUTPUTS, {dataword_range(0)}},
        {"width_dataword=65,width_codeword=73", OUTPUTS, {dataword_range(65), codeword_range(73)}},
        {"width_dataword=1,width_codeword=3", OUTPUTS, {codeword_range(3), mismatch(3, 1)}},
        {"width_dataword=4,width_codeword=9", OUTPUTS, {mismatch(9, 4)}},
        {"width_dataword=64,width_codeword=73", OUTPUTS, {codeword_range(73), mismatch(73, 64)}},
        {"width_dataword=2147483647,width_codeword=2147483647", OUTPUTS, {dataword_range(big), codeword_range(big)}},
        {"width_dataword=-1,width_codeword=-1", OUTPUTS, {mismatch(8, 8)}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=-1", OUTPUTS, {}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=3", with(OUTPUTS, {"clock"}), {pipeline_warning(3)}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=1025", with(OUTPUTS, {"clock"}),
         {pipeline_range(1025), pipeline_warning(1025)}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=2147483647", with(OUTPUTS, {"clock"}),
         {pipeline_range(big), pipeline_warning(big)}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=1", with(OUTPUTS, {"aclr"}), {MISSING_CLOCK, INVALID_ACLR}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=3", with(OUTPUTS, {"clocken", "aclr"}),
         {pipeline_warning(3), MISSING_CLOCK, INVALID_CLOCKEN, INVALID_ACLR}},
        {"width_dataword=4,width_codeword=8", with(OUTPUTS, {"clock", "clocken"}), {INVALID_CLOCK}},
        {"width_dataword=4,width_codeword=8", with(OUTPUTS, {"clocken"}), {INVALID_CLOCKEN}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=0", with(OUTPUTS, {"aclr"}), {INVALID_ACLR}},
        {"width_dataword=4,width_codeword=8,lpm_pipeline=2", with(OUTPUTS, {"clock", "clocken", "aclr"}), {}},
    };
    // The width table at every change of the check-bit count: the expected
    // codeword builds, one more or one less is refused.
    for (int u : {1, 2, 4, 5, 11, 12, 26, 27, 57, 58, 64}) {
        // The expected width comes from the reference, not from the decoder under test. For
        // example 4 data bits need 3 check bits, since 8 >= 4 + 3 + 1, giving 8; 5 data bits need
        // 4 and give 10.
        int v = secded::codeword_width(u);
        std::string text = "width_dataword=" + std::to_string(u) + ",width_codeword=";
        cases.push_back({text + std::to_string(v), OUTPUTS, {}});
        // True just for 1 data bit, whose codeword of 4 is the lowest allowed: 3 is then both out
        // of range and a mismatch.
        if (v - 1 < 4)
            cases.push_back({text + std::to_string(v - 1), OUTPUTS, {codeword_range(v - 1), mismatch(v - 1, u)}});
        else
            cases.push_back({text + std::to_string(v - 1), OUTPUTS, {mismatch(v - 1, u)}});
        // At 64 data bits the codeword is already 72. One more is out of range too and posts two
        // messages, which the fixed case with 73 above covers.
        if (v < 72)
            cases.push_back({text + std::to_string(v + 1), OUTPUTS, {mismatch(v + 1, u)}});
    }
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        TZL_MRVECC_DECODER gen;
        std::string text = generate(gen, c.parameters, c.ports);
        EXPECT_EQ(messages_of(gen, true), c.messages);
        // One expected error is enough to refuse the decoder, so the outcome follows from the
        // message list. rfind with position 0 matches only at the start of the text.
        bool failed = false;
        for (const std::string &message : c.messages)
            failed = failed || message.rfind("ERROR: ", 0) == 0;
        EXPECT_EQ(gen.generator_result(), failed ? 1 : 0);
        // The data wire and the decoder must be missing exactly when the case is refused, which
        // shows that the checks run before any netlist is built.
        EXPECT_EQ(gen.get_port_object("data_wire") == nullptr, failed);
        EXPECT_EQ(decoder_of(gen) == nullptr, failed);
        EXPECT_NE(text.find(failed ? "ERROR FILE" : "VALID FILE"), std::string::npos) << text;
        if (failed) {
            EXPECT_EQ(text.find("syndrome"), std::string::npos) << text;
        }
    }
}

// The widths of the check-bit chains and of the decoder at the narrowest
// and widest codewords and at a middle one.
TEST_F(EccDecoderTest, ChainsAndDecoderFollowTheCodewordWidth)
{
    // The map names only the wires of interest at this width, not all of them.
    struct CASE {
        int u;
        std::map<std::string, int> widths;  // -1: not created
        int decoder_width;
    };
    // With r check bits and a codeword of V bits, syndrome has r + 1 bits, parity_t r, syn_t r -
    // 1, decode_output 2^r and parity_final_wire V - 1. For 8 data bits r is 4 and V is 13, so
    // syn_t is 3, decode_output 16 and parity_final_wire 12.
    const CASE cases[] = {
        {1, {{"parity_01_wire", 2}, {"parity_02_wire", 1}, {"parity_03_wire", -1}, {"syn_t", 1},
             {"parity_t", 2}, {"data_t", 1}, {"decode_output", 4}, {"parity_final_wire", 3}, {"syndrome", 3}},
         2},
        {8, {{"parity_01_wire", 6}, {"parity_02_wire", 3}, {"parity_03_wire", 2}, {"parity_04_wire", 1},
             {"parity_05_wire", -1}, {"syn_t", 3}, {"decode_output", 16}, {"parity_final_wire", 12}},
         4},
        {48, {{"parity_05_wire", 2}, {"parity_06_wire", 22}, {"parity_07_wire", -1}}, 6},
        {64, {{"parity_01_wire", 36}, {"parity_02_wire", 18}, {"parity_03_wire", 9}, {"parity_04_wire", 4},
              {"parity_05_wire", 2}, {"parity_06_wire", 31}, {"parity_07_wire", 7}, {"decode_output", 128},
              {"syn_t", 6}, {"parity_t", 7}, {"data_t", 64}, {"syndrome", 8}},
         7},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.u);
        TZL_MRVECC_DECODER gen;
        generate(gen, ecc_parameters(c.u, 0), OUTPUTS);
        ASSERT_EQ(gen.generator_result(), 0);
        for (const auto &w : c.widths) {
            NBL_PORT *wire = gen.get_port_object(w.first);
            // A wire that was not created reads as -1, so presence and width are checked in one
            // comparison.
            EXPECT_EQ(wire ? wire->get_width() : -1, w.second) << w.first;
        }
        TZL_LPM_DECODE *decoder = decoder_of(gen);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->LPM_WIDTH.get_value(true), c.decoder_width);
        EXPECT_EQ(decoder->LPM_DECODES.get_value(true), 1 << c.decoder_width);
    }
}

// The input register from pipeline 2 on, unnamed and as wide as the
// codeword; output stages named by stage, P - 1 of them beyond a pipeline of
// 2; syn_e's wire and registers only when syn_e is used.
TEST_F(EccDecoderTest, RegistersFollowThePipeline)
{
    for (int p : {0, 1, 2, 3, 5}) {
        for (bool with_syn_e : {false, true}) {
            SCOPED_TRACE("pipeline " + std::to_string(p) + (with_syn_e ? " with syn_e" : ""));
            TZL_MRVECC_DECODER gen;
            generate(gen, ecc_parameters(11, p), ecc_ports(p, with_syn_e));
            ASSERT_EQ(gen.generator_result(), 0);
            std::map<std::string, int> expected;
            // Pipeline 1 has one output stage and no input register. From 2 on the input register
            // takes one cycle and P - 1 stages the rest: 2 gives one stage, 3 two and 5 four.
            int stages = p == 0 ? 0 : p > 2 ? p - 1 : 1;
            for (int s = 0; s < stages; ++s) {
                std::string n = std::to_string(s);
                expected["output_pipeline" + n + "c"] = 11;
                for (const char *flag : {"err_detected", "err_fatal", "err_corrected"})
                    expected[std::string(flag) + "_pipeline" + n + "c"] = 1;
                if (with_syn_e)
                    expected["syn_e_pipeline" + n + "c"] = 1;
            }
            // A missing or misnamed stage shows as a difference in named, and a register nobody
            // expects lands in unnamed and raises its size.
            std::map<std::string, int> named, unnamed;
            for (const auto &reg : registers_of(gen))
                (expected.count(reg.first) ? named : unnamed)[reg.first] = reg.second;
            EXPECT_EQ(named, expected);
            // Must stop the test on failure, because the next check dereferences begin().
            ASSERT_EQ(unnamed.size(), p >= 2 ? 1u : 0u) << ::testing::PrintToString(unnamed);
            if (p >= 2) {
                // 11 data bits, 4 check bits and the parity bit.
                EXPECT_EQ(unnamed.begin()->second, 16);
            }
            EXPECT_EQ(gen.get_port_object("syn_e_wire") != nullptr, with_syn_e);
        }
    }
}

// The deepest pipeline allowed builds its stages in full.
TEST_F(EccDecoderTest, DeepestPipelineBuilds)
{
    TZL_MRVECC_DECODER gen;
    std::string text = generate(gen, ecc_parameters(1, TZL_MRVECC_DECODER::MAX_PIPELINE),
                                ecc_ports(TZL_MRVECC_DECODER::MAX_PIPELINE, false));
    EXPECT_EQ(gen.generator_result(), 0);
    // Called without the second argument, messages_of leaves out the slash and the help id.
    EXPECT_EQ(messages_of(gen), std::vector<std::string>{"WARNING: Parameter warning : LPM_PIPELINE value is 1024, "
                                                         "which is > 2! This increases the latency, and no "
                                                         "optimization in the circuit."});
    // 1024 cycles are the input register and 1023 output stages, numbered from 0, so 1022 is the
    // last.
    EXPECT_NE(text.find("output_pipeline1022c"), std::string::npos);
    EXPECT_EQ(text.find("output_pipeline1023c"), std::string::npos);
}

// No resource count: the decoder marks itself not supported and builds
// nothing.
TEST_F(EccDecoderTest, ResourceCountIsNotSupported)
{
    TZL_MRVECC_DECODER gen;
    // Parameters and ports are set directly here, because generate() would run the generation that
    // this test must not start.
    ASSERT_TRUE(gen.init_param_list_from_string(ecc_parameters(8, 1).c_str(), false));
    for (const std::string &port : ecc_ports(1, true))
        gen.set_port_to_used(port.c_str());
    gen.get_resource_count();
    EXPECT_EQ(gen.generator_result(), 2);
    EXPECT_EQ(gen.get_port_object("data_wire"), nullptr);
    EXPECT_EQ(decoder_of(gen), nullptr);
    EXPECT_TRUE(messages_of(gen).empty());
}

TEST(EccDecoderVersion, EntersItselfAndOnlyTheMissingLibraries)
{
    NBL_VERSION_MAP fresh;
    get_tzl_mrvecc_decoder_version(fresh);
    EXPECT_EQ(fresh["tzl_mrvecc_decoder"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(fresh.count("tzl_lpm_decode"), 1u);
    EXPECT_EQ(fresh.count("tzl_nbl"), 1u);

    // The libraries are already entered in another letter case. They must be found all the same
    // and keep their values, so the map grows by the decoder's own entry alone.
    NBL_VERSION_MAP kept;
    kept["TZL_LPM_DECODE"] = "kept";
    kept["Tzl_Nbl"] = "kept";
    get_tzl_mrvecc_decoder_version(kept);
    // Checked before the lookups below, since operator[] would add an entry for a key it does not
    // find.
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept["tzl_lpm_decode"], "kept");
    EXPECT_EQ(kept["tzl_nbl"], "kept");
}

}  // namespace
