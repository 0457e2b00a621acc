#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nbl_ofstream.h"

namespace {

// A scratch directory, removed with its files.
class OfstreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nbl_ofstream_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        for (const std::string &f : m_files)
            unlink(f.c_str());
        rmdir(m_dir.c_str());
    }
    std::string path(const std::string &name)
    {
        std::string p = m_dir + "/" + name;
        m_files.push_back(p);
        return p;
    }
    static std::string read(const std::string &p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static bool exists(const std::string &p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0;
    }
    // Writes text through a stream with the given settings and returns the file.
    std::string through(const std::string &text, unsigned limit, char comment)
    {
        std::string p = path("t.txt");
        {
            NBL_OFSTREAM out(p.c_str(), 2);
            out.set_char_limit(limit);
            out.set_comment_char(comment);
            out << text;
            out.close();
        }
        return read(p);
    }

    std::string m_dir;
    std::vector<std::string> m_files;
};

// Words of ten characters ("word00000 ", "word00001 ", ...): a blank at every
// tenth column.
std::string words(size_t length)
{
    std::string s;
    for (int i = 0; s.size() < length; ++i) {
        char w[16];
        snprintf(w, sizeof w, "word%05d ", i);
        s += w;
    }
    s.resize(length);
    return s;
}

struct BREAK_CASE {
    const char *what;
    unsigned limit;
    char comment;
    const char *in;
    const char *out;
};

TEST_F(OfstreamTest, LineBreakingTable)
{
    const BREAK_CASE cases[] = {
        {"limit 0 writes as is", 0, '/', "abc def ghi, (x)\n", "abc def ghi, (x)\n"},
        {"break before first blank past limit", 5, '\n', "abcde fg\n", "abcde\n fg\n"},
        {"blank at the limit does not break", 5, '\n', "abcd efg\n", "abcd efg\n"},
        {"no break character, no break", 5, '\n', "abcdefghijkl\n", "abcdefghijkl\n"},
        {"tab", 3, '\n', "abcd\tx\n", "abcd\n\tx\n"},
        {"ampersand", 3, '\n', "abcd&x\n", "abcd\n&x\n"},
        {"comma", 3, '\n', "abcd,x\n", "abcd\n,x\n"},
        {"open parenthesis", 3, '\n', "abcd(x\n", "abcd\n(x\n"},
        {"close parenthesis", 3, '\n', "abcd)x\n", "abcd\n)x\n"},
        {"break character counts as column 1", 5, '\n', "ab cdefgh,ij(k)\n", "ab cdefgh\n,ij(k\n)\n"},
        {"newline restarts the count", 5, '\n', "abcd\nefgh ij\n", "abcd\nefgh ij\n"},
        {"VHDL comment line stays whole", 3, '-', "-- abcdef ghi jkl\nabcd e\n",
         "-- abcdef ghi jkl\nabcd\n e\n"},
        {"Verilog comment line stays whole", 3, '/', "// abcdef ghi jkl\n", "// abcdef ghi jkl\n"},
        {"blank before the comment is ordinary text", 3, '-', " -- abcdef ghi\n", " --\n abcdef\n ghi\n"},
        {"exempt from the second comment character on", 3, '-', "-x abcdef -y ghi\n",
         "-x abcdef\n -y ghi\n"},
        {"no comment character: nothing exempt", 3, '\n', "-- abcdef ghi\n", "-- abcdef\n ghi\n"},
        {"no break inside a literal", 3, '/', "x = \"a b c\" , d\n", "x =\n \"a b c\"\n , d\n"},
        {"literal ends at its quote", 1, '\n', "\"a b\" c\n", "\"a b\"\n c\n"},
        {"Verilog escaped quote stays in the literal", 1, '/', "\"a\\\" b\" c\n", "\"a\\\" b\"\n c\n"},
        {"Verilog escaped backslash ends before quote", 1, '/', "\"a\\\\\" b\n", "\"a\\\\\"\n b\n"},
        {"VHDL doubled quote stays in the literal", 1, '-', "\"a\"\" b\" c\n", "\"a\"\" b\"\n c\n"},
        {"VHDL backslash is ordinary", 1, '-', "\"a\\\" b\n", "\"a\\\"\n b\n"},
        {"quote in a trailing comment opens no literal", 3, '-', "ab -- x\"y z w\n",
         "ab --\n x\"y\n z w\n"},
        {"quote in a Verilog trailing comment", 3, '/', "ab // x\"y z w\n", "ab //\n x\"y\n z w\n"},
        {"unterminated literal ends with its line", 1, '\n', "\"a b\nc d\n", "\"a b\nc\n d\n"},
    };
    for (const BREAK_CASE &c : cases)
        EXPECT_EQ(through(c.in, c.limit, c.comment), c.out) << c.what;
}

TEST_F(OfstreamTest, LimitZeroIsByteExact)
{
    std::string text;
    for (int i = 0; i < 700000; ++i)
        text += static_cast<char>((i * 131) % 256);
    EXPECT_EQ(through(text, 0, '/'), text);
}

TEST_F(OfstreamTest, LongHdlLineBreaksAfterColumn2048)
{
    // Blanks at columns 10, 20, ...; the first one after 2048 is column 2050.
    std::string line = words(3000);
    std::string out = through(line + "\n", 2048, '/');
    ASSERT_EQ(out.substr(0, 2049), line.substr(0, 2049));
    EXPECT_EQ(out[2049], '\n');
    EXPECT_EQ(out.substr(2050), line.substr(2049) + "\n");

    // Without any break character the line stays whole.
    std::string solid(3000, 'x');
    EXPECT_EQ(through(solid + "\n", 2048, '/'), solid + "\n");

    // A comment line of any length stays whole.
    std::string comment = "-- " + words(3000);
    EXPECT_EQ(through(comment + "\n", 2048, '-'), comment + "\n");

    // A literal across column 2048 moves the break to the first blank after it.
    std::string with_literal = words(2000) + "\"" + words(200) + "\"xyz" + words(500);
    std::string broken = through(with_literal + "\n", 2048, '/');
    size_t after = with_literal.find(' ', with_literal.find('"', 2001));
    ASSERT_EQ(broken.find('\n'), after);
    EXPECT_EQ(broken.substr(0, after) + broken.substr(after + 1), with_literal + "\n");
}

TEST_F(OfstreamTest, FlushesAndBufferRefills)
{
    // Each flush counts the line anew: two 1500-character pieces stay whole.
    std::string p = path("flush.v");
    std::string a = words(1500), b = words(1500);
    {
        NBL_OFSTREAM out(p.c_str());
        out.set_char_limit(2048);
        out.set_comment_char('/');
        out << a << std::flush << b << "\n";
    }
    EXPECT_EQ(read(p), a + b + "\n");
    // The same text without the flush is broken once.
    std::string whole = through(a + b + "\n", 2048, '/');
    EXPECT_EQ(whole.size(), a.size() + b.size() + 2);

    // A comment line and a literal spanning a flush stay exempt.
    std::string q = path("flush.vhd");
    std::string comment = "-- " + words(1500), rest = words(1500);
    std::string literal = "x <= \"" + words(1500), tail = words(1500) + "\";";
    {
        NBL_OFSTREAM out(q.c_str());
        out.set_char_limit(1000);
        out.set_comment_char('-');
        out << comment << std::flush << rest << "\n" << literal << std::flush << tail << "\n";
    }
    EXPECT_EQ(read(q), comment + rest + "\n" + literal + tail + "\n");

    // Text larger than the buffer goes out through overflow unchanged.
    std::string lines;
    while (lines.size() < NBL_STREAMBUF::BUFFER_SIZE * 2 + 1000)
        lines += words(79) + "\n";
    EXPECT_EQ(through(lines, 2048, '/'), lines);
    EXPECT_EQ(through(lines, 0, '/'), lines);
}

// Lengths of the lines of a text, its last line included.
std::vector<size_t> line_lengths(const std::string &text)
{
    std::vector<size_t> lengths;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lengths.push_back(end - start);
        start = end + 1;
    }
    lengths.push_back(text.size() - start);
    return lengths;
}

TEST_F(OfstreamTest, TextGoesOutOnlyFromAFullBuffer)
{
    // One line of ten-character words (a blank at every tenth column), broken
    // at 2048: the first piece ends before the blank at column 2050 and every
    // later one is that blank and 2049 more characters. The column count starts afresh only where a flush
    // falls, so a piece of another length shows where text went out early;
    // each full 524,288-character buffer gives exactly one.
    struct LENGTH_CASE {
        size_t length;
        int flushes;
    };
    const LENGTH_CASE cases[] = {
        {5000, 0}, {9000, 0}, {40000, 0}, {200000, 0}, {NBL_STREAMBUF::BUFFER_SIZE, 0},
        {NBL_STREAMBUF::BUFFER_SIZE + 30000, 1}, {2 * NBL_STREAMBUF::BUFFER_SIZE + 30000, 2},
    };
    for (const LENGTH_CASE &c : cases) {
        std::string line(c.length, 'x');
        for (size_t i = 9; i < line.size(); i += 10)
            line[i] = ' ';
        std::string out = through(line, 2048, '/');
        std::vector<size_t> lengths = line_lengths(out);
        ASSERT_GT(lengths.size(), 2u) << c.length;
        EXPECT_EQ(lengths[0], 2049u) << c.length;
        int odd = 0;
        for (size_t i = 1; i + 1 < lengths.size(); ++i)
            if (lengths[i] != 2050)
                ++odd;
        EXPECT_EQ(odd, c.flushes) << c.length;
        std::string joined;
        for (char ch : out)
            if (ch != '\n')
                joined += ch;
        EXPECT_EQ(joined, line) << c.length;
    }
}

TEST_F(OfstreamTest, OpenCloseAndReuse)
{
    std::string a = path("a.v"), b = path("b.v");
    NBL_OFSTREAM out;
    out << "lost";
    EXPECT_TRUE(out.fail());  // no file yet
    EXPECT_EQ(out.is_open(), 0);
    EXPECT_EQ(out.get_streambuf()->get_buffer(), nullptr);

    out.open(a.c_str(), 2);
    ASSERT_TRUE(out.good());
    EXPECT_EQ(out.is_open(), 1);
    const char *buffer = out.get_streambuf()->get_buffer();
    ASSERT_NE(buffer, nullptr);
    out << "one ";
    out.open(b.c_str(), 2);  // already open: nothing changes
    out << "two\n";
    EXPECT_FALSE(exists(b));
    out.close();
    EXPECT_EQ(out.is_open(), 0);
    EXPECT_EQ(read(a), "one two\n");
    EXPECT_EQ(out.get_streambuf()->get_buffer(), buffer);

    out.open(b.c_str(), 2);
    EXPECT_EQ(out.get_streambuf()->get_buffer(), buffer);
    out << "three\n";
    out.close();
    EXPECT_EQ(read(b), "three\n");

    out.open(a.c_str(), 8);  // append
    out << "four\n";
    out.close(true);
    EXPECT_EQ(out.get_streambuf()->get_buffer(), nullptr);
    EXPECT_EQ(read(a), "one two\nfour\n");

    // A new file after a release gets a new buffer; the destructor writes it out.
    out.open(b.c_str(), 2);
    EXPECT_NE(out.get_streambuf()->get_buffer(), nullptr);
    out << "five";
}

TEST_F(OfstreamTest, FailuresLeaveTheStreamFailed)
{
    std::string bad = m_dir + "/missing/x.v";
    NBL_OFSTREAM out(bad.c_str(), 2);
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(out.is_open(), 0);
    out << "discarded";
    out.close();

    // A later open of a good file clears the failure.
    std::string good = path("good.v");
    out.open(good.c_str(), 2);
    EXPECT_TRUE(out.good());
    out << "kept\n";
    out.close();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(read(good), "kept\n");

    // Writing after close fails instead of disappearing silently.
    out << "late";
    EXPECT_TRUE(out.bad());

    // A file that refuses the text makes flush and close report it.
    if (exists("/dev/full")) {
        NBL_OFSTREAM full("/dev/full", 2);
        ASSERT_TRUE(full.good());
        full << "text" << std::flush;
        EXPECT_TRUE(full.bad());
        NBL_OFSTREAM full2("/dev/full", 2);
        full2 << "text";
        full2.close();
        EXPECT_TRUE(full2.bad());
    }
}

TEST_F(OfstreamTest, DestructorWritesPendingText)
{
    std::string p = path("d.v");
    {
        NBL_OFSTREAM out(p.c_str());
        out << "pending\n";
    }
    EXPECT_EQ(read(p), "pending\n");
}

} // namespace
