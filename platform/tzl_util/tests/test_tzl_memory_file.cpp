/*
 * Checks that memory tables survive the trip to Intel HEX text and back, and that bad input is
 * reported. The fixture gives each of its tests a scratch directory and remembers the files named
 * through it for removal. Where possible the external program srec_cat acts as an independent
 * reader or writer, started without a shell, and tests that need it are skipped when it is absent.
 * Expected bytes are computed from the words here, so a mistake made equally by the class's reader
 * and writer still shows.
 */
#include "tzl_memory_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves this declaration to the program. Passing it on gives the child the same environment
// as the test.
extern char **environ;

namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as an
// empty string.
std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch directory under the build tree, removed with its files.
class MemoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::string(SUITE_BINARY_DIR) + "/memfile_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
        // pattern.
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        dir = buffer.data();
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so the files go first. Names that were never
        // created make remove fail harmlessly.
        for (const std::string &file : files)
            std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    // Records the name for TearDown without creating the file, so it also serves for files that a
    // test expects to be absent.
    std::string path(const std::string &name)
    {
        files.push_back(dir + "/" + name);
        return files.back();
    }
    std::string write(const std::string &name, const std::string &text)
    {
        std::string file = path(name);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the name is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    std::string dir;
    std::vector<std::string> files;
};

// Runs a program with an argument vector (no shell); the exit status, or -1.
int run_program(const std::vector<std::string> &arguments)
{
    // These pointers borrow the strings in arguments, which outlive the call. The cast is needed
    // because the spawn interface takes non-const characters.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    // The argument vector must end in a null pointer.
    argv.push_back(nullptr);
    // Its own output is of no interest here.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects standard output only; the program's error messages still appear in the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Searches PATH for the program and returns an error number, not -1, on failure.
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status and also counts as -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool have_srec_cat()
{
    // A static, so the probe runs once per process however many tests ask.
    static const int found = run_program({"srec_cat", "-VERSion"}) == 0 ? 1 : 0;
    return found == 1;
}

// Rewinds the list, then reads until the empty string that marks its end, so messages read earlier
// are included. The list is left at its end, not emptied.
std::vector<std::string> drain_errors(TZL_MEMORY_FILE &file)
{
    std::vector<std::string> out;
    file.reset_error_message_list();
    for (std::string text = file.get_next_error_message(); !text.empty(); text = file.get_next_error_message())
        out.push_back(text);
    return out;
}

// Fills the table with repeatable pseudo-random words: the same seed gives the same table on each
// run. Values use all 64 bits, so narrower tables also rely on set_word to drop the excess.
void fill(TZL_MEMORY_FILE &file, int word_size, int count, std::uint64_t seed)
{
    file.set_word_size(word_size);
    file.set_number_of_words(count);
    std::uint64_t x = seed;
    for (int i = 0; i < count; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so higher bits are mixed
        // into them; a 1-bit table would otherwise simply alternate.
        file.set_word(i, x ^ (x >> 29));
    }
}

// The bytes the file must hold: every word, most significant byte first.
std::string expected_bytes(const TZL_MEMORY_FILE &file)
{
    // Rounds up to whole bytes: 13 bits give (13 + 7) / 8 = 2 bytes for each word.
    int width = (file.get_word_size() + 7) / 8;
    std::string out;
    for (int i = 0; i < file.get_number_of_words(); ++i)
        for (int b = width - 1; b >= 0; --b)
            out.push_back(static_cast<char>((file.get_word(i) >> (8 * b)) & 0xFF));
    return out;
}

}  // namespace

// The exact text of a small table: 16-byte records, checksums, end record.
TEST_F(MemoryFileTest, WritesIntelHexRecords)
{
    TZL_MEMORY_FILE file;
    file.set_file_name(path("small.hex"));
    file.set_word_size(12);
    file.set_number_of_words(9);
    // For i = 1 the value is 0xFF11, stored as 0xF11 and written as the bytes 0F 11. Nine words
    // make 18 bytes, hence one full record and one of 2 bytes at address 0010. The bytes of that
    // second record sum to A9, so its checksum is 57.
    for (int i = 0; i < 9; ++i)
        file.set_word(i, 0xF00u | static_cast<unsigned>(i * 17) | 0xF000u);  // bits above 12 are dropped
    ASSERT_TRUE(file.write_file());
    EXPECT_FALSE(file.has_error_messages());
    EXPECT_EQ(read_all(file.get_file_name()),
              ":100000000F000F110F220F330F440F550F660F779C\n"
              ":020010000F8857\n"
              ":00000001FF\n");
}

// Written files read back identical through srec_cat (as raw bytes) and
// through the class, for word sizes across byte boundaries and a table that
// needs extended linear address records.
TEST_F(MemoryFileTest, RoundTripsThroughSrecCatAndTheClass)
{
    if (!have_srec_cat())
        GTEST_SKIP() << "srec_cat was not found on PATH; install srecord to run this test";
    struct {
        int word_size;
        // 17000 words of 4 bytes are 68000 bytes, past the 65536 that a record's 16-bit address
        // can reach.
        int count;
    } cases[] = {{1, 5}, {8, 40}, {13, 33}, {32, 17000}, {64, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE("word size " + std::to_string(c.word_size));
        TZL_MEMORY_FILE written;
        std::string name = "table" + std::to_string(c.word_size) + ".hex";
        written.set_file_name(path(name));
        fill(written, c.word_size, c.count, static_cast<std::uint64_t>(c.word_size));
        ASSERT_TRUE(written.write_file());

        std::string binary = path(name + ".bin");
        // srec_cat turns the HEX file into raw bytes, which tests the writer without the class's
        // own reader.
        ASSERT_EQ(run_program({"srec_cat", written.get_file_name(), "-Intel", "-o", binary, "-Binary"}), 0);
        EXPECT_EQ(read_all(binary), expected_bytes(written));

        TZL_MEMORY_FILE read;
        read.set_file_name(written.get_file_name());
        read.set_word_size(c.word_size);
        // The streamed part is evaluated only if the read fails, when front() needs an error in
        // the list.
        ASSERT_TRUE(read.read_file()) << drain_errors(read).front();
        EXPECT_FALSE(read.has_warning_messages());
        // The count was not set on this object; it comes from the file.
        ASSERT_EQ(read.get_number_of_words(), c.count);
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(read.get_word(i), written.get_word(i)) << "word " << i;
    }
}

// A file that srec_cat writes (other record lengths, its own header) reads
// back through the class.
TEST_F(MemoryFileTest, ReadsAFileSrecCatWrote)
{
    if (!have_srec_cat())
        GTEST_SKIP() << "srec_cat was not found on PATH; install srecord to run this test";
    std::string bytes;
    // From i = 37 on, i * 7 + 3 exceeds 255 and wraps, so the data has bytes on both sides of
    // 0x80.
    for (int i = 0; i < 70; ++i)
        bytes.push_back(static_cast<char>(i * 7 + 3));
    std::string binary = write("in.bin", bytes);
    std::string hex = path("from_srec.hex");
    ASSERT_EQ(run_program({"srec_cat", binary, "-Binary", "-o", hex, "-Intel", "-Output_Block_Size=32"}), 0);

    TZL_MEMORY_FILE read;
    read.set_file_name(hex);
    read.set_word_size(16);
    ASSERT_TRUE(read.read_file());
    ASSERT_EQ(read.get_number_of_words(), 35);
    // The casts to unsigned char stop bytes of 0x80 and above from being sign-extended into the
    // upper half of the word. 70 bytes make 35 words of 16 bits.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(read.get_word(i), static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                                               static_cast<unsigned char>(bytes[2 * i + 1])));
}

// Failures: each leaves a message in the error list and a false result.
TEST_F(MemoryFileTest, FailuresAreReportedAsErrors)
{
    // Where a row writes a file, that happens while the table is built, before the loop starts.
    // Checksums are correct except in the row that tests them, so each file is refused for its
    // named reason: "short.hex" announces two bytes but holds one, with a valid FD. In "deep.hex"
    // the upper address 0100 places the byte at 2^24, one past the last allowed 8-bit word. In
    // "deeper.hex" 0FFF0000 is halved by the 16-bit words to 07FF8000, just under 2^27.
    struct {
        const char *what;
        std::string name;
        int word_size;
        int words;
        bool write;
    } cases[] = {
        {"missing directory", dir + "/no/such/dir/x.hex", 8, 4, true},
        {"unknown extension", path("x.dat"), 8, 4, true},
        {"no words", path("empty.hex"), 8, 0, true},
        {"word size 0", path("w0.hex"), 0, 4, true},
        {"word size 4097 written", path("w4097.hex"), 4097, 4, true},
        {"word size 65 read", write("w65.hex", ":00000001FF\n"), 65, 0, false},
        {"missing file", path("absent.hex"), 8, 0, false},
        {"bad checksum", write("bad.hex", ":0100000001FF\n:00000001FF\n"), 8, 0, false},
        {"not a record", write("junk.hex", "hello\n"), 8, 0, false},
        {"length mismatch", write("short.hex", ":0200000001FD\n:00000001FF\n"), 8, 0, false},
        {"address far beyond any memory", write("far.hex", ":02000004FFFFFC\n:01000000AB54\n:00000001FF\n"), 16, 0,
         false},
        {"one word past 2^24 words", write("deep.hex", ":020000040100F9\n:01000000AB54\n:00000001FF\n"), 8, 0,
         false},
        {"a short file naming a memory of 2^27 words",
         write("deeper.hex", ":0200F0040FFFFC\n:01000000AB54\n:00000001FF\n"), 16, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TZL_MEMORY_FILE file;
        file.set_file_name(c.name);
        file.set_word_size(c.word_size);
        file.set_number_of_words(c.words);
        EXPECT_FALSE(c.write ? file.write_file() : file.read_file());
        std::vector<std::string> errors = drain_errors(file);
        // Exactly one message: a failure must not set off follow-up errors.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0].empty());
        // The list is rewound, not emptied, by a reset.
        file.reset_error_message_list();
        EXPECT_EQ(file.get_next_error_message(), errors[0]);
        EXPECT_EQ(file.get_next_error_message(), "");
    }
    struct stat info;
    // The extension has to be refused before the file is opened for writing, or an empty x.dat
    // would be left.
    EXPECT_NE(stat((dir + "/x.dat").c_str(), &info), 0) << "nothing is written for a refused file";
}

// Readable oddities become warnings: no end record, a partial last word,
// values wider than the word size.
TEST_F(MemoryFileTest, ReadWarnings)
{
    TZL_MEMORY_FILE file;
    // One record with the bytes FF 01 02 and no end record. Each 4-bit word takes a whole byte, so
    // FF is cut to F while 01 and 02 fit.
    file.set_file_name(write("odd.hex", ":03000000FF0102FB\n"));
    file.set_word_size(4);
    ASSERT_TRUE(file.read_file());
    EXPECT_FALSE(file.has_error_messages());
    std::vector<std::string> warnings;
    for (std::string text = file.get_next_warning_message(); !text.empty(); text = file.get_next_warning_message())
        warnings.push_back(text);
    EXPECT_EQ(warnings.size(), 2u);  // no end record; values cut to 4 bits
    ASSERT_EQ(file.get_number_of_words(), 3);
    EXPECT_EQ(file.get_word(0), 0xFu);
    EXPECT_EQ(file.get_word(1), 0x1u);
    EXPECT_EQ(file.get_word(2), 0x2u);

    // A later operation starts with empty lists.
    file.set_file_name(write("ok.hex", ":0100000005FA\n:00000001FF\n"));
    ASSERT_TRUE(file.read_file());
    EXPECT_FALSE(file.has_warning_messages());
    EXPECT_EQ(file.get_word(0), 5u);
}

// Words from hexadecimal text, also wider than 64 bits, are written whole:
// srec_cat reads back every byte, most significant first.
TEST_F(MemoryFileTest, HexadecimalWordsOfAnyWidthReadBackThroughSrecCat)
{
    struct CASE {
        int word_size;
        std::vector<std::string> texts;
        std::vector<std::string> expected;  // get_data_word after setting
    };
    // Digits beyond the width are dropped from the top: "0x1234" in 12 bits becomes 234. 100 bits
    // take 25 digits, and 129 bits take 33, the first holding a single bit.
    const CASE cases[] = {
        {12, {"0xABC", "fff", "0x1234"}, {"ABC", "FFF", "234"}},
        {64, {"0x0123456789ABCDEF", "FEDCBA9876543210"}, {"0123456789ABCDEF", "FEDCBA9876543210"}},
        {100,
         {"0xF123456789ABCDEF0123456789", "1", "0xFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
         {"123456789ABCDEF0123456789", "0000000000000000000000001", "FFFFFFFFFFFFFFFFFFFFFFFFF"}},
        {129, {"0x1FFFFFFFFFFFFFFFF0000000000000001"}, {"1FFFFFFFFFFFFFFFF0000000000000001"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE("word size " + std::to_string(c.word_size));
        TZL_MEMORY_FILE file;
        file.set_file_type(0);
        file.set_memory_radix(3);
        file.set_file_name(path("words" + std::to_string(c.word_size) + ".hex"));
        // The count is set before the word size, the reverse of fill, so the class has to accept
        // either order.
        file.set_number_of_words(static_cast<int>(c.texts.size()));
        file.set_word_size(c.word_size);
        std::string bytes;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            ASSERT_TRUE(file.set_data_word(static_cast<int>(i), c.texts[i], 6));
            std::string digits = file.get_data_word(static_cast<int>(i));
            std::string full = c.expected[i];
            // Pads the expected text with zeros to the length returned. The min keeps the unsigned
            // subtraction from wrapping if the returned text is shorter.
            full.insert(0, digits.size() - std::min(digits.size(), full.size()), '0');
            EXPECT_EQ(digits, full);
            // Bytes most significant first: pad the digits to whole bytes.
            std::string padded = std::string((2 - digits.size() % 2) % 2, '0') + digits;
            for (size_t k = 0; k < padded.size(); k += 2)
                bytes.push_back(static_cast<char>(std::stoi(padded.substr(k, 2), nullptr, 16)));
        }
        ASSERT_TRUE(file.write_file()) << drain_errors(file).front();
        // Comes after the write, so even without srec_cat the first case still checks the digits
        // and the writing. The skip then ends the whole test.
        if (!have_srec_cat())
            GTEST_SKIP() << "srec_cat was not found on PATH; install srecord to run this test";
        std::string binary = file.get_file_name() + ".bin";
        ASSERT_EQ(run_program({"srec_cat", file.get_file_name(), "-Intel", "-o", binary, "-Binary"}), 0);
        EXPECT_EQ(read_all(binary), bytes);
    }
}

// Each refused call must return false and leave word 0 at 12: a bad digit, no digits, a bare
// prefix, and indices 2 and -1 in a table of two words.
TEST(MemoryFileWords, BadTextAndIndicesLeaveTheWordAlone)
{
    TZL_MEMORY_FILE file;
    file.set_number_of_words(2);
    file.set_word_size(80);
    ASSERT_TRUE(file.set_data_word(0, "0x12", 6));
    EXPECT_FALSE(file.set_data_word(0, "0x1G", 6));
    EXPECT_FALSE(file.set_data_word(0, "", 6));
    EXPECT_FALSE(file.set_data_word(0, "0x", 6));
    EXPECT_FALSE(file.set_data_word(2, "1", 6));
    EXPECT_FALSE(file.set_data_word(-1, "1", 6));
    EXPECT_EQ(file.get_data_word(0), "00000000000000000012");
    EXPECT_EQ(file.get_word(0), 0x12u);
    // Narrowing keeps the low bits; widening again adds zeros.
    ASSERT_TRUE(file.set_data_word(1, "ABCDEF0123456789ABCD", 6));
    // 68 bits keep 17 of the 20 digits. The dropped "ABC" is gone for good, so widening to 72 bits
    // brings in a 0.
    file.set_word_size(68);
    EXPECT_EQ(file.get_data_word(1), "DEF0123456789ABCD");
    file.set_word_size(72);
    EXPECT_EQ(file.get_data_word(1), "0DEF0123456789ABCD");
    // A word size past the limit is refused on writing, without allocating.
    file.set_word_size(INT_MAX);
    file.set_file_name("never_written.hex");
    EXPECT_FALSE(file.write_file());
    EXPECT_EQ(file.get_next_error_message(),
              "Word size 2147483647 of memory initialization file is outside the range 1 to 4096");
}
