// The memory-image file written and read whole: a folder is refused like a
// missing file, and a failed write leaves the earlier image.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "hdl_testing.h"
#include "tzl_memory_file.h"

namespace {

// A missing file reads as empty text, so the final comparison also fails if the earlier image was
// deleted.
std::string whole_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool is_link(const std::string &path)
{
    // lstat looks at the link itself; stat would follow it and report the device behind it.
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string first_error(TZL_MEMORY_FILE &file)
{
    // Rewinds first, so the result does not depend on messages already read.
    file.reset_error_message_list();
    return file.get_next_error_message();
}

// The memory-image file: a folder is refused like a missing file, and a
// write that fails leaves the earlier image as it was.
TEST(MemoryFileWhole, AFolderIsRefusedAndAFailedWriteKeepsTheEarlierImage)
{
    hdl_testing::ScratchDir scratch;
    // The folder carries the .hex extension, so the name alone gives no reason to refuse it.
    const std::string folder = scratch.file("image.hex");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    // Runs both readers, by words and by bytes; they must give the same message.
    for (bool bytes : {false, true}) {
        TZL_MEMORY_FILE file;
        file.set_file_name(folder);
        file.set_word_size(16);
        std::map<unsigned long long, unsigned char> read;
        EXPECT_FALSE(bytes ? file.read_intel_hex_bytes(&read) : file.read_file());
        EXPECT_EQ(first_error(file), "Can't open memory initialization file " + folder + " for reading");
    }

    const std::string earlier = ":0200000012349A\n:00000001FF\n";
    // On Linux each write to this device fails for lack of space. Systems without it skip this
    // part and go on.
    if (::access("/dev/full", F_OK) == 0) {
        const std::string link = scratch.file("full.hex");
        ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
        TZL_MEMORY_FILE file;
        file.set_file_name(link);
        file.set_word_size(8);
        file.set_number_of_words(64);
        EXPECT_FALSE(file.write_file());
        EXPECT_EQ(first_error(file), "Can't write memory initialization file " + link);
        // The failed write must neither remove the link nor put a regular file in its place.
        EXPECT_TRUE(is_link(link));
    }

    hdl_testing::FullFolder disk(scratch.file("disk"), {{"old.hex", earlier}});
    // The checks above have already run by now; the skip drops just the rest.
    if (!disk.available())
        GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the full-disk case is not tried";
    TZL_MEMORY_FILE file;
    file.set_file_name(disk.path() + "/old.hex");
    file.set_word_size(8);
    // The words themselves are not set, since only the amount of output matters: 4096 bytes of
    // data, each written as two digits.
    file.set_number_of_words(4096);
    EXPECT_FALSE(file.write_file());
    EXPECT_EQ(first_error(file), "Can't write memory initialization file " + disk.path() + "/old.hex");
    EXPECT_EQ(whole_text(disk.path() + "/old.hex"), earlier);
    // The old image must be the only name left, so a partly written temporary file would fail the
    // test.
    EXPECT_EQ(disk.names(), std::vector<std::string>{"old.hex"});
}

}  // namespace
