// Source scanner: longest match over the token rules, earlier rule first on
// equal length, with a comment condition and a beginning-of-line rule for
// "#" lines.
#include "scanner.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "compilation.h"

namespace fpc {

namespace {

struct Keyword {
  const char* text;
  int32_t code;
};

// Sorted alphabetically for the binary search.
constexpr Keyword kKeywords[] = {
    {"auto", 265},     {"break", 266},    {"case", 267},     {"char", 268},
    {"const", 269},    {"continue", 270}, {"default", 271},  {"do", 272},
    {"double", 273},   {"else", 274},     {"enum", 275},     {"extern", 276},
    {"float", 277},    {"for", 278},      {"goto", 279},     {"if", 280},
    {"int", 281},      {"long", 282},     {"register", 283}, {"return", 284},
    {"short", 285},    {"signed", 286},   {"sizeof", 287},   {"static", 288},
    {"struct", 289},   {"switch", 290},   {"typedef", 291},  {"union", 294},
    {"unsigned", 295}, {"void", 292},     {"volatile", 293}, {"while", 296},
};

struct Operator {
  const char* text;
  int32_t code;
};

constexpr Operator kThreeCharOperators[] = {
    {"<<=", TOK_SHL_ASSIGN}, {">>=", TOK_SHR_ASSIGN}};

constexpr Operator kTwoCharOperators[] = {
    {"||", TOK_OROR},       {"&&", TOK_ANDAND},     {"==", TOK_EQU},
    {"!=", TOK_NEQ},        {"<=", TOK_LEQ},        {">=", TOK_GEQ},
    {"<<", TOK_SHL},        {">>", TOK_SHR},        {"++", TOK_ADDADD},
    {"--", TOK_SUBSUB},     {"->", TOK_PTR},        {"+=", TOK_ADD_ASSIGN},
    {"-=", TOK_SUB_ASSIGN}, {"*=", TOK_MUL_ASSIGN}, {"/=", TOK_DIV_ASSIGN},
    {"%=", TOK_MOD_ASSIGN}, {"&=", TOK_AND_ASSIGN}, {"^=", TOK_XOR_ASSIGN},
    {"|=", TOK_OR_ASSIGN}};

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_blank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

int32_t nfx_lookup_keyword(const std::string& text) {
  int low = 0;
  int high = static_cast<int>(std::size(kKeywords)) - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int order = std::strcmp(text.c_str(), kKeywords[mid].text);
    if (order == 0) return kKeywords[mid].code;
    if (order < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return TOK_IDENTIFIER;
}

void Scanner::reset() {
  start_ = 0;
  end_ = 0;
  eof_ = false;
  at_line_start_ = true;
  in_comment_ = false;
  text_.clear();
}

// Reads more of the program file into the free end of the buffer.  When the
// buffer has reached its limit the unconsumed part is moved to the front
// first; a token that leaves no room overflows the buffer.  A return
// character in front of a newline is dropped, as the file is read as text.
void Scanner::fill(Compilation& cc) {
  // peek() stops at the end of the file, so nothing reads past it.
  if (eof_)
    nfx_fatal(cc, cc.err, "L0030: PCLEX scanner saw EOF twice - shouldn't happen", true);
  if (end_ >= kBufferLimit) {
    int unconsumed = end_ - start_;
    if (unconsumed >= kBufferLimit)
      nfx_fatal(cc, cc.err, "L0029: PCLEX input buffer overflowed", true);
    std::memmove(buffer_.data(), buffer_.data() + start_, unconsumed);
    start_ = 0;
    end_ = unconsumed;
  }
  std::FILE* file = cc.program;
  const int room = kBlockSize - end_;
  int count = 0;
  while (count < room) {
    int c = file ? std::getc(file) : EOF;
    if (c == EOF) {
      if (file && std::ferror(file))
        nfx_fatal(cc, cc.err, "L0048: fread() in PCLEX scanner failed", true);
      // The end of the file is met once; no read is attempted after it.
      eof_ = true;
      break;
    }
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, file);
    }
    buffer_[end_ + count++] = static_cast<char>(c);
  }
  end_ += count;
}

int Scanner::peek(Compilation& cc, int offset) {
  while (start_ + offset >= end_) {
    if (eof_) return -1;
    fill(cc);
  }
  return static_cast<unsigned char>(buffer_[start_ + offset]);
}

void Scanner::consume(int length) {
  if (length <= 0) return;
  at_line_start_ = buffer_[start_ + length - 1] == '\n';
  start_ += length;
}

bool Scanner::scan_comment(Compilation& cc) {
  int c = peek(cc, 0);
  if (c < 0) return false;
  if (c == '*') {
    if (peek(cc, 1) == '/') {
      consume(2);
      in_comment_ = false;
    } else {
      consume(1);
    }
  } else if (c == '\n') {
    ++cc.line_number;
    consume(1);
  } else {
    int i = 1;
    for (int d = peek(cc, i); d >= 0 && d != '*' && d != '\n'; d = peek(cc, ++i)) {
    }
    consume(i);
  }
  return true;
}

int32_t Scanner::scan_normal(Compilation& cc) {
  for (;;) {
    if (in_comment_) {
      if (!scan_comment(cc)) break;
      continue;
    }
    int c = peek(cc, 0);
    if (c < 0) break;

    // A "#" line: skipped up to its newline, which the newline rule takes.
    if (at_line_start_) {
      int i = 0;
      while (is_blank(peek(cc, i))) ++i;
      if (peek(cc, i) == '#') {
        int j = i + 1;
        int d;
        while ((d = peek(cc, j)) >= 0 && d != '\n') ++j;
        if (d == '\n') {
          consume(j);
          continue;
        }
      }
    }

    if (c == '\n') {
      ++cc.line_number;
      consume(1);
      continue;
    }
    if (is_blank(c)) {
      int i = 1;
      while (is_blank(peek(cc, i))) ++i;
      consume(i);
      continue;
    }
    if (c == '/' && peek(cc, 1) == '*') {
      consume(2);
      in_comment_ = true;
      continue;
    }
    if (c == 0) {
      consume(1);
      text_.clear();
      return TOK_END;
    }

    int length = 0;
    int32_t code = 0;

    // Character constants and string literals, with an optional L prefix.
    int quote_at = (c == 'L') ? 1 : 0;
    int quote = peek(cc, quote_at);
    if (quote == '\'' || quote == '"') {
      int i = quote_at + 1;
      for (;;) {
        int d = peek(cc, i);
        if (d < 0 || d == '\n') break;
        if (d == quote) {
          length = i + 1;
          code = quote == '\'' ? TOK_CHARACTER_CONSTANT : TOK_STRING;
          break;
        }
        if (d == '\\') {
          int e = peek(cc, i + 1);
          if (e < 0 || e == '\n') break;
          i += 2;
        } else {
          ++i;
        }
      }
    }

    auto exponent_end = [&](int i) {
      int e = peek(cc, i);
      int sign = peek(cc, i + 1);
      if ((e == 'e' || e == 'E') && (sign == '+' || sign == '-') &&
          is_digit(peek(cc, i + 2))) {
        int j = i + 3;
        while (is_digit(peek(cc, j))) ++j;
        return j;
      }
      return i;
    };

    if (length == 0) {
      if (is_letter(c)) {
        int i = 1;
        for (int d = peek(cc, i); is_letter(d) || is_digit(d); d = peek(cc, ++i)) {
        }
        length = i;
        code = -1;  // identifier or keyword, decided below
      } else if (is_digit(c)) {
        int i = 1;
        while (is_digit(peek(cc, i))) ++i;
        if (peek(cc, i) == '.') {
          int j = i + 1;
          while (is_digit(peek(cc, j))) ++j;
          length = exponent_end(j);
          code = TOK_FLOAT_CONSTANT;
        } else {
          for (int d = peek(cc, i); d == 'u' || d == 'U' || d == 'l' || d == 'L';
               d = peek(cc, ++i)) {
          }
          length = i;
          code = TOK_INTEGER_CONSTANT;
        }
      } else if (c == '.' && is_digit(peek(cc, 1))) {
        int j = 2;
        while (is_digit(peek(cc, j))) ++j;
        length = exponent_end(j);
        code = TOK_FLOAT_CONSTANT;
      } else {
        int c1 = peek(cc, 1);
        int c2 = c1 >= 0 ? peek(cc, 2) : -1;
        for (const Operator& op : kThreeCharOperators) {
          if (c == op.text[0] && c1 == op.text[1] && c2 == op.text[2]) {
            length = 3;
            code = op.code;
          }
        }
        if (length == 0) {
          for (const Operator& op : kTwoCharOperators) {
            if (c == op.text[0] && c1 == op.text[1]) {
              length = 2;
              code = op.code;
            }
          }
        }
        if (length == 0) {
          length = 1;
          code = c;
        }
      }
    }

    return take_token(cc, length, code);
  }
  text_.clear();
  return TOK_END;
}

// Every rule above takes at least one character; a token of none would
// leave the scanner where it stands.
int32_t Scanner::take_token(Compilation& cc, int length, int32_t code) {
  if (length <= 0 || start_ + length > end_)
    nfx_fatal(cc, cc.err, "L0028: fatal PCLEX scanner internal error", true);
  text_.assign(buffer_.data() + start_, length);
  consume(length);
  if (code == -1) code = nfx_lookup_keyword(text_);
  return code;
}

int32_t nfx_scan_token(Compilation& cc) { return cc.scanner.scan_normal(cc); }

}  // namespace fpc
