// The block-protect decoder and the protect mask of each width, simulated
// in Icarus over every value of the four select bits: prot is one-hot at
// the code the used select bits spell (the unused ones are never read),
// and mask bit i is 1 exactly when that code lies between 1 and i+1.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asmi_support.h"
#include "generator_rows.h"
#include "nbl_range.h"

namespace {

// The two builders on their own: sel[3:0] into create_protect_wire, its
// result out on prot and through device_protect_mask out on mask.
class PROTECT_HARNESS : public TZL_MRVASMI_PARALLEL {
public:
    PROTECT_HARNESS(int codes, int mask_bits)
        : sel(this, "sel", 4), prot(this, "prot", codes == 4 ? 4 : codes == 8 ? 8 : 16),
          mask(this, "mask", mask_bits), m_codes(codes), m_mask_bits(mask_bits)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *bits[4];
        for (int i = 0; i < 4; ++i) {
            bits[i] = new NBL_WIRE(this, "b" + std::to_string(i), 0);
            *bits[i] = sel[i];
        }
        NBL_PORT *decoded = create_protect_wire(bits[0], bits[1], bits[2], bits[3], m_codes);
        prot = *decoded;
        mask = *device_protect_mask(decoded, m_mask_bits);
        dump_hdl(out);
    }

    NBL_PORT_INPUT sel;
    NBL_PORT_OUTPUT prot;
    NBL_PORT_OUTPUT mask;

private:
    int m_codes;
    int m_mask_bits;
};

struct PROTECT_ROW {
    const char *name;
    int codes;      // the device's protect_codes
    int mask_bits;  // its protect_addr_bits
};

void PrintTo(const PROTECT_ROW &row, std::ostream *os) { *os << row.name; }

class AsmiProtect : public GeneratorRowTest<PROTECT_ROW> {};

TEST_P(AsmiProtect, DecodesEveryCodeAndMasksTheLevelsAboveIt)
{
    const PROTECT_ROW &row = GetParam();
    hdl_testing::ScratchDir dir;
    std::string top = std::string("protect_") + row.name;
    std::string text;
    {
        PROTECT_HARNESS harness(row.codes, row.mask_bits);
        text = generate_top(harness, dir, top + ".v", "", {"sel", "prot", "mask"});
        ASSERT_EQ(harness.generator_result(), 0) << text;
    }
    int outputs = row.codes == 4 ? 4 : row.codes == 8 ? 8 : 16;
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {hdl_testing::Port::vec("sel", 4)};
    t.design.outputs = {hdl_testing::Port::vec("prot", static_cast<unsigned>(outputs)),
                        hdl_testing::Port::vec("mask", static_cast<unsigned>(row.mask_bits))};
    t.model = [outputs, row](const std::vector<hdl_testing::Bits> &in) {
        unsigned code = static_cast<unsigned>(in[0].to_u64()) & static_cast<unsigned>(outputs - 1);
        hdl_testing::Bits mask(static_cast<unsigned>(row.mask_bits));
        for (int i = 0; i < row.mask_bits; ++i)
            mask.set_bit(static_cast<unsigned>(i), code >= 1 && code <= static_cast<unsigned>(i + 1));
        return std::vector<hdl_testing::Bits>{hdl_testing::Bits(static_cast<unsigned>(outputs), 1ull << code),
                                              mask};
    };
    for (unsigned s = 0; s < 16; ++s)
        t.corner_cases.push_back({hdl_testing::Bits(4, s)});
    t.random_vectors = 0;
    check_verilog_design(t, {dir.file(top + ".v")}, dir, text, {dir.file(top + ".v")});
}

INSTANTIATE_TEST_SUITE_P(Widths, AsmiProtect,
                         ::testing::Values(PROTECT_ROW{"codes4_kfds1", 4, 3}, PROTECT_ROW{"codes8_kfds4", 8, 4},
                                           PROTECT_ROW{"codes8_kfds64", 8, 7}, PROTECT_ROW{"codes16_kfdq64", 16, 8},
                                           PROTECT_ROW{"codes16_kfdq512", 16, 11}),
                         RowName());

// The decoder's gates take the select bits it needs only: the n = 4
// decoder reads neither b2 nor b3 and the n = 8 decoder not b3 (the writer
// leaves out what nothing reads).
TEST(AsmiProtectShape, NarrowDecodersLeaveTheHighSelectsUnread)
{
    for (int codes : {4, 8, 16}) {
        hdl_testing::ScratchDir dir;
        PROTECT_HARNESS harness(codes, 3);
        std::string text = generate_top(harness, dir, "shape.v", "", {"sel", "prot", "mask"});
        NBL_MSG_HANDLER::reset_error_count();
        SCOPED_TRACE(codes);
        EXPECT_EQ(text.find("b3") != std::string::npos, codes == 16) << text;
        EXPECT_EQ(text.find("b2") != std::string::npos, codes >= 8) << text;
    }
}

}  // namespace
