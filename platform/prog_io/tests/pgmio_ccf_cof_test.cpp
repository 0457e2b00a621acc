// A conversion saved as a setup file and read into a fresh conversion: what
// the getters give back, and files that cannot all be loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pgm_device.h"
#include "pgmio_ccf.h"
#include "pgmio_text_file.h"
#include "prog_io.h"

namespace pgmio_ccf_cof_test {

class PgmioCcfCofTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pgmio_stub_clear();
    PGM_DEVICE_INDEX::add_device(PGM_DEVICE("KFX17", 1701, 17, 17, PGM_JTAG_INFO(10)));
  }
  void TearDown() override {
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
    for (const std::string& f : m_files) std::remove(f.c_str());
  }
  std::string path(const std::string& name) {
    const std::string p = std::string(SUITE_BINARY_DIR) + "/pgmio_ccf_cof_test_" + name;
    m_files.push_back(p);
    return p;
  }
  std::string sof(const std::string& name) {
    PGMIO_TEXT_FILE text;
    text.device = "KFX17";
    text.data = {1, 2, 3};
    text.bits = 24;
    EXPECT_TRUE(pgmio_text_file_write(path(name), text));
    return path(name);
  }
  std::vector<std::string> m_files;
};

TEST_F(PgmioCcfCofTest, SavedConversionReadsBackThroughTheGetters) {
  const std::string a = sof("a.sof");
  const std::string b = sof("b.sof");
  PGMIO_FILE_OPTIONS options;
  options.set_option_value(7, 0x55);
  PGMIO_CCF out(FIO_PATH("/designs/out.pof"), "", &options, 1, 0, false, 10.0, 1.0, false, true);
  out.set_device("CFG_E16");
  out.set_passive_prog_mode(13);
  out.set_flag(PGMIO_CCF_REMOTE_UPDATE, true);
  out.set_flag(PGMIO_CCF_CVP, true);
  out.set_nand(false, 0x2000, 0x1F0000, 0, 0);
  out.set_page(0);
  out.set_addr_scheme(1);
  out.set_start_address(0x100);
  out.set_end_address(0x8000);
  out.set_page_number(0, 0);
  out.set_page_number(0, 2);
  out.set_page_user_name(0, "boot image");
  PGMIO_HEX_RECORD hex;
  hex.path = FIO_PATH("/designs/user.hex");
  ASSERT_TRUE(out.add_hex_file(hex, 0, 0x40000));
  // Positions given out of order come back in position order.
  ASSERT_TRUE(out.add_sof_file(FIO_PATH(b), 1, 0, 0));
  ASSERT_TRUE(out.add_sof_file(FIO_PATH(a), 0, 0, 0));
  out.set_compress_bitstream(1, 0, 0);
  const std::string cof = path("setup.cof");
  ASSERT_TRUE(out.write_cof(FIO_PATH(cof)));

  PGMIO_FILE_OPTIONS loaded_options;
  PGMIO_CCF in(FIO_PATH(""), "", &loaded_options, 1, 0, false, 10.0, 1.0, false, true);
  bool older = true;
  ASSERT_TRUE(PGMIO_CCF::read_cof(FIO_PATH(cof), &in, &older, false));
  EXPECT_FALSE(older);
  EXPECT_EQ(in.get_version(), 6);
  EXPECT_STREQ(in.get_output_file().c_str(), "/designs/out.pof");
  EXPECT_EQ(loaded_options.get_configuration_eprom(), "CFG_E16");
  EXPECT_EQ(loaded_options.config_scheme, 13u);
  EXPECT_EQ(loaded_options.get_option_value(7), 0x55u);
  EXPECT_EQ(in.get_flags(), PGMIO_CCF_REMOTE_UPDATE | PGMIO_CCF_CVP);
  EXPECT_EQ(in.get_option_bits_address(), 0x2000u);
  EXPECT_EQ(in.get_nand_reserved_start(), 0x1F0000u);
  EXPECT_EQ(in.get_page_flags(0), 0x5u);
  EXPECT_EQ(in.get_page_user_name(0), "boot image");
  EXPECT_EQ(in.get_addr_scheme(0), 1u);
  EXPECT_EQ(in.get_start_address(0), 0x100u);
  EXPECT_EQ(in.get_end_address(0), 0x8000u);
  const std::vector<PGMIO_COF_RANK> ranks = {{PGMIO_CCF::RANK_SOF_DATA, 0}, {PGMIO_CCF::RANK_HEX_FILE, 0}};
  EXPECT_EQ(in.get_rankings(), ranks);
  ASSERT_NE(in.get_hex_file(0), nullptr);
  EXPECT_STREQ(in.get_hex_file(0)->record.path.c_str(), "/designs/user.hex");
  EXPECT_EQ(in.get_hex_file(0)->start, 0x40000u);
  EXPECT_EQ(in.get_main_block_file(), nullptr);
  ASSERT_EQ(in.get_n_sof_files(0, 0), 2);
  EXPECT_EQ(in.get_sof_file(0, 0, 0).full_path(), FIO_PATH(a).full_path());
  EXPECT_EQ(in.get_sof_file(1, 0, 0).full_path(), FIO_PATH(b).full_path());
  EXPECT_FALSE(in.is_bitstream_cmp_enabled(0, 0, 0));
  EXPECT_TRUE(in.is_bitstream_cmp_enabled(1, 0, 0));
  ASSERT_EQ(in.get_device_chain(0, 0).size(), 2u);
  EXPECT_STREQ(in.get_device_chain(0, 0)[0]->get_device()->get_name(), "KFX17");
}

TEST_F(PgmioCcfCofTest, PartialLoadsOlderFormatsAndForeignFiles) {
  const std::string good = sof("good.sof");
  struct CASE {
    const char* name;
    std::string text;
    bool result;
    int version;
    bool older;
    int sof_files;
  } cases[] = {
      {"one SOF missing", "cof 6\nsof 0 0 0 0 0 " + good + " KFX17 - - - - -\nsof 0 0 1 0 0 /no/such.sof KFX17 - - - - -\nend\n",
       false, 6, false, 1},
      {"older format", "cof 4\ndevice CFI_512MB\nend\n", true, 4, true, 0},
      {"not a setup", "<?xml version=\"1.0\"?>\n<cof/>\n", true, 0, false, 0},
      {"empty file", "", true, 0, false, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cof = path("case.cof");
    std::ofstream(cof, std::ios::binary) << c.text;
    PGMIO_FILE_OPTIONS options;
    PGMIO_CCF in(FIO_PATH(""), "", &options, 1, 0, false, 10.0, 1.0, false, true);
    bool older = false;
    EXPECT_EQ(PGMIO_CCF::read_cof(FIO_PATH(cof), &in, &older, false), c.result);
    EXPECT_EQ(in.get_version(), c.version);
    EXPECT_EQ(older, c.older);
    EXPECT_EQ(in.get_n_sof_files(0, 0), c.sof_files);
  }
  PGMIO_CCF in(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
  EXPECT_TRUE(PGMIO_CCF::read_cof(FIO_PATH(path("missing.cof")), &in, nullptr, false));
  EXPECT_EQ(in.get_version(), 0);
}

}  // namespace pgmio_ccf_cof_test
