#include <gtest/gtest.h>

#include <memory>

#include "chain_client_fake.h"
#include "prog_io.h"

namespace {

TEST(ProgIoBitArray, BitsPackLowFirstAndConvert) {
  PGM_BIT_ARRAY a(5);
  const bool bits[5] = {true, false, true, true, false};
  for (std::uint32_t i = 0; i < 5; ++i) a[i] = bits[i];
  EXPECT_EQ(a.get_data_in_dword(0, 5), 13u);
  EXPECT_EQ(a.get_data_in_dword(2, 32), 3u);  // bits past the end read 0
  EXPECT_TRUE(static_cast<bool>(a[3]));
  a[4] = a[0];
  EXPECT_EQ(a.get_data_in_word(0, 5), 29u);

  PGM_BIT_ARRAY b;
  b.copy(0xFFFF1234u, 20);
  EXPECT_EQ(b.n_bits(), 20u);
  EXPECT_EQ(b.get_data_in_dword(0, 32), 0xF1234u);
  const std::uint8_t bytes[3] = {0x34, 0x12, 0xFF};
  PGM_BIT_ARRAY c;
  c.init_array(bytes, 20);
  EXPECT_TRUE(b.compare(c));
  c.resize(24);
  EXPECT_FALSE(b.compare(c));
  EXPECT_EQ(c.get_data_in_dword(0, 24), 0x0F1234u);  // growth adds zeros
  c.resize(8);
  EXPECT_EQ(c.get_data_in_dword(0, 32), 0x34u);
  PGM_BIT_ARRAY ones(12, true);
  EXPECT_EQ(ones.get_data_in_dword(0, 32), 0xFFFu);
  EXPECT_EQ(ones.byte_size(), 2u);
  ones.erase();
  EXPECT_EQ(ones.n_bits(), 0u);
}

TEST(ProgIoDevices, IdcodeCompareAndInstructionTable) {
  PGM_JTAG_INFO info(10);
  info.add_idcode(0x020B10DD, 0x0FFFFFFF);
  PGM_BIT_ARRAY read;
  read.copy(0x520B10DD, 32);  // other version nibble
  EXPECT_TRUE(info.compare_idcode(read));
  read.copy(0x020B10DC, 32);
  EXPECT_FALSE(info.compare_idcode(read));
  read.copy(0x020B10DD, 31);
  EXPECT_FALSE(info.compare_idcode(read));  // too short to be an ID code

  EXPECT_EQ(info.instruction_code(PGM_INSTR_IDCODE), 0x006u);
  EXPECT_EQ(info.instruction_code(PGM_INSTR_BYPASS), 0x3FFu);
  EXPECT_EQ(info.instruction_code(PGM_INSTR_USER1), 0x00Eu);
  EXPECT_EQ(info.instruction_code(30), 0x020u + 30);
  EXPECT_EQ(info.instruction_code(43), PGM_INSTR_NO_CODE);
  info.set_instruction_code(5, PGM_INSTR_NO_CODE);
  EXPECT_EQ(info.instruction_code(5), PGM_INSTR_NO_CODE);
  EXPECT_FALSE(info.allows_zero_idcode());  // a device must answer its ID code unless allowed
  info.set_allows_zero_idcode(true);
  EXPECT_TRUE(info.allows_zero_idcode());
}

class ProgIoChain : public ::testing::Test {
 protected:
  void SetUp() override {
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
    for (const char* name : {"FPGA_C10", "CPLD_M2", "NOID_DEV"}) {
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device(name)));
      chain.push_back(elements.back().get());
    }
    for (std::uint32_t i = 0; i < chain.size(); ++i) chain[i]->set_position(i);
  }
  void TearDown() override {
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
    jlk_fake::reset();
  }
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  PGM_CHAIN chain;
};

TEST_F(ProgIoChain, ThreeDeviceChainAnswersItsInstructionCodes) {
  ASSERT_NE(chain[0]->get_device(), nullptr);
  struct Case {
    std::uint32_t element;
    PGM_INSTR_NAME name;
    std::uint32_t length;
    std::uint32_t code;
  } cases[] = {
      {0, PGM_INSTR_IDCODE, 10, 0x006}, {0, PGM_INSTR_BYPASS, 10, 0x3FF}, {1, PGM_INSTR_USER0, 10, 0x00C},
      {1, PGM_INSTR_CONFIG_DATA, 10, 0x002}, {2, PGM_INSTR_IDCODE, 6, 0x006}, {2, PGM_INSTR_BYPASS, 6, 0x3F},
  };
  for (const Case& c : cases) {
    PGM_BIT_ARRAY bits = chain[c.element]->instr(c.name);
    EXPECT_EQ(bits.n_bits(), c.length) << c.element << "/" << c.name;
    EXPECT_EQ(bits.get_data_in_dword(0, 32), c.code) << c.element << "/" << c.name;
  }
  EXPECT_EQ(PGM_CHAIN_ELEMENT().instr(PGM_INSTR_IDCODE).n_bits(), 0u);

  // The same chain as the JTAG client sees it.
  jlk_fake::reset();
  jlk_fake::CABLE cable;
  for (PGM_CHAIN_ELEMENT* e : chain) {
    const PGM_JTAG_INFO* info = e->get_device()->get_jtag_info();
    cable.devices.push_back(jlk_fake::device(info->n_idcodes() ? info->idcode(0).value : 0, info->get_ir_length(),
                                             e->get_device()->get_name()));
  }
  JLK_CHAIN* c = jlk_fake::add_cable(cable);
  std::uint32_t n = 3;
  std::vector<JLK_DEVICE> read(3);
  ASSERT_EQ(jlk_read_device_chain(c, &n, read.data(), true), JLK_OK);
  for (std::uint32_t i = 0; i < 3; ++i) {
    PGM_BIT_ARRAY id;
    id.copy(read[i].idcode, 32);
    EXPECT_EQ(chain[i]->get_device()->get_jtag_info()->compare_idcode(id), read[i].idcode != 0) << i;
    EXPECT_EQ(read[i].ir_length, chain[i]->instr(PGM_INSTR_IDCODE).n_bits());
  }
}

TEST_F(ProgIoChain, ChildrenFlagsAndData) {
  PGM_CHAIN_ELEMENT& e = *chain[0];
  PGM_CHAIN_ELEMENT::CHILD flash;
  flash.device = PGM_DEVICE_INDEX::lookup_device("CFI_FLASH");
  flash.operation_mask = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  flash.page = 2;
  e.add_child(flash);
  e.set_pfl(true);
  EXPECT_EQ(e.get_n_children(), 1u);
  EXPECT_EQ(e.get_child_operation_mask(0), 3u);
  e.set_child_operation_mask(0, PGM_OP_EXAMINE);
  EXPECT_EQ(e.get_child_operation_mask(0), PGM_OP_EXAMINE);
  EXPECT_EQ(e.get_sec_device(0)->get_user_family_type(), 33u);
  EXPECT_EQ(e.find_cfi_device_page(0), 2);
  EXPECT_EQ(e.find_cfi_device_page(1), -1);
  EXPECT_EQ(e.get_child_operation_mask(5), 0u);
  EXPECT_TRUE(e.is_pfl());

  auto* data = new PGMIO_BITFIELD("Programmer", 12);
  data->get_base_address()[0] = 0xA5;
  data->get_base_address()[1] = 0x0C;
  e.set_bitfield(data);
  EXPECT_EQ(e.get_bitstream_size(), 12u);
  EXPECT_EQ(e.get_bitfield()->get_byte_size(), 2u);
}

TEST_F(ProgIoChain, UnknownIdcodesGetUserDevicesThatCanBeRemoved) {
  std::uint32_t before = PGM_DEVICE_INDEX::size();
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(0x120B10DD, true), PGM_DEVICE_INDEX::lookup_device("FPGA_C10"));
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(0x0BADBEEF, false), nullptr);
  PGM_DEVICE* made = PGM_DEVICE_INDEX::lookup_unknown_device(0x0BADBEEF, true);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->get_name(), "UNKNOWN_0BADBEEF");
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(0x0BADBEEF, true), made);
  EXPECT_EQ(PGM_DEVICE_INDEX::size(), before + 1);
  EXPECT_FALSE(PGM_DEVICE_INDEX::remove_user_device(PGM_DEVICE_INDEX::lookup_device("CPLD_M2")));
  EXPECT_TRUE(PGM_DEVICE_INDEX::remove_user_device(made));
  EXPECT_EQ(PGM_DEVICE_INDEX::size(), before);
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device(3u), PGM_DEVICE_INDEX::lookup_device("CPLD_M2"));
}

TEST_F(ProgIoChain, FileStubsRecordAndAnswerAsScripted) {
  pgmio_stub_script_result("PGMIO_CDF::write", false);
  EXPECT_FALSE(PGMIO_CDF::write(FIO_PATH("out.cdf"), PGM_MODE_JTAG, chain));
  EXPECT_TRUE(PGMIO_CDF::write(FIO_PATH("out.cdf"), PGM_MODE_JTAG, chain));
  PGMIO_SVF svf(1, true, 10000000, 2, false);
  EXPECT_TRUE(svf.create_output_file(chain, "text", "a.svf"));
  const std::vector<std::string> expected = {
      "PGMIO_CDF::write(\"out.cdf\", 2, [FPGA_C10 CPLD_M2 NOID_DEV])",
      "PGMIO_CDF::write(\"out.cdf\", 2, [FPGA_C10 CPLD_M2 NOID_DEV])",
      "PGMIO_SVF::PGMIO_SVF(1, 1, 10000000, 2, 0)",
      "PGMIO_SVF::create_output_file([FPGA_C10 CPLD_M2 NOID_DEV], \"text\", \"a.svf\")",
  };
  EXPECT_EQ(pgmio_stub_log(), expected);

  pgmio_stub_set_file("top.pof", "CPLD_M2", {0xFF, 0x01}, 9);
  std::uint64_t sum = 0;
  PGMIO_BITFIELD* bf = nullptr;
  PGM_DEVICE* dev = nullptr;
  ASSERT_TRUE(PGMIO_DEVICE_FILE_READER::read_file("top.pof", &sum, &bf, &dev, "none", nullptr, nullptr, false,
                                                  nullptr, false, nullptr, nullptr));
  std::unique_ptr<PGMIO_BITFIELD> owned(bf);
  EXPECT_EQ(dev, PGM_DEVICE_INDEX::lookup_device("CPLD_M2"));
  EXPECT_EQ(bf->get_bit_size(), 9u);
  EXPECT_NE(sum, 0u);
  EXPECT_FALSE(PGMIO_DEVICE_FILE_READER::read_file("missing.pof", &sum, &bf, &dev, "none", nullptr, nullptr, false,
                                                   nullptr, false, nullptr, nullptr));
}

TEST_F(ProgIoChain, ConcatenatedBitstreamJoinsElementDataInChainOrder) {
  bool ok = true;
  std::unique_ptr<PGMIO_BIT_VECTOR> none(PGMIO_F2P::create_concatenated_bitstream(&chain, &ok, false, true,
                                                                                  PGMIO_CONFIG_SCHEME_NONE));
  EXPECT_FALSE(ok);  // no element has data yet
  EXPECT_EQ(none, nullptr);
  auto* a = new PGMIO_BITFIELD("a", 4);
  a->get_base_address()[0] = 0x0A;
  auto* b = new PGMIO_BITFIELD("b", 8);
  b->get_base_address()[0] = 0xFF;
  auto* c = new PGMIO_BITFIELD("c", 1);
  c->get_base_address()[0] = 0x01;
  chain[0]->set_bitfield(a);
  chain[1]->set_bitfield(b);
  chain[2]->set_bitfield(c);
  std::unique_ptr<PGMIO_BIT_VECTOR> all(
      PGMIO_F2P::create_concatenated_bitstream(&chain, &ok, false, true, PGMIO_CONFIG_SCHEME_NONE));
  ASSERT_TRUE(ok);
  EXPECT_EQ(all->n_bits, 13u);
  EXPECT_EQ(all->get_base_address()[0], 0xFA);
  EXPECT_EQ(all->get_base_address()[1], 0x1F);
  std::unique_ptr<PGMIO_BIT_VECTOR> one(
      PGMIO_F2P::create_concatenated_bitstream(chain[1], &ok, true, true, true, PGMIO_CONFIG_SCHEME_NONE));
  EXPECT_TRUE(ok);
  EXPECT_EQ(one->n_bits, 8u);
}

}  // namespace

namespace {

TEST(ProgIoFlashManager, IdentifiersMapDevicesToFlashRecords) {
  PGMIO_FLASH_MANAGER::reset_database();
  PGMIO_FLASH_MANAGER fm(true, 3, false, false);
  const std::uint8_t siid = 0x14, unknown = 0x99;
  const std::uint8_t jedec[3] = {0x19, 0xBA, 0x20};  // capacity, type, maker
  EXPECT_EQ(fm.get_flash_mapping_index(0, false), nullptr);
  ASSERT_TRUE(fm.flash_id_database_mapping(true, 0, &siid));
  ASSERT_TRUE(fm.flash_id_database_mapping(false, 2, jedec));
  EXPECT_FALSE(fm.flash_id_database_mapping(true, 1, &unknown));
  EXPECT_FALSE(fm.flash_id_database_mapping(true, 3, &siid));  // no such device
  EXPECT_STREQ(fm.sfl_get_device_name(0), "KFDS16");
  EXPECT_EQ(fm.get_flash_mapping_index(0, false)->size_bits, 16u * 1024 * 1024);
  EXPECT_TRUE(fm.get_flash_mapping_index(2, false)->four_byte_addressing);
  EXPECT_STREQ(fm.sfl_get_device_name(1), "");
  EXPECT_EQ(fm.sfl_get_chain_longest_program_utime(), 2500u);
  // A silicon ID of 0 never matches the JEDEC-only record.
  const std::uint8_t zero = 0;
  EXPECT_FALSE(fm.flash_id_database_mapping(true, 2, &zero));
  EXPECT_EQ(fm.get_flash_mapping_index(2, false), nullptr);
  EXPECT_EQ(fm.sfl_get_chain_longest_program_utime(), 1500u);

  PGMIO_FLASH_RECORD custom;
  custom.name = "TEST_FLASH";
  custom.silicon_id = 0x99;
  PGMIO_FLASH_MANAGER::add_record(custom);
  EXPECT_TRUE(fm.flash_id_database_mapping(true, 1, &unknown));
  PGMIO_FLASH_MANAGER::reset_database();
  EXPECT_EQ(PGMIO_FLASH_MANAGER::database().size(), 4u);
}

TEST(PcfInfo, BlockLayoutsFollowCopiesAndUnknownIdsHaveNone) {
  std::unique_ptr<PGMIO_PCF_FILE_INFO> original(new PGMIO_PCF_FILE_INFO(0x9000 * 16));
  original->add_silicon_id(0x1234);
  original->set_galdrim_constants(0x1234, 0x8000, {0, 0x4000, 0x8000});
  PGMIO_PCF_INFO info;
  info.add_file_info(*original);
  original.reset();  // the copy must not point into the original
  const PGMIO_PCF_FILE_INFO* first = info.get_file_info(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(info.get_file_info(1), nullptr);
  EXPECT_EQ(first->get_device_bit_count(), 0x9000u * 16);
  EXPECT_TRUE(first->has_silicon_id(0x1234));
  EXPECT_FALSE(first->has_silicon_id(0x1235));
  const PGMIO_GALDRIM_CONSTANTS* c = first->get_galdrim_constants(0x1234);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->boot_boundary, 0x8000u);
  ASSERT_EQ(c->block_count, 3);
  EXPECT_EQ(c->block_table[2], 0x8000u);
  EXPECT_EQ(first->get_galdrim_constants(0x4321), nullptr);

  PGM_CHAIN_ELEMENT element;
  EXPECT_EQ(element.get_pcf_info(), nullptr);
  element.set_pcf_info(new PGMIO_PCF_INFO(info));
  EXPECT_EQ(element.get_pcf_info()->get_file_info(0)->get_galdrim_constants(0x1234)->block_table[1], 0x4000u);
}

}  // namespace

namespace {

TEST(ProgIoDeviceIndex, ListHiddenAndConfigurationDeviceQueries) {
  PGM_DEVICE_INDEX::clear();
  EXPECT_EQ(PGM_DEVICE_INDEX::size(), 0u);
  PGM_DEVICE asc("KFDS_A", 96, 10, 10, PGM_JTAG_INFO(0));
  PGM_DEVICE off("KFDS_B", 97, 10, 10, PGM_JTAG_INFO(0));
  off.set_asc_enabled(false);
  off.set_hidden(true);
  PGM_DEVICE tsu("KFDE16", 518, 54, 54, PGM_JTAG_INFO(0));
  tsu.set_tsu_galdrim(true);
  PGM_DEVICE* a = PGM_DEVICE_INDEX::add_device(asc);
  PGM_DEVICE* b = PGM_DEVICE_INDEX::add_device(off);
  PGM_DEVICE* c = PGM_DEVICE_INDEX::add_device(tsu);
  const std::vector<PGM_DEVICE*> list = PGM_DEVICE_INDEX::get_device_list();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], c);
  EXPECT_FALSE(a->is_hidden());
  EXPECT_TRUE(b->is_hidden());
  EXPECT_TRUE(PGM_DEVICE_INDEX::enable_asc_device(a, true));
  EXPECT_FALSE(PGM_DEVICE_INDEX::enable_asc_device(b, true));
  EXPECT_FALSE(PGM_DEVICE_INDEX::enable_asc_device(nullptr, true));
  EXPECT_TRUE(PGM_DEVICE_INDEX::is_tsu_galdrim_device("KFDE16"));
  EXPECT_FALSE(PGM_DEVICE_INDEX::is_tsu_galdrim_device("KFDS_A"));
  EXPECT_FALSE(PGM_DEVICE_INDEX::is_tsu_galdrim_device("NO_SUCH"));
  EXPECT_FALSE(PGM_DEVICE_INDEX::is_tsu_galdrim_device(nullptr));
  PGM_DEVICE_INDEX::reset();
  EXPECT_NE(PGM_DEVICE_INDEX::lookup_device("FPGA_C10"), nullptr);
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_device("KFDE16"), nullptr);
}

TEST(ProgIoConversionConfiguration, KeepsItsInputsAndReportsTheEncryptionLevel) {
  PGMIO_FILE_OPTIONS options;
  PGMIO_CCF ccf(FIO_PATH("out/a.pof"), "KFDE16", &options, 1, 0, false, 10.0, 1.0, false, true);
  EXPECT_EQ(ccf.get_output_path().text(), "out/a.pof");
  EXPECT_EQ(ccf.get_device_name(), "KFDE16");
  EXPECT_EQ(ccf.get_file_options(), &options);
  // Level 2: no encryption; 0 and 1: two keys or one.
  EXPECT_EQ(ccf.get_aes_support_level(), 2);
  EXPECT_FALSE(ccf.is_aes_supported());
  for (const int level : {0, 1}) {
    pgmio_stub_set_aes_support_level(level);
    EXPECT_TRUE(ccf.is_aes_supported());
  }
  pgmio_stub_set_aes_support_level(2);
  PGMIO_CCF unnamed(FIO_PATH(""), nullptr, nullptr, 1, 0, false, 10.0, 1.0, false, true);
  EXPECT_EQ(unnamed.get_device_name(), "");
}

TEST(ProgIoPcfInfo, DeviceFileInformationListsByName) {
  PGM_DEVICE device("KFDS16", 4, 10, 10, PGM_JTAG_INFO(0));
  EXPECT_TRUE(device.get_pcf_info()->get_pcf_file_info("KFDS16").empty());
  device.pcf_info()->add_pcf_file_info("KFDS16", PGMIO_PCF_FILE_INFO(16u << 20, 256, 65536));
  const auto& list = device.get_pcf_info()->get_pcf_file_info("KFDS16");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.at(0).get_device_bit_count(), 16u << 20);
  EXPECT_EQ(list.at(0).get_page_size(), 256);
  EXPECT_EQ(list.at(0).get_sector_size(), 65536u);
  EXPECT_TRUE(device.get_pcf_info()->get_pcf_file_info("OTHER").empty());
  // A copied device keeps its information.
  PGM_DEVICE copy(device);
  EXPECT_EQ(copy.get_pcf_info()->get_pcf_file_info("KFDS16").size(), 1u);
}

TEST(ProgIoLoaderChildren, FlashLocationsOfALoaderElement) {
  PGM_CHAIN_ELEMENT element;
  EXPECT_FALSE(element.is_multiple_flash());
  for (std::uint32_t location : {0u, 0u, 1u, 2u}) {
    PGM_CHAIN_ELEMENT::CHILD child;
    child.flash_index = location;
    child.display_name = "CFI_16Mb";
    element.add_child(child);
  }
  EXPECT_TRUE(element.is_multiple_flash());
  EXPECT_EQ(element.get_n_page_before_flash_index(1), 2u);
  EXPECT_EQ(element.get_n_children_in_one_flash(0), 2u);
  EXPECT_EQ(element.get_n_children_in_one_flash(3), 0u);
  EXPECT_EQ(element.get_actual_flash_page_index(3), 2u);
  element.set_child_option_address(2, 0x6000, false, 1);
  EXPECT_EQ(element.get_child_option_address(2), 0x6000u);
  EXPECT_EQ(element.get_child_option_address(9), 0u) << "no such child";

  // The name probe's set-up: one examined CFI child, the element a loader.
  element.setup_cfi_child_device("CFI_1Gb", 1);
  EXPECT_TRUE(element.is_pfl());
  ASSERT_EQ(element.get_n_children(), 1u);
  EXPECT_EQ(element.get_child_operation_mask(0), PGM_OP_EXAMINE);
  EXPECT_EQ(element.get_child_user_display_name(0), "CFI_1Gb");
}

TEST(ProgIoLoaderChildren, FlashDataPerLocation) {
  PGMIO_BITFIELD bits("pof");
  EXPECT_EQ(bits.get_sec_base_address(1), nullptr);
  bits.init_sec_bitfield(std::vector<std::uint8_t>{1, 2, 3}, 1);
  bits.set_sec_pfl_ip_version(1, 5);
  ASSERT_NE(bits.get_sec_base_address(1), nullptr);
  EXPECT_EQ(bits.get_sec_base_address(1)[2], 3);
  EXPECT_EQ(bits.get_sec_bit_size(1), 24u);
  EXPECT_EQ(bits.get_sec_pfl_ip_version(1), 5u);
  EXPECT_EQ(bits.get_sec_bit_size(0), 0u) << "locations are apart";
  EXPECT_EQ(bits.get_sec_bit_size(), 0u) << "and apart from the user-flash data";
}

}  // namespace
TEST(ProgIoDeviceInfo, SramFamiliesAndProgrammingFileRecords) {
  PGMIO_DEV_INFO_MANAGER::reset();
  const PGMIO_DEV_INFO_MANAGER table(false, false);
  std::vector<std::uint32_t> sram;
  for (std::uint32_t k = 0; k < table.size(); ++k) {
    const PGMIO_DEV_INFO_RECORD r = table.get_record(k);
    EXPECT_LT(r.family, DEV_FAMILY_MAX);
    if (r.family != 0 && r.sram_configuration) sram.push_back(r.family);
  }
  EXPECT_EQ(sram, (std::vector<std::uint32_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 14, 15, 16, 17, 18,
                                              22, 24, 25, 26, 27, 42, 44, 46, 47, 48, 49, 50, 51, 52, 56}));
  EXPECT_EQ(table.get_record(1000).family, 0u);
  PGMIO_DEV_INFO_MANAGER::set_record(3, {3, false});
  EXPECT_FALSE(PGMIO_DEV_INFO_MANAGER(false, false).get_record(3).sram_configuration);
  PGMIO_DEV_INFO_MANAGER::reset();
  EXPECT_TRUE(PGMIO_DEV_INFO_MANAGER(false, false).get_record(3).sram_configuration);

  PGM_DEVICE device("FPGA_X", 0, 1, 1, PGM_JTAG_INFO(10));
  EXPECT_TRUE(device.get_pcf_info()->get_pcf_file_info("FPGA_X").empty());
  EXPECT_TRUE(device.get_pcf_info()->get_pcf_file_info(nullptr).empty());
  PGMIO_PCF_FILE_INFO info;
  info.set_status_register(8, 3);
  info.set_device_bit_count(4096);
  device.pcf_info()->add_pcf_file_info("FPGA_X", info);
  ASSERT_EQ(device.get_pcf_info()->get_pcf_file_info("FPGA_X").size(), 1u);
  EXPECT_EQ(device.get_pcf_info()->get_pcf_file_info("FPGA_X")[0].get_conf_done_position(), 3u);
  device.set_special_treat(2, true);
  EXPECT_TRUE(device.quilloves_special_treat(2));
  EXPECT_FALSE(device.quilloves_special_treat(0));
  EXPECT_FALSE(device.quilloves_special_treat(40));
}

TEST(ProgIoNand, ParameterRecordsTravelWithTheFileInformationAndTheReservedArea) {
  PGMIO_PCF_FILE_INFO info(1u << 27);
  PGMIO_NAND_PARAMETERS record;
  record.field[0] = 0x2C;
  record.field[25] = 1024;
  record.small_page = 1;
  info.add_nand_parameters(record);
  const PGMIO_PCF_FILE_INFO copy = info;
  ASSERT_EQ(copy.get_nand_parameters().size(), 1u);
  EXPECT_EQ(copy.get_nand_parameters()[0].field[25], 1024u);
  EXPECT_EQ(copy.get_nand_parameters()[0].small_page, 1);

  PGM_CHAIN_ELEMENT element;
  std::uint32_t start = 1;
  std::uint32_t length = 1;
  EXPECT_FALSE(element.get_nrb_info(&start, &length, 0));
  EXPECT_EQ(start, 0u);
  element.set_nrb_info(0xC80000, 0x60000);
  EXPECT_TRUE(element.get_nrb_info(&start, &length, 0));
  EXPECT_EQ(start, 0xC80000u);
  EXPECT_EQ(length, 0x60000u);
}
