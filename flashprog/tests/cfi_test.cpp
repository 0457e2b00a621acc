// CFI detection on simulated parallel flashes behind a processor bus.
#include "cfi_flash_sim.h"
#include "cfi_parts_bus.h"
#include "flashprog_cfi.h"
#include "flashprog_globals.h"
#include "override.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A CFI access that records what it is asked and passes bus accesses on.
class SimBus : public CFI_FLASH_ACCESS {
public:
  // The parts are borrowed; CfiTarget owns them and must outlive this object.
  SimBus(uint32_t base, uint32_t bus_bytes, std::vector<CFI_FLASH_SIM*> parts) : bus(base, bus_bytes, std::move(parts)) {}

  flashtest::PartsBus bus;
  // Copied into bus.big before each access, so a test sets the byte order here; a value written to
  // bus.big directly would be overwritten.
  bool big = false;
  // The answer of select_cfi_flash(). Setting it to false plays an access layer without a matching
  // algorithm, which makes prepare() return 8.
  bool select_result = true;
  std::string selected;
  // Holds one entry per write_bus() call, with the address at the same index in write_addresses.
  // Detection writes land here too, so a test that counts writes needs a fresh object.
  std::vector<std::vector<uint8_t>> writes;
  std::vector<uint32_t> write_addresses;

  bool get_big_endian() const override { return big; }
  int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) override {
    writes.emplace_back(bytes, bytes + count);
    write_addresses.push_back(address);
    bus.big = big;
    return bus.bus_write(address, bytes, count);
  }
  int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) override {
    bus.big = big;
    *done = count;
    return bus.bus_read(address, bytes, count);
  }
  // Packs the arguments into one string so a test case can state them all at once: "400000 2 4 5
  // 200000 64 1024" is base, command set, width code, buffer code, size, word and buffer time-out,
  // with base and size in hex. The unnamed last argument is not recorded, and a later call
  // replaces the text.
  bool select_cfi_flash(uint32_t base, int command_set, int width_code, uint32_t buffer_code, uint32_t device_size,
                        uint32_t word_us, uint32_t buffer_us, uint32_t) override {
    char text[128];
    std::snprintf(text, sizeof text, "%X %d %d %u %X %u %u", base, command_set, width_code, buffer_code, device_size,
                  word_us, buffer_us);
    selected = text;
    return select_result;
  }
  // The first `checksum_fill` states are filled (word sums read back); fewer
  // than asked fails.
  uint32_t checksum_fill = 0;
  // Fills states from the front and leaves the rest untouched, returning 4 if any are missing.
  // With checksum_fill at its default of 0, a call for one or more sectors fails without filling
  // anything.
  int checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) override {
    for (uint32_t i = 0; i < count && i < checksum_fill; ++i) {
      std::vector<uint8_t> bytes(sectors[i].length);
      bus.bus_read(base + sectors[i].offset, bytes.data(), sectors[i].length);
      uint32_t sum = 0;
      bool erased = true;
      // Takes four bytes per pass, so sector lengths must be multiples of 4.
      for (uint32_t k = 0; k < bytes.size(); k += 4) {
        // Words are put together low byte first whatever the bus order, and the sum wraps at 32
        // bits.
        sum += uint32_t(bytes[k]) | uint32_t(bytes[k + 1]) << 8 | uint32_t(bytes[k + 2]) << 16 | uint32_t(bytes[k + 3]) << 24;
        // The AND of four bytes is 0xFF only if all four are, so a single programmed bit clears
        // the flag for good.
        erased = erased && (bytes[k] & bytes[k + 1] & bytes[k + 2] & bytes[k + 3]) == 0xFF;
      }
      states[i] = {sum, erased};
    }
    return checksum_fill < count ? 4 : 0;
  }
  std::vector<std::pair<uint32_t, uint32_t>> verifies;
  int verify_result = 0;
  // Compares nothing: it notes the range and returns verify_result, which lets a test see which
  // part of a request was passed down.
  int verify(uint32_t, uint32_t offset, const uint8_t*, uint32_t length) override {
    verifies.push_back({offset, length});
    return verify_result;
  }
  // No test here erases or programs, so both simply answer -1.
  int erase(uint32_t, uint32_t) override { return -1; }
  int program(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) override { return -1; }
};

// quiet_opt stays off because the tests compare printed text. Loaded override data is shared as
// well; left in place it would apply to later tests whose parts report the same identifier.
struct Globals_cfi_test {
  Globals_cfi_test() { quiet_opt = false, debug_opt = false, bMode_1616 = false; }
  ~Globals_cfi_test() {
    quiet_opt = false, debug_opt = false, bMode_1616 = false;
    OVERRIDE::discard_loaded();
  }
};

// sims is declared before bus, so the raw pointers inside the bus stay valid until it is gone. The
// default base 0x400000 is a multiple of both the 2 MiB and the 4 MiB device sizes used here.
struct CfiTarget {
  CfiTarget(CFI_FLASH_CONFIG config, uint32_t bus_bytes, int parts = 1, uint32_t base = 0x400000) {
    for (int i = 0; i < parts; ++i) sims.push_back(std::make_unique<CFI_FLASH_SIM>(config));
    std::vector<CFI_FLASH_SIM*> raw;
    for (auto& s : sims) raw.push_back(s.get());
    bus = std::make_unique<SimBus>(base, bus_bytes, raw);
  }
  std::vector<std::unique_ptr<CFI_FLASH_SIM>> sims;
  std::unique_ptr<SimBus> bus;
};

// Ends the capture before returning, so the caller can print the text when a check fails. The call
// comes before the return because the output has to exist when it is collected.
std::pair<int, std::string> prepare(FLASHPROG_CFI& cfi) {
  testing::internal::CaptureStdout();
  const int result = cfi.prepare();
  return {result, testing::internal::GetCapturedStdout()};
}

bool contains_cfi_test(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Fields not set here keep the simulator's defaults, which the expected strings below show:
// command set 2, 2 MiB in 32 blocks of 64 KiB and a buffer exponent of 5.
CFI_FLASH_CONFIG part(uint32_t width, uint8_t interface_code) {
  CFI_FLASH_CONFIG c;
  c.width = width;
  c.byte_packed_query = width == 8;
  c.interface_code = interface_code;
  return c;
}

TEST(FlashCfi, FindsWidthRegionsAndTimeoutsOnEveryBus) {
  Globals_cfi_test g;
  // The table dump, sizes and time-outs checked below are wanted in the output; the tests that
  // compare the whole text leave this off.
  debug_opt = true;
  struct Case {
    const char* name;
    CFI_FLASH_CONFIG config;
    uint32_t bus_bytes;
    int parts;
    const char* found;
    const char* size;
    const char* regions;
    const char* selected;
    bool big = false;
  };
  CFI_FLASH_CONFIG intel = part(16, 1);
  intel.command_set = 1;
  // 8 x 8 KiB is 0x10000, where the second region starts; 31 x 64 KiB more make up the 2 MiB.
  intel.regions = {{8, 8192}, {31, 65536}};
  intel.buffer_exponent = 0;
  // The third number in the selected string is the width code: 3, 4 and 5 stand for 8, 16 and 32
  // bits, the powers of two. Two parallel x16 parts act as one 32-bit device, so size and block
  // sizes double (64K becomes 128K) while the time-outs and the buffer code stay as in one part.
  const Case cases[] = {
      {"x8", part(8, 0), 1, 1, "Found CFI table in 8 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:  32 x 64K\n", "400000 2 3 5 200000 64 1024"},
      {"x16", part(16, 1), 2, 1, "Found CFI table in 16 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:  32 x 64K\n", "400000 2 4 5 200000 64 1024"},
      {"x32", part(32, 3), 4, 1, "Found CFI table in 32 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:  32 x 64K\n", "400000 2 5 5 200000 64 1024"},
      {"x16||x16", part(16, 1), 4, 2, "Found CFI table in 32 bit x16||x16 mode\n", "Device size is 4MByte\n",
       "  offset        0:  32 x 128K\n", "400000 2 5 5 400000 64 1024"},
      {"x16 Intel, two regions", intel, 2, 1, "Found CFI table in 16 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:   8 x 8K\n  offset    10000:  31 x 64K\n", "400000 1 4 0 200000 64 1024"},
      // A big-endian processor sees the part's low data byte last in each
      // bus word.
      {"x16, big-endian", part(16, 1), 2, 1, "Found CFI table in 16 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:  32 x 64K\n", "400000 2 4 5 200000 64 1024", true},
      {"x32, big-endian", part(32, 3), 4, 1, "Found CFI table in 32 bit mode\n", "Device size is 2MByte\n",
       "  offset        0:  32 x 64K\n", "400000 2 5 5 200000 64 1024", true},
      {"x16||x16, big-endian", intel, 4, 2, "Found CFI table in 32 bit x16||x16 mode\n", "Device size is 4MByte\n",
       "  offset        0:   8 x 16K\n  offset    20000:  31 x 128K\n", "400000 1 5 0 400000 64 1024", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A paired case sets this flag, and the next case must start without it.
    bMode_1616 = false;
    CfiTarget t(c.config, c.bus_bytes, c.parts);
    t.bus->big = c.big;
    FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
    auto [result, out] = prepare(cfi);
    ASSERT_EQ(result, 0) << out;
    EXPECT_TRUE(contains_cfi_test(out, c.found)) << out;
    if (c.parts == 1) {
      EXPECT_TRUE(contains_cfi_test(out, "CFI query table read from device:\n  10: 51 52 59")) << out;
    }
    EXPECT_TRUE(contains_cfi_test(out, std::string(c.size) + "Erase regions are:\n" + c.regions)) << out;
    EXPECT_EQ(t.bus->selected, c.selected);
    EXPECT_TRUE(contains_cfi_test(out, "Sector erase timeout is 4s\nWord program timeout is 64us\n")) << out;
    // The exponent gives the buffer size: 5 means 1 << 5 = 32 bytes, and 0 means no buffer.
    // Without a buffer its time-out is still passed on, as the 1024 in the Intel rows shows.
    if (c.config.buffer_exponent != 0) {
      EXPECT_TRUE(contains_cfi_test(out, "Multi-byte programming with 32 byte buffer\n"));
      EXPECT_TRUE(contains_cfi_test(out, "Buffer program timeout is 1ms\n"));
    } else {
      EXPECT_TRUE(contains_cfi_test(out, "Multi-byte programming not supported\n"));
    }
    EXPECT_TRUE(contains_cfi_test(out, c.config.command_set == 2 ? "Device supports AMD style programming algorithm\n"
                                                        : "Device supports Intel style programming algorithm\n"));
    // Detection leaves every part reading its array.
    for (auto& s : t.sims) EXPECT_EQ(s->read(3), s->config().width == 32 ? 0xFFFFFFFFu : (1u << s->config().width) - 1);
  }
}

// The 8-bit part does answer with a table, but the forced width of 16 rules it out, so the search
// ends as if nothing were there and returns 8.
TEST(FlashCfi, ForcedWidthOnNarrowerFlash) {
  Globals_cfi_test g;
  CfiTarget t(part(8, 0), 1);
  FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 16);
  auto [result, out] = prepare(cfi);
  EXPECT_EQ(result, 8);
  const std::string ignored = "Ignored CFI table which claims support for 8 because command line includes \"--width 16\"\n";
  EXPECT_TRUE(contains_cfi_test(out, ignored)) << out;
  // Each attempt that met the table says so; the run ends with no table.
  const std::string last = "No CFI table found at address 0x00400000\n";
  // Guards the subtraction below: with shorter output it would wrap round and substr() would
  // throw.
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last) << out;
}

TEST(FlashCfi, TableFormsAndFailures) {
  Globals_cfi_test g;
  {
    SCOPED_TRACE("no primary table, several AMD regions");
    CFI_FLASH_CONFIG c = part(16, 1);
    // Address 0 stands for a part without an extended table. With two AMD regions detection then
    // gives up instead of guessing their order.
    c.ext_address = 0;
    c.regions = {{8, 8192}, {31, 65536}};
    CfiTarget t(c, 2);
    FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
    auto [result, out] = prepare(cfi);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(out, "Extended query table missing or too small\n");
    EXPECT_EQ(cfi.query_length(), 256u);
    // The length is what tells that the table was not accepted; the buffer itself still begins
    // with "PRI".
    EXPECT_EQ(cfi.extended_length(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfi.extended_table()), 3), "PRI");
  }
  {
    SCOPED_TRACE("top boot");
    CFI_FLASH_CONFIG c = part(16, 1);
    c.regions = {{31, 65536}, {8, 8192}};
    // ext_bytes starts at table offset 5, so 11 bytes reach up to offset 0x0F, which sits at index
    // 10.
    c.ext_bytes.assign(0x10 - 5, 0);
    // The value 3 turns the listed order round: the 8 KiB blocks given last come out first, and
    // the 64 KiB region starts behind them at 8 x 0x2000 = 0x10000.
    c.ext_bytes[0x0F - 5] = 3;
    CfiTarget t(c, 2);
    FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
    ASSERT_EQ(prepare(cfi).first, 0);
    ASSERT_EQ(cfi.erase_regions().size(), 2u);
    EXPECT_EQ(cfi.erase_regions()[0].size, 8192u);
    EXPECT_EQ(cfi.erase_regions()[0].count, 8u);
    EXPECT_EQ(cfi.erase_regions()[1].offset, 0x10000u);
  }
  {
    SCOPED_TRACE("dual die");
    CFI_FLASH_CONFIG c = part(16, 1);
    c.size_bytes = 4u << 20;
    c.dual_die = true;
    // Describes just one 2 MiB half of the 4 MiB device.
    c.regions = {{8, 8192}, {31, 65536}};
    c.ext_bytes.assign(0x10 - 5, 0);
    c.ext_bytes[0x0F - 5] = 2;
    CfiTarget t(c, 2);
    FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
    // Has to be set before prepare(), which builds the region list.
    cfi.m_dual_die = true;
    auto [result, out] = prepare(cfi);
    ASSERT_EQ(result, 0) << out;
    EXPECT_EQ(out, "Setting die to dualdie\n");
    EXPECT_EQ(cfi.device_size(), 4u << 20);
    std::vector<uint32_t> sizes;
    for (const auto& r : cfi.erase_regions()) sizes.push_back(r.size);
    // The second die mirrors the first, so small blocks lie at both ends. The last eight take
    // 0x10000 bytes and therefore start at 0x3F0000.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{8192, 65536, 65536, 8192}));
    EXPECT_EQ(cfi.erase_regions()[3].offset, (4u << 20) - 0x10000);
  }
  {
    SCOPED_TRACE("misaligned base, no algorithm");
    // 0x410000 leaves a remainder of 0x10000 when divided by the 2 MiB size. The simulated bus
    // uses the same base, so the table is found and only the alignment check fails.
    CfiTarget t(part(16, 1), 2, 1, 0x410000);
    FLASHPROG_CFI cfi(t.bus.get(), 0x410000, 0);
    auto [result, out] = prepare(cfi);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(out, "Base address not aligned on size of device\n");
    CfiTarget u(part(16, 1), 2);
    u.bus->select_result = false;
    FLASHPROG_CFI other(u.bus.get(), 0x400000, 0);
    auto [result2, out2] = prepare(other);
    EXPECT_EQ(result2, 8);
    EXPECT_EQ(out2, "No support for CFI algorithm 2 on 16 bit flash\n");
  }
}

TEST(FlashCfi, OverrideKeysAppliedAndIgnored) {
  Globals_cfi_test g;
  flashtest::TempDir dir;
  const std::string path = dir.file("override.txt");
  // Three keys take effect: one region, a block count field of 0x3F and command set 2. The other
  // three are refused: index 300 lies past the 256-byte table, XYZ is no known table and 0x100
  // does not fit in a byte.
  flashtest::write_text(path, "[FLASH-0001-227E]\nCFI[0x2C]=0x01\nCFI[0x2D]=0x3F\nCFI[0x13]=0x02\nCFI[300]=1\n"
                              "XYZ[1]=2\nPRI[0x0F]=0x100\n");
  // Loaded once for both byte orders; the guard's destructor discards it.
  ASSERT_TRUE(OVERRIDE::load_file(path.c_str()));
  CFI_FLASH_CONFIG c = part(16, 1);
  c.size_bytes = 4u << 20;
  c.command_set = 1;
  // Two equal regions, so the single region expected below can come only from the override.
  c.regions = {{32, 65536}, {32, 65536}};
  // The identifier words are the bus words' values whatever the byte order.
  for (bool big : {false, true}) {
  SCOPED_TRACE(big ? "big-endian" : "little-endian");
  CfiTarget t(c, 2);
  t.bus->big = big;
  FLASHPROG_CFI cfi(t.bus.get(), 0, 0);
  debug_opt = true;
  auto [result, out] = prepare(cfi);
  ASSERT_EQ(result, 0) << out;
  EXPECT_TRUE(contains_cfi_test(out, "Read autoselect code 0001-227E (in 16 bit mode)\n"
                            "Processing CFI override data from [FLASH-0001-227E]\n"
                            "Override data came from " + path + "\n"
                            "Applied override CFI[0x2C] = 0x01\n"
                            "Applied override CFI[0x2D] = 0x3F\n"
                            "Applied override CFI[0x13] = 0x02\n"
                            "Ignored override CFI[300] = 1\n"
                            "Ignored override XYZ[1] = 2\n"
                            "Ignored override PRI[0x0F] = 0x100\n"))
      << out;
  EXPECT_EQ(cfi.command_set(), 2);
  ASSERT_EQ(cfi.erase_regions().size(), 1u);
  // The field holds the count less one: 0x3F gives 64 blocks, and 64 x 64 KiB is the full 4 MiB.
  EXPECT_EQ(cfi.erase_regions()[0].count, 64u);
  }
}

TEST(FlashCfi, RegionCountBeyondTheTable) {
  Globals_cfi_test g;
  flashtest::TempDir dir;
  const std::string path = dir.file("override.txt");
  // Claims 64 regions. At 4 bytes each from 0x2D they would run to offset 301, past the end of the
  // 256-byte table, so prepare() has to refuse the count and return 8.
  flashtest::write_text(path, "[FLASH-0001-227E]\nCFI[0x2C]=0x40\n");
  ASSERT_TRUE(OVERRIDE::load_file(path.c_str()));
  CfiTarget t(part(16, 1), 2);
  FLASHPROG_CFI cfi(t.bus.get(), 0, 0);
  auto [result, out] = prepare(cfi);
  EXPECT_EQ(result, 8);
  EXPECT_EQ(out, "CFI erase region definitions don't match device size\n");
}

TEST(FlashCfi, WriteCommandByteOrder) {
  Globals_cfi_test g;
  struct Case {
    bool big;
    int width;
    std::vector<uint8_t> bytes;
  };
  // The command 0x980098 is cut to the width and then laid out in bus order: 16 bits keep 0x0098,
  // sent as 98 00 or 00 98, while 8 bits keep one byte that looks the same both ways.
  const Case cases[] = {{false, 4, {0x98, 0x00}}, {true, 4, {0x00, 0x98}},   {false, 3, {0x98}},
                        {true, 3, {0x98}},        {false, 5, {0x98, 0, 0x98, 0}}, {true, 5, {0, 0x98, 0, 0x98}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.big ? " big" : " little"));
    CfiTarget t(part(16, 1), 2);
    t.bus->big = c.big;
    FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
    cfi.write_command(0x57, 0x980098, c.width);
    // Exactly one write also shows that constructing FLASHPROG_CFI sends nothing to the bus.
    ASSERT_EQ(t.bus->writes.size(), 1u);
    EXPECT_EQ(t.bus->writes[0], c.bytes);
    // The address is rounded down to the access size: 0x57 stays for 8 bits and becomes 0x56 for
    // 16 and 0x54 for 32.
    EXPECT_EQ(t.bus->write_addresses[0], 0x400000u + (0x57u & ~((1u << (c.width - 3)) - 1)));
  }
}

TEST(FlashCfi, VerifyReadsUnalignedEndsBack) {
  Globals_cfi_test g;
  CfiTarget t(part(16, 1), 2);
  std::vector<uint8_t>& memory = t.sims[0]->memory();
  // Neighbouring bytes differ, so a read that is off by one address would show up as a mismatch.
  for (uint32_t i = 0; i < 0x200; ++i) memory[i] = static_cast<uint8_t>(i * 3);
  FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
  std::vector<uint8_t> data(memory.begin() + 0x101, memory.begin() + 0x10B);
  EXPECT_EQ(cfi.verify(0x101, data.data(), 10), 0);
  // The ten bytes from 0x101 to 0x10A hold one whole aligned word at 0x104. Only that goes to the
  // access layer's verify(); the three bytes on either side are read back and compared.
  EXPECT_EQ(t.bus->verifies, (std::vector<std::pair<uint32_t, uint32_t>>{{0x104, 4}}));
  // Indexes 0 and 9 lie in the two ends, and verify_result is still 0, so the -1 can come only
  // from the read-back.
  for (size_t at : {size_t{0}, size_t{9}}) {
    std::vector<uint8_t> wrong = data;
    wrong[at] ^= 1;
    EXPECT_EQ(cfi.verify(0x101, wrong.data(), 10), -1) << at;
  }
  t.bus->verify_result = 1;
  EXPECT_EQ(cfi.verify(0x100, data.data() + 3, 4), -1);
  EXPECT_EQ(cfi.verify(0x102, data.data() + 1, 2), 0); // no whole word: read back only
}

// Each block asks for two states, its own and that of its fragment, four in all. The checksum call
// fails after two, and the states it did not fill must not pass for erased or matching, or work on
// the second block would be skipped.
TEST(FlashCfi, StatesLeftUnfilledByAFailedChecksumAreRedone) {
  Globals_cfi_test g;
  CfiTarget t(part(16, 1), 2);
  FLASHPROG_CFI cfi(t.bus.get(), 0x400000, 0);
  FLASHPROG::BLOCK_LIST blocks;
  for (uint32_t offset : {0x0u, 0x10000u}) {
    // The fragment's expected sum is that of two 0xFFFFFFFF words, which wraps to 0xFFFFFFFE, so
    // erased flash counts as a match.
    FLASHPROG::BLOCK block(offset, 0x10000);
    // Erased flash: the image's 0xFF words match.
    block.fragments.push_back({0x100, 8, 0xFFFFFFFEu, false});
    blocks.push_back(std::move(block));
  }
  t.bus->checksum_fill = 2; // the first block and its fragment
  cfi.checksum_blocks(blocks);
  EXPECT_TRUE(blocks[0].erased);
  EXPECT_TRUE(blocks[0].checksums_match);
  EXPECT_TRUE(blocks[0].fragments[0].erased);
  EXPECT_FALSE(blocks[1].erased);
  EXPECT_FALSE(blocks[1].checksums_match);
  EXPECT_FALSE(blocks[1].fragments[0].erased);
}

} // namespace
