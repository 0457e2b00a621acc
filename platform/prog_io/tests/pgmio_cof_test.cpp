#include "pgmio_cof.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace pgmio_cof_test {

// A setup that uses every record, with texts that need escaping.
PGMIO_COF_SETUP full_setup() {
  PGMIO_COF_SETUP s;
  s.output_path = "/designs/my out/top%1.pof";
  s.device = "KFDE16";
  s.config_scheme = 13;
  s.flags = PGMIO_COF_REMOTE_UPDATE | PGMIO_COF_CVP | PGMIO_COF_PRECHECK_LIST;
  s.diff_path = "-";
  s.option_bits_address = 0x20000;
  s.nand_reserved_start = 0x1F40000;
  s.loader_device = "";
  s.option_values = {{3, 0xFFFFFFFFu}, {17, 1}};
  s.rankings = {{2, 0}, {1, 0}, {3, 1}};
  s.main_block_files = {{"main.hex", true, 0}};
  s.top_boot_files = {{"top.hex", false, 0x10}};
  s.bottom_boot_files = {{"bottom.hex", false, 0x20}};
  s.hex_files = {{"a b.hex", false, 0x100}, {"tab\there.hex", true, 0}};
  s.pages[0] = {0x1, "Page_0", 0, 0, 0xFFFFFFFFu};
  s.pages[3] = {0x18, "Ünicode name", 1, 0x100, 0x2000};
  PGMIO_COF_SOF sof;
  sof.page = 3;
  sof.lane = 7;
  sof.position = 2;
  sof.path = "line\nbreak.sof";
  sof.device = "KFX17";
  sof.compression = true;
  sof.key1_id = "key_a";
  sof.keyf1_path = "keys/k1.key";
  sof.gen_kpf = true;
  sof.kpf_path = "out.kpf";
  s.sof_files = {sof};
  sof.position = 3;
  sof.key1_id.clear();
  sof.gen_kpf = false;
  s.sof_files.push_back(sof);
  // A file of a page whose mode takes no lanes.
  sof.page = 0;
  sof.lane = -1;
  sof.position = 0;
  s.sof_files.push_back(sof);
  s.has_count_down = true;
  s.count_down = true;
  s.has_device_options = true;
  s.user_code = 0xABCD1234u;
  s.device_option_flags = PGMIO_COF_DEVICE_COMPRESSION | PGMIO_COF_DEVICE_PROG_RES;
  s.clock_frequency = "33 MHz";
  s.divide_factor = "2";
  return s;
}

TEST(PgmioCof, EverySettingComesBackThroughTheText) {
  const PGMIO_COF_SETUP s = full_setup();
  const std::string text = pgmio_cof_format(s);
  EXPECT_EQ(text.find('\t'), std::string::npos);
  EXPECT_NE(text.find("\ncof 6\n"), std::string::npos);
  EXPECT_NE(text.find("\noutput /designs/my%20out/top%251.pof\n"), std::string::npos);
  EXPECT_NE(text.find("\ndiff %2D\n"), std::string::npos);
  EXPECT_NE(text.find("\nloader -\n"), std::string::npos);
  EXPECT_NE(text.find("\ncount_down 1\n"), std::string::npos);
  EXPECT_NE(text.find("\ndevice_options 0xABCD1234 0x14 33%20MHz 2\n"), std::string::npos);
  PGMIO_COF_SETUP back;
  std::string error;
  ASSERT_TRUE(pgmio_cof_parse(text, &back, &error)) << error << "\n" << text;
  EXPECT_TRUE(back == s) << text;
  EXPECT_EQ(pgmio_cof_format(back), text);
}

TEST(PgmioCof, OlderVersionsReadAndTheVersionIsKept) {
  for (int version = 1; version <= 6; ++version) {
    PGMIO_COF_SETUP s;
    std::string error;
    ASSERT_TRUE(pgmio_cof_parse("cof " + std::to_string(version) + "\nend\n", &s, &error)) << error;
    EXPECT_EQ(s.version, version);
    // A setup without the direction and device options says nothing of them.
    EXPECT_FALSE(s.has_count_down);
    EXPECT_FALSE(s.has_device_options);
    EXPECT_NE(pgmio_cof_format(s).find("\ncof " + std::to_string(version) + "\n"), std::string::npos);
  }
}

TEST(PgmioCof, TextsThatAreNoSetupAreRefusedWhole) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 0: not a conversion setup"},
      {"# only a comment\n", "line 1: not a conversion setup"},
      {"cof 7\nend\n", "line 1: not a conversion setup of a known version"},
      {"cof 0\nend\n", "line 1: not a conversion setup of a known version"},
      {"cof\nend\n", "line 1: not a conversion setup of a known version"},
      {"output x\ncof 6\nend\n", "line 1: not a conversion setup of a known version"},
      {"cof 6\n", "line 1: no \"end\""},
      {"cof 6\nend\noutput x\n", "line 3: text after \"end\""},
      {"cof 6\nend extra\n", "line 2: \"end\" takes 0 fields"},
      {"cof 6\nfrobnicate 1\nend\n", "line 2: unknown record \"frobnicate\""},
      {"cof 6\noutput a\noutput b\nend\n", "line 3: \"output\" given twice"},
      {"cof 6\noutput a b\nend\n", "line 2: \"output\" takes 1 fields"},
      {"cof 6\noutput %4\nend\n", "line 2: bad text \"%4\""},
      {"cof 6\noutput %zz\nend\n", "line 2: bad text \"%zz\""},
      {"cof 6\ndevice \nend\n", "line 2: bad text \"\""},
      {"cof 6\nscheme -1\nend\n", "line 2: bad number \"-1\""},
      {"cof 6\nflags 0x100000000\nend\n", "line 2: bad number \"0x100000000\""},
      {"cof 6\nflags 0x\nend\n", "line 2: bad number \"0x\""},
      {"cof 6\npage 256 1 0 0 0 x\nend\n", "line 2: bad number \"256\""},
      {"cof 6\npage 1 1 0 0 0 x\npage 1 1 0 0 0 y\nend\n", "line 3: page 1 given twice"},
      {"cof 6\nhex 2 0 a.hex\nend\n", "line 2: bad flag \"2\""},
      {"cof 6\nsof 0 32 0 0 0 a KFX17 - - - - -\nend\n", "line 2: bad number \"32\""},
      {"cof 6\nsof 0 -2 0 0 0 a KFX17 - - - - -\nend\n", "line 2: bad number \"-2\""},
      {"cof 6\nsof 0 0 0 0 0 a D - - - - -\nsof 0 0 0 1 0 b D - - - - -\nend\n",
       "line 3: a second file at the same place"},
      {"cof 6\noption 1 1\noption 1 2\nend\n", "line 3: option given twice"},
      {"cof 6\ncount_down 2\nend\n", "line 2: bad flag \"2\""},
      {"cof 6\ndevice_options 0 0 -\nend\n", "line 2: \"device_options\" takes 4 fields"},
      {"cof 6\ndevice_options 0 0 - -\ndevice_options 0 0 - -\nend\n", "line 3: \"device_options\" given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PGMIO_COF_SETUP s;
    s.device = "untouched";
    std::string error;
    EXPECT_FALSE(pgmio_cof_parse(c.text, &s, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(s.device, "untouched");
  }
}

TEST(PgmioCof, CommentsBlankLinesAndLineEndsOfOtherSystems) {
  PGMIO_COF_SETUP s;
  std::string error;
  ASSERT_TRUE(pgmio_cof_parse("# saved\r\ncof 5\r\n\r\ndevice KFDE16\r\n# a note\nend\r\n", &s, &error)) << error;
  EXPECT_EQ(s.version, 5);
  EXPECT_EQ(s.device, "KFDE16");
}

TEST(PgmioCof, FilesAreWrittenAndReadBack) {
  const std::string path = std::string(SUITE_BINARY_DIR) + "/pgmio_cof_test.cof";
  const PGMIO_COF_SETUP s = full_setup();
  ASSERT_TRUE(pgmio_cof_write(path, s));
  PGMIO_COF_SETUP back;
  std::string error;
  ASSERT_TRUE(pgmio_cof_read(path, &back, &error)) << error;
  EXPECT_TRUE(back == s);
  std::remove(path.c_str());
  EXPECT_FALSE(pgmio_cof_read(path, &back, &error));
  EXPECT_EQ(error, "cannot open " + path);
  EXPECT_FALSE(pgmio_cof_write(std::string(SUITE_BINARY_DIR) + "/no/such/dir/x.cof", s));
}

}  // namespace pgmio_cof_test
