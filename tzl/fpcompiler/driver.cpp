// Command line, phase order, banners, report and exit code.
#include "driver.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <string>

#include "compilation.h"
#include "core_fileio_whole.h"
#include "declarations.h"
#include "lowering.h"
#include "nbl_hdl_names.h"
#include "optimizer.h"
#include "parse_tree.h"
#include "writers.h"

namespace fpc {

namespace {

const char* const kUsageLines[] = {
    "Options: -ds : Pipeline longer additions)\n",
    "Options: -mm : Single precision mantissa expansion (32,36)\n",
    "Options: -fd : Insert fitting registers - (1+)\n",
    "Options: -ni : Fully pre-normalize single precision multipliers\n",
    "Options: -no : Post-normalize single precision multipliers\n",
    "Options: -rc : Round all conversions between signed and unsigned numbers\n",
    "Options: -rn : Round all normalizations\n",
    "Options: -op : optimize away registers on simple internal output nodes\n",
    "Options: -ns : normalization block performance (1,2 or 3)\n",
    "Options: -ps : remove pipelines out of large alignments\n",
    "Options: -xc : Maximum Cluster Size (2-16)\n",
    "Options: -da : Double Precision Multiplier LSB Accuracy (prune multiplier)\n",
    "Options: -k3 : Double Precision Korvel 3 optimized\n",
    "Options: -mv : Single Precision Dot Product Optimization (0 = off,1,2,3)\n",
    "Options: -k5 : Single Precision Dot Product Korvel 5 optimized\n",
    "Options: -sy : Synthesize Arithmetic Components (behavioral model otherwise)\n",
};

// Decimal value from the leading characters: blanks, an optional sign, then
// digits; no digits give 0 and trailing text is ignored.  Values beyond the
// 32-bit range are held at its ends.
int32_t read_option_value(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT64_C(1) << 32) value = INT64_C(1) << 32;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole program file and what it is; false when it cannot be opened or
// read to its end (a directory, a read error).
bool read_program(const char* name, std::string& text, struct stat& status) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "r"));
  if (!file || ::fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  char block[65536];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) text.append(block, count);
  return !std::ferror(file.get());
}

void print_box(std::ostream& out, const char* rule, const char* title) {
  out << "\n" << rule << "\n" << title << "\n" << rule << "\n\n";
}

}  // namespace

void nfx_read_options(Compilation& cc, int argc, const char* const* argv) {
  Settings& s = cc.settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) {
      if (i + 1 >= argc) nfx_fatal(cc, cc.out, std::string(name) + " switch needs a value");
      return read_option_value(argv[++i]);
    };
    if (arg == "-ds") {
      s.double_speed = 1;
    } else if (arg == "-mm") {
      int32_t n = value("mm");
      s.mantissa_width = n;
      if (n != 32 && n != 36) nfx_fatal(cc, cc.out, "mm switch must be 32 or 36");
    } else if (arg == "-fd") {
      value("fd");  // read and not used
    } else if (arg == "-ni") {
      s.input_normalise = 1;
    } else if (arg == "-no") {
      s.multiplier_post_normalise = 1;
      if (s.input_normalise == 1) {
        cc.out << "Info: Multiplier Post-normalizations are redundant with input "
                  "normalizations, switch ignored\n";
        s.multiplier_post_normalise = 0;
      }
    } else if (arg == "-rc") {
      s.round_conversions = 1;
    } else if (arg == "-rn") {
      s.round_normalisations = 1;
    } else if (arg == "-op") {
      s.output_pipelining = 0;
    } else if (arg == "-ns") {
      int32_t n = value("ns");
      s.norm_block_performance = n;
      s.norm_speed = n == 3 ? 2 : n;
      if (n < 1 || n > 3) nfx_fatal(cc, cc.out, "ns switch must be 1, 2, or 3");
    } else if (arg == "-ps") {
      s.shift_speed = 0;
    } else if (arg == "-xc") {
      int32_t n = value("xc");
      s.max_cluster_size = n;
      if (n < 2 || n > 16) nfx_fatal(cc, cc.out, "xc switch must be between 2 and 16");
    } else if (arg == "-da") {
      s.double_mult_accuracy = 0;
    } else if (arg == "-k3") {
      s.device_target = 1;
    } else if (arg == "-k5") {
      s.device_target = 2;
    } else if (arg == "-mv") {
      int32_t n = value("mv");
      s.dot_product_level = n;
      if (n < 0 || n > 3) nfx_fatal(cc, cc.out, "mv must be 0, 1, 2, or 3");
    } else if (arg == "-sy") {
      s.synthesize = 1;
    } else if (arg == "-vlg") {
      s.verilog_output = 1;
    }
    // Any other argument is ignored.
  }
}

bool nfx_form_base_name(const std::string& program_file, std::string& base_name) {
  std::string head = program_file.substr(0, kMaxTextLength);
  std::size_t dot = head.find('.');
  base_name = head.substr(0, dot);
  if (dot == std::string::npos || base_name.empty()) return false;
  char first = base_name[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
  for (char c : base_name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

namespace {

int run(Compilation& cc, int argc, const char* const* argv) {
  // 1. Usage.
  if (argc < 2) {
    cc.out << "\nCompiler Version RQTB - October 12 2010\n\n";
    cc.err << "\nUsage:nfx <program.c>\n";
    for (const char* line : kUsageLines) cc.err << line;
    return 1;
  }

  // 2. Program file, read whole before anything else is done: a directory
  // or a file that fails on the way is refused like a missing one.
  struct stat program_status;
  std::string source;
  if (!read_program(argv[1], source, program_status)) {
    cc.err << "Can't open source program file " << argv[1] << "\n";
    return 1;
  }
  std::unique_ptr<std::FILE, FileCloser> program(fmemopen(source.data(), source.size(), "r"));
  if (!program) {
    cc.err << "Can't open source program file " << argv[1] << "\n";
    return 1;
  }
  cc.program = program.get();

  // 3. and 4. Settings.
  cc.settings = Settings{};
  nfx_read_options(cc, argc, argv);

  // The output file and the entity are named after the program file, so
  // that name must make an identifier.
  if (!nfx_form_base_name(argv[1], cc.base_name)) {
    const std::size_t dot = std::string(argv[1]).find('.');
    if (dot != std::string::npos && dot >= kMaxTextLength)
      cc.err << "Program file name " << argv[1] << " has no '.' within its first " << kMaxTextLength
             << " characters: the output file and the entity or module are named after what stands"
                " before that '.', at most "
             << kMaxTextLength - 1 << " characters\n";
    else
      cc.err << "Program file name " << argv[1] << " must be an identifier followed by an extension\n";
    return 1;
  }
  // It must be an identifier of the language written as well (no reserved
  // word; VHDL's rules for underscores), or the file would be one the HDL
  // tools refuse.
  const int language = cc.settings.verilog_output == 1 ? NBL_HDL_NAMES_VERILOG : NBL_HDL_NAMES_VHDL;
  const std::string fault = nbl_hdl_identifier_fault(cc.base_name, language);
  if (!fault.empty()) {
    cc.err << "Program file name " << argv[1] << " gives the name " << cc.base_name
           << ", which cannot be a " << nbl_hdl_language_name(language)
           << (language == NBL_HDL_NAMES_VERILOG ? " module" : " entity") << " name: " << fault << "\n";
    return 1;
  }
  // A program file given where its datapath goes (design.vhd, or top.v
  // with -vlg, or a link to either) would be overwritten by it.
  const std::string output_file = cc.base_name + (cc.settings.verilog_output == 1 ? ".v" : ".vhd");
  struct stat output_status;
  if (::stat(output_file.c_str(), &output_status) == 0 && output_status.st_dev == program_status.st_dev &&
      output_status.st_ino == program_status.st_ino) {
    cc.err << "The output file " << output_file << " is the program file " << argv[1]
           << ": it is not overwritten\n";
    return 1;
  }

  // 5. Parse.
  cc.line_number = 1;
  cc.scanner.reset();
  nfx_parse_program(cc);
  program.reset();
  cc.program = nullptr;

  // 6. and 7. Front end.
  cc.out << "\nCompiler Version RQTB - May 6 2009\n\n";
  print_box(cc.out, "*****************", "***   PARSE   ***");
  nfx_walk_parse_tree(cc);
  // The item list holds all the tree says; the later phases reuse its memory.
  cc.tree = ParseTree{};
  nfx_process_declarations(cc);
  nfx_make_expressions(cc);
  cc.items = ItemList{};

  // 8. Optimiser.
  print_box(cc.out, "**************", "***   DFG  ***");
  nfx_optimize(cc);

  // 9. and 10. Output file.
  print_box(cc.out, "********************", "***   EMIT CODE  ***");
  if (cc.settings.verilog_output == 1)
    nfx_emit_verilog(cc, cc.base_name);
  else
    nfx_emit_vhdl(cc, cc.base_name);

  // 11. Report.
  print_box(cc.out, "**************************", "* REPORT                 *");
  cc.out << " Maximum Latency " << cc.max_latency << "    \n";

  // 12. Syntax errors.
  if (cc.parse_errors != 0) {
    cc.err << "\n\n " << cc.parse_errors << " error" << (cc.parse_errors == 1 ? "" : "s")
           << " found by the parser  \n\n\n";
    cc.out << "linenumber " << cc.line_number << "\n";
    return 1;
  }
  cc.out << "\n\n\nNo syntax error was found by the parser\n\n\n";
  return 0;
}

}  // namespace

int nfx_compile(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const std::string memory_line =
      fio_memory_ran_out_line("tzl_mrvfpc", "the datapath of " + std::string(argc > 1 ? argv[1] : "no program")) + "\n";
  Compilation cc(out, err);
  int code;
  try {
    code = run(cc, argc, argv);
  } catch (const CompilationExit& exit) {
    code = exit.code;
  } catch (const std::bad_alloc&) {
    // The output file is written beside its place and was not moved onto
    // it: the earlier file stays. The line was formed before the run.
    cc.err << memory_line;
    code = 1;
  }
  // The report is the standard output: a run whose report is lost (a full
  // disk, /dev/full) has failed.
  if (!out.flush() && code == 0) {
    err << "Can't write the report on the standard output\n";
    code = 1;
  }
  err.flush();
  return code;
}

}  // namespace fpc
