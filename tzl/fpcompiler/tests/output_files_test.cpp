// What a run of the compiler leaves on disk when its files are in the way
// or cannot be written: the program file given as the output, a program
// that cannot be read, an output that cannot be written whole (/dev/full,
// a full disk, a lost report), links, and an earlier output replaced.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core_fileio_whole.h"
#include "full_folder.h"

namespace fpc::test {
namespace {

namespace fs = std::filesystem;

const char kProgram[] = "float a, b, y;\nvoid main() {\ny = a * b;\n}\n";
const char kDesign[] = "entity design is end design;\n";
const char kEarlier[] = "-- the earlier datapath, kept\n";

// Contents that stand for a whole datapath file.
const char kVhdl[] = "<a whole VHDL datapath>";
const char kVerilog[] = "<a whole Verilog datapath>";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What a directory holds: file name to content, "-> target" for a link,
// "<directory>" for a directory.
std::map<std::string, std::string> listing(const fs::path& dir) {
  std::map<std::string, std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink())
      left[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      left[name] = "<directory>";
    else
      left[name] = read_file(entry.path());
  }
  return left;
}

// A content as the table gives it: whole datapaths are recognised by their
// first and last lines.
bool content_matches(const std::string& expected, const std::string& actual) {
  if (expected == kVhdl) return actual.rfind("\nLIBRARY ieee;\n", 0) == 0 && ends_with(actual, "END GEN;\n\n");
  if (expected == kVerilog)
    return actual.rfind("//*****", 0) == 0 && ends_with(actual, "endmodule\n\n");
  return expected == actual;
}

struct Row {
  const char* what;
  std::map<std::string, std::string> files;  // written before the run
  const char* setup;                          // shell commands run in the directory then
  const char* args;                           // after the program name
  bool full_disk;                             // the directory is a small full file system
  bool report_lost;                           // standard output is /dev/full
  int status;
  const char* err;      // the whole standard error
  const char* out_end;  // how standard output ends; nullptr: nothing on it
  std::map<std::string, std::string> left;  // the whole directory afterwards
};

const char kClean[] = "No syntax error was found by the parser\n\n\n";

const Row kRows[] = {
    {"a VHDL design given as the program", {{"design.vhd", kDesign}}, "", "design.vhd", false, false, 1,
     "The output file design.vhd is the program file design.vhd: it is not overwritten\n", nullptr,
     {{"design.vhd", kDesign}}},
    {"a Verilog design given as the program with -vlg", {{"top.v", "module top; endmodule\n"}}, "",
     "top.v -sy -vlg -xc 16", false, false, 1,
     "The output file top.v is the program file top.v: it is not overwritten\n", nullptr,
     {{"top.v", "module top; endmodule\n"}}},
    {"the output is a hard link of the program", {{"prog.c", kProgram}}, "ln prog.c prog.vhd", "prog.c", false,
     false, 1, "The output file prog.vhd is the program file prog.c: it is not overwritten\n", nullptr,
     {{"prog.c", kProgram}, {"prog.vhd", kProgram}}},
    {"the output is a link to the program", {{"prog.c", kProgram}}, "ln -s prog.c prog.vhd", "prog.c", false,
     false, 1, "The output file prog.vhd is the program file prog.c: it is not overwritten\n", nullptr,
     {{"prog.c", kProgram}, {"prog.vhd", "-> prog.c"}}},
    {"the program is a link to the output", {{"prog.vhd", kProgram}}, "ln -s prog.vhd prog.c", "prog.c", false,
     false, 1, "The output file prog.vhd is the program file prog.c: it is not overwritten\n", nullptr,
     {{"prog.c", "-> prog.vhd"}, {"prog.vhd", kProgram}}},
    {"a base name of more than 30 characters", {{"a_very_long_program_name_that_exceeds.c", kProgram}}, "",
     "a_very_long_program_name_that_exceeds.c", false, false, 1,
     "Program file name a_very_long_program_name_that_exceeds.c has no '.' within its first 31 characters: "
     "the output file and the entity or module are named after what stands before that '.', at most 30 "
     "characters\n",
     nullptr, {{"a_very_long_program_name_that_exceeds.c", kProgram}}},
    {"a program file that is a directory", {}, "mkdir prog.c", "prog.c", false, false, 1,
     "Can't open source program file prog.c\n", nullptr, {{"prog.c", "<directory>"}}},
    {"a program file that cannot be read", {}, "ln -s /proc/self/mem prog.c", "prog.c", false, false, 1,
     "Can't open source program file prog.c\n", nullptr, {{"prog.c", "-> /proc/self/mem"}}},
    {"the output is a link to /dev/full", {{"w.c", kProgram}}, "ln -s /dev/full w.vhd", "w.c", false, false, 1,
     "", "EMIT4: Can't write the output file w.vhd: No space left on device\n",
     {{"w.c", kProgram}, {"w.vhd", "-> /dev/full"}}},
    {"a full disk keeps the earlier output", {{"w.c", kProgram}, {"w.vhd", kEarlier}}, "", "w.c", true, false, 1,
     "", "EMIT4: Can't write the output file w.vhd: No space left on device\n",
     {{"w.c", kProgram}, {"w.vhd", kEarlier}}},
    {"an earlier output is replaced whole", {{"w.c", kProgram}, {"w.vhd", kEarlier}}, "", "w.c", false, false, 0,
     "", kClean, {{"w.c", kProgram}, {"w.vhd", kVhdl}}},
    {"a linked output is replaced and the link kept", {{"w.c", kProgram}, {"real.v", kEarlier}},
     "ln -s real.v w.v", "w.c -vlg", false, false, 0, "", kClean,
     {{"w.c", kProgram}, {"real.v", kVerilog}, {"w.v", "-> real.v"}}},
    {"a report that cannot be written", {{"w.c", kProgram}}, "", "w.c", false, true, 1,
     "Can't write the report on the standard output\n", nullptr, {{"w.c", kProgram}, {"w.vhd", kVhdl}}},
};

// Runs one row in a fresh directory; false with the reason when the row
// needs a privilege that this machine does not give.
bool run_row(const Row& row, std::string& why_skipped) {
  std::string pattern = (fs::temp_directory_path() / "tzl_mrvfpc_files_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "no scratch directory";
    return true;
  }
  const fs::path top = pattern;
  fs::create_directory(top / "seed");
  fs::create_directory(top / "work");
  fs::create_directory(top / "left");
  for (const auto& [name, content] : row.files) std::ofstream(top / "seed" / name, std::ios::binary) << content;
  // A full-disk row runs in a small file system that holds the earlier files
  // and has no room left.
  std::unique_ptr<hdl_testing::FullFolder> disk;
  if (row.full_disk) {
    fs::remove(top / "work");
    disk.reset(new hdl_testing::FullFolder((top / "work").string(),
                                           std::vector<std::pair<std::string, std::string>>(row.files.begin(),
                                                                                            row.files.end())));
    if (!disk->available()) {
      why_skipped = "no full disk can be made here: " + disk->why();
      disk.reset();
      std::error_code ignored;
      fs::remove_all(top, ignored);
      return false;
    }
  }
  std::string script = std::string(row.full_disk ? "" : "cp -a seed/. work/ && ") + "cd work || exit 1\n" +
                       row.setup + "\n" + "\"$FPC\" " + row.args +
                       (row.report_lost ? " >/dev/full" : " >../stdout") + " 2>../stderr\n" +
                       "echo $? >../status\ncp -a . ../left/\nrm -f ../left/.filler\n";
  std::ofstream(top / "run.sh", std::ios::binary) << script;
  const std::string command =
      "cd '" + top.string() + "' && export FPC='" + TZL_MRVFPC_PROGRAM + "' && sh run.sh";
  const int status = std::system(command.c_str());
  {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::atoi(read_file(top / "status").c_str()), row.status);
    EXPECT_EQ(read_file(top / "stderr"), row.err);
    const std::string out = read_file(top / "stdout");
    if (row.out_end == nullptr)
      EXPECT_EQ(out, "");
    else
      EXPECT_TRUE(ends_with(out, row.out_end)) << out.substr(out.size() > 400 ? out.size() - 400 : 0);
    const auto left = listing(top / "left");
    EXPECT_EQ(left.size(), row.left.size());
    for (const auto& [name, content] : left) {
      const auto expected = row.left.find(name);
      if (expected == row.left.end())
        ADD_FAILURE() << "left on disk: " << name;
      else
        EXPECT_TRUE(content_matches(expected->second, content)) << name << " holds:\n" << content.substr(0, 300);
    }
    for (const auto& [name, content] : row.left)
      if (!left.count(name)) ADD_FAILURE() << "missing on disk: " << name;
  }
  disk.reset();
  std::error_code ignored;
  fs::remove_all(top, ignored);
  return true;
}

TEST(OutputFiles, EveryRowEndsWithItsStatusMessageAndFilesOnDisk) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    std::string why;
    if (!run_row(row, why)) std::cout << "[  SKIPPED ] row \"" << row.what << "\": " << why << "\n";
  }
}

// An interrupt while the replacement is being written takes the temporary
// file away and leaves the earlier file as it was.
TEST(OutputFiles, AnInterruptWhileWritingLeavesTheEarlierFile) {
  std::string pattern = (fs::temp_directory_path() / "tzl_mrvfpc_signal_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "w.vhd", std::ios::binary) << kEarlier;
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FIO_REPLACEMENT file;
      if (!file.begin((dir / "w.vhd").string()) || !file.write(std::string(100000, 'x'))) _exit(3);
      std::raise(signal_number);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(listing(dir), (std::map<std::string, std::string>{{"w.vhd", kEarlier}}));
  }
  // Once the file is complete the handlers are the default ones again.
  {
    FIO_REPLACEMENT file;
    ASSERT_TRUE(file.begin((dir / "w.vhd").string()));
    ASSERT_TRUE(file.write("new\n"));
    ASSERT_TRUE(file.commit());
  }
  struct sigaction current;
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
  EXPECT_EQ(listing(dir), (std::map<std::string, std::string>{{"w.vhd", "new\n"}}));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace fpc::test
