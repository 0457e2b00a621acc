// Chain description files and programming-file conversions pass through
// to the programming-file library unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_msg.h"
#include "pgme_engine.h"
#include "pgmio_files.h"

namespace {

PGM_UPDATE_DEVICE_CODE keep(const char*, const char*, const char*) { return PGM_UPDATE_DEVICE_KEEP; }

class FileDelegations : public ::testing::Test {
 protected:
  void SetUp() override {
    pgmio_stub_clear();
    PGM_DEVICE_INDEX::reset();
    element.set_device(PGM_DEVICE_INDEX::lookup_device("FPGA_C10"));
    chain = {&element};
  }
  void TearDown() override { pgmio_stub_clear(); }
  PGME_PROGRAMMER engine;
  PGM_CHAIN_ELEMENT element;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
};

TEST_F(FileDelegations, ArgumentsPassUnchangedAndResultsComeBack) {
  for (bool scripted : {true, false}) {
    SCOPED_TRACE(scripted);
    pgmio_stub_clear();
    for (const char* op :
         {"PGMIO_CDF::read", "PGMIO_CDF::write", "PGM_CHAIN_ELEMENT::create_chain_element",
          "PGMIO_F2P::convert_sram_files", "PGMIO_JAM::create_output_file", "PGMIO_SVF::create_output_file"})
      pgmio_stub_script_result(op, scripted);
    PGM_PROGRAMMING_MODE mode = PGM_MODE_JTAG;
    PGMIO_FILE_OPTIONS options;
    options.flags = 5;
    EXPECT_EQ(engine.read_cdf("chains/top.cdf", &mode, &chain, keep, true), scripted);
    EXPECT_EQ(engine.write_cdf("chains/out.cdf", PGM_MODE_PASSIVE_SERIAL, chain), scripted);
    EXPECT_EQ(engine.lookup_device(&element, PGMIO_CONFIG_SCHEME_JTAG, true, false), scripted);
    EXPECT_EQ(engine.convert_sram_files(chain, options, "out/top.rbf"), scripted);
    EXPECT_EQ(engine.generate_jam_files(chain, "out/top.jam"), scripted);
    EXPECT_EQ(engine.generate_svf_files(chain, "out/top.svf", 3, true, "note", 7), scripted);
    EXPECT_EQ(pgmio_stub_log(),
              (std::vector<std::string>{
                  "PGMIO_CDF::read(\"chains/top.cdf\", fn, 1)", "PGMIO_CDF::write(\"chains/out.cdf\", 0, [FPGA_C10])",
                  "PGM_CHAIN_ELEMENT::create_chain_element(element, 0, -, 1, 3, 0)",
                  "PGMIO_F2P::convert_sram_files([FPGA_C10], 5, \"out/top.rbf\")",
                  "PGMIO_JAM::create_output_file([FPGA_C10], \"out/top.jam\", 0, examine=0@0, blank=0, fourth=0)",
                  "PGMIO_SVF::PGMIO_SVF(3, 1, 10000000, 7, 0)",
                  "PGMIO_SVF::create_output_file([FPGA_C10], \"note\", \"out/top.svf\")"}));
  }
}

TEST_F(FileDelegations, OldLookupReadsTheElementsFile) {
  element.set_path("designs/top.sof");
  element.set_device(nullptr);
  pgmio_stub_set_file("designs/top.sof", "FPGA_C20", {0xAB, 0x01}, 9);
  EXPECT_TRUE(PGME_PROGRAMMER::old_lookup_device(&element));
  ASSERT_NE(element.get_device(), nullptr);
  EXPECT_STREQ(element.get_device()->get_name(), "FPGA_C20");
  ASSERT_NE(element.get_bitfield(), nullptr);
  EXPECT_EQ(element.get_bitfield()->get_bit_size(), 9u);
  EXPECT_NE(element.file_checksum(), 0u);
  EXPECT_EQ(pgmio_stub_log().back(), "PGMIO_DEVICE_FILE_READER::read_file(\"designs/top.sof\", \"none\")");

  PGM_CHAIN_ELEMENT missing;
  missing.set_path("designs/none.sof");
  EXPECT_FALSE(PGME_PROGRAMMER::old_lookup_device(&missing));
  EXPECT_EQ(missing.get_device(), nullptr);
  EXPECT_EQ(missing.get_bitfield(), nullptr);

  MSG_CAPTURE capture;
  try {
    PGME_PROGRAMMER::old_lookup_device(nullptr);
    FAIL() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "element != NULL");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_engine");
  }
  PGM_PROGRAMMING_MODE mode = PGM_MODE_JTAG;
  try {
    PGME_PROGRAMMER::old_read_cdf("chains/top.cdf", &mode, &chain);
    FAIL() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "obsolete function");
  }
}

}  // namespace
