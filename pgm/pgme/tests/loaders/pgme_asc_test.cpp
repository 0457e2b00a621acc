// Active-serial programming, end to end: the engine's run over a simulated
// serial flash on the cable's active-serial port.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fault_sweep.h"
#include "pgme_asc_algorithm.h"
#include "pgmio_flash_manager.h"
#include "spi_flash_as_port.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t reversed_asc(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>((r << 1) | ((b >> i) & 1u));
  return r;
}

std::vector<std::uint32_t> g_progress_asc;
void record_progress_asc(std::uint32_t percent) { g_progress_asc.push_back(percent); }

struct CHILD_AREA {
  std::uint32_t start;
  std::uint32_t bytes;
  std::uint32_t ops;
};

// Flash parts on the port.  Their records in the flash database: KFDS16
// (silicon ID 0x14) is built in, KFDQ256 (JEDEC 20 BA 19) too; the others
// are added by the fixture.
SPI_FLASH_CONFIG kfds16() {
  SPI_FLASH_CONFIG c;
  c.name = "KFDS16";
  c.size_bytes = 2u << 20;
  c.silicon_id = 0x14;
  return c;
}

SPI_FLASH_CONFIG kfdq256() {
  SPI_FLASH_CONFIG c;
  c.name = "KFDQ256";
  c.size_bytes = 32u << 20;
  c.jedec[0] = 0x20;
  c.jedec[1] = 0xBA;
  c.jedec[2] = 0x19;
  c.four_byte_commands = true;
  c.needs_flag_status_read = true;
  c.has_nv_config = true;
  return c;
}

// An 8-Mbit part that takes 16-Mbit images (record "KFDS8H").
SPI_FLASH_CONFIG kfds8h() {
  SPI_FLASH_CONFIG c;
  c.name = "KFDS8H";
  c.size_bytes = 1u << 20;
  c.silicon_id = 0x13;
  return c;
}

// A small quad-serial part with the non-volatile configuration register,
// 4-byte addressing as the test asks (record "KFDQ_NV3" / "KFDQ_NV4").
SPI_FLASH_CONFIG kfdq_nv(bool four_byte) {
  SPI_FLASH_CONFIG c;
  c.name = four_byte ? "KFDQ_NV4" : "KFDQ_NV3";
  c.size_bytes = 1u << 20;
  c.jedec[0] = 0x20;
  c.jedec[1] = 0xBB;
  c.jedec[2] = four_byte ? 0x04 : 0x03;
  c.four_byte_commands = four_byte;
  c.has_nv_config = true;
  return c;
}

class ActiveSerial : public SimulatedChain {
 protected:
  void SetUp() override {
    g_progress_asc.clear();
    PGMIO_FLASH_MANAGER::reset_database();
    PGMIO_FLASH_RECORD half;
    half.name = "KFDS8H";
    half.manufacturer = "Xandel";
    half.silicon_id = 0x13;
    half.size_bits = 16u << 20;  // the image size it accepts
    half.sector_size = 65536;
    half.protection_mask = 0x1C;
    half.bulk_erase_timeout = 40;
    half.half_size_image = true;
    PGMIO_FLASH_MANAGER::add_record(half);
    for (bool four : {false, true}) {
      PGMIO_FLASH_RECORD nv = half;
      nv.name = four ? "KFDQ_NV4" : "KFDQ_NV3";
      nv.silicon_id = 0;
      nv.half_size_image = false;
      nv.size_bits = 8u << 20;
      nv.jedec_id[0] = 0x20;
      nv.jedec_id[1] = 0xBB;
      nv.jedec_id[2] = four ? 0x04 : 0x03;
      nv.four_byte_addressing = four;
      nv.configure_after_identification = true;
      PGMIO_FLASH_MANAGER::add_record(nv);
    }
  }
  void TearDown() override {
    SimulatedChain::TearDown();
    PGMIO_FLASH_MANAGER::reset_database();
  }

  // One serial configuration element whose file is `image_bytes` long and
  // holds data (a pattern) only in the children's areas.
  void setup(const SPI_FLASH_CONFIG& flash_config, const char* device_name, std::uint32_t image_bytes,
             const std::vector<CHILD_AREA>& children, std::uint32_t ops = 0) {
    build({{device_name, 10, 10, 0, 0, ops}});
    devices[0]->pcf_info()->add_pcf_file_info(device_name, PGMIO_PCF_FILE_INFO(image_bytes * 8, 256, 65536));
    image.assign(image_bytes, 0xFF);
    for (const CHILD_AREA& c : children) {
      for (std::uint32_t i = 0; i < c.bytes; ++i)
        image[c.start + i] = static_cast<std::uint8_t>((c.start + i * 7 + (i >> 8)) & 0xFF);
      PGM_CHAIN_ELEMENT::CHILD child;
      child.device = devices[0].get();
      child.operation_mask = c.ops;
      child.start_address = c.start;
      child.bitstream_size = c.bytes * 8ull;
      chain[0]->add_child(child);
    }
    auto* bits = new PGMIO_BITFIELD("image", image_bytes * 8ull);
    bits->set_data(image, image_bytes * 8ull);
    chain[0]->set_bitfield(bits);
    flash = std::make_unique<SPI_FLASH_SIM>(flash_config);
    port = std::make_unique<SPI_FLASH_AS_PORT>(*flash);
    jlk_fake::attach_active_serial(jchain, port.get());
    engine->set_progress_func(record_progress_asc);
  }

  // A fresh chain, cable and flash database for the next case of a table.
  void restart() {
    TearDown();
    SetUp();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
  }

  // A part like KFDS16 under its own silicon ID, with a record of its own.
  static SPI_FLASH_CONFIG variant(const char* name, std::uint8_t silicon_id, void (*tweak)(PGMIO_FLASH_RECORD&)) {
    PGMIO_FLASH_RECORD record = PGMIO_FLASH_MANAGER::database().front();
    record.name = name;
    record.silicon_id = silicon_id;
    tweak(record);
    PGMIO_FLASH_MANAGER::add_record(record);
    SPI_FLASH_CONFIG config = kfds16();
    config.name = name;
    config.silicon_id = silicon_id;
    return config;
  }

  std::vector<std::uint32_t> posted_ids(const MSG_CAPTURE& capture) const {
    std::vector<std::uint32_t> ids;
    for (const auto& e : capture.posted()) ids.push_back(e.id);
    return ids;
  }

  // The run ended as a failure (or a cancel), with the port released and
  // the FPGA no longer held by the configuration pin.
  void expect_failed_run(const MSG_CAPTURE& capture, std::uint32_t outcome = 209012) {
    const auto ids = posted_ids(capture);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], outcome) << "Operation failed or canceled";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 209011u), 0);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
    EXPECT_EQ(jlk_fake::pins(jchain) & 2, 2u) << "the configuration pin is driven back";
  }

  Bytes expected_flash(std::uint32_t from, std::uint32_t to) const {
    Bytes out;
    for (std::uint32_t a = from; a < to; ++a) out.push_back(reversed_asc(image[a]));
    return out;
  }
  Bytes flash_bytes(std::uint32_t from, std::uint32_t to) const {
    return Bytes(flash->memory().begin() + from, flash->memory().begin() + to);
  }
  std::size_t log_count(const std::string& needle) const {
    std::size_t n = 0;
    for (const std::string& line : jlk_fake::log()) n += line.find(needle) != std::string::npos;
    return n;
  }

  Bytes image;
  std::unique_ptr<SPI_FLASH_SIM> flash;
  std::unique_ptr<SPI_FLASH_AS_PORT> port;
};

TEST_F(ActiveSerial, ProgramsTheRequestedSectorsAndVerifies) {
  setup(kfds16(), "KFDS16", 2u << 20,
        {{0, 100000, PGM_OP_PROGRAM | PGM_OP_VERIFY}, {0x100000, 70000, 0}});
  std::fill(flash->memory().begin(), flash->memory().end(), 0x5A);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));

  EXPECT_EQ(posted_ids(capture),
            (std::vector<std::uint32_t>{209060, 209018, 209044, 209024, 209022, 209018, 209011, 209061}));
  EXPECT_EQ(capture.posted()[1].text, "Device 1 silicon ID is 0x14");
  EXPECT_EQ(capture.posted()[2].text, "Erasing ASP configuration device(s)");
  EXPECT_EQ(capture.posted()[4].text, "Performing verification on device 1");
  // Only the sectors under the requested child are erased; pages of 0xFF
  // are never written.
  EXPECT_EQ(flash->erased_sectors(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(flash->programmed().size(), (100000u + 255) / 256);
  EXPECT_EQ(flash_bytes(0, 131072), expected_flash(0, 131072));
  EXPECT_EQ(flash_bytes(131072, 2u << 20), Bytes((2u << 20) - 131072, 0x5A));
  EXPECT_EQ(g_progress_asc.back(), 100u);
  EXPECT_EQ(flash->ignored(), 0u);
  // A 3-byte flash without configuration register gets no set-up commands.
  const auto& ops = flash->opcodes();
  for (std::uint8_t op : {0xB7, 0xE9, 0xB5, 0xB1}) EXPECT_EQ(std::count(ops.begin(), ops.end(), op), 0);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::pins(jchain) & 2, 2u) << "the control pin is released at the end";
}

// An image that ends one byte into a sector: that sector is erased too, so
// that its byte is programmed over erased flash and verifies.
TEST_F(ActiveSerial, SectorEraseCoversTheSectorTheImageEndsIn) {
  setup(kfds16(), "KFDS16", 65536 + 1, {{0, 65536 + 1, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  image[65536] = 0x3C;  // clears bits the old data below does not
  chain[0]->get_bitfield()->set_data(image, image.size() * 8ull);
  std::fill(flash->memory().begin(), flash->memory().end(), 0x5A);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain)) << "verify passes";
  EXPECT_EQ(flash->erased_sectors(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(flash_bytes(0, 65537), expected_flash(0, 65537));
  EXPECT_EQ(flash_bytes(65537, 131072), Bytes(131072 - 65537, 0xFF));
  EXPECT_EQ(flash_bytes(131072, 2u << 20), Bytes((2u << 20) - 131072, 0x5A));
  const auto ids = posted_ids(capture);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 209011u), 1) << "Successfully performed operation(s)";
}

// A child of no bytes touches no sector: beside a child with data only
// that child's sector is erased, and alone it leaves the flash as it was.
TEST_F(ActiveSerial, EmptyChildErasesNothing) {
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "alone" : "beside a child with data");
    std::vector<CHILD_AREA> children = {{0x10000, 0, PGM_OP_PROGRAM | PGM_OP_VERIFY}};
    if (!alone) children.push_back({0x40000, 1000, PGM_OP_PROGRAM | PGM_OP_VERIFY});
    setup(kfds16(), "KFDS16", 2u << 20, children);
    std::fill(flash->memory().begin(), flash->memory().end(), 0x5A);
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
    EXPECT_EQ(flash->erased_sectors(), alone ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{4});
    EXPECT_EQ(flash_bytes(0x10000, 0x20000), Bytes(0x10000, 0x5A));
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    restart();
  }
}

// Every JTAG-client call of an active-serial run failing once, and a stop
// at calls spread over it.
FAULT_SWEEP_SUITE(ActiveSerialSweep, ActiveSerial);

TEST_P(ActiveSerialSweep, FaultSweep) {
  FAULT_SWEEP s;
  s.per_kind = 6;
  s.setup = [&] {
    restart();
    setup(kfds16(), "KFDS16", 2u << 20, {{0x10000, 3001, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
    std::fill(flash->memory().begin(), flash->memory().end(), 0x5A);
  };
  s.run = [&] { return engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] {
    return flash_bytes(0x10000, 0x10000 + 3001) == expected_flash(0x10000, 0x10000 + 3001) &&
           flash_bytes(0, 0x10000) == Bytes(0x10000, 0x5A) && flash_bytes(0x20000, 0x30000) == Bytes(0x10000, 0x5A);
  };
  run_fault_sweep(s, GetParam());

  // The same in the socket, which drives the port without the chain set-up.
  s.setup = [&] {
    restart();
    setup(kfdq_nv(false), "KFDS16", 64 * 1024, {{0, 4000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  };
  s.run = [&] { return engine->engage(PGM_MODE_IN_SOCKET, &chain); };
  s.data_as_asked = [&] { return flash_bytes(0, 4000) == expected_flash(0, 4000); };
  run_fault_sweep(s, GetParam());
}

TEST_F(ActiveSerial, FourByteFlashFoundByJedecIdentifier) {
  const std::uint32_t high = 0x1000100;  // above 16 MiB: needs the fourth address byte
  setup(kfdq256(), "KFDQ256", 32u << 20, {{high, 5000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  flash->command({0x06});
  flash->command({0xB1, 0xEE, 0xCF});  // the register already as expected
  flash->clear_history();
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(capture.posted()[1].text, "Device 1 silicon ID is 0x0") << "the record's silicon ID";
  EXPECT_EQ(flash->erased_sectors(), std::vector<std::uint32_t>{high / 65536});
  EXPECT_EQ(flash_bytes(high, high + 5000), expected_flash(high, high + 5000));
  EXPECT_EQ(flash_bytes(0, 256), Bytes(256, 0xFF));
  EXPECT_FALSE(flash->four_byte_mode()) << "4-byte mode is left at the end";
  const auto& ops = flash->opcodes();
  auto enter = std::find(ops.begin(), ops.end(), 0xB7);
  auto erase = std::find(ops.begin(), ops.end(), 0xD8);
  ASSERT_NE(enter, ops.end());
  EXPECT_LT(enter, erase);
  EXPECT_EQ(*(enter - 1), 0x06);
  EXPECT_EQ(flash->nv_config_writes(), 0u);
  EXPECT_EQ(flash->ignored(), 0u) << "every program and erase was followed by the flag status";
}

TEST_F(ActiveSerial, ExamineReturnsTheFlashContents) {
  setup(kfds16(), "KFDS16", 2u << 20, {}, PGM_OP_EXAMINE);
  for (std::size_t i = 0; i < flash->memory().size(); ++i) flash->memory()[i] = static_cast<std::uint8_t>(i * 13);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  const PGMIO_BITFIELD* read = chain[0]->get_bitfield();
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->get_name(), "Programmer");
  ASSERT_EQ(read->get_byte_size(), 2u << 20);
  for (std::uint32_t a : {0u, 1u, 4095u, 1000000u, (2u << 20) - 1})
    EXPECT_EQ(read->get_base_address()[a], reversed_asc(flash->memory()[a])) << a;
  EXPECT_EQ(flash->erased_sectors().size() + flash->programmed().size(), 0u);
  EXPECT_EQ(posted_ids(capture)[2], 209039u);
}

TEST_F(ActiveSerial, BulkModeErasesTheWholeFlashAndPolls) {
  setup(kfds16(), "KFDS16", 2u << 20, {{0, 1000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  cfg_set_value("pgme_asc_sector_mode", "off");
  std::fill(flash->memory().begin(), flash->memory().end(), 0x00);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(flash->bulk_erases(), 1u);
  EXPECT_TRUE(flash->erased_sectors().empty());
  EXPECT_EQ(flash_bytes(1024, 2u << 20), Bytes((2u << 20) - 1024, 0xFF));
  EXPECT_EQ(log_count("jlk_active_serial_command_repeat(h1, 8, 05, 8, out, 0x1, 0x0, 0, 0, 400)"), 1u);
}

TEST_F(ActiveSerial, EightMbitFlashTakesTheFirstHalfOfASixteenMbitImage) {
  setup(kfds8h(), "KFDS16", 2u << 20, {{0, 2u << 20, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  const auto ids = posted_ids(capture);
  auto warning = std::find(ids.begin(), ids.end(), 209074u);
  ASSERT_NE(warning, ids.end());
  EXPECT_EQ(capture.posted()[warning - ids.begin()].text,
            "The attached JTAG Indirect Confgiuration File (.jic) or Programming Object File (.pof), 16Mb, is larger "
            "than the Serial Flash device, 8Mb at device 1 -- Only the first 8Mb JTAG Indirect Configuration File "
            "or Programming Object File data will be programmed to the device");
  EXPECT_EQ(flash_bytes(0, 1u << 20), expected_flash(0, 1u << 20));

  // Examine gives the whole image size, the missing half blank.
  chain[0]->set_operation_mask(PGM_OP_EXAMINE);
  chain[0]->set_child_operation_mask(0, 0);
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  const PGMIO_BITFIELD* read = chain[0]->get_bitfield();
  ASSERT_EQ(read->get_byte_size(), 2u << 20);
  EXPECT_EQ(read->get_base_address()[12345], image[12345]);
  EXPECT_EQ(Bytes(read->get_base_address() + (1u << 20), read->get_base_address() + (2u << 20)),
            Bytes(1u << 20, 0xFF));
}

TEST_F(ActiveSerial, WordProgramFlashWritesTwoBytesAtATime) {
  SPI_FLASH_CONFIG config = variant("KFDS_W", 0x41, [](PGMIO_FLASH_RECORD& r) { r.word_program = true; });
  config.word_program = true;
  setup(config, "KFDS4", 512 * 1024, {{0, 1000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  image[100] = image[101] = 0xFF;  // a blank word ends the running sequence
  chain[0]->get_bitfield()->set_data(image, image.size() * 8ull);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(flash_bytes(0, 1000), expected_flash(0, 1000));
  EXPECT_EQ(flash->programmed().size(), 499u);
  const auto& ops = flash->opcodes();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 0x02), 0);
  // Write disable ends the sequence at each blank word (100, and 1000 where
  // the data ends) and once more after the loop; a fourth opens the final
  // identification.
  const auto first_ad = std::find(ops.begin(), ops.end(), 0xAD);
  const auto last_id = std::find(ops.rbegin(), ops.rend(), 0xAB).base() - 1;
  EXPECT_EQ(std::count(first_ad, last_id, 0x04), 4);
  EXPECT_EQ(*(last_id - 1), 0x04);
  EXPECT_EQ(flash->ignored(), 0u);
}

TEST_F(ActiveSerial, StatusIsClearedAtStartWhenTheRecordAsks) {
  SPI_FLASH_CONFIG config =
      variant("KFDS_C", 0x42, [](PGMIO_FLASH_RECORD& r) { r.clear_status_after_identification = true; });
  setup(config, "KFDS4", 512 * 1024, {{0, 1000, PGM_OP_PROGRAM}});
  flash->set_status(0x1C);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(flash->status_writes(), 1u);
  EXPECT_EQ(flash_bytes(0, 1000), expected_flash(0, 1000));
}

TEST_F(ActiveSerial, VerifyCoversAChildThatStartsInsideAReadChunk) {
  setup(kfds16(), "KFDS16", 2u << 20, {{1024, 3000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  flash->faults().stuck_bits[1500] = {0x01, reversed_asc(image[1500]) & 0x01 ? 0x00 : 0x01};
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  const auto ids = posted_ids(capture);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 209027u), 1);
}

TEST_F(ActiveSerial, InSocketRunDrivesActiveSerialWithoutTheSetUp) {
  setup(kfdq_nv(false), "KFDS16", 64 * 1024, {{0, 4000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  flash->set_status(0x04);  // protected top: never checked in this mode
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_IN_SOCKET, &chain));
  const auto& ops = flash->opcodes();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 0xB5), 0);
  EXPECT_EQ(std::count(ops.begin(), ops.end(), 0xB7), 0);
  EXPECT_EQ(log_count("0x1c, 0x0, 0, 0, 0)"), 0u);
  EXPECT_EQ(flash_bytes(0, 4000), expected_flash(0, 4000));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// The in-socket run drives the same pin: a verify that fails there
// releases the FPGA too.
TEST_F(ActiveSerial, InSocketRunThatFailsReleasesTheFpga) {
  setup(kfds16(), "KFDS16", 2u << 20, {{0, 4000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  flash->faults().program_does_nothing = true;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_IN_SOCKET, &chain));
  expect_failed_run(capture);
  const auto ids = posted_ids(capture);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 209027u), 1);
}

// ---------------------------------------------------------------------------
// Set-up.

TEST_F(ActiveSerial, ConfigurationRegisterFollowsModeInfoAndSwitches) {
  struct CASE {
    const char* what;
    bool four_byte;
    std::uint32_t mode_info;
    std::vector<std::pair<const char*, const char*>> ini;
    std::uint16_t before;  // low byte first on the wire
    std::uint16_t after;
    bool written;
  };
  const std::vector<CASE> cases = {
      {"defaults match", false, 0, {}, 0xCFEF, 0xCFEF, false},
      {"defaults, upper half of byte 0 not compared", false, 0, {}, 0xCF0F, 0xCF0F, false},
      {"defaults rewrite", false, 0, {}, 0xFFFF, 0xCFEF, true},
      {"4-byte, I/O mode 13", true, 13, {}, 0xCFEF, 0xAFEE, true},
      {"4-byte, I/O mode 7", true, 7, {}, 0xCFEF, 0x4FEE, true},
      {"4-byte, other mode: byte 1 not compared", true, 3, {}, 0x12EE, 0x12EE, false},
      {"4-byte, other mode: keeps the flash's upper half", true, 3, {}, 0x5FEF, 0x5FEE, true},
      {"mode info bit 5 with address options", true, 0x60, {}, 0xFFFF, 0x8FEE, true},
      {"mode info bit 5 without them", true, 0x20, {}, 0xFFFF, 0x8FEF, true},
      {"register value switch", false, 13,
       {{"PGM_KFDQ_OVERWRITE_AUTO_SETTING", "on"}, {"PGM_KFDQ_REG_VALUE", "61007"}}, 0xCFEF, 0x4FEE, true},
      {"4-byte single mode switches", true, 0,
       {{"PGM_KFDQ_OVERWRITE_AUTO_SETTING", "on"}, {"PGM_KFDQ_ENABLE_FOUR_BYTE_ADDRESSING", "on"},
        {"PGM_KFDQ_OPERATE_AT_SINGLE_MODE", "on"}},
       0xFFFF, 0x4FEE, true},
      {"old family switch", true, 13,
       {{"PGM_KFDQ_OVERWRITE_AUTO_SETTING", "on"}, {"PGM_KFDQ_ENABLE_FOUR_BYTE_ADDRESSING", "on"},
        {"PGM_KFDQ_COMPATIBLE_OLD_FAMILY", "on"}},
       0xFFFF, 0x8FEF, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    SPI_FLASH_CONFIG config = kfdq_nv(c.four_byte);
    config.nv_config = c.before;
    setup(config, "KFDS16", 64 * 1024, {{0, 256, PGM_OP_PROGRAM}});
    chain[0]->set_asc_mode_info(c.mode_info);
    for (const auto& kv : c.ini) cfg_set_value(kv.first, kv.second);
    MSG_CAPTURE capture;
    PGME_ASC_ALGORITHM asc(engine.get(), &chain, jchain);
    ASSERT_TRUE(asc.initialize());
    EXPECT_TRUE(asc.enter_four_byte_mode());
    EXPECT_EQ(flash->four_byte_mode(), c.four_byte);
    EXPECT_TRUE(asc.check_nv_config_register());
    EXPECT_EQ(flash->nv_config(), c.after);
    EXPECT_EQ(flash->nv_config_writes(), c.written ? 1u : 0u);
    EXPECT_TRUE(asc.exit_four_byte_mode());
    EXPECT_FALSE(flash->four_byte_mode());
    EXPECT_TRUE(asc.terminate());
  }
}

// ---------------------------------------------------------------------------
// Faults.

TEST_F(ActiveSerial, FaultsFailTheRunWithTheirMessage) {
  struct PARTS {
    SPI_FLASH_SIM& flash;
    SPI_FLASH_AS_PORT& port;
    const Bytes& image;
  };
  struct CASE {
    const char* what;
    void (*arrange)(PARTS);
    std::uint32_t ops;  // child operations
    std::uint32_t message;
    const char* text = nullptr;  // of the message
  };
  const std::vector<CASE> cases = {
      {"protected flash", [](PARTS t) { t.flash.set_status(0x1C); }, 3, 209077},
      {"busy for ever", [](PARTS t) { t.flash.faults().busy_forever = true; }, 3, 209004,
       "Programming error: the serial configuration device stayed busy after the erase of sector 0 at 0x0 (5000 "
       "status reads)"},
      {"busy for ever, bulk erase",
       [](PARTS t) {
         t.flash.faults().busy_forever = true;
         cfg_set_value("pgme_asc_sector_mode", "off");
       },
       3, 209004,
       "Programming error: the serial configuration device stayed busy after the bulk erase (40000 status reads)"},
      {"verify fails at the last byte",
       [](PARTS t) {
         const std::uint8_t want = reversed_asc(t.image[4999]);
         t.flash.faults().stuck_bits[4999] = {0x01, static_cast<std::uint8_t>(~want & 0x01)};
       },
       3, 209027},
      {"erase does nothing, blank-check",
       [](PARTS t) {
         t.flash.faults().erase_does_nothing = true;
         t.flash.memory()[10] = 0x00;
       },
       7, 209026},
      {"erase does nothing, verify",
       [](PARTS t) {
         t.flash.faults().erase_does_nothing = true;
         std::fill(t.flash.memory().begin(), t.flash.memory().end(), 0x00);
       },
       3, 209027},
      {"program does nothing", [](PARTS t) { t.flash.faults().program_does_nothing = true; }, 3, 209027},
      {"stuck bit",
       [](PARTS t) {
         const std::uint8_t want = reversed_asc(t.image[77]);
         t.flash.faults().stuck_bits[77] = {0x10, static_cast<std::uint8_t>(~want & 0x10)};
       },
       3, 209027},
      {"unknown identifier", [](PARTS t) { t.flash.faults().wrong_identifier = true; }, 3, 209025},
      {"cable error", [](PARTS t) { t.port.fail_command(1, 86); }, 3, 209037},
      {"cable error during the run", [](PARTS t) { t.port.fail_command(20, 81); }, 3, 209034},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    setup(kfds16(), "KFDS16", 2u << 20, {{0, 5000, c.ops}});
    c.arrange({*flash, *port, image});
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
    expect_failed_run(capture);
    const auto ids = posted_ids(capture);
    if (c.message != 0) {
      EXPECT_EQ(std::count(ids.begin(), ids.end(), c.message), 1);
    }
    if (c.text != nullptr) {
      const auto texts = capture.posted_texts();
      EXPECT_EQ(std::count(texts.begin(), texts.end(), c.text), 1) << ::testing::PrintToString(texts);
    }
    if (c.message == 209077) {
      EXPECT_TRUE(flash->erased_sectors().empty());
    }
  }
}

// A page program that does not end within the poll fails the run naming
// the page and the polls it waited.
TEST_F(ActiveSerial, PageProgramThatStaysBusyIsReported) {
  SPI_FLASH_CONFIG slow = kfds16();
  slow.program_busy_reads = 5000;
  setup(slow, "KFDS16", 2u << 20, {{0x200, 100, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  expect_failed_run(capture);
  const auto texts = capture.posted_texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "Programming error: the serial configuration device stayed busy after programming the page at "
                       "0x200 (1000 status reads)"),
            1)
      << ::testing::PrintToString(texts);
}

TEST_F(ActiveSerial, ImageLargerThanTheFlashIsNotRecognized) {
  setup(kfds16(), "KFDS64", 4u << 20, {{0, 100, PGM_OP_PROGRAM}});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  expect_failed_run(capture);
  EXPECT_EQ(capture.posted()[1].text, "Can't recognize silicon ID for device 1");
  EXPECT_TRUE(flash->erased_sectors().empty());
}

TEST_F(ActiveSerial, SmallImageOnALargeFlashIsNotRecognized) {
  setup(kfdq256(), "KFDQ256", 16u << 20, {{0, 100, PGM_OP_PROGRAM}});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(capture.posted()[1].id, 209025u);
}

TEST_F(ActiveSerial, UserSettingClearsTheProtection) {
  setup(kfds16(), "KFDS16", 2u << 20, {{0, 5000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  flash->set_status(0x1C);
  cfg_set_user_ini_int_value(78, 1);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(flash->status() & 0x1C, 0);
  EXPECT_EQ(flash_bytes(0, 5000), expected_flash(0, 5000));
}

TEST_F(ActiveSerial, MissingFileInformationIsAnInternalError) {
  setup(kfds16(), "KFDS16", 2u << 20, {{0, 100, PGM_OP_PROGRAM}});
  PGM_DEVICE without_info("KFDS16", 0, 10, 10, PGM_JTAG_INFO(0));
  chain[0]->set_device(&without_info);
  MSG_CAPTURE capture;
  PGME_ASC_ALGORITHM asc(engine.get(), &chain, jchain);
  try {
    asc.initialize();
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "(asc_bit_count % 8) == 0");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_asc_algorithm");
  }
}

TEST_F(ActiveSerial, StopRequestEndsTheStepAsCancelled) {
  setup(kfds16(), "KFDS16", 2u << 20, {{0, 300000, PGM_OP_PROGRAM}});
  static PGME_PROGRAMMER* stopping;
  stopping = engine.get();
  engine->set_progress_func([](std::uint32_t percent) {
    if (percent > 0) stopping->set_user_stop(true);
  });
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  expect_failed_run(capture, 209028);
}

}  // namespace
