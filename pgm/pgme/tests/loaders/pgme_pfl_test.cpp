// Parallel flash loader, end to end: identification, size and version
// checks, blank check and verify, access, examine, terminate and naming.
#include "pfl_fixture.h"

namespace pfl_test {

// ---------------------------------------------------------------------------
// Identification.

struct ID_CASE {
  const char* what;
  FLASH_AT flash;
  std::uint32_t bus_width;
  bool ok;
  std::uint32_t command_set, data_width, density, buffer_size;
  const char* name;
  bool paired;
};

TEST_F(ParallelFlash, IdentifiesBusWidthCommandSetAndSize) {
  CFI_FLASH_CONFIG x8 = amd16();
  x8.width = 8;
  CFI_FLASH_CONFIG packed = x8;
  packed.byte_packed_query = true;
  CFI_FLASH_CONFIG x32 = intel16(4u << 20);
  x32.width = 32;
  x32.command_set = 3;
  x32.interface_code = 3;
  x32.manufacturer = 0x20;
  x32.device = 0x8801;
  CFI_FLASH_CONFIG perf = intel16();
  perf.command_set = 0x200;
  perf.device = 0x8961;
  CFI_FLASH_CONFIG pair = intel16();
  pair.device = 0x8961;
  CFI_FLASH_CONFIG amd_pair = amd16();
  const ID_CASE cases[] = {
      {"x16 after the x32 query fails", {amd16()}, 16, true, 2, 16, 16, 32, "S29AL016", false},
      {"x8 in byte mode", {x8}, 8, true, 2, 8, 16, 32, "S29AL016", false},
      {"byte-packed x8 query", {packed}, 8, true, 2, 8, 16, 32, "S29AL016", false},
      {"x32 Intel variant", {x32}, 32, true, 1, 32, 32, 32, "Generic INTEL device", false},
      {"performance command set", {perf}, 16, true, 1, 16, 16, 32, "P30_16", false},
      {"two x16 as one 32-bit bus", {pair, true}, 32, true, 1, 32, 32, 64, "P30_16", true},
      {"a pair that is not Intel falls back and fails", {amd_pair, true}, 32, false, 0, 32, 32, 64, "", false},
  };
  for (const ID_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
    table(4)->pcf_info()->add_cfi_part(part("P30_16", 0x898961, 0, 0));
    PFL_NODE_CONFIG nc;
    nc.bus_width = c.bus_width;
    build_loader(nc, {c.flash}, 4096, PGM_OP_VERIFY, 4);
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->initialize(0), c.ok);
    ASSERT_EQ(alg->flash().size(), 1u);
    const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
    if (c.ok) {
      EXPECT_EQ(info.command_set, c.command_set);
      EXPECT_EQ(info.data_width, c.data_width);
      EXPECT_EQ(info.density, c.density);
      EXPECT_EQ(info.buffer_size, c.buffer_size);
      EXPECT_EQ(info.name, c.name);
      EXPECT_EQ(alg->paired_devices(), c.paired);
    } else {
      EXPECT_GE(count_id(capture, 209025), 1u) << "silicon ID not recognised";
    }
    restart();
  }
}

TEST_F(ParallelFlash, AmdAutoselectGivesTheExtendedIdentifiersAndInfoText) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016_OTHER", 0x01227E, 0x22212299, 0));
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_EQ(alg->identifier(), 0x01227Eu);
  EXPECT_EQ(alg->extended_identifier(), 0x22212201u);
  EXPECT_EQ(alg->flash()[0].name, "S29AL016");
  EXPECT_EQ(alg->flash()[0].mode, PGME_PFL_ALGORITHM::MOD_BUFF);
  EXPECT_EQ(alg->flash()[0].typical_program_time, 240u);
  EXPECT_TRUE(posted(capture, "Device 1 CFI Flash 1 is S29AL016 (16 bits data bus)"));
  EXPECT_TRUE(has_line(capture, "Device 1 CFI Flash device ID = 0x0001227E 0X22212201"));
  const PGME_PFL_ALGORITHM::CFI_QUERY* q = alg->cfi_query(0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->region_count(), 1);
  EXPECT_EQ(q->regions[0][0], 32u);
  EXPECT_EQ(q->regions[0][1], 65536u);
  EXPECT_EQ(alg->flash_size_bits(0), 16ll << 20);
}

TEST_F(ParallelFlash, UserFlashesComeBeforeKnownPartsAndUnknownPartsGetDefaults) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  FLASH_DEVICE user;
  user.name = "MY_FLASH";
  user.amd = true;
  user.manufacturer = 0x01;
  user.device = 0x227E;
  user.ext_id = 0x22212201;
  user.word_typical_us = 11;
  user.word_max_us = 22;
  PGM_USER_FLASH::add_user_defined_flash(user);
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_EQ(alg->flash()[0].name, "MY_FLASH");
  EXPECT_EQ(alg->flash()[0].buffer_size, 0u) << "no buffer times";
  EXPECT_EQ(alg->flash()[0].mode, PGME_PFL_ALGORITHM::MOD_WORD);
  EXPECT_EQ(alg->flash()[0].typical_program_time, 11u);

  restart();
  CFI_FLASH_CONFIG unknown = amd16();
  unknown.device = 0x2249;
  build_loader(PFL_NODE_CONFIG(), {{unknown}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  EXPECT_EQ(info.mode, PGME_PFL_ALGORITHM::MOD_WORD);
  EXPECT_EQ(info.typical_program_time, 200u);
  EXPECT_EQ(info.max_program_time, 400u);
  EXPECT_TRUE(posted(capture, "Using default flash programming values"));
  EXPECT_TRUE(posted(capture, "Device 1 CFI Flash 1 is Generic AMD device (16 bits data bus)"));
}

TEST_F(ParallelFlash, DualDieAndTopBootLayouts) {
  CFI_FLASH_CONFIG dual = intel16(4u << 20);
  dual.dual_die = true;
  dual.regions = {{4, 32768}, {31, 131072}};
  dual.ext_bytes[3] = 0x40;  // P+8 bit 6: dual die
  table(5)->pcf_info()->add_cfi_part(part("DUAL32", 0x898916, 0, 0));
  build_loader(PFL_NODE_CONFIG(), {{dual}}, 4096, PGM_OP_VERIFY, 5);
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::FLASH_INFO& info = alg->flash()[0];
  EXPECT_EQ(info.dual_die, 1);
  EXPECT_EQ(info.density, 32u);
  const PGME_PFL_ALGORITHM::CFI_QUERY& q = *alg->cfi_query(0);
  EXPECT_EQ(q.regions[4][1], 131072u) << "upper die mirrored";
  EXPECT_EQ(q.regions[5][1], 32768u);
  alg->set_flash_index(0);
  // Upper die from 2 MiB: its first blocks are the large ones.
  EXPECT_EQ(alg->get_block_size(q, 0), 32768u);
  EXPECT_EQ(alg->get_block_size(q, 0x200000), 131072u);
  EXPECT_EQ(alg->get_next_block_address(q, 0x200000 + 5), 0x200000u + 131072u);

  restart();
  CFI_FLASH_CONFIG top = amd16();
  top.regions = {{31, 65536}, {8, 8192}};
  top.ext_bytes[10] = 3;  // P+0xF: top boot
  build_loader(PFL_NODE_CONFIG(), {{top}}, 4096, PGM_OP_VERIFY, 4);
  table(4)->pcf_info()->add_cfi_part(part("S29AL016T", 0x01227E, 0x22212201, 0, 1));
  ASSERT_TRUE(alg->initialize(0));
  const PGME_PFL_ALGORITHM::CFI_QUERY& t = *alg->cfi_query(0);
  EXPECT_EQ(t.regions[0][1], 8192u) << "top boot: small blocks first in the record";
  EXPECT_EQ(t.regions[1][1], 65536u);
}

TEST_F(ParallelFlash, RefusedLayouts) {
  CFI_FLASH_CONFIG five = amd16();
  five.regions = {{2, 8192}, {2, 8192}, {2, 8192}, {2, 8192}, {29, 65536}};
  build_loader(PFL_NODE_CONFIG(), {{five}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_FALSE(alg->initialize(0)) << "five AMD regions: no autoselect";

  restart();
  PFL_NODE_CONFIG none;
  none.reported_locations = 16;  // four bits of count: reads as 0
  build_loader(none, {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_FALSE(alg->initialize(0)) << "a loader without locations";

  restart();
  CFI_FLASH_CONFIG huge = amd16();
  huge.size_bytes = 1u << 31;  // size code 31: 16 Gbit, beyond the density table
  huge.stored_bytes = 65536;
  huge.regions = {{32768, 65536}};
  build_loader(PFL_NODE_CONFIG(), {{huge}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(0)) << "a density no flash of the table has";
  EXPECT_EQ(count_id(capture, 209025), 1u);
}

// ---------------------------------------------------------------------------
// Size and version checks.

TEST_F(ParallelFlash, SizeAndVersionChecks) {
  struct CASE {
    const char* what;
    std::uint32_t flash_mbit, file_mbit, address_bits, file_version;
    bool ok;
    std::vector<std::string> texts;
  };
  const CASE cases[] = {
      {"a smaller file warns", 16, 8, 20, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_16Mb) is for a smaller capacity device (CFI_8Mb)."}},
      {"file beyond the loader", 16, 16, 19, 0, false,
       {"The attached Programmer Object File, CFI_16Mb, is larger than the size selected in the PFL Paramodule, "
        "CFI_8Mb"}},
      {"file beyond the flash", 16, 32, 21, 0, false,
       {"The attached Programmer Object File, CFI_32Mb, is larger than the CFI Flash device, CFI_16Mb"}},
      {"flash twice the loader's range", 16, 8, 19, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_16Mb) is for a smaller capacity device (CFI_8Mb).",
        "The attached CFI Flash device, CFI_16Mb, is larger than the size selected in the PFL Paramodule, CFI_8Mb -- "
        "1 higher-order address lines are assumed to be driven low during PFL paramodule operation"}},
      {"flash four times the loader's range", 32, 8, 19, 0, true,
       {"The Programmer Object File assigned to device 1 (CFI_32Mb) is for a smaller capacity device (CFI_8Mb).",
        "The attached CFI Flash device, CFI_32Mb, is larger than the size selected in the PFL Paramodule, CFI_8Mb -- "
        "2 higher-order address lines are assumed to be driven low during PFL paramodule operation"}},
      {"a loader range of 2^32 bits takes a fitting file", 16, 16, 28, 0, true, {}},
      {"a file for a newer loader", 16, 16, 20, 7, false,
       {"continue - POF created for PFL version 7 but PFL IP is version 6 - failure on device number 1"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    PFL_NODE_CONFIG nc;
    nc.address_bits = c.address_bits;
    const std::uint32_t file_log2 = c.file_mbit == 8 ? 3 : c.file_mbit == 16 ? 4 : 5;
    build_loader(nc, {{amd16(c.flash_mbit << 17)}}, c.file_mbit << 17, PGM_OP_VERIFY, file_log2);
    if (c.file_version != 0) chain[0]->get_bitfield()->set_sec_pfl_ip_version(0, c.file_version);
    ASSERT_TRUE(alg->initialize(0));
    MSG_CAPTURE capture;
    alg->set_flash_index(0);
    alg->select_devices(0xFFFFFFFF, 0xFFFFFFFF, 0, false, false);
    EXPECT_EQ(alg->check_flash_and_ip_version(0), c.ok);
    EXPECT_EQ(capture.posted_texts(), c.texts);
    restart();
  }
}

TEST_F(ParallelFlash, ProgramMethodFollowsLoaderVersionCableAndSettings) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_PROGRAM, 4);
  ASSERT_TRUE(alg->initialize(0));
  alg->set_flash_index(0);
  EXPECT_EQ(alg->choose_program_method(false), PGME_PFL_ALGORITHM::METHOD_LEGACY) << "erase";
  alg->flash()[0].buffer_size = 64;
  EXPECT_EQ(alg->choose_program_method(true), PGME_PFL_ALGORITHM::METHOD_LEGACY) << "version 6";
  EXPECT_EQ(alg->erase_or_program(0, true), 1u);
}

// ---------------------------------------------------------------------------
// Blank check and verify.

TEST_F(ParallelFlash, BlankCheckAndVerifyPassByBothMethodsOnTwoLocations) {
  for (bool crc : {false, true}) {
    SCOPED_TRACE(crc ? "CRC" : "read-back");
    if (crc) cfg_set_user_ini_int_value(77, 1);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}, {amd16()}}, 16384, PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, 4);
    ASSERT_TRUE(alg->initialize(0));
    EXPECT_EQ(alg->crc_verify(), crc);
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 2u) << "erased flash is blank";
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 2u);
    EXPECT_EQ(count_id(capture, 209048), 0u);
    const std::string dev2 =
        crc ? "verify on flash device 2  (Generic AMD device) at device chain position 1 is successful"
            : "verify on flash device 2 (Generic AMD device) at device chain position 1 is successful";
    EXPECT_TRUE(posted(capture, "Programming status: " + dev2));
    EXPECT_TRUE(posted(capture, std::string("Performing ") + (crc ? "CRC " : "") + "verification on device(s)"));
    EXPECT_EQ(node->crc_starts() > 0, crc);
    restart();
  }
}

TEST_F(ParallelFlash, LoaderBehindAnotherDeviceIsCheckedAtItsOwnPosition) {
  for (bool crc : {false, true}) {
    SCOPED_TRACE(crc ? "CRC" : "read-back");
    cfg_set_user_ini_int_value(77, crc ? 1 : 0);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 8192, PGM_OP_VERIFY, 4, true);
    ASSERT_TRUE(alg->initialize(1));
    preload();
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(1, true), 1u);
    EXPECT_TRUE(posted(capture, std::string("Programming status: verify on flash device 1 ") + (crc ? " " : "") +
                                    "(Generic AMD device) at device chain position 2 is successful"));
    location_flash(0)->memory()[100] ^= 1;
    EXPECT_EQ(alg->blank_check_or_verify(1, true), 0u);
    EXPECT_TRUE(posted(capture, crc ? "Verify (Block 0x00000000-0x00000800) failure on device number 2"
                                    : "Verify (address 0x00000064)  failure on device number 2"));
    EXPECT_TRUE(alg->terminate(1));
    EXPECT_FALSE(node->granted());
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    restart();
  }
}

TEST_F(ParallelFlash, ReadBackNamesTheFirstBadByteAndCrcTheBadBlock) {
  table(4)->pcf_info()->add_cfi_part(part("S29AL016", 0x01227E, 0x22212201, 0));
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY | PGM_OP_BLANK_CHECK, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  location_flash(0)->memory()[9000] ^= 0x10;
  {
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
    EXPECT_TRUE(posted(capture, "Verify (address 0x00002328)  failure on device number 1"));
  }
  {
    MSG_CAPTURE capture;
    EXPECT_EQ(alg->blank_check_or_verify(0, false), 0u);
    EXPECT_TRUE(posted(capture, "Blank-Check (address 0x00000000)  failure on device number 1"));
  }
  restart();
  cfg_set_user_ini_int_value(87, 0x100);
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  location_flash(0)->memory()[9000] ^= 0x10;
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
  EXPECT_TRUE(posted(capture, "Verify (Block 0x00002000-0x00002800) failure on device number 1"));
}

TEST_F(ParallelFlash, CheckMethodFollowsLoaderVersionAndSettings) {
  struct CASE {
    std::uint8_t version;
    int user77, user87;
    bool performance_set;
    bool crc;
  } cases[] = {{5, 1, 0x100, false, false},
               {6, 1, 0, false, true},
               {6, 0, 0x100, false, true},
               {6, 0, 0, false, false},
               {6, 1, 0x100, true, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.user77 * 100 + c.user87 + (c.performance_set ? 10000 : 0));
    cfg_set_user_ini_int_value(77, c.user77);
    cfg_set_user_ini_int_value(87, c.user87);
    PFL_NODE_CONFIG nc;
    nc.version = c.version;
    CFI_FLASH_CONFIG flash = amd16();
    if (c.performance_set) {
      flash = intel16();
      flash.command_set = 0x200;
    }
    build_loader(nc, {{flash}}, 4096, PGM_OP_VERIFY, 4);
    ASSERT_TRUE(alg->initialize(0));
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
    EXPECT_EQ(node->crc_starts() > 0, c.crc);
    restart();
  }
}

TEST_F(ParallelFlash, WindowsWithoutPagesAreNotRead) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 32768, 0, 4);
  PGM_CHAIN_ELEMENT::CHILD page;
  page.device = table(4);
  page.display_name = table(4)->get_name();
  page.operation_mask = PGM_OP_VERIFY;
  page.start_address = 20000;  // inside the third window
  page.bitstream_size = 1000 * 8;
  page.page = 0;
  chain[0]->add_child(page);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  sld_sim::clear_log();
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u);
  // One window of 8192 bytes: 4096 word reads of 17 bits.
  EXPECT_EQ(sld_calls("sld_node_access_dr(n2, 17, 00000000, out"), 4096u);
}

TEST_F(ParallelFlash, DualDieGetsTheReadCommandAtItsUpperHalf) {
  for (std::uint32_t width : {16u, 8u}) {
    SCOPED_TRACE(width);
    CFI_FLASH_CONFIG dual = intel16(4u << 20);
    dual.width = width;
    dual.dual_die = true;
    dual.regions = {{64, 32768}};
    dual.ext_bytes[3] = 0x40;
    PFL_NODE_CONFIG wide;
    wide.address_bits = 21;
    wide.bus_width = width;
    build_loader(wide, {{dual}}, 1u << 22, PGM_OP_VERIFY, 5);
    // Only the first and last windows carry pages.
    chain[0]->set_child_operation_mask(0, 0);
    for (std::uint64_t start : {0ull, (4ull << 20) - 8192}) {
      PGM_CHAIN_ELEMENT::CHILD page;
      page.device = table(5);
      page.display_name = table(5)->get_name();
      page.operation_mask = PGM_OP_VERIFY;
      page.start_address = start;
      page.bitstream_size = 8192 * 8;
      page.page = 0;
      chain[0]->add_child(page);
    }
    ASSERT_TRUE(alg->initialize(0));
    preload();
    const std::uint32_t upper = width == 8 ? 0x200000 : 0x100000;  // in the part's own units
    location_flash(0)->write(upper, 0x70);  // the upper die left reading its status
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 2u);
    const auto& writes = location_flash(0)->writes();
    char command[32];
    std::snprintf(command, sizeof command, "%X:FF", upper);
    EXPECT_NE(std::find(writes.begin(), writes.end(), command), writes.end());
    restart();
  }
}

TEST_F(ParallelFlash, HubErrorMidReadPostsItsMessageAndFailsTheStep) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 16384, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  // The location select goes through; the first window's address load fails.
  sld_sim::script_result("sld_node_flush", 0);
  sld_sim::script_result("sld_node_flush", 11);
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->blank_check_or_verify(0, true), 0u);
  EXPECT_TRUE(posted(capture, "Device chain in use"));
}

// ---------------------------------------------------------------------------
// Access to the flash interface.

TEST_F(ParallelFlash, WithoutGrantWaitsSixtySecondsOnTheClock) {
  PFL_NODE_CONFIG nc;
  nc.never_grant = true;
  build_loader(nc, {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->initialize(0));
  const std::size_t waits = count_id(capture, 209018);
  EXPECT_GE(waits, 120u);
  EXPECT_LE(waits, 122u);
  EXPECT_TRUE(posted(capture, "Device 1 silicon ID is not ready - waiting for pfl_flash_access_granted to be asserted"));
  EXPECT_EQ(capture.posted().back().id, 209064u);
  EXPECT_GE(clock.total_slept_us(), 60000000u);
}

// ---------------------------------------------------------------------------
// Examine, terminate, naming.

TEST_F(ParallelFlash, ExamineReadsTheFlashIntoTheElement) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 20000, PGM_OP_EXAMINE, 4);
  ASSERT_TRUE(alg->initialize(0));
  preload();
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->examine(0), 1u);
  PGMIO_BITFIELD* bits = chain[0]->get_bitfield();
  ASSERT_EQ(bits->get_sec_bit_size(0), 20000u * 8);
  EXPECT_TRUE(std::equal(images[0].begin(), images[0].end(), bits->get_sec_base_address(0)));
  EXPECT_NE(chain[0]->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);
  EXPECT_TRUE(chain[0]->is_cfi_child(0));
  EXPECT_TRUE(posted(capture, "Programming status: examine on flash device 1 (Generic AMD device) at device chain position 1"));

  restart();
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 20000, PGM_OP_EXAMINE, 4);
  ASSERT_TRUE(alg->initialize(0));
  engine->set_user_stop(true);
  EXPECT_EQ(alg->examine(0), 0u);
  EXPECT_EQ(chain[0]->get_bitfield()->get_sec_bit_size(0), 20000u * 8) << "the file's data stays";
  EXPECT_EQ(chain[0]->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);
  EXPECT_FALSE(alg->examined());
}

TEST_F(ParallelFlash, TerminateReleasesNodeHubDevicesAndTheFlash) {
  build_loader(PFL_NODE_CONFIG(), {{intel16()}}, 4096, PGM_OP_VERIFY, 4);
  ASSERT_TRUE(alg->initialize(0));
  EXPECT_TRUE(node->granted());
  EXPECT_EQ(location_flash(0)->mode(), CFI_FLASH_SIM::QUERY) << "Intel parts stay in query mode";
  sld_sim::clear_log();
  EXPECT_TRUE(alg->terminate(0));
  std::vector<std::string> calls;
  for (const std::string& line : sld_sim::log()) calls.push_back(line.substr(0, line.find('(')));
  EXPECT_EQ(calls, (std::vector<std::string>{"sld_node_unlock", "sld_node_close", "sld_hub_close"}));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_FALSE(node->granted()) << "the flash is handed back";
  EXPECT_EQ(location_flash(0)->mode(), CFI_FLASH_SIM::READ_ARRAY);
}

TEST_F(ParallelFlash, NamesAndCountsTheAttachedFlash) {
  CFI_FLASH_CONFIG big = amd16(64u << 20);
  big.stored_bytes = 65536;
  build_loader(PFL_NODE_CONFIG(), {{big}}, 4096, 0, 4);
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->get_flash_device_name(0), "CFI_512Mb");
  EXPECT_EQ(chain[0]->get_child_operation_mask(0), 0u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_TRUE(capture.posted().empty()) << "a probe is quiet";

  restart();
  CFI_FLASH_CONFIG pair = intel16(128u << 20);
  pair.device = 0x8961;
  pair.stored_bytes = 65536;
  table(10)->pcf_info()->add_cfi_part(part("P30_1G", 0x898961, 0, 0));
  PFL_NODE_CONFIG nc;
  nc.bus_width = 32;
  nc.address_bits = 27;
  build_loader(nc, {{pair, true}}, 4096, 0, 4);
  EXPECT_EQ(alg->get_flash_device_name(0), "2*CFI_1Gb");

  restart();
  nc = PFL_NODE_CONFIG();
  nc.never_grant = true;
  build_loader(nc, {{amd16()}}, 4096, 0, 4);
  EXPECT_EQ(alg->get_flash_device_name(0), "");

  restart();
  nc = PFL_NODE_CONFIG();
  build_loader(nc, {{amd16()}, {amd16()}, {amd16()}}, 4096, PGM_OP_VERIFY, 4);
  EXPECT_EQ(alg->count_cfi_flash(0), 3u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(ParallelFlash, FastCableExtraClocksAreClampedAndChecksStillPass) {
  const struct {
    const char* setting;
    std::uint32_t clocks;
  } cases[] = {{"0", 1}, {"2", 2}, {"7", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    cfg_set_value("PGM_IP_FORCE_USE_FAST_WISP", "on");
    cfg_set_value("PGM_IP_FAST_CABLE_EXTRA_CLK", c.setting);
    cfg_set_user_ini_int_value(77, 1);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
    MSG_CAPTURE capture;
    ASSERT_TRUE(alg->initialize(0));
    EXPECT_EQ(alg->extra_clocks(), c.clocks);
    EXPECT_TRUE(has_line(capture, "USB-Wisp II extra clock cycle: " + std::to_string(c.clocks)));
    preload();
    EXPECT_EQ(alg->blank_check_or_verify(0, true), 1u) << "CRC on a fast cable";
    restart();
  }
}

TEST_F(ParallelFlash, TerminateOfTheLoaderDesignReleasesItThroughJtag) {
  build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
  devices.back()->set_device_kind(14, 0);
  loader->set_flags(loader->get_flags() | PGM_FLAG_INIT_CONFIGURATION);
  ASSERT_TRUE(alg->initialize(0));
  const std::size_t writes = node->control_writes().size();
  jlk_fake::clear_log();
  EXPECT_TRUE(alg->terminate(0));
  // Access requests through the hub's JTAG face, then the release.
  EXPECT_GT(node->control_writes().size(), writes);
  EXPECT_FALSE(node->granted());
  std::size_t ir_loads = 0;
  for (const std::string& line : jlk_fake::log()) ir_loads += line.find("jlk_access_ir") != std::string::npos ? 1 : 0;
  EXPECT_GT(ir_loads, 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

// A release that fails at the end of a JTAG run fails the run, with the
// cause posted; the flash is still handed back to the FPGA whenever the
// devices can be locked for it.
TEST_F(ParallelFlash, JtagRunFailsWhenTheReleaseFails) {
  const struct {
    const char* what;
    bool loader_design;
    const char* function;  // its first call in the run fails
    JLK_ERROR code;
    const char* message;
    bool handed_back;
  } cases[] = {
      {"lock for the hand-back refused", false, "jlk_lock", JLK_ERR_DEVICE_IN_USE,
       "Application JTAG Chain Debugger is using the target device", false},
      {"lock for the loader design's release refused", true, "jlk_lock", JLK_ERR_DEVICE_IN_USE,
       "Application JTAG Chain Debugger is using the target device", true},
      {"loader design's release scan unanswered", true, "jlk_access_dr_multiple", JLK_ERR_NOT_MET,
       "Device not responding",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build_loader(PFL_NODE_CONFIG(), {{amd16()}}, 4096, PGM_OP_VERIFY, 4);
    if (c.loader_design) {
      devices.back()->set_device_kind(14, 0);
      loader->set_flags(loader->get_flags() | PGM_FLAG_INIT_CONFIGURATION);
    }
    preload();
    jlk_fake::script_result(c.function, c.code);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(count_id(capture, 209012), 1u) << "Operation failed";
    EXPECT_FALSE(posted(capture, "Successfully performed operation(s)"));
    EXPECT_TRUE(posted(capture, c.message));
    std::size_t verified = 0;
    for (const auto& line : capture.debug_lines()) verified += line.text.rfind("PFL flash verification time", 0) == 0;
    EXPECT_EQ(verified, 1u) << "the steps ran: the failing call was the release's";
    EXPECT_EQ(node->granted(), !c.handed_back);
    EXPECT_EQ(sld_sim::open_handles(), 0u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    restart();
  }
}

// ---------------------------------------------------------------------------
// The engine's CFI name queries.

TEST_F(ParallelFlash, EngineNamesEachCfiFlashOrNoneWhenOneIsMissing) {
  CFI_FLASH_CONFIG small = amd16(16u << 20);
  CFI_FLASH_CONFIG big = amd16(256u << 20);
  small.stored_bytes = big.stored_bytes = 65536;
  PFL_NODE_CONFIG nc;
  nc.address_bits = 27;
  // The list query sets its children up on this entry.
  PGM_DEVICE probe("CFI_1GB", 400, 33, 33, PGM_JTAG_INFO(0));
  probe.set_device_kind(33, 0);
  PGM_DEVICE_INDEX::add_device(probe)->pcf_info()->add_pcf_file_info("CFI_1GB", PGMIO_PCF_FILE_INFO(4096 * 8));
  build_loader(nc, {{small}, {big}}, 4096, PGM_OP_PROGRAM, 4, true);
  EXPECT_EQ(engine->get_n_cfi_flash(chain, 1), 2u);
  std::vector<std::string> names;
  engine->get_cfi_name_list(&names, chain, 1, 2);
  EXPECT_EQ(names, (std::vector<std::string>{"CFI_128Mb", "CFI_2Gb"}));
  ASSERT_EQ(loader->get_n_children(), 2u);
  EXPECT_EQ(loader->get_child_operation_mask(0), 0u);
  EXPECT_EQ(loader->get_child_operation_mask(1), 0u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);

  names.clear();
  engine->get_cfi_name_list(&names, chain, 1, 3);
  EXPECT_TRUE(names.empty()) << "a third flash is not there";
  EXPECT_EQ(loader->get_flags() & PGM_FLAG_LOADER_READBACK, 0u);

  EXPECT_EQ(engine->get_cfi_name(chain, 1), "CFI_128Mb");
}

}  // namespace pfl_test
