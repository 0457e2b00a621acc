// Source scanner of the datapath compiler: turns the program file into
// tokens for the parser, one token per call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fpc {

struct Compilation;

// Token codes.  A single character that no rule takes is returned as its
// own code (below 256); 0 is the end of input; 256 is the parser's error
// token.
enum TokenCode : int32_t {
  TOK_END = 0,
  TOK_DDD = 257,
  TOK_CHARACTER_CONSTANT = 258,
  TOK_FLOAT_CONSTANT = 259,
  TOK_INTEGER_CONSTANT = 260,
  TOK_STRING = 261,
  TOK_IDENTIFIER = 262,
  TOK_TYPENAME = 263,
  TOK_ENUM_CONSTANT = 264,
  // 265 .. 296: keywords, see nfx_lookup_keyword
  TOK_AUTO = 265,
  TOK_WHILE = 296,
  TOK_OROR = 297,
  TOK_ANDAND = 298,
  TOK_EQU = 299,
  TOK_NEQ = 300,
  TOK_LEQ = 301,
  TOK_GEQ = 302,
  TOK_SHL = 303,
  TOK_SHR = 304,
  TOK_ADDADD = 305,
  TOK_SUBSUB = 306,
  TOK_PTR = 307,
  TOK_ADD_ASSIGN = 308,
  TOK_SUB_ASSIGN = 309,
  TOK_MUL_ASSIGN = 310,
  TOK_DIV_ASSIGN = 311,
  TOK_MOD_ASSIGN = 312,
  TOK_SHL_ASSIGN = 313,
  TOK_SHR_ASSIGN = 314,
  TOK_AND_ASSIGN = 315,
  TOK_XOR_ASSIGN = 316,
  TOK_OR_ASSIGN = 317,
};

// Scanner state.  The program file is read into a buffer of kBlockSize
// characters; the unconsumed part of the buffer (from the start of the
// current token) must stay below kBufferLimit characters.
class Scanner {
 public:
  static constexpr int kBlockSize = 512;
  static constexpr int kBufferLimit = 511;

  // Text of the last token, valid until the next token is requested.
  const std::string& text() const { return text_; }

  // Forgets all buffered input; the next token is read from the start of
  // the compilation's program file.
  void reset();

 private:
  friend int32_t nfx_scan_token(Compilation& cc);
  friend struct ScannerInternals;  // the tests' reach into the buffer


  int peek(Compilation& cc, int offset);  // character at start_ + offset, -1 at end
  void fill(Compilation& cc);
  int32_t scan_normal(Compilation& cc);
  bool scan_comment(Compilation& cc);  // false at end of input
  // Takes the token of length characters at start_ with its code.
  int32_t take_token(Compilation& cc, int length, int32_t code);
  void consume(int length);

  std::vector<char> buffer_ = std::vector<char>(kBlockSize);
  int start_ = 0;  // start of the current token
  int end_ = 0;    // characters held in the buffer
  bool eof_ = false;
  bool at_line_start_ = true;
  bool in_comment_ = false;
  std::string text_;
};

// Returns the next token of the program file; the token's text is left in
// cc.scanner.text() and cc.line_number counts the newlines consumed.
// Scanner failures print their message on standard error and end the
// compilation with exit code 1.
int32_t nfx_scan_token(Compilation& cc);

// The keyword's token code, or TOK_IDENTIFIER for any other word.
int32_t nfx_lookup_keyword(const std::string& text);

}  // namespace fpc
