// Conversions of the stand-in write real files; read back with outside
// tools (srec_cat, srec_info, objcopy, objdump) and our own readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pgmio_ccf.h"
#include "pgmio_hex_reader.h"
#include "pgmio_pr_interface.h"
#include "pgmio_readback.h"
#include "prog_io.h"
#include "pgmio_text_file.h"

namespace pgmio_convert_test {

using BYTES = std::vector<std::uint8_t>;

using pgmio_readback::bytes_of;
using pgmio_readback::read_with_objcopy;
using pgmio_readback::read_with_srec_cat;
using pgmio_readback::run;
using pgmio_readback::slurp;

class PgmioConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pgmio_stub_clear();
    PGM_DEVICE_INDEX::add_device(PGM_DEVICE("KFX17", 1701, 17, 17, PGM_JTAG_INFO(10)));
    m_dir = ::testing::TempDir() + "pgmio_convert_test";
    int status = 0;
    run("rm -rf '" + m_dir + "' && mkdir -p '" + m_dir + "'", &status);
  }
  void TearDown() override {
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
  }
  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  std::string sof(const std::string& name, const BYTES& data) {
    PGMIO_TEXT_FILE text;
    text.device = "KFX17";
    text.data = data;
    text.bits = 8 * data.size();
    EXPECT_TRUE(pgmio_text_file_write(path(name), text));
    return path(name);
  }
  std::string text_file(const std::string& name, const std::string& body) {
    std::ofstream(path(name), std::ios::binary) << body;
    return path(name);
  }
  std::unique_ptr<PGMIO_CCF> request(const std::string& output) {
    auto ccf =
        std::make_unique<PGMIO_CCF>(FIO_PATH(path(output)), "KFDE16", &m_options, 1, 0, false, 10.0, 1.0, false, true);
    return ccf;
  }
  PGMIO_FILE_OPTIONS m_options;
  std::string m_dir;
};

TEST_F(PgmioConvertTest, IntelHexCountsUpOrDownFromTheStartAddress) {
  BYTES data;
  for (int i = 0; i < 40; ++i) data.push_back(static_cast<std::uint8_t>(i * 7 + 1));
  const std::string a = sof("a.sof", BYTES(data.begin(), data.begin() + 30));
  const std::string b = sof("b.sof", BYTES(data.begin() + 30, data.end()));
  const struct {
    std::uint32_t start;
    bool down;
    std::uint32_t lowest;  // where the reversed or straight image begins
  } cases[] = {
      {0x0000, false, 0x0000},
      {0xFFF0, false, 0xFFF0},  // runs over a 64 KiB segment
      {0x12345678, false, 0x12345678},
      {0x10007, true, 0x10007 - 39},  // the first byte at the start, the last 39 below
      {39, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    auto ccf = request("out.hexout");
    ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(a), 0, 0, 0));
    ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(b), 1, 0, 0));
    ccf->set_hex_start_address(c.start);
    ccf->set_hex_address_count_down(c.down);
    ASSERT_TRUE(PGMIO_F2P::convert_sram_files(ccf.get())) << pgmio_stub_last_error();
    BYTES expected = data;
    if (c.down) expected.assign(data.rbegin(), data.rend());
    std::uint32_t lowest = 0;
    BYTES read;
    ASSERT_TRUE(read_with_srec_cat(path("out.hexout"), &lowest, &read));
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(read, expected);
    ASSERT_TRUE(read_with_objcopy(path("out.hexout"), &lowest, &read));
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(read, expected);
  }
  // Counting down below address 0 is refused and says why.
  auto ccf = request("low.hexout");
  ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(a), 0, 0, 0));
  ccf->set_hex_start_address(28);
  ccf->set_hex_address_count_down(true);
  EXPECT_FALSE(PGMIO_F2P::convert_sram_files(ccf.get()));
  EXPECT_EQ(pgmio_stub_last_error(), "the data runs below address 0");
}

TEST_F(PgmioConvertTest, RawTabularAndTextOutputsHoldTheFilesInOrder) {
  const std::string a = sof("a.sof", {1, 2, 3});
  const std::string b = sof("b.sof", {250, 0});
  const std::string hex = text_file("d.hex", ":0300100041424327\n:00000001FF\n");
  struct CASE {
    const char* output;
    bool raw_option;
    std::string expected;  // "" for the text form
  };
  const CASE cases[] = {
      {"o.rbf", false, std::string("\x01\x02\x03\xFA\x00", 5)},
      {"o.rpd", false, std::string("\x01\x02\x03\xFA\x00", 5)},
      {"o.pof", true, std::string("\x01\x02\x03\xFA\x00", 5)},
      {"o.ttf", false, "1,2,3,250,0\n"},
      {"o.pof", false, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.output);
    m_options.flags = c.raw_option ? PGMIO_FILE_OPTION_RAW_PROGRAMMING_DATA : 0;
    auto ccf = request(c.output);
    ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(a), 0, -1, 0));
    ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(b), 0, 2, 1));
    if (c.expected.empty()) {
      PGMIO_HEX_RECORD record{FIO_PATH(hex), false};
      ASSERT_TRUE(ccf->add_hex_file(record, 0, 0x8000));
      ccf->set_flag(PGMIO_CCF_REMOTE_UPDATE, true);
    }
    ASSERT_TRUE(PGMIO_F2P::convert_sram_files(ccf.get())) << pgmio_stub_last_error();
    if (!c.expected.empty()) {
      EXPECT_EQ(slurp(path(c.output)), c.expected);
      continue;
    }
    PGMIO_TEXT_FILE back;
    std::string error;
    ASSERT_TRUE(pgmio_text_file_read(path(c.output), &back, &error)) << error;
    EXPECT_EQ(back.device, "KFDE16");
    EXPECT_EQ(back.traits.update_bits, PGMIO_UPDATE_REMOTE);
    EXPECT_EQ(back.data, (BYTES{1, 2, 3, 250, 0, 0x41, 0x42, 0x43}));
    ASSERT_EQ(back.places.size(), 3u);
    EXPECT_EQ(back.places[0], (PGMIO_TEXT_PLACE{0, -1, 0, 0, 0, 3}));
    EXPECT_EQ(back.places[1], (PGMIO_TEXT_PLACE{1, 2, 0, 3, 3, 2}));
    // Relative HEX data starts at the address given with it.
    EXPECT_EQ(back.places[2], (PGMIO_TEXT_PLACE{-1, -1, 0, 0x8000, 5, 3}));
  }
}

TEST_F(PgmioConvertTest, SideFilesCarryTheirNames) {
  PGMIO_TEXT_FILE cvp;
  cvp.device = "KFX17";
  cvp.data = {9, 8, 7, 6, 5};
  cvp.bits = 40;
  cvp.traits.capabilities = PGMIO_CAPABILITY_CVP_PCIE;
  ASSERT_TRUE(pgmio_text_file_write(path("c.sof"), cvp));
  auto ccf = request("img.rbf");
  ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(path("c.sof")), 0, 0, 0));
  ccf->get_device_chain(0, 0)[0]->set_cvp(true);
  ccf->set_flag(PGMIO_CCF_MEMORY_MAP, true);
  ccf->set_flag(PGMIO_CCF_CREATE_RPD, true);
  ccf->set_diff_path(FIO_PATH(path("img_diff.pof")));
  ASSERT_TRUE(PGMIO_F2P::convert_sram_files(ccf.get())) << pgmio_stub_last_error();
  EXPECT_EQ(slurp(path("img.rbf")), std::string("\x09\x08\x07\x06\x05"));
  EXPECT_EQ(slurp(path("img.periph.rbf")), std::string("\x09\x08\x07"));
  EXPECT_EQ(slurp(path("img.core.rbf")), std::string("\x06\x05"));
  EXPECT_EQ(slurp(path("img_auto.rpd")), std::string("\x09\x08\x07\x06\x05"));
  EXPECT_EQ(slurp(path("img.map")),
            "Block\tPage\tLane\tPosition\tStart Address\tEnd Address\tBytes\n"
            "SOF\t0\t0\t0\t0x00000000\t0x00000004\t5\n");
  PGMIO_TEXT_FILE diff;
  ASSERT_TRUE(pgmio_text_file_read(path("img_diff.pof"), &diff, nullptr));
  EXPECT_EQ(diff.data, cvp.data);
}

TEST_F(PgmioConvertTest, UnreadableInputsAndScriptedFailuresWriteNothing) {
  const std::string a = sof("a.sof", {1});
  const std::string bad_hex = text_file("bad.hex", ":0300100041424300\n");
  auto ccf = request("f.rbf");
  EXPECT_FALSE(ccf->add_sof_file(FIO_PATH(path("missing.sof")), 0, 0, 0));
  ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(a), 0, 0, 0));
  ASSERT_TRUE(ccf->add_main_block_file(PGMIO_HEX_RECORD{FIO_PATH(bad_hex), true}, 0, 0));
  EXPECT_FALSE(PGMIO_F2P::convert_sram_files(ccf.get()));
  EXPECT_EQ(pgmio_stub_last_error(), "cannot read " + bad_hex);
  EXPECT_FALSE(std::ifstream(path("f.rbf")).good());

  auto scripted = request("g.rbf");
  ASSERT_TRUE(scripted->add_sof_file(FIO_PATH(a), 0, 0, 0));
  pgmio_stub_script_result("PGMIO_F2P::convert_sram_files", false);
  EXPECT_FALSE(PGMIO_F2P::convert_sram_files(scripted.get()));
  EXPECT_FALSE(std::ifstream(path("g.rbf")).good());
}

TEST_F(PgmioConvertTest, PartialReconfigurationOutputs) {
  PGMIO_TEXT_FILE mask;
  mask.device = "KFX17";
  mask.data = {0x0F, 0xF0};
  mask.bits = 16;
  ASSERT_TRUE(pgmio_text_file_write(path("m.msf"), mask));
  const std::string design = sof("d.sof", {0xAB, 0xCD, 0xEF});
  ASSERT_TRUE(
      PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(FIO_PATH(path("m.msf")), FIO_PATH(design), FIO_PATH(path("p.pmsf"))));
  PGMIO_TEXT_FILE pmsf;
  ASSERT_TRUE(pgmio_text_file_read(path("p.pmsf"), &pmsf, nullptr));
  EXPECT_EQ(pmsf.data, (BYTES{0x0B, 0xC0, 0xEF}));
  EXPECT_EQ(pmsf.traits.capabilities & PGMIO_CAPABILITY_PR_IMAGE, PGMIO_CAPABILITY_PR_IMAGE);

  ASSERT_TRUE(PGMIO_PR_INTERFACE::merge_pr_files({FIO_PATH(path("m.msf")), FIO_PATH(path("p.pmsf"))},
                                                 FIO_PATH(path("all.pmsf")), PGMIO_PR_MERGE_PMSF));
  PGMIO_TEXT_FILE merged;
  ASSERT_TRUE(pgmio_text_file_read(path("all.pmsf"), &merged, nullptr));
  EXPECT_EQ(merged.data, (BYTES{0x0F, 0xF0, 0x0B, 0xC0, 0xEF}));
  ASSERT_EQ(merged.places.size(), 2u);
  EXPECT_EQ(merged.places[1], (PGMIO_TEXT_PLACE{0, -1, 1, 2, 2, 3}));
  EXPECT_FALSE(
      PGMIO_PR_INTERFACE::merge_pr_files({FIO_PATH(path("none.msf"))}, FIO_PATH(path("x.msf")), PGMIO_PR_MERGE_MSF));

  auto ccf = request("pr.rbf");
  ASSERT_TRUE(ccf->add_sof_file(FIO_PATH(path("p.pmsf")), 0, 0, 0));
  ASSERT_TRUE(PGMIO_PR_INTERFACE::process_pr_commands(ccf.get()));
  EXPECT_EQ(slurp(path("pr.rbf")), std::string("\x0B\xC0\xEF"));
}

TEST_F(PgmioConvertTest, HexReaderGivesBlocksOfConsecutiveAddresses) {
  using BLOCKS = std::vector<std::pair<std::uint32_t, BYTES>>;
  const struct {
    const char* text;
    bool ok;
    BLOCKS blocks;  // address and bytes, ascending
  } cases[] = {
      {":0300100041424327\n:00000001FF\n", true, {{0x10, {0x41, 0x42, 0x43}}}},
      // Under an extended linear address, out of order, with gaps.
      {":020000040001F9\n:02FFFE000102FE\n:0100000005FA\n:01000500AA50\n:00000001FF\n",
       true,
       {{0x10000, {5}}, {0x10005, {0xAA}}, {0x1FFFE, {1, 2}}}},
      // Consecutive across a segment: one block.
      {":020000040001F9\n:02FFFE000102FE\n:020000040002F8\n:0100000005FA\n:00000001FF\n", true, {{0x1FFFE, {1, 2, 5}}}},
      {":00000001FF\n", true, {}},
      {":0300100041424300\n", false, {}},
      // Empty, or cut at a line's end: no end-of-file record.
      {"", false, {}},
      {":0300100041424327\n", false, {}},
      {"not hex\n", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PGMIO_HEX_READER reader;
    reader.set_file(text_file("r.hex", c.text).c_str());
    ASSERT_EQ(reader.read_hex_file(0), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(reader.get_errors().empty());
      continue;
    }
    BLOCKS blocks;
    for (const PGMIO_HEX_BLOCK& b : reader.get_blocks()) {
      EXPECT_EQ(b.base & 0xFFFFu, 0u);
      EXPECT_LT(b.start, 0x10000u);
      blocks.emplace_back(b.address(), b.data);
    }
    EXPECT_EQ(blocks, c.blocks);
    EXPECT_EQ(reader.get_lowest_address(), c.blocks.empty() ? 0xFFFFFFFFu : c.blocks[0].first);
  }
  PGMIO_HEX_READER missing;
  missing.set_file(path("none.hex").c_str());
  EXPECT_FALSE(missing.read_hex_file(0));
}

}  // namespace pgmio_convert_test
