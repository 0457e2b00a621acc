// The text form of programming files and the readers that take it for a
// path no test scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "prog_io.h"
#include "pgmio_text_file.h"

namespace pgmio_text_file_test {

const char* const kFull =
    "# made by hand\r\n"
    "PGMIO-TEXT 1\r\n"
    "\n"
    "device KFX30\n"
    "update 0x04\n"
    "capabilities 0x0000003F\n"
    "key 00112233445566778899aabbccddeeff\n"
    "iv 0F0E0D0C\n"
    "die 2\n"
    "bits 20\n"
    "data 01 A2\n"
    "data 0f\n";

TEST(PgmioTextFile, EveryFieldIsReadAndWrittenBack) {
  PGMIO_TEXT_FILE file;
  std::string error;
  ASSERT_TRUE(pgmio_text_file_parse(kFull, &file, &error)) << error;
  EXPECT_EQ(file.device, "KFX30");
  EXPECT_EQ(file.traits.update_bits, PGMIO_UPDATE_REMOTE);
  EXPECT_EQ(file.traits.capabilities, 63u);
  EXPECT_EQ(file.traits.key, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(file.traits.iv, "0F0E0D0C");
  EXPECT_EQ(file.traits.die, 2u);
  EXPECT_EQ(file.bits, 20u);
  EXPECT_EQ(file.data, (std::vector<std::uint8_t>{0x01, 0xA2, 0x0F}));

  const std::string text = pgmio_text_file_format(file);
  EXPECT_EQ(text,
            "PGMIO-TEXT 1\ndevice KFX30\nupdate 0x04\ncapabilities 0x0000003F\n"
            "key 00112233445566778899aabbccddeeff\niv 0F0E0D0C\ndie 2\nbits 20\ndata 01 A2 0F\n");
  PGMIO_TEXT_FILE again;
  ASSERT_TRUE(pgmio_text_file_parse(text, &again, &error)) << error;
  EXPECT_EQ(again, file);

  // Long data goes 16 bytes a line; what is left at its default is left out.
  PGMIO_TEXT_FILE plain;
  plain.device = "KFX10";
  for (int i = 0; i < 17; ++i) plain.data.push_back(static_cast<std::uint8_t>(i));
  plain.bits = 17 * 8;
  EXPECT_EQ(pgmio_text_file_format(plain),
            "PGMIO-TEXT 1\ndevice KFX10\ndata 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\ndata 10\n");
}

TEST(PgmioTextFile, MalformedTextIsRefusedWithItsLine) {
  const std::string head = "PGMIO-TEXT 1\ndevice D\n";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "line 0: not a PGMIO-TEXT 1 file"},
      {"PGMIO-TEXT 2\ndevice D\n", "line 1: not a PGMIO-TEXT 1 file"},
      {"PGMIO-TEXT 1\ndata 00\n", "line 2: no device"},
      {head + "device E\n", "line 3: bad or repeated \"device\""},
      {"PGMIO-TEXT 1\ndevice A B\n", "line 2: bad or repeated \"device\""},
      {head + "colour red\n", "line 3: unknown keyword \"colour\""},
      {head + "update\n", "line 3: keyword and value expected"},
      {head + "update 4\n", "line 3: bad or repeated \"update\""},
      {head + "update 0x123456789\n", "line 3: bad or repeated \"update\""},
      {head + "key 123\n", "line 3: bad or repeated \"key\""},
      {head + "iv 0G\n", "line 3: bad or repeated \"iv\""},
      {head + "key " + std::string(66, 'A') + "\n", "line 3: bad or repeated \"key\""},
      {head + "die 256\n", "line 3: bad or repeated \"die\""},
      {head + "die 99999999999999999999\n", "line 3: bad or repeated \"die\""},
      {head + "data 0 1\n", "line 3: bad or repeated \"data\""},
      {head + "data 00  01\n", "line 3: bad or repeated \"data\""},
      {head + "data 00 \n", "line 3: bad or repeated \"data\""},
      {head + "bits 9\ndata 00\n", "line 4: bits do not match the data"},
      {head + "bits 0\ndata 00\n", "line 4: bits do not match the data"},
      {head + "place 0 -1 0 0x0 0 2\ndata 00\n", "line 4: a place outside the data"},
      {head + "place 0 -1 0 0x0 1\n", "line 3: bad or repeated \"place\""},
      {head + "place 0 -1 0 0x0 0 0 0\n", "line 3: bad or repeated \"place\""},
      {head + "place 0 -2 0 0x0 0 0\n", "line 3: bad or repeated \"place\""},
      {head + "place 256 0 0 0x0 0 0\n", "line 3: bad or repeated \"place\""},
      {head + "place 0 0 -1 0x0 0 0\n", "line 3: bad or repeated \"place\""},
      {head + "place 0 0 0 16 0 0\n", "line 3: bad or repeated \"place\""},
      {head + "place 0  0 0 0x0 0 0\n", "line 3: bad or repeated \"place\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PGMIO_TEXT_FILE file;
    file.device = "untouched";
    std::string error;
    EXPECT_FALSE(pgmio_text_file_parse(c.text, &file, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(file.device, "untouched");
  }
  // Data is limited to 1 MiB.
  std::string big = head;
  std::string line = "data";
  for (int i = 0; i < 1024; ++i) line += " 00";
  line += "\n";
  for (int i = 0; i < 1024; ++i) big += line;
  PGMIO_TEXT_FILE file;
  std::string error;
  EXPECT_TRUE(pgmio_text_file_parse(big, &file, &error)) << error;
  EXPECT_FALSE(pgmio_text_file_parse(big + "data 00\n", &file, &error));
}

TEST(PgmioTextFile, PlacesOfAConversionAreReadAndWrittenBack) {
  const std::string text =
      "PGMIO-TEXT 1\ndevice KFDE16\nupdate 0x04\n"
      "place 0 -1 0 0x00000000 0 2\nplace 1 3 65535 0xFFFFFFFF 2 1\nplace -1 -1 0 0x00008000 3 0\n"
      "data 5A A5 01\n";
  PGMIO_TEXT_FILE file;
  std::string error;
  ASSERT_TRUE(pgmio_text_file_parse(text, &file, &error)) << error;
  ASSERT_EQ(file.places.size(), 3u);
  EXPECT_EQ(file.places[1], (PGMIO_TEXT_PLACE{1, 3, 65535, 0xFFFFFFFFu, 2, 1}));
  EXPECT_EQ(file.places[2], (PGMIO_TEXT_PLACE{-1, -1, 0, 0x8000u, 3, 0}));
  EXPECT_EQ(pgmio_text_file_format(file), text);
}

class PgmioTextFileReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    pgmio_stub_clear();
    PGM_DEVICE device("KFX30", 7003, 1, 1, PGM_JTAG_INFO(10));
    device.set_die_type(3);
    PGM_DEVICE_INDEX::add_device(device);
    m_path = ::testing::TempDir() + "pgmio_text_file_test.sof";
  }
  void TearDown() override {
    std::remove(m_path.c_str());
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
  }
  void write(const std::string& text) {
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string m_path;
};

TEST_F(PgmioTextFileReaders, AnUnscriptedPathIsReadInTheTextForm) {
  write(kFull);
  std::uint64_t checksum = 0;
  PGMIO_BITFIELD* bitfield = nullptr;
  PGM_DEVICE* device = nullptr;
  ASSERT_TRUE(PGMIO_DEVICE_FILE_READER::read_file(m_path.c_str(), &checksum, &bitfield, &device, nullptr, nullptr,
                                                  nullptr, false, nullptr, false, nullptr, nullptr));
  std::unique_ptr<PGMIO_BITFIELD> owned(bitfield);
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->get_name(), "KFX30");
  EXPECT_EQ(device->get_die_type(), 3u);
  ASSERT_NE(bitfield, nullptr);
  EXPECT_EQ(bitfield->get_bit_size(), 20u);
  EXPECT_EQ(bitfield->get_base_address()[1], 0xA2);
  EXPECT_EQ(bitfield->get_update_bits(), PGMIO_UPDATE_REMOTE);
  EXPECT_EQ(bitfield->get_traits().key, "00112233445566778899aabbccddeeff");

  PGM_CHAIN_ELEMENT element;
  element.set_path(m_path);
  ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, false, nullptr, false,
                                                      PGMIO_CONFIG_SCHEME_PASSIVE_SERIAL, false));
  ASSERT_NE(element.get_device(), nullptr);
  EXPECT_STREQ(element.get_device()->get_name(), "KFX30");
  ASSERT_NE(element.get_bitfield(), nullptr);
  EXPECT_EQ(element.get_bitfield()->get_traits().capabilities, 63u);
  EXPECT_EQ(element.get_bitfield()->get_traits().die, 2u);
}

TEST_F(PgmioTextFileReaders, FilesOfUnknownDevicesOrBadTextGiveNothing) {
  const struct {
    const char* text;
    bool element_result;  // a bad text leaves the element as it was
  } cases[] = {
      {"PGMIO-TEXT 1\ndevice KFX99\ndata 00\n", false},
      {"PGMIO-TEXT 1\ndevice KFX30\ndata 0\n", true},
      {"\x89PNG", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    PGMIO_BITFIELD* bitfield = nullptr;
    PGM_DEVICE* device = nullptr;
    EXPECT_FALSE(PGMIO_DEVICE_FILE_READER::read_file(m_path.c_str(), nullptr, &bitfield, &device, nullptr, nullptr,
                                                     nullptr, false, nullptr, false, nullptr, nullptr));
    EXPECT_EQ(bitfield, nullptr);
    EXPECT_EQ(device, nullptr);
    PGM_CHAIN_ELEMENT element;
    element.set_path(m_path);
    EXPECT_EQ(PGM_CHAIN_ELEMENT::create_chain_element(&element, false, nullptr, false,
                                                      PGMIO_CONFIG_SCHEME_PASSIVE_SERIAL, false),
              c.element_result);
    EXPECT_EQ(element.get_bitfield(), nullptr);
    EXPECT_EQ(element.get_device(), nullptr);
  }
  // A scripted file wins over what the path holds.
  write(kFull);
  pgmio_stub_set_file(m_path, "KFX30", {0x55}, 8);
  PGM_CHAIN_ELEMENT element;
  element.set_path(m_path);
  ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, false, nullptr, false,
                                                      PGMIO_CONFIG_SCHEME_PASSIVE_SERIAL, false));
  ASSERT_NE(element.get_bitfield(), nullptr);
  EXPECT_EQ(element.get_bitfield()->get_bit_size(), 8u);
  EXPECT_EQ(element.get_bitfield()->get_update_bits(), 0u);
}

// A key programming file gives its key and initialisation vector as data;
// the key goes into a chain element's slot as hexadecimal text, the vector
// is kept in both forms.
TEST_F(PgmioTextFileReaders, KeyProgrammingFilesGiveTheirKeyAndVector) {
  write("PGMIO-TEXT 1\ndevice KFX30\nkey 00112233445566778899aabbccddeeff\niv 0F80\ndata 00\n");
  PGMIO_BITFIELD* bitfield = nullptr;
  ASSERT_TRUE(PGMIO_DEVICE_FILE_READER::read_file(m_path.c_str(), nullptr, &bitfield, nullptr, nullptr, nullptr,
                                                  nullptr, false, nullptr, false, nullptr, nullptr));
  std::unique_ptr<PGMIO_BITFIELD> owned(bitfield);
  ASSERT_NE(bitfield->get_key_data_base_address(), nullptr);
  EXPECT_EQ(bitfield->get_n_key_bits(), 128u);
  EXPECT_EQ(bitfield->get_key_data_base_address()[15], 0xFF);
  ASSERT_EQ(bitfield->get_n_iv_bits(), 16u);
  EXPECT_EQ(bitfield->get_init_iv_data_base_address()[0], 0x0F);
  EXPECT_EQ(bitfield->get_swizzled_iv_data_base_address()[0], 0xF0);
  EXPECT_EQ(bitfield->get_swizzled_iv_data_base_address()[1], 0x01);

  PGM_CHAIN_ELEMENT element;
  element.set_key_length(128);
  element.set_key_for_pr(0, bitfield->get_key_data_base_address(), bitfield->get_n_key_bits());
  EXPECT_EQ(element.get_key(0), "00112233445566778899AABBCCDDEEFF");
  // Key data shorter than the key gives only its own digits.
  element.set_key_length(256);
  element.set_key_for_pr(2, bitfield->get_key_data_base_address(), bitfield->get_n_key_bits());
  EXPECT_EQ(element.get_key(2).size(), 32u);
  element.set_imported_iv_data(bitfield->get_init_iv_data_base_address(),
                               bitfield->get_swizzled_iv_data_base_address(), bitfield->get_n_iv_bits());
  EXPECT_EQ(element.get_imported_swizzled_iv_data(), std::vector<std::uint8_t>({0xF0, 0x01}));

  // A file without key or vector gives neither.
  write("PGMIO-TEXT 1\ndevice KFX30\ndata 00\n");
  bitfield = nullptr;
  ASSERT_TRUE(PGMIO_DEVICE_FILE_READER::read_file(m_path.c_str(), nullptr, &bitfield, nullptr, nullptr, nullptr,
                                                  nullptr, false, nullptr, false, nullptr, nullptr));
  owned.reset(bitfield);
  EXPECT_EQ(bitfield->get_key_data_base_address(), nullptr);
  EXPECT_EQ(bitfield->get_init_iv_data_base_address(), nullptr);
  EXPECT_EQ(bitfield->get_swizzled_iv_data_base_address(), nullptr);
}

TEST(PgmioChainElementKeys, AKeyMatchesItsConfirmationOnlyWhenEqual) {
  const struct {
    const char* key;
    const char* confirmation;
    bool match;
  } cases[] = {{"AB", "AB", true}, {"AB", "AC", false}, {"AB", "A", false}, {"", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "/" + c.confirmation);
    PGM_CHAIN_ELEMENT element;
    for (int key : {0, 1}) {
      element.init_key(key);
      element.init_key(key + 2);
      for (int i = 0; c.key[i] != '\0'; ++i) element.set_key_char(key, i + 1, c.key[i]);
      for (int i = 0; c.confirmation[i] != '\0'; ++i) element.set_key_char(key + 2, i + 1, c.confirmation[i]);
      EXPECT_EQ(element.check_confirm_key(key), c.match);
    }
  }
  PGM_CHAIN_ELEMENT element;
  element.set_key_char(1, 1, 'F');
  element.delete_key(1);
  EXPECT_EQ(element.get_key(1), "");
}

TEST_F(PgmioTextFileReaders, EncryptionSupportCanBeSetPerDevice) {
  PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
  PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("KFX30");
  ASSERT_NE(device, nullptr);
  // A device not named follows the library's level (2: none).
  EXPECT_FALSE(setup.is_aes_supported(device));
  pgmio_stub_set_aes_support_level(1);
  EXPECT_TRUE(setup.is_aes_supported(device));
  EXPECT_FALSE(setup.is_aes_supported(nullptr));
  pgmio_stub_set_aes_device("KFX30", false);
  EXPECT_FALSE(setup.is_aes_supported(device));
  pgmio_stub_clear_aes_devices();
  EXPECT_TRUE(setup.is_aes_supported(device));
  pgmio_stub_set_aes_support_level(2);
}

}  // namespace pgmio_text_file_test
