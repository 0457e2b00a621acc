// The flash content as the block keeps it for simulation: words of the
// memory file left-aligned at the addresses the interface reads them, blank
// content all ones, and the errors of a file that cannot be used.
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_dovraii.h"
#include "tzl_memory_file.h"

namespace {

// Words i * 37 + 5 (cut to the width), one per interface address.
std::string write_hex(const hdl_testing::ScratchDir &dir, const std::string &name, int word_width, int words)
{
    TZL_MEMORY_FILE file;
    file.set_file_name(dir.file(name));
    file.set_file_type(TZL_MEMORY_FILE_TYPE_HEX);
    file.set_word_size(word_width);
    file.set_number_of_words(words);
    for (int i = 0; i < words; ++i)
        file.set_word(i, static_cast<unsigned>(i * 37 + 5) & ((1u << word_width) - 1));
    EXPECT_TRUE(file.write_file());
    return dir.file(name);
}

struct PLACEMENT {
    int word_width;
    int address_width;
};

class FlashContent : public ::testing::TestWithParam<PLACEMENT> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(FlashContent, FileWordsSitLeftAlignedWhereTheInterfaceReadsThem)
{
    PLACEMENT p = GetParam();
    hdl_testing::ScratchDir dir;
    int words = 1 << p.address_width;
    // A file of any name is read as Intel HEX.
    std::string path = write_hex(dir, "content.mif", p.word_width, words);
    TZL_DOVRAII_UFM flash;
    flash.init_file = path;
    ASSERT_TRUE(flash.read_memory_file(p.word_width, p.address_width));
    EXPECT_TRUE(messages_of(flash).empty());
    int step = 1 << (9 - p.address_width);
    unsigned pad = (1u << (16 - p.word_width)) - 1;
    for (int k = 0; k < 512; ++k) {
        unsigned expected = 0xFFFF;
        if (k % step == 0) {
            unsigned value = static_cast<unsigned>((k / step) * 37 + 5) & ((1u << p.word_width) - 1);
            expected = (value << (16 - p.word_width)) | pad;
        }
        ASSERT_EQ(flash.content_word(k), expected) << "word " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, FlashContent,
                         ::testing::Values(PLACEMENT{16, 9}, PLACEMENT{8, 9}, PLACEMENT{16, 7}, PLACEMENT{9, 3},
                                           PLACEMENT{3, 5}, PLACEMENT{1, 1}),
                         [](const ::testing::TestParamInfo<PLACEMENT> &info) {
                             return "w" + std::to_string(info.param.word_width) + "_a" +
                                    std::to_string(info.param.address_width);
                         });

TEST(FlashContentTest, BlankContentIsAllOnesAndFileErrorsLeaveItBlank)
{
    hdl_testing::ScratchDir dir;
    TZL_DOVRAII_UFM flash;
    flash.assign_memory_content();
    for (int k : {0, 1, 255, 256, 511})
        EXPECT_EQ(flash.content_word(k), 0xFFFFu);

    NBL_MSG_HANDLER::reset_error_count();
    flash.init_file = dir.file("missing.hex");
    EXPECT_FALSE(flash.read_memory_file(16, 9));
    std::vector<std::string> messages = messages_of(flash, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("ERROR: Cannot read memory file " + dir.file("missing.hex") + " of the user flash: ", 0),
              0u)
        << messages[0];
    EXPECT_NE(messages[0].find("/ETZL_DOVRAII_UFM_CANNOT_READ_MEMORY_FILE"), std::string::npos);
    EXPECT_EQ(flash.content_word(0), 0xFFFFu);

    // Text that is not Intel HEX is an error too, and so is a word the block
    // cannot hold.
    flash.init_file = dir.write("garbage.hex", "this is not a memory image\n");
    EXPECT_FALSE(flash.read_memory_file(16, 9));
    flash.init_file = write_hex(dir, "wide.hex", 16, 4);
    EXPECT_FALSE(flash.read_memory_file(17, 9));
    EXPECT_FALSE(flash.read_memory_file(16, 10));
    std::vector<std::string> all = messages_of(flash, true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_NE(all[1].find("ETZL_DOVRAII_UFM_CANNOT_READ_MEMORY_FILE"), std::string::npos) << all[1];
    EXPECT_EQ(all[2], "ERROR: Cannot place the content of memory file " + dir.file("wide.hex") +
                          " in the user flash: words of 17 bits at 9 address bits"
                          "/ETZL_DOVRAII_UFM_MEMORY_FILE_WIDTHS");
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
