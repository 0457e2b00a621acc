// Process-wide state of one compilation of the floating-point datapath
// compiler: settings, line counter, parse tree, item list, declaration
// records and the data-flow graph.  All phases take the compilation by
// reference; the program runs exactly one compilation per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>

#include "declarations.h"
#include "graph.h"
#include "parse_tree.h"
#include "scanner.h"

namespace fpc {

// Whether `text` is the literal: the lengths are compared first, so the
// many tests of names and item labels against fixed words mostly end there
// without measuring the literal or calling into the string library.
template <std::size_t N>
inline bool nfx_text_is(const std::string& text, const char (&literal)[N]) {
  return text.size() == N - 1 && std::char_traits<char>::compare(text.data(), literal, N - 1) == 0;
}

// Compilation settings; set once from the command line, read-only afterwards.
struct Settings {
  int32_t mantissa_width = 32;        // -mm
  int32_t double_speed = 0;           // -ds
  int32_t input_normalise = 0;        // -ni
  int32_t multiplier_post_normalise = 0;  // -no
  int32_t round_conversions = 0;      // -rc
  int32_t round_normalisations = 0;   // -rn
  int32_t output_pipelining = 1;      // -op
  int32_t norm_block_performance = 3; // -ns
  int32_t norm_speed = 2;             // -ns
  int32_t shift_speed = 1;            // -ps
  int32_t max_cluster_size = 16;      // -xc
  int32_t double_mult_accuracy = 1;   // -da
  int32_t device_target = 0;          // -k3, -k5
  int32_t dot_product_level = 1;      // -mv
  int32_t synthesize = 0;             // -sy
  int32_t verilog_output = 0;         // -vlg
};

// Thrown by a phase that has printed its fatal message; the program then
// ends with the carried exit code.  Nothing may catch it except the driver's
// entry point (and tests).
struct CompilationExit {
  int code;
};

struct Compilation {
  Compilation(std::ostream& out, std::ostream& err) : out(out), err(err) {}
  Compilation(const Compilation&) = delete;
  Compilation& operator=(const Compilation&) = delete;

  std::ostream& out;  // progress log and report
  std::ostream& err;  // usage text and scanner failures

  Settings settings;
  std::FILE* program = nullptr;  // the program file, read by the scanner
  int32_t line_number = 1;
  int32_t parse_errors = 0;
  int32_t max_latency = 0;
  std::string base_name;

  Scanner scanner;
  ParseTree tree;
  ItemList items;
  Declarations declarations;
  NodePool pool;
  // Name to node of the declared variables (the lowest index of a name),
  // filled when the variable nodes are made.
  std::unordered_map<std::string, int32_t> variables;
};

// Prints `message` on `stream` (followed by a newline when asked), flushes
// both streams and ends the compilation with exit code 1.
[[noreturn]] void nfx_fatal(Compilation& cc, std::ostream& stream,
                            const std::string& message, bool newline = false);

}  // namespace fpc
