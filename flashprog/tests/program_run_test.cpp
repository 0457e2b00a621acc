// quaro2-flash-programmer run as a program on simulated boards: inputs made
// by srec_cat and objcopy are programmed, read back and verified, and the
// flash contents files show what changed.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace program_run_test {

std::string program_path() { return std::string(SUITE_BINARY_DIR) + "/bin/quaro2-flash-programmer"; }

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Old flash contents: every byte differs from its neighbours (cheap enough
// for a 32 MiB flash in the sanitizer build).
std::vector<uint8_t> random_bytes(size_t n, unsigned seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((uint32_t(i) + seed) * 2654435761u >> 13);
  return bytes;
}

struct RESULT {
  int status;
  std::string out;
  std::string err;
};

// A board file and the runs of the program on it.
class Bench {
public:
  explicit Bench(const std::string& board_lines) {
    board = dir.file("board.txt");
    flashtest::write_text(board, board_lines);
  }
  // The signals of `ignored` start ignored in the program.
  RESULT run(std::vector<std::string> args, const std::vector<int>& ignored = {}) {
    args.insert(args.begin(), program_path());
    setenv("QUARO2_SIM_BOARD", board.c_str(), 1);
    const int status = flashtest::run_program(args, dir.file("err.txt"), dir.file("out.txt"), ignored);
    unsetenv("QUARO2_SIM_BOARD");
    return {status, flashtest::read_text(dir.file("out.txt")), flashtest::read_text(dir.file("err.txt"))};
  }
  // A tool of the srecord or binutils packages; its status must be 0.
  void tool(const std::string& name, std::vector<std::string> args) {
    const std::string path = flashtest::find_program(name);
    ASSERT_FALSE(path.empty()) << name << " is not installed";
    args.insert(args.begin(), path);
    const int status = flashtest::run_program(args, dir.file("tool.err"), dir.file("tool.out"));
    ASSERT_EQ(status, 0) << name << ": " << flashtest::read_text(dir.file("tool.err"));
  }
  std::string file(const std::string& name) const { return dir.file(name); }

  flashtest::TempDir dir;
  std::string board;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bytes of an S-record file, by srec_cat into a binary from `start`.
std::vector<uint8_t> image_bytes(Bench& bench, const std::string& srec, uint32_t start, uint32_t end) {
  const std::string bin = bench.file("image.bin");
  bench.tool("srec_cat", {srec, "-crop", std::to_string(start), std::to_string(end), "-offset",
                          "-" + std::to_string(start), "-o", bin, "-binary"});
  std::vector<uint8_t> bytes = read_bytes(bin);
  bytes.resize(end - start);
  return bytes;
}

// Every bus form of CFI flash and a small and a large serial flash: a
// random image across a 64 KiB page is programmed (bytes outside it stay),
// a second run changes nothing, --read gives a file srec_info and srec_cmp
// accept, verify-only passes and fails on a changed flash.
TEST(ProgramRun, ProgramReadAndVerifyOnEveryFlash) {
  struct Form {
    const char* name;
    const char* lines;
    const char* args;  // "-e" for serial flash
    uint32_t size;
    const char* format;  // srec_cat's address length
    bool full;           // also the second run, the read and verify-only
  };
  const Form forms[] = {
      {"x8 AMD word", "processor\ncfi width=8 set=2 size=0x20000 regions=16x8192", "", 0x20000, "2", false},
      {"x16 AMD buffer", "processor\ncfi width=16 set=2 buffer=5 size=0x20000 regions=16x8192", "", 0x20000, "3", true},
      {"x16 Intel", "processor\ncfi width=16 set=3 size=0x20000 regions=16x8192", "",
       0x20000, "4", false},
      {"x8 Intel", "processor\ncfi width=8 set=1 size=0x20000 regions=16x8192", "", 0x20000, "3", false},
      {"x32 Intel", "processor\ncfi width=32 set=1 size=0x20000 regions=16x8192", "", 0x20000, "3", false},
      {"x32 AMD buffer", "processor\ncfi width=32 set=2 buffer=5 size=0x20000 regions=16x8192", "", 0x20000, "3", false},
      {"x16||x16 Intel", "processor\ncfi width=16 parts=2 set=1 size=0x20000 regions=16x8192", "", 0x40000, "3", true},
      {"x16 AMD word, big-endian", "processor big=1\ncfi width=16 set=2 size=0x20000 regions=16x8192", "", 0x20000,
       "3", false},
      {"serial 512 KiB", "processor\nspi base=0x400000 jedec=0x202013 size=0x80000", "-e", 0x80000, "3", true},
      {"serial 32 MiB", "processor\nspi base=0x400000 jedec=0x20BA19 size=0x2000000 four_byte=1", "-e", 0x2000000,
       "4", false},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    Bench bench(std::string("cable\n") + form.lines + " file=FLASH\n");
    const std::string flash = bench.file("flash.bin");
    std::string lines = flashtest::read_text(bench.board);
    lines.replace(lines.find("FLASH"), 5, flash);
    flashtest::write_text(bench.board, lines);
    const std::vector<uint8_t> before = random_bytes(form.size, 7);
    write_bytes(flash, before);

    // Across a 64 KiB page of the image, unaligned at both ends (two 8 KiB
  // blocks of the CFI flashes, two 64 KiB sectors of the serial ones).
    const uint32_t low = 0xF003, high = 0x10421;
    const std::string input = bench.file("in.srec");
    bench.tool("srec_cat", {"-generate", std::to_string(low), std::to_string(high), "-random", "-o", input,
                            std::string("-address-length=") + form.format});
    const std::vector<uint8_t> data = image_bytes(bench, input, low, high);
    std::vector<std::string> args = {"-b", "400000", input};
    if (*form.args) args.insert(args.begin(), form.args);
    const RESULT first = bench.run(args);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    std::vector<uint8_t> want = before;
    std::copy(data.begin(), data.end(), want.begin() + low);
    EXPECT_TRUE(read_bytes(flash) == want) << "only the image's bytes changed";
    if (!form.full) continue;

    const RESULT second = bench.run(args);
    EXPECT_EQ(second.status, 0);
    if (*form.args == '\0') {
      EXPECT_TRUE(contains(second.out, "No change to device contents\n")) << second.out;
    }
    EXPECT_TRUE(read_bytes(flash) == want);

    const std::string back = bench.file("back.srec");
    std::vector<std::string> read = {"-b", "400000", "-R", back, "-B", "0xF000+0x1428"};
    if (*form.args) read.insert(read.begin(), form.args);
    const RESULT r = bench.run(read);
    ASSERT_EQ(r.status, 0) << r.err;
    bench.tool("srec_info", {back});
    bench.tool("srec_cmp", {input, back, "-crop", std::to_string(low), std::to_string(high)});

    std::vector<std::string> verify = args;
    verify.insert(verify.begin(), "-Y");
    EXPECT_EQ(bench.run(verify).status, 0);
    want[low + 1] ^= 0x10;
    write_bytes(flash, want);
    const RESULT changed = bench.run(verify);
    EXPECT_EQ(changed.status, 4);
    EXPECT_TRUE(contains(changed.err, "Failed to verify at around 0000F003\n")) << changed.err;
  }
}

// Inputs from objcopy (an ELF file and an Intel HEX file); without keep
// nearby only the touched blocks change beyond the image, and an erase
// range erases only its blocks.
TEST(ProgramRun, ObjcopyInputsAndTheRangeTouched) {
  Bench bench("cable\nprocessor\ncfi width=16 set=2 buffer=5 size=0x20000 regions=8x8192,1x65536 file=" +
              std::string("FLASH") + "\n");
  const std::string flash = bench.file("flash.bin");
  std::string lines = flashtest::read_text(bench.board);
  lines.replace(lines.find("FLASH"), 5, flash);
  flashtest::write_text(bench.board, lines);
  const std::vector<uint8_t> before = random_bytes(0x20000, 9);
  write_bytes(flash, before);

  // An ELF file with one section at 0x4100 and an Intel HEX file at 0x8010.
  const std::vector<uint8_t> code = random_bytes(0x300, 10);
  write_bytes(bench.file("code.bin"), code);
  bench.tool("objcopy", {"-I", "binary", "-O", "elf32-little", "--change-addresses", "0x4100", bench.file("code.bin"),
                         bench.file("code.elf")});
  bench.tool("objcopy", {"-O", "srec", bench.file("code.elf"), bench.file("code.srec")});
  bench.tool("srec_cat", {"-generate", "0x8010", "0x8090", "-constant", "0x5A", "-o", bench.file("data.hex"),
                          "-intel"});
  bench.tool("objcopy", {"-I", "ihex", "-O", "srec", bench.file("data.hex"), bench.file("data.srec")});

  const RESULT r = bench.run({"-b", "400000", "--no-keep-nearby", "-Y", "-P", bench.file("code.srec"),
                              bench.file("data.srec")});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "\rVerified 1KB in ")) << r.out;
  std::vector<uint8_t> want = before;
  std::fill(want.begin() + 0x4000, want.begin() + 0x6000, 0xFF);  // the touched 8 KiB blocks
  std::fill(want.begin() + 0x8000, want.begin() + 0xA000, 0xFF);
  std::copy(code.begin(), code.end(), want.begin() + 0x4100);
  std::fill(want.begin() + 0x8010, want.begin() + 0x8090, 0x5A);
  EXPECT_TRUE(read_bytes(flash) == want);

  // An erase range alone erases its blocks and nothing else.
  const RESULT erase = bench.run({"-b", "400000", "-E", "0x2000+0x2000"});
  ASSERT_EQ(erase.status, 0) << erase.out << erase.err;
  std::fill(want.begin() + 0x2000, want.begin() + 0x4000, 0xFF);
  EXPECT_TRUE(read_bytes(flash) == want);
}

// A board from its lines, with FLASH standing for its contents file, which
// starts with `before`.
std::string board_with_contents(Bench& bench, std::string lines, const std::vector<uint8_t>& before) {
  const std::string flash = bench.file("flash.bin");
  lines.replace(lines.find("FLASH"), 5, flash);
  flashtest::write_text(bench.board, lines);
  write_bytes(flash, before);
  return flash;
}

// Regions 8 x 8 KiB and 63 x 64 KiB in the query table, on a top-boot and a
// bottom-boot part: an image near each end, programmed with keep nearby,
// changes the flash's bytes in the image and no other, whichever blocks the
// programmer erases for it.
TEST(ProgramRun, KeepNearbyHoldsEveryByteOutsideTheImageOnBothBootSides) {
  for (const char* boot : {"top", "bottom"}) {
    SCOPED_TRACE(boot);
    Bench bench(std::string("cable\nprocessor\ncfi width=16 set=2 buffer=5 size=0x400000 regions=8x8192,63x65536 boot=") +
                boot + " file=FLASH\n");
    const std::vector<uint8_t> before = random_bytes(0x400000, 13);
    const std::string flash = board_with_contents(bench, flashtest::read_text(bench.board), before);
    // One piece across the last 64 KiB block into the 8 KiB blocks of a
    // top-boot part, one in the first block.
    const uint32_t pieces[2][2] = {{0x3EF800, 0x3F9A13}, {0x1000, 0x1100}};
    std::vector<std::string> args = {"-b", "400000"};
    std::vector<uint8_t> want = before;
    for (const auto& piece : pieces) {
      const std::string input = bench.file("in" + std::to_string(piece[0]) + ".srec");
      bench.tool("srec_cat", {"-generate", std::to_string(piece[0]), std::to_string(piece[1]), "-random", "-o", input});
      const std::vector<uint8_t> data = image_bytes(bench, input, piece[0], piece[1]);
      std::copy(data.begin(), data.end(), want.begin() + piece[0]);
      args.push_back(input);
    }
    const RESULT r = bench.run(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Device contents checksummed OK")) << r.out;
    const std::vector<uint8_t> after = read_bytes(flash);
    ASSERT_EQ(after.size(), want.size());
    size_t changed = 0, first = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (after[i] != want[i] && changed++ == 0) first = i;
    EXPECT_EQ(changed, 0u) << "first differing byte at 0x" << std::hex << first;
  }
}

// srec_cat ends a file of more than 65,535 data records with an S6 count
// record (24 bits): such an image is programmed, read back and compared by
// srec_cmp; a wrong S6 count refuses the file as a wrong S5 count does.
TEST(ProgramRun, ImageWithAnS6CountRecord) {
  Bench bench("cable\nprocessor\ncfi width=16 set=2 buffer=5 size=0x200000 regions=32x65536 file=FLASH\n");
  const std::string flash = board_with_contents(bench, flashtest::read_text(bench.board),
                                                std::vector<uint8_t>(0x200000, 0xFF));
  const uint32_t end = 70000 * 16;
  const std::string input = bench.file("big.srec");
  bench.tool("srec_cat", {"-generate", "0", std::to_string(end), "-random", "-o", input, "-Output_Block_Size=16"});
  const std::string text = flashtest::read_text(input);
  ASSERT_NE(text.find("\nS60401117079\n"), std::string::npos) << "srec_cat counts 70,000 records in S6";

  const RESULT r = bench.run({"-b", "400000", input});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string back = bench.file("back.srec");
  const RESULT read = bench.run({"-b", "400000", "-R", back, "-B", "0+" + std::to_string(end)});
  ASSERT_EQ(read.status, 0) << read.err;
  bench.tool("srec_cmp", {input, back});

  // One record fewer than the count says.
  std::string wrong = text;
  wrong.replace(wrong.find("S60401117079"), 12, "S60401117178");
  flashtest::write_text(input, wrong);
  const RESULT refused = bench.run({"-b", "400000", "-Y", input});
  EXPECT_EQ(refused.status, 4);
  EXPECT_TRUE(contains(refused.err, input + ":70002: Not a valid S-Record\n")) << refused.err;
}

// Boards and command lines that end the run with the statuses of the
// program's table, with their texts.
TEST(ProgramRun, ExitStatuses) {
  struct Case {
    const char* name;
    const char* board;  // FLASH stands for the contents file
    std::vector<std::string> args;
    int status;
    const char* text;  // in standard output or standard error
    bool untouched = false;  // the flash contents stay as they were
  };
  const char* cfi = "cable\nprocessor sysid=0x1234 timestamp=0x100\ncfi width=16 set=2 regions=16x8192 file=FLASH\n";
  const Case cases[] = {
      {"help", "", {"-h"}, 0, "usage: quaro2-flash-programmer"},
      {"usage", "", {"--width", "9"}, 16, "Error: Valid widths are 8, 16 and 32\n"},
      {"no cable", "", {"-b", "0", "-R", "x"}, 8, "There are no JTAG cables available which match"},
      {"no processor", "cable\n", {"-b", "0", "-R", "x"}, 2, "There are no Quaro II processors available"},
      {"two processors", "cable\nprocessor\nprocessor instance=1\n", {"-b", "0", "-R", "x"}, 8,
       "There are two or more Quaro II processors available"},
      {"node in use", "cable\nprocessor in_use=1\n", {"-b", "0", "-R", "x"}, 4,
       "Another application is using the target processor"},
      {"system ID mismatch", cfi, {"-b", "400000", "-s", "101000", "-I", "0x1235", "IMAGE"}, 1,
       "    ID value does not match: read 0x00001234; expected 0x00001235\n", true},
      {"system ID mismatch accepted", cfi,
       {"-b", "400000", "-s", "101000", "-I", "0x1234", "-t", "0x200", "--accept-bad-sysid", "IMAGE"}, 1,
       "image on board is older than expected"},
      {"no CFI table", cfi, {"-b", "600000", "IMAGE"}, 8, "No CFI table found at address 0x00600000\n", true},
      {"no SPI controller", cfi, {"-e", "-b", "600000", "IMAGE"}, 8,
       "No KFDS registers found: tried looking at addresses\n"
       "     0x00600000, 0x00600100, 0x00600200, 0x00600300 and 0x00600400\n"},
      {"erase range past the end", cfi, {"-b", "400000", "-E", "0x10000+0x10001"}, 8,
       "Can't erase past end of device (device size = 0x20000)\n", true},
      {"image past the end", cfi, {"-b", "400000", "-E", "0x10000+0x10000", "PAST"}, 8,
       "Input file is too large to fit (device size = 0x20000)\n", true},
      {"interrupted", "cable\nprocessor\ncfi width=16 set=2 buffer=5 regions=16x8192 sigint_at=100 file=FLASH\n",
       {"-b", "400000", "BIG"}, 127, "\rProgram cancelled"},
      {"terminated",
       "cable\nprocessor\ncfi width=16 set=2 buffer=5 regions=16x8192 sigint_at=100 signal=TERM file=FLASH\n",
       {"-b", "400000", "BIG"}, 127, "\rProgram cancelled"},
      {"hung up",
       "cable\nprocessor\ncfi width=16 set=2 buffer=5 regions=16x8192 sigint_at=100 signal=HUP file=FLASH\n",
       {"-b", "400000", "BIG"}, 127, "\rProgram cancelled"},
      {"override file is a directory", cfi, {"--override", "FOLDER", "-b", "400000", "IMAGE"}, 4,
       "Unable to open override file \"", true},
      {"image is a directory", cfi, {"-b", "400000", "IMAGE", "FOLDER"}, 8, "/folder.d: Unable to open input file\n", true},
      {"serial flash never ready", "cable\nprocessor\nspi base=0x400000 never_ready=1 file=FLASH\n",
       {"-e", "-b", "400000", "IMAGE"}, 255, "\rErase failed at offset 0 "},
      {"malformed board", "cable\nprocessor\ncfi width=12\n", {"-b", "0", "-R", "x"}, 99, " line 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(c.board);
    const std::string flash = bench.file("flash.bin");
    std::string lines = c.board;
    if (lines.find("FLASH") != std::string::npos) lines.replace(lines.find("FLASH"), 5, flash);
    flashtest::write_text(bench.board, lines);
    const std::vector<uint8_t> before = random_bytes(0x20000, 11);
    write_bytes(flash, before);
    // A small image in the first block, and two 64 KiB blocks of data.
    bench.tool("srec_cat", {"-generate", "0x100", "0x140", "-random", "-o", bench.file("image.srec")});
    bench.tool("srec_cat", {"-generate", "0", "0x20000", "-random", "-o", bench.file("big.srec")});
    bench.tool("srec_cat", {"-generate", "0x1FFF0", "0x20001", "-random", "-o", bench.file("past.srec")});
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "IMAGE") a = bench.file("image.srec");
      if (a == "BIG") a = bench.file("big.srec");
      if (a == "PAST") a = bench.file("past.srec");
      if (a == "FOLDER") {
        a = bench.file("folder.d");
        std::filesystem::create_directory(a);
      }
    }
    const RESULT r = bench.run(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, c.text)) << r.out << r.err;
    if (c.untouched) {
      EXPECT_TRUE(read_bytes(flash) == before) << "nothing done to the flash";
    }
  }
}

} // namespace program_run_test

namespace program_run_test {

// The first byte at which two flash images differ outside [lo, hi), or -1.
long first_change_outside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t lo, uint32_t hi) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if ((i < lo || i >= hi) && a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

// A signal at each phase of a run with -g (erase, program, the restore
// after a failed erase, a read), on CFI flashes of both command sets, in
// host mode and on a serial flash: the run stops with 127, every byte
// outside the image is as it was, and the processor is left paused.  A
// failed erase restores what it erased as well.
TEST(ProgramRun, StoppedOrFailedRunsKeepEveryByteOutsideTheImage) {
  struct Case {
    const char* name;
    const char* flash;  // the flash line, FLASH standing for its file
    uint32_t size;
    uint32_t lo, hi;    // the image; lo == hi: a read of 64 KiB instead
    std::vector<std::string> extra;
    int status;
    const char* text;
  };
  const char* blocks = "cfi width=16 set=2 buffer=5 size=0x40000 regions=4x65536 file=FLASH ";
  const Case cases[] = {
      {"one block, interrupted while erasing",
       "cfi width=16 set=2 buffer=5 size=0x40000 regions=1x0x40000 sigint_at=1 sigint_on=erase file=FLASH", 0x40000,
       0x20000, 0x21000, {}, 127, "\rErase cancelled"},
      {"terminated while programming", "sigint_at=40000 signal=TERM", 0x40000, 0x8000, 0x28000, {}, 127,
       "\rProgram cancelled"},
      {"hung up while programming in host mode", "sigint_at=40000 signal=HUP", 0x40000, 0x8000, 0x28000,
       {"--host-mode"}, 127, "\rProgram cancelled"},
      {"Intel set, interrupted while programming",
       "cfi width=16 set=1 size=0x40000 regions=4x65536 sigint_at=40000 file=FLASH", 0x40000, 0x8000, 0x28000, {},
       127, "\rProgram cancelled"},
      {"serial flash, interrupted while erasing",
       "spi base=0x400000 jedec=0x202013 size=0x80000 sigint_at=2 sigint_on=erase file=FLASH", 0x80000, 0x8000,
       0x28000, {"-e"}, 127, "\rErase cancelled"},
      {"serial flash, terminated while programming",
       "spi base=0x400000 jedec=0x202013 size=0x80000 sigint_at=200 signal=TERM file=FLASH", 0x80000, 0x8000,
       0x28000, {"-e"}, 127, "\rProgram cancelled"},
      {"failed erase", "fail_erase=2", 0x40000, 0x8000, 0x28000, {}, 1, "\rErase failed at offset 10000 "},
      {"failed erase, interrupted while restoring", "fail_erase=2 sigint_at=100", 0x40000, 0x8000, 0x28000, {}, 127,
       "\rErase failed at offset 10000 "},
      {"interrupted while reading", "sigint_at=3000 sigint_on=read", 0x40000, 0, 0, {}, 127, "\rRead cancelled "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = c.flash;
    if (line.find("FLASH") == std::string::npos) line = blocks + line;
    Bench bench("cable\nprocessor reset=0x400000\n" + line + "\n");
    const std::vector<uint8_t> before = random_bytes(c.size, 17);
    const std::string flash = board_with_contents(bench, flashtest::read_text(bench.board), before);
    std::vector<std::string> args = {"-b", "400000", "-g"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const std::string back = bench.file("back.srec");
    if (c.lo == c.hi) {
      args.insert(args.end(), {"-R", back, "-B", "0+0x10000"});
    } else {
      const std::string input = bench.file("in.srec");
      bench.tool("srec_cat", {"-generate", std::to_string(c.lo), std::to_string(c.hi), "-random", "-o", input});
      args.push_back(input);
    }
    const RESULT r = bench.run(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.text)) << r.out;
    EXPECT_FALSE(contains(r.out, "Starting processor")) << r.out;
    EXPECT_TRUE(contains(r.out, "Leaving target processor paused\n")) << r.out;
    EXPECT_EQ(first_change_outside(before, read_bytes(flash), c.lo, c.hi), -1) << "first changed byte";
    if (c.lo == c.hi) {
      EXPECT_FALSE(std::filesystem::exists(back)) << "a cancelled read writes no file";
    }
  }
}

// A serial flash that stays busy after its first erase: the erase fails,
// the bytes around the image cannot be put back, and the run says which
// ones may be lost; a CFI part whose second erase fails puts them back.
TEST(ProgramRun, AFailedEraseRestoresOrNamesWhatItLost) {
  const struct {
    const char* name;
    const char* flash;
    uint32_t size;
    const char* lost;  // null: every byte outside the image as it was
    bool serial;
  } cases[] = {
      {"serial flash never ready", "spi base=0x400000 size=0x80000 never_ready=1 file=FLASH", 0x80000,
       "Contents outside the image from offset ", true},
      {"CFI part, second erase refused",
       "cfi width=16 set=2 buffer=5 size=0x40000 regions=4x65536 fail_erase=2 file=FLASH", 0x40000, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(std::string("cable\nprocessor reset=0x400000\n") + c.flash + "\n");
    const std::vector<uint8_t> before = random_bytes(c.size, 23);
    const std::string flash = board_with_contents(bench, flashtest::read_text(bench.board), before);
    const std::string input = bench.file("in.srec");
    bench.tool("srec_cat", {"-generate", "0x100", "0x140", "-random", "-o", input});
    if (c.lost == nullptr)
      bench.tool("srec_cat", {"-generate", "0x100", "0x10140", "-random", "-o", input});
    std::vector<std::string> args = {"-b", "400000", input};
    if (c.serial) args.insert(args.begin(), "-e");
    const RESULT r = bench.run(args);
    EXPECT_NE(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Erase failed at offset ")) << r.out;
    if (c.lost != nullptr) {
      EXPECT_TRUE(contains(r.out, c.lost)) << r.out;
    } else {
      EXPECT_EQ(first_change_outside(before, read_bytes(flash), 0x100, 0x10140), -1) << r.out;
    }
  }
}

// A signal ignored when the program starts (nohup) stays ignored: the run
// goes on to its end and starts the processor.
TEST(ProgramRun, SignalIgnoredAtTheStartStaysIgnored) {
  const struct {
    const char* name;
    int number;
  } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& s : signals) {
    SCOPED_TRACE(s.name);
    Bench bench(std::string("cable\nprocessor reset=0x400000\ncfi width=16 set=2 buffer=5 size=0x20000 "
                            "regions=2x65536 sigint_at=100 signal=") +
                s.name + " file=FLASH\n");
    const std::vector<uint8_t> before = random_bytes(0x20000, 19);
    const std::string flash = board_with_contents(bench, flashtest::read_text(bench.board), before);
    const std::string input = bench.file("in.srec");
    bench.tool("srec_cat", {"-generate", "0x100", "0x10100", "-random", "-o", input});
    std::vector<uint8_t> want = before;
    const std::vector<uint8_t> data = image_bytes(bench, input, 0x100, 0x10100);
    std::copy(data.begin(), data.end(), want.begin() + 0x100);
    const RESULT r = bench.run({"-b", "400000", "-g", input}, {s.number});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Starting processor at reset vector (0x00400000)\n")) << r.out;
    EXPECT_TRUE(read_bytes(flash) == want);
  }
}

// A read that does not lie inside the device fails naming the range and
// writes no file; a read that ends at the device's end is done.
TEST(ProgramRun, ReadOutsideTheDeviceFails) {
  const struct {
    const char* range;
    int status;
    const char* text;
  } cases[] = {
      {"0x50000+16", 8, "Can't read 0x50000+0x10: past the end of the device (device size = 0x40000)\n"},
      {"0x3FFF8+0x100", 8, "Can't read 0x3FFF8+0x100: past the end of the device (device size = 0x40000)\n"},
      {"0x40000+0", 8, "Can't read from 0x40000: past the end of the device (device size = 0x40000)\n"},
      {"0x3FFF8+8", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    Bench bench("cable\nprocessor\ncfi width=16 set=2 buffer=5 size=0x40000 regions=4x65536 file=FLASH\n");
    const std::vector<uint8_t> before = random_bytes(0x40000, 23);
    board_with_contents(bench, flashtest::read_text(bench.board), before);
    const std::string back = bench.file("back.srec");
    const RESULT r = bench.run({"-b", "400000", "-R", back, "-B", c.range});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, c.text)) << r.err;
    EXPECT_EQ(std::filesystem::exists(back), c.status == 0);
    if (c.status == 0) {
      MEMAREA read;
      ASSERT_EQ(read.read_file(back.c_str()), 0);
      EXPECT_EQ(flashtest::regions_of(read), (std::vector<std::pair<uint32_t, uint32_t>>{{0x3FFF8, 8}}));
      EXPECT_TRUE(std::equal(before.end() - 8, before.end(), flashtest::bytes_of(read).begin(),
                             [](uint8_t b, const std::pair<const uint32_t, uint8_t>& p) { return b == p.second; }));
    }
  }
}

} // namespace program_run_test
