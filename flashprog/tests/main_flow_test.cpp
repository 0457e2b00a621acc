// The program's command line and main flow, run in this process on the
// JTAG client stand-in with a simulated target and CFI flash.
#include "cfi_flash_sim.h"
#include "cfi_parts_bus.h"
#include "core_gen.h"
#include "debug_target.h"
#include "flash_target.h"
#include "flashprog_globals.h"
#include "flashprog_main.h"
#include "memarea.h"
#include "override.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <cstring>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace main_flow_test {

struct RUN {
  int status;
  std::string out;
  std::string err;
};

RUN run(std::vector<std::string> args) {
  args.insert(args.begin(), "quaro2-flash-programmer");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = flashprog_main(static_cast<int>(args.size()), argv.data());
  RUN r{status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal_number, SIG_DFL);
  quiet_opt = false, debug_opt = false, bMode_1616 = false, quit = 0;
  OVERRIDE::discard_loaded();
  return r;
}

std::string usage() {
  testing::internal::CaptureStdout();
  print_help(stdout);
  return testing::internal::GetCapturedStdout();
}

// The flash part raises a signal (SIGINT unless told otherwise) once it has
// programmed n words.  A signal that the program left at its default would
// end this test process: it is not raised, and `unhandled` tells so.
class InterruptingDevice : public flashtest::FlashDevice {
public:
  InterruptingDevice(flashtest::PartsBus* bus, CFI_FLASH_SIM* part) : FlashDevice(bus, false), m_part(part) {}
  uint32_t interrupt_at = 0;
  int signal_number = SIGINT;
  bool unhandled = false;
  void bus_write(uint32_t offset, uint32_t size, uint32_t value) override {
    FlashDevice::bus_write(offset, size, value);
    if (interrupt_at != 0 && m_part->programs() >= interrupt_at) {
      interrupt_at = 0;
      struct sigaction current;
      sigaction(signal_number, nullptr, &current);
      if (current.sa_handler == SIG_DFL)
        unhandled = true;
      else
        std::raise(signal_number);
    }
  }

private:
  CFI_FLASH_SIM* m_part;
};

// One CFI part at flashtest::BASE behind a simulated processor on the
// stand-in's only cable.  The program opens the node itself.
struct Board {
  explicit Board(const CFI_FLASH_CONFIG& config, const QUARO2_SIM_CONFIG& sim = QUARO2_SIM_CONFIG())
      : part(config), bus(flashtest::BASE, config.width / 8, {&part}), device(&bus, &part), target(sim) {
    target.sim.attach_device(flashtest::BASE, config.size_bytes, &device);
    jlk_fake::set_logging(false);
  }
  // The flash as the processor sees it.
  std::vector<uint8_t> contents() const {
    std::vector<uint8_t> bytes(part.config().size_bytes);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = const_cast<CFI_FLASH_SIM&>(part).memory()[i];
    return bytes;
  }
  CFI_FLASH_SIM part;
  flashtest::PartsBus bus;
  InterruptingDevice device;
  flashtest::Target target;
};

CFI_FLASH_CONFIG amd16() {
  CFI_FLASH_CONFIG c = flashtest::small_part(16, 1, 2, 5);
  return c;
}

std::string write_image(const flashtest::TempDir& dir, const char* name, uint32_t address,
                        const std::vector<uint8_t>& bytes) {
  MEMAREA image;
  image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size()));
  const std::string path = dir.file(name);
  EXPECT_EQ(image.write_file(path.c_str()), 0);
  return path;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FlashMain, OptionErrorsShowTheirTextsThenTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string update = "The flash programmer has been updated.  Please see the\n"
                             "documentation for instructions on how to update your command line.\n\n";
  const Case cases[] = {
      {{"-b", "0", "--width", "24"}, "Error: Valid widths are 8, 16 and 32\n\n"},
      {{"-b", "0", "-E", "0x1000-0x800"}, "Error: You must pass a valid byte range to --erase\n\n"},
      {{"-b", "0", "-B", "12+"}, "Error: You must pass a valid byte range to --read-bytes\n\n"},
      {{"--device", "0"}, "Error: You must pass a positive integer as an argument to --device\n\n"},
      {{"-i", "256"}, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n"},
      {{"--sof", "design.sof"}, update},
      {{"--relocate"}, update},
      {{"--input=x"}, update},
      // Every error of the run is shown before the usage text.
      {{"-d", "0", "--width", "7", "--instance", "x"},
       "Error: You must pass a positive integer as an argument to --device\n\n"
       "Error: Valid widths are 8, 16 and 32\n\n"
       "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const RUN r = run(c.args);
    EXPECT_EQ(r.status, 16);
    EXPECT_EQ(r.err, c.err + usage());
    EXPECT_EQ(r.out, "");
  }
  // An option the parser does not know, or one without its argument.
  for (const char* bad : {"--frobnicate", "-b"}) {
    const RUN r = run({bad});
    EXPECT_EQ(r.status, 16) << bad;
    EXPECT_TRUE(r.err.size() > usage().size() && r.err.substr(r.err.size() - usage().size()) == usage()) << r.err;
  }
}

TEST(FlashMain, HelpAndAcceptedOptions) {
  const RUN help = run({"--help", "-V"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage());
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(contains(usage(), "usage: quaro2-flash-programmer [-h/--help] [-c/--cable <cable name>]\n"));
  EXPECT_TRUE(contains(usage(), "algorithm (CFI algorithm 2) or the Intel algorithm (1 or 3).\n\n"));
  // Ignored options, accepted values: the run reaches the (missing) cable.
  const RUN r = run({"--nothing", "--log", "--log=x", "-V", "--width", "16", "-d", "1", "-i", "0x10", "-b", "1000"});
  EXPECT_EQ(r.status, 8);
  EXPECT_TRUE(contains(r.err, "There are no JTAG cables available which match the values specified.\n")) << r.err;
}

TEST(FlashMain, InconsistentOptions) {
  flashtest::TempDir dir;
  const std::string empty = dir.file("empty.srec");
  flashtest::write_text(empty, "S0030000FC\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {{"-b", "0", "-R", "out.srec", "-E", "0+4096"},
       "--read cannot be specified along with --erase, --program or --verify\n", ""},
      {{"-b", "0", "-R", "out.srec", "--erase-all"},
       "--read cannot be specified along with --erase, --program or --verify\n", ""},
      {{"-b", "0", "-P"}, "Input filenames must be specified with --program or --verify\n", ""},
      {{"-b", "0", empty}, "Empty flash content cannot be programmed or verified\n", ""},
      {{"-e"}, "The KFDS base address must be specified\n", ""},
      {{"-e", "-b", "0", "--width", "16", "-R", "x"}, "The width for KFDS devices is fixed at 1 bit\n", ""},
      {{"-M", "-b", "20000000", "-R", "x"}, "The FLASH base address must be physical memory address below 0x20000000.\n", ""},
      {{"-M", "-b", "100", "-s", "20000000", "-R", "x"},
       "The System ID base address must be physical memory address below 0x20000000.\n",
       "--mmu option was set true, FLASH virtual address is base + offset of 0xC0000000\n"},
      // Several at once, each shown.
      {{"-P", "-R", "x"},
       "--read cannot be specified along with --erase, --program or --verify\n"
       "Input filenames must be specified with --program or --verify\n"
       "The FLASH base address must be specified\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const RUN r = run(c.args);
    EXPECT_EQ(r.status, 16);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
  }
  // Quiet keeps the MMU line back; debug with quiet prints it.
  EXPECT_EQ(run({"-Q", "-M", "-b", "100", "-s", "20000000", "-R", "x"}).out, "");
  EXPECT_EQ(run({"-Q", "-D", "-M", "-b", "100", "-s", "20000000", "-R", "x"}).out,
            "--mmu option was set true, FLASH virtual address is base + offset of 0xC0000000\n");
}

TEST(FlashMain, BadInputEndsBeforeTheTarget) {
  flashtest::TempDir dir;
  const std::string bad = dir.file("bad.srec");
  flashtest::write_text(bad, "S1130000GG\n");
  const std::string good = write_image(dir, "good.srec", 0, {1, 2, 3, 4});
  // No cable at all: a run that reached the target would end with 8.
  const RUN invalid = run({"-b", "400000", bad, good});
  EXPECT_EQ(invalid.status, 4);
  EXPECT_FALSE(contains(invalid.err, "JTAG cables")) << invalid.err;
  const RUN missing = run({"-b", "400000", good, dir.file("missing.srec")});
  EXPECT_EQ(missing.status, 8);
  EXPECT_FALSE(contains(missing.err, "JTAG cables")) << missing.err;
  // A consistency error replaces the status.
  EXPECT_EQ(run({bad}).status, 16);
}

// An override file or an image that is a directory, or that cannot be read
// to its end, is refused with its name like a missing one, before the
// target is opened: the flash on the board stays as it was.
TEST(FlashMain, UnreadableInputsEndBeforeTheTarget) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  const std::string image = write_image(dir, "image.srec", 0x2000, random_bytes(64, 9));
  const std::string folder = dir.file("folder.d");
  std::filesystem::create_directory(folder);
  const std::string kit = dir.file("kit");
  std::filesystem::create_directories(kit + "/bin/quaro2-flash-override.d");
  // Opens, and fails on its first read.
  const std::string unreadable = "/proc/self/mem";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool kit;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"override missing", {"--override", dir.file("missing.txt"), image}, false, 4,
       "Unable to open override file \"" + dir.file("missing.txt") + "\"\n"},
      {"override is a directory", {"--override", folder, image}, false, 4,
       "Unable to open override file \"" + folder + "\"\n"},
      {"override cannot be read", {"--override", unreadable, image}, false, 4,
       "Unable to open override file \"" + unreadable + "\"\n"},
      {"a directory in the kit's folder", {image}, true, 4,
       "Unable to open override file \"" + kit + "/bin/quaro2-flash-override.d\"\n"},
      // Beside a good image, so that the image is not empty.
      {"image is a directory", {image, folder}, false, 8, folder + ": Unable to open input file\n"},
      {"image cannot be read", {unreadable, image}, false, 8, unreadable + ": Unable to open input file\n"},
      {"image missing", {image, dir.file("missing.srec")}, false, 8,
       dir.file("missing.srec") + ": Unable to open input file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board(amd16());
    const std::vector<uint8_t> before = board.contents();
    if (c.kit) setenv("VESK_KIT_QUARO2", kit.c_str(), 1);
    std::vector<std::string> args = {"-b", "400000"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RUN r = run(args);
    unsetenv("VESK_KIT_QUARO2");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "") << "the target is not opened";
    EXPECT_EQ(board.part.programs(), 0u);
    EXPECT_TRUE(board.contents() == before);
  }
}

TEST(FlashMain, ProgramVerifyAndReadBack) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  Board board(amd16());
  std::vector<uint8_t>& memory = board.part.memory();
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> before = board.contents();
  const std::vector<uint8_t> data = random_bytes(0x1235, 3);
  const uint32_t at = 0x4001;  // unaligned, inside the third 8 KiB block
  const std::string file = write_image(dir, "image.srec", at, data);

  const RUN program = run({"-b", "0x400000", file});
  ASSERT_EQ(program.status, 0) << program.out << program.err;
  EXPECT_TRUE(contains(program.out, "Using cable \"USB-Wisp [USB-0]\", device 1, instance 0x00\n")) << program.out;
  EXPECT_TRUE(contains(program.out, "Resetting and pausing target processor: OK\n")) << program.out;
  EXPECT_TRUE(contains(program.out, "Device contents checksummed OK\n")) << program.out;
  EXPECT_TRUE(contains(program.out, "Leaving target processor paused\n")) << program.out;
  std::vector<uint8_t> want = before;
  std::copy(data.begin(), data.end(), want.begin() + at);
  EXPECT_TRUE(board.contents() == want) << "kept bytes around the image, other blocks untouched";
  EXPECT_TRUE(board.target.sim.halted());

  // Verify alone passes; a second program run changes nothing.
  const uint32_t programs = board.part.programs(), erases = board.part.erases();
  const RUN verify = run({"-b", "400000", "-Y", file});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_TRUE(contains(verify.out, "\rVerified 5KB in ")) << verify.out;
  const RUN again = run({"-b", "400000", "-Y", "-P", file});
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(contains(again.out, "No change to device contents\n")) << again.out;
  EXPECT_EQ(board.part.programs(), programs);
  EXPECT_EQ(board.part.erases(), erases);

  // Read back a range into a file: the flash's bytes.
  const std::string out = dir.file("read.srec");
  const RUN read = run({"-b", "400000", "-R", out, "-B", "0x3F00+0x1400", "-Q"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "");
  MEMAREA back;
  ASSERT_EQ(back.read_file(out.c_str()), 0);
  const std::vector<std::pair<uint32_t, uint32_t>> regions = flashtest::regions_of(back);
  ASSERT_EQ(regions, (std::vector<std::pair<uint32_t, uint32_t>>{{0x3F00, 0x1400}}));
  const MEMAREA::SPAN span = *back.begin();
  EXPECT_TRUE(std::equal(span.bytes, span.bytes + span.length, want.begin() + 0x3F00));

  // A changed flash byte fails verify-only, also for an unaligned region.
  memory[at + 2] ^= 0x01;
  const RUN changed = run({"-b", "400000", "-Y", file});
  EXPECT_EQ(changed.status, 4);
  EXPECT_EQ(changed.err, "Failed to verify at around 00004001\n");
  EXPECT_TRUE(contains(changed.out, "\rVerify failed                            \n")) << changed.out;

  // A read file that cannot be written ends the run with 8.
  EXPECT_EQ(run({"-b", "400000", "-R", dir.file("no/such/dir.srec")}).status, 8);
}

// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// The read-back file replaces an earlier one only when it is complete: on
// success it takes the earlier file's place (its permissions, a symbolic
// link to it kept) and nothing else is left beside it; a device is written
// in place and stays the device; a write that fails leaves the earlier file
// as it was.
TEST(FlashMain, ReadBackFileReplacesTheEarlierOneOnlyWhole) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  Board board(amd16());
  for (size_t i = 0; i < board.part.memory().size(); ++i) board.part.memory()[i] = static_cast<uint8_t>(i * 5);
  const std::vector<std::string> read_all = {"-b", "400000", "-Q", "-R"};
  auto read_into = [&](const std::string& path) {
    std::vector<std::string> args = read_all;
    args.push_back(path);
    return run(args);
  };
  const std::string earlier(8192, 'e');
  {
    SCOPED_TRACE("earlier file replaced");
    flashtest::TempDir dir;
    const std::string out = dir.file("back.srec");
    flashtest::write_text(out, earlier);
    std::filesystem::permissions(out, std::filesystem::perms(0640));
    std::filesystem::create_symlink(out, dir.file("link.srec"));
    const RUN r = read_into(dir.file("link.srec"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(joined(names_in(dir.path().string())), "back.srec link.srec");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.srec")));
    EXPECT_EQ(std::filesystem::status(out).permissions(), std::filesystem::perms(0640));
    MEMAREA back;
    ASSERT_EQ(back.read_file(out.c_str()), 0);
    uint64_t bytes = 0;
    for (MEMAREA::SPAN span : back) {
      EXPECT_TRUE(std::equal(span.bytes, span.bytes + span.length, board.contents().begin() + span.address));
      bytes += span.length;
    }
    EXPECT_EQ(bytes, 0x20000u) << "the whole flash";
  }
  {
    SCOPED_TRACE("a device is written in place");
    const RUN r = read_into("/dev/full");
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.err, "/dev/full: Unable to write output file\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the device is still there";
  }
  {
    SCOPED_TRACE("an earlier file in a folder that does not exist");
    flashtest::TempDir dir;
    const RUN r = read_into(dir.file("no/such/back.srec"));
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.err, dir.file("no/such/back.srec") + ": Unable to open output file\n");
  }
  {
    SCOPED_TRACE("full disk");
    // A small disk of its own, in a mount namespace of a child process; the
    // child reports what it saw through a pipe.
    flashtest::TempDir dir;
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    const std::string out = disk + "/back.srec";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(report[0]);
      std::string text;
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        text = std::string("skip\nno small disk of its own (needs the right to mount): ") + std::strerror(errno) + "\n";
      } else {
        flashtest::write_text(out, earlier);
        const RUN r = read_into(out);
        text = "ran\n" + std::to_string(r.status) + "\n" + r.err + joined(names_in(disk)) + "\n" +
               (flashtest::read_text(out) == earlier ? "kept" : "changed") + "\n";
      }
      const ssize_t written = write(report[1], text.data(), text.size());
      _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    const std::vector<std::string> lines = flashtest::split_lines(text);
    ASSERT_GE(lines.size(), 2u) << text;
    if (lines[0] == "skip") GTEST_SKIP() << lines[1];
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[1], "8");
    EXPECT_EQ(lines[2], out + ": Unable to write output file");
    EXPECT_EQ(lines[3], "back.srec") << "no partial file beside it";
    EXPECT_EQ(lines[4], "kept") << "the earlier file is as it was";
  }
}

TEST(FlashMain, GoStartsTheProcessorAtItsResetVector) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  QUARO2_SIM_CONFIG sim;
  sim.reset_address = 0x00000100;
  Board board(amd16(), sim);
  const std::string file = write_image(dir, "image.srec", 0x100, random_bytes(64, 4));
  const RUN r = run({"-b", "400000", "-g", file});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "Starting processor at reset vector (0x00000100)\n")) << r.out;
  EXPECT_FALSE(board.target.sim.halted());
}

TEST(FlashMain, SystemIdCheck) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  setenv("TZ", "UTC", 1);
  tzset();
  flashtest::TempDir dir;
  QUARO2_SIM_CONFIG sim;
  sim.sysid_id = 0x12345678;
  sim.sysid_timestamp = 0x4A000000;  // 2009/05/05 08:59:44 UTC
  const std::string file = write_image(dir, "image.srec", 0x2000, random_bytes(64, 5));
  {
    SCOPED_TRACE("match");
    Board board(amd16(), sim);
    const RUN r = run({"-b", "400000", "-s", "101000", "-I", "0x12345678", "-t", "1241513984", file});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "Reading System ID at address 0x00101000: verified\n")) << r.out;
  }
  {
    SCOPED_TRACE("mismatch refused");
    Board board(amd16(), sim);
    const std::vector<uint8_t> before = board.contents();
    const RUN r = run({"-b", "400000", "-s", "101000", "-I", "0x12345679", "-t", "0x49000000", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, "Reading System ID at address 0x00101000: \n"
                                "    ID value does not match: read 0x12345678; expected 0x12345679\n"
                                "    Timestamp value does not match: image on board is newer than expected\n"
                                "    Read timestamp  8:59:44 2009/05/05; expected  4:39:28 2008/10/23\n"
                                "The software you are downloading may not run on the system which is currently\n"
                                "configured into the device.  Please download the correct SOF or recompile.\n"))
        << r.out;
    EXPECT_TRUE(board.contents() == before);
    EXPECT_EQ(board.part.programs(), 0u);
  }
  {
    SCOPED_TRACE("mismatch accepted, under quiet");
    Board board(amd16(), sim);
    const RUN r = run({"-Q", "-b", "400000", "-s", "101000", "-t", "0x4B000000", "--accept-bad-sysid", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Reading System ID at address 0x00101000: \n"
                     "    ID value was not verified: value was not specified\n"
                     "    Timestamp value does not match: image on board is older than expected\n"
                     "    Read timestamp  8:59:44 2009/05/05; expected 13:20:00 2009/11/15\n"
                     "Warning: The software you are downloading may not run on the system which\n"
                     "is currently configured into the device.\n");
    EXPECT_GT(board.part.programs(), 0u);
  }
  unsetenv("TZ");
  tzset();
}

TEST(FlashMain, OpenFailures) {
  struct Case {
    const char* name;
    void (*setup)();
    int status;
    const char* first_line;
  };
  static const auto cable = [](std::vector<jlk_fake::NODE> nodes, const char* name) {
    jlk_fake::CABLE c;
    c.name = name;
    c.devices = {jlk_fake::device(0x020F30DD, 10, "QX2C35")};
    JLK_CHAIN* chain = jlk_fake::add_cable(c);
    for (const jlk_fake::NODE& n : nodes) jlk_fake::add_node(chain, n);
  };
  const Case cases[] = {
      {"no cable", [] {}, 8, "There are no JTAG cables available which match the values specified.\n"},
      {"two cables",
       [] {
         cable({}, "USB-Wisp");
         cable({}, "USB-Wisp");
       },
       8, "There are two or more JTAG cables available but you have not chosen which one\n"},
      {"no processor", [] { cable({}, "USB-Wisp"); }, 2,
       "There are no Quaro II processors available which match the values specified.\n"},
      {"two processors",
       [] { cable({{0, 0, JtagJlk::NODE_TYPE, 2}, {0, 1, JtagJlk::NODE_TYPE, 2}}, "USB-Wisp"); }, 8,
       "There are two or more Quaro II processors available which match the values\n"},
      {"node in use",
       [] {
         jlk_fake::NODE n{0, 0, JtagJlk::NODE_TYPE, 2};
         n.in_use = true;
         cable({n}, "USB-Wisp");
       },
       4, "Another application is using the target processor (or is using the JTAG cable\n"},
      {"chain failure",
       [] {
         cable({{0, 0, JtagJlk::NODE_TYPE, 2}}, "USB-Wisp");
         jlk_fake::script_result("jlk_lock_chain", static_cast<JLK_ERROR>(5));
       },
       8, "There is a problem with the JTAG chain you have chosen, or something else\n"},
  };
  flashtest::TempDir dir;
  const std::string file = write_image(dir, "image.srec", 0, {1, 2, 3, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jlk_fake::reset();
    c.setup();
    const RUN r = run({"-b", "400000", file});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, std::string(c.first_line).size()), c.first_line) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    jlk_fake::reset();
  }
}

// An interrupt, a termination request and a hang-up each cancel the run the
// same way: it stops before the next block, says so, leaves the processor
// paused and releases the node and the chain.
TEST(FlashMain, InterruptDuringProgrammingEndsWith127) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  // Four 8 KiB blocks of data.  The interrupt comes with the first block's
  // last word, or inside the block (the flash access stops between its
  // chunks); either way the run stops before the next block.
  const std::string file = write_image(dir, "image.srec", 0, random_bytes(0x8000, 6));
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (uint32_t words : {0x2000u / 2, 100u}) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + " after " + std::to_string(words) + " words");
      Board board(amd16());
      std::fill(board.part.memory().begin(), board.part.memory().end(), 0x00);
      board.device.interrupt_at = words;
      board.device.signal_number = signal_number;
      const RUN r = run({"-b", "400000", file});
      EXPECT_FALSE(board.device.unhandled) << "the signal would have ended the program where it stood";
      EXPECT_EQ(r.status, 127);
      EXPECT_TRUE(contains(r.out, "\rProgram cancelled ")) << r.out;
      EXPECT_FALSE(contains(r.out, "Program failed")) << r.out;
      EXPECT_TRUE(contains(r.out, "Leaving target processor paused\n")) << r.out;
      EXPECT_LE(board.part.programs(), 0x2000u / 2);
      EXPECT_TRUE(board.target.sim.halted());
      EXPECT_EQ(jlk_fake::open_handle_count(), 0u) << "the node is released";
      EXPECT_EQ(jlk_fake::chain_lock_count(board.target.chain), 0u) << "the chain is unlocked";
    }
  }
}

// A hang-up or termination request that the caller ignores (nohup) stays
// ignored: the run goes on to its end.
TEST(FlashMain, IgnoredHangUpStaysIgnored) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  const std::vector<uint8_t> data = random_bytes(0x4000, 8);
  const std::string file = write_image(dir, "image.srec", 0, data);
  Board board(amd16());
  board.device.interrupt_at = 100;
  board.device.signal_number = SIGHUP;
  std::signal(SIGHUP, SIG_IGN);
  const RUN r = run({"-b", "400000", file});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(std::equal(data.begin(), data.end(), board.contents().begin()));
}

// Runs whose target gives the status: a stuck bit found by the final
// checksums, a processor that does not halt, a flash seen through the MMU's
// window, and a quiet run that prints nothing.
TEST(FlashMain, TargetStatuses) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  const std::string file = write_image(dir, "image.srec", 0x2000, std::vector<uint8_t>(64, 0x00));
  {
    SCOPED_TRACE("stuck bit");
    // Intel status reports no error for it; the target's checksums do.
    CFI_FLASH_CONFIG c = flashtest::small_part(16, 1, 1, 0);
    c.stuck_bits = 0x04;
    Board board(c);
    const RUN r = run({"-b", "400000", file});
    EXPECT_EQ(r.status, 5);
    EXPECT_TRUE(contains(r.out, "Verify failed at offset 2000\n")) << r.out;
  }
  {
    SCOPED_TRACE("processor does not halt");
    Board board(amd16());
    board.target.sim.set_monitor_never_idle(true);
    const RUN r = run({"-b", "400000", file});
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "Resetting and pausing target processor: FAILED\n")) << r.out;
    EXPECT_EQ(board.part.programs(), 0u);
  }
  {
    SCOPED_TRACE("System ID unreadable");
    // A peripheral whose read makes the next node scan fail.
    struct Failing : QUARO2_BUS_DEVICE {
      JLK_CHAIN* chain = nullptr;
      uint32_t bus_read(uint32_t, uint32_t) override {
        jlk_fake::fail_node_scan(chain, 1, 5);
        return 0;
      }
      void bus_write(uint32_t, uint32_t, uint32_t) override {}
    } failing;
    Board board(amd16());
    failing.chain = board.target.chain;
    board.target.sim.attach_device(0x00102000, 16, &failing);
    const RUN r = run({"-b", "400000", "-s", "102000", file});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Unable to read from address 0x00102000\n");
    EXPECT_EQ(board.part.programs(), 0u);
  }
  {
    SCOPED_TRACE("through the MMU");
    CFI_FLASH_CONFIG c = amd16();
    CFI_FLASH_SIM part(c);
    flashtest::PartsBus bus(0xC0400000u, 2, {&part});
    flashtest::FlashDevice device(&bus, false);
    flashtest::Target target;
    target.sim.attach_device(0xC0400000u, c.size_bytes, &device);
    jlk_fake::set_logging(false);
    const RUN r = run({"-M", "-b", "400000", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "--mmu option was set true, FLASH virtual address is base + offset of 0xC0000000\n"));
    EXPECT_EQ(part.memory()[0x2000], 0x00);
  }
  {
    SCOPED_TRACE("host mode");
    Board board(amd16());
    const RUN r = run({"-D", "--host-mode", "-b", "400000", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Program sequence:\n")) << "every bus cycle from the host";
    EXPECT_EQ(board.part.memory()[0x2000], 0x00);
  }
  {
    SCOPED_TRACE("dual die");
    CFI_FLASH_CONFIG c = amd16();
    c.dual_die = true;
    c.size_bytes = 256u << 10;
    Board board(c);
    const RUN r = run({"--dualdie", "-b", "400000", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Setting die to dualdie\n")) << r.out;
    EXPECT_EQ(board.part.memory()[0x2000], 0x00);
  }
  {
    SCOPED_TRACE("quiet");
    Board board(amd16());
    const RUN r = run({"-Q", "-b", "400000", "-Y", "-P", "-g", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(board.part.memory()[0x2000], 0x00);
  }
}

TEST(FlashMain, ImagePastTheDeviceEndErasesNothing) {
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::TempDir dir;
  Board board(amd16());
  const std::string file = write_image(dir, "image.srec", 0x1FFFC, {1, 2, 3, 4, 5});
  const RUN r = run({"-b", "400000", file});
  EXPECT_EQ(r.status, 8);
  EXPECT_TRUE(contains(r.out, "Input file is too large to fit (device size = 0x20000)\n")) << r.out;
  const RUN erase = run({"-b", "400000", "-E", "0x10000+0x10004"});
  EXPECT_EQ(erase.status, 8);
  EXPECT_TRUE(contains(erase.out, "Can't erase past end of device (device size = 0x20000)\n")) << erase.out;
  EXPECT_EQ(board.part.erases(), 0u);
  EXPECT_EQ(board.part.programs(), 0u);
}

} // namespace main_flow_test
