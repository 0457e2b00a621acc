// How deep the expressions of a generated HDL text nest.
#include "hdl_testing.h"

namespace hdl_testing {

// Finds the deepest nesting of round, square and curly brackets in one pass over the text, and the
// line where that depth is first reached, skipping string literals and comments.
Nesting hdl_nesting(const std::string& text, const std::string& line_comment) {
  Nesting deepest;
  int depth = 0;
  int line = 1;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      in_string = false;  // no literal runs across a line
      continue;
    }
    if (in_string) {
      in_string = c != '"';
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (!line_comment.empty() && text.compare(i, line_comment.size(), line_comment) == 0) {
      // Stops one short of the newline, so that the loop's own step lands on it and the line is
      // still counted.
      const size_t end = text.find('\n', i);
      if (end == std::string::npos) break;
      i = end - 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*' && line_comment == "//") {
      const size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) break;
      for (size_t k = i; k < end; ++k) line += text[k] == '\n';
      i = end + 1;
    } else if (c == '(' || c == '[' || c == '{') {
      if (++depth > deepest.depth) deepest = {depth, line};
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace hdl_testing
