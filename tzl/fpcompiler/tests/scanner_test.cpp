// Token streams of the scanner.
#include <gtest/gtest.h>

#include "scanner.h"
#include "test_support.h"

namespace fpc {

// Drives the scanner into the states that its rules never reach.
struct ScannerInternals {
  // Consumes character by character until peek turns negative at the end of the file, then asks
  // for another fill. That second read past the end is what raises the error.
  static void read_after_end(Compilation& cc) {
    while (cc.scanner.peek(cc, 0) >= 0) cc.scanner.consume(1);
    cc.scanner.fill(cc);
  }
  static int32_t take_nothing(Compilation& cc) { return cc.scanner.take_token(cc, 0, TOK_IDENTIFIER); }
};

}  // namespace fpc

namespace fpc::test {
namespace {

// The comparison lets whole token vectors go through EXPECT_EQ, and the stream operator makes a
// mismatch readable, such as (277 "float") instead of raw bytes.
struct Token {
  int32_t code;
  std::string text;
  bool operator==(const Token& o) const { return code == o.code && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << "(" << t.code << " \"" << t.text << "\")";
}

std::vector<Token> scan_all(Session& session) {
  std::vector<Token> tokens;
  // The bound stops a scanner that never reports the end from hanging the test. Inputs must
  // therefore stay below 100000 tokens, or the result is silently cut short.
  for (int guard = 0; guard < 100000; ++guard) {
    int32_t code = nfx_scan_token(session.cc);
    if (code == 0) break;
    // The text belongs to the token just scanned, so it is copied before the next call.
    tokens.push_back({code, session.cc.scanner.text()});
  }
  return tokens;
}

std::vector<Token> scan(const std::string& text) {
  Session session(text);
  return scan_all(session);
}

constexpr int32_t ID = TOK_IDENTIFIER;
constexpr int32_t INT = TOK_INTEGER_CONSTANT;
constexpr int32_t FLT = TOK_FLOAT_CONSTANT;
constexpr int32_t CHR = TOK_CHARACTER_CONSTANT;
constexpr int32_t STR = TOK_STRING;

// Operators and keywords are mostly given by number, which pins the codes themselves: renumbering
// them fails here even if the names still agree. A character without a rule of its own is returned
// as its own code, read as unsigned, so byte 0x80 gives 128 and not a negative value. The longest
// match wins: a<<<b splits into "<<" and "<". Hexadecimal is not known, so 0x1F becomes the
// integer 0 and the identifier x1F.
TEST(Scanner, TokenStreams) {
  const struct {
    std::string input;
    std::vector<Token> tokens;
  } cases[] = {
      {"", {}},
      {"x&=1", {{ID, "x"}, {TOK_AND_ASSIGN, "&="}, {INT, "1"}}},
      {"a<<=b", {{ID, "a"}, {TOK_SHL_ASSIGN, "<<="}, {ID, "b"}}},
      {"a<<<b", {{ID, "a"}, {TOK_SHL, "<<"}, {'<', "<"}, {ID, "b"}}},
      // A float exponent needs its sign.
      {"1.5e3", {{FLT, "1.5"}, {ID, "e3"}}},
      {"1.5e+3 1.5E-3 5.e-2 .5 .5e+2", {{FLT, "1.5e+3"}, {FLT, "1.5E-3"}, {FLT, "5.e-2"},
                                        {FLT, ".5"}, {FLT, ".5e+2"}}},
      {".5e2", {{FLT, ".5"}, {ID, "e2"}}},
      {"1e5", {{INT, "1"}, {ID, "e5"}}},
      {"1.5e+x", {{FLT, "1.5"}, {ID, "e"}, {'+', "+"}, {ID, "x"}}},
      {"2.5f", {{FLT, "2.5"}, {ID, "f"}}},
      {"12uL 077 5LLL", {{INT, "12uL"}, {INT, "077"}, {INT, "5LLL"}}},
      {"0x1F", {{INT, "0"}, {ID, "x1F"}}},
      {"'' 'ab' L'x' '\\''", {{CHR, "''"}, {CHR, "'ab'"}, {CHR, "L'x'"}, {CHR, "'\\''"}}},
      {"\"a\\\"b\" L\"\"", {{STR, "\"a\\\"b\""}, {STR, "L\"\""}}},
      {"\"ab\ncd\"", {{'"', "\""}, {ID, "ab"}, {ID, "cd"}, {'"', "\""}}},
      {"Lx L", {{ID, "Lx"}, {ID, "L"}}},
      {"//...", {{'/', "/"}, {'/', "/"}, {'.', "."}, {'.', "."}, {'.', "."}}},
      {"|| && == != <= >= << >> ++ -- -> += -= *= /= %= <<= >>= &= ^= |=",
       {{297, "||"}, {298, "&&"}, {299, "=="}, {300, "!="}, {301, "<="}, {302, ">="},
        {303, "<<"}, {304, ">>"}, {305, "++"}, {306, "--"}, {307, "->"}, {308, "+="},
        {309, "-="}, {310, "*="}, {311, "/="}, {312, "%="}, {313, "<<="}, {314, ">>="},
        {315, "&="}, {316, "^="}, {317, "|="}}},
      {"float while whilex If main sqrt unsigned",
       {{277, "float"}, {296, "while"}, {ID, "whilex"}, {ID, "If"}, {ID, "main"},
        {ID, "sqrt"}, {295, "unsigned"}}},
      {"auto volatile union void typedef",
       {{265, "auto"}, {293, "volatile"}, {294, "union"}, {292, "void"}, {291, "typedef"}}},
      // "#" lines are skipped only at the beginning of a line.
      {"#include <x>\n  \t# define Y 1\nz # w\n#", {{ID, "z"}, {'#', "#"}, {ID, "w"}, {'#', "#"}}},
      {"a/* x * / **/b/**/c", {{ID, "a"}, {ID, "b"}, {ID, "c"}}},
      {"a\rb\x80", {{ID, "a"}, {13, "\r"}, {ID, "b"}, {0x80, "\x80"}}},
      {"a @ `", {{ID, "a"}, {'@', "@"}, {'`', "`"}}},
      {std::string("a\0b", 3), {{ID, "a"}}},  // a zero byte ends the input
      {"/* never closed", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(scan(c.input), c.tokens);
  }
}

TEST(Scanner, CountsLinesInTextCommentsAndSkippedLines) {
  // By lines: a is on 1, the comment runs from 2 to 4 with b after it, the skipped line is 5, the
  // return and newline make 6, and c stands on 7.
  Session session("a\n/* one\n two\n */ b\n# skipped\n\r\nc");
  EXPECT_EQ(nfx_scan_token(session.cc), ID);
  // The newline after a is not counted until the scanner moves past it, so a message about this
  // token still names its own line.
  EXPECT_EQ(session.cc.line_number, 1);
  EXPECT_EQ(nfx_scan_token(session.cc), ID);
  EXPECT_EQ(session.cc.line_number, 4);
  EXPECT_EQ(nfx_scan_token(session.cc), ID);
  EXPECT_EQ(session.cc.scanner.text(), "c");
  EXPECT_EQ(session.cc.line_number, 7);  // the return before a newline is dropped
  EXPECT_EQ(nfx_scan_token(session.cc), 0);
}

TEST(Scanner, ReadsAcrossBlocksOfTheProgramFile) {
  // Many blocks of tokens, and a return/newline pair split between blocks.
  std::string text;
  for (int i = 0; i < 255; ++i) text += "a ";
  text += "b\r\nc";
  // The 255 pairs fill bytes 0 to 509 and b is byte 510, so the return is byte 511 and the newline
  // byte 512, the first of the second 512-byte block. Changing the text before it moves the pair
  // off the boundary.
  ASSERT_EQ(text.substr(511, 2), "\r\n");
  for (int i = 0; i < 400; ++i) text += " x" + std::to_string(i) + " 2.5e+1\n";
  Session session(text);
  std::vector<Token> tokens = scan_all(session);
  // 255 times a, then b and c, then two tokens for each of the 400 lines. Name number i is
  // therefore at index 257 + 2 * i.
  ASSERT_EQ(tokens.size(), 255u + 2u + 800u);
  EXPECT_EQ(tokens[255], (Token{ID, "b"}));
  EXPECT_EQ(tokens[256], (Token{ID, "c"}));
  EXPECT_EQ(tokens[257 + 2 * 399], (Token{ID, "x399"}));
  EXPECT_EQ(tokens.back(), (Token{FLT, "2.5e+1"}));
  EXPECT_EQ(session.cc.line_number, 402);
}

TEST(Scanner, LongTokensAndTheBufferLimit) {
  const std::string name40(40, 'n');
  // The scanner keeps names whole; the cut to 31 characters seen in the item list is not made
  // here.
  EXPECT_EQ(scan("x " + name40 + " y"), (std::vector<Token>{{ID, "x"}, {ID, name40}, {ID, "y"}}));
  const std::string name500 = "v" + std::string(499, '7');
  EXPECT_EQ(scan(name500 + ";"), (std::vector<Token>{{ID, name500}, {';', ";"}}));

  // The limit holds for one match, kept or skipped: a comment, a name, a run of blanks and a "#"
  // line each overflow at 600 characters, while the name of 500 above fits.
  for (const std::string& text : {"/*" + std::string(600, 'x') + "*/", std::string(600, 'q'),
                                  std::string(600, ' ') + "a", "#" + std::string(600, '-') + "\n"}) {
    Session session(text);
    EXPECT_EQ(session.exit_code([&] { scan_all(session); }), 1);
    EXPECT_EQ(session.err.str(), "L0029: PCLEX input buffer overflowed\n");
  }
}


// The two internal errors: a read after the end of the file was met, and a
// token of no characters.
TEST(Scanner, InternalErrorsEndTheCompilation) {
  {
    Session session("a b");
    EXPECT_EQ(session.exit_code([&] { ScannerInternals::read_after_end(session.cc); }), 1);
    EXPECT_EQ(session.err.str(), "L0030: PCLEX scanner saw EOF twice - shouldn't happen\n");
  }
  Session session("a b");
  EXPECT_EQ(nfx_scan_token(session.cc), TOK_IDENTIFIER);
  // One token has been read normally first, so the error comes from the length of 0 alone.
  EXPECT_EQ(session.exit_code([&] { ScannerInternals::take_nothing(session.cc); }), 1);
  EXPECT_EQ(session.err.str(), "L0028: fatal PCLEX scanner internal error\n");
}

TEST(Scanner, KeywordLookup) {
  EXPECT_EQ(nfx_lookup_keyword("auto"), 265);
  EXPECT_EQ(nfx_lookup_keyword("while"), 296);
  EXPECT_EQ(nfx_lookup_keyword("unsigned"), 295);
  // Library functions such as ldexp are plain identifiers to the scanner, and so is anything else
  // outside the keyword table, the empty name included.
  EXPECT_EQ(nfx_lookup_keyword("ldexp"), ID);
  EXPECT_EQ(nfx_lookup_keyword(""), ID);
}

}  // namespace
}  // namespace fpc::test
