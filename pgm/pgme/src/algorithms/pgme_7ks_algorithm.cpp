// Dovra 7000S devices in the socket adapter of a socket programmer: the
// adapter and pin set-up with power-up, identification and timing, bulk
// erase, blank check, programming, verify and securing, all as queued
// pin-level commands; and the command queue itself.
#include "pgme_7ks_algorithm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core_msg.h"
#include "pgm_device.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

const char k7ksSource[] = "pgm/pgme/pgme_7ks_algorithm";
// flush_commands puts at most this many records in a batch, and the parameter bytes of a batch
// stay below kBatchBytes. Whichever limit is met first ends the batch.
constexpr std::size_t kBatchRecords = 120;
constexpr std::uint32_t kBatchBytes = 3000;
// Device enumerations with their own pin or bit handling.
constexpr DEV_DEVICE_ENUM kDev292 = 292;
// Has a single LPT pin to set, and needs its own sequence to change SK.
constexpr DEV_DEVICE_ENUM kDev303 = 303;
// Shares with device 292 a bit order in the identification frame that differs from the other
// devices; see extract_word.
constexpr DEV_DEVICE_ENUM kDev308 = 308;

[[noreturn]] void internal_error_7ks(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, "PGME", k7ksSource, line);
}

// The same two families that the constructor registers.
bool is_7ks_family(std::uint32_t family) { return family == 35 || family == 38; }

// Port and bit of a hardware channel; a missing pin (negative channel)
// lies in no port.
std::uint32_t port_of(std::int32_t channel) {
  // Channels 0 to 39 fall in ports 3 to 7, and those from 40 start at port 11, so ports 8 to 10
  // are not produced. Channel 13 is port 4, bit 5; channel 45 is port 11, bit 5.
  return channel < 0 ? 0u : (channel < 40 ? 3u : 6u) + static_cast<std::uint32_t>(channel) / 8;
}
std::uint32_t bit_of_7ks(std::int32_t channel) {
  return channel < 0 ? 0u : 1u << (static_cast<std::uint32_t>(channel) % 8);
}
// Bits of `channel` that lie in `port`.
std::uint32_t bits_in(std::int32_t channel, std::uint32_t port) {
  // A missing pin yields 0, so callers can OR or clear the result without testing the channel
  // first.
  return channel >= 0 && port_of(channel) == port ? bit_of_7ks(channel) : 0u;
}

// Where the k-th status read of a flush goes: tables of 16 rows of 5 words
// are filled column by column from the last row.
std::uint32_t read_index(std::uint32_t k, std::uint32_t count) {
  // Reads arrive last row first. For 80 words, read 0 goes to index 75, read 15 to 0, read 16 to
  // 76 and read 79 to 4. For 16 words, and for any other count, the order is simply reversed.
  if (count == 16) return 15 - k;
  if (count == 80) return k / 16 + 5 * (15 - k % 16);
  return count - 1 - k;
}

// Words past the end read as 0, so a mask that is too short drops the remaining bits where it is
// ANDed and yields all ones where it is complemented.
std::uint32_t at(const std::vector<std::uint32_t>& words, std::size_t i) { return i < words.size() ? words[i] : 0; }

// Socket work needs a chain of exactly one device of the two families; anything else gives null.
PGM_CHAIN_ELEMENT* single_7ks_element(const PGME_JTAG_CHAIN* chain) {
  if (chain == nullptr || chain->size() != 1) return nullptr;
  PGM_CHAIN_ELEMENT* element = (*chain)[0];
  if (element == nullptr || element->get_device() == nullptr) return nullptr;
  return is_7ks_family(element->get_device()->get_user_family_type()) ? element : nullptr;
}

}  // namespace

PGME_7KS_ALGORITHM::PGME_7KS_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "7KS", "JTAG ISP multi-device 7KS programming algorithm",
                          "1.0", false),
      m_hardware(nullptr) {
  set_family(35);
  set_family(38);
  // m_hardware stays null for other chains. has_socket_data tests for that, and it runs before the
  // supplies are first set.
  if (PGM_CHAIN_ELEMENT* element = single_7ks_element(jtag_chain))
    m_hardware = new PGME_HW_ALGORITHM(element, chain_handle, nullptr);
}

PGME_7KS_ALGORITHM::~PGME_7KS_ALGORITHM() {
  leave_adapter_catalogue();
  delete m_hardware;
}

// The flag pairs each end() with one begin(), so the destructor can call this whether or not the
// set-up was ever reached.
void PGME_7KS_ALGORITHM::leave_adapter_catalogue() {
  if (!m_catalogue_entered) return;
  PGMIO_ADAPTER_MANAGER::get_instance()->end();
  m_catalogue_entered = false;
}

// ---------------------------------------------------------------------------
// Facts of the socketed device.

PGM_CHAIN_ELEMENT* PGME_7KS_ALGORITHM::element() const {
  return m_chain == nullptr || m_chain->empty() ? nullptr : (*m_chain)[0];
}

DEV_DEVICE_ENUM PGME_7KS_ALGORITHM::device_enum() const {
  const PGM_CHAIN_ELEMENT* e = element();
  return e != nullptr && e->get_device() != nullptr ? e->get_device()->get_device_enum() : 0;
}

// The adapter found during set-up takes precedence; before that the mapping of m_hardware serves.
const PGMIO_ADAPTER_MAPPING* PGME_7KS_ALGORITHM::adapter() const {
  if (m_adapter != nullptr) return m_adapter;
  return m_hardware != nullptr ? m_hardware->get_mapping() : nullptr;
}

// Takes the list getter as a member pointer, so one set of null checks serves the SDIN, RDIN, SCO
// and RDO lists. A null result means no mapping, no device or no such list.
const PGMIO_PIN_LIST* PGME_7KS_ALGORITHM::device_pins(
    const PGMIO_PIN_LIST* (PGMIO_ADAPTER_MAPPING::*list)(DEV_DEVICE_ENUM) const) const {
  const PGMIO_ADAPTER_MAPPING* mapping = adapter();
  if (mapping == nullptr || element() == nullptr || element()->get_device() == nullptr) return nullptr;
  return (mapping->*list)(device_enum());
}

std::vector<std::uint32_t> PGME_7KS_ALGORITHM::ports() const {
  std::vector<std::uint32_t> out;
  const std::uint32_t groups = adapter() != nullptr ? adapter()->get_channel_group_count() : 0;
  // Skips the same ports that port_of cannot produce. Twelve channel groups give ports 3, 4, 5, 6,
  // 7 and 11.
  for (std::uint32_t port = 3; port < groups; ++port)
    if (port < 8 || port > 10) out.push_back(port);
  return out;
}

// A missing table or an index past its end reads as 0, which then goes on as a voltage of 0 or a
// clear flag.
std::uint32_t PGME_7KS_ALGORITHM::table_word(std::uint32_t index) const {
  const std::uint16_t* table = pgme_hw_socket_table(element());
  return table != nullptr && index < PGMIO_PCF_FILE_INFO::kSocketTableWords ? table[index] : 0;
}

// Posts its own message on failure, so callers only have to return.
bool PGME_7KS_ALGORITHM::has_socket_data() const {
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(element());
  if (m_hardware != nullptr && variant != nullptr && variant->get_socket_table() != nullptr &&
      variant->get_socket_variant().column_count != 0 && pgme_hw_block_table(element()) != nullptr)
    return true;
  pgme_post(make_msg_EPGME_PROCESSING_ERROR("socket programming data"));
  return false;
}

std::int32_t PGME_7KS_ALGORITHM::find_pin(const char* name) const {
  std::string upper = name != nullptr ? name : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::int32_t channel = -1;
  // The loop does not stop at a hit, so the last entry of a name wins. The device's own pins are
  // appended after the adapter's channels and therefore override them. Only the sought name is put
  // in upper case, not the names in the list.
  for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_pins)
    if (pair.name == upper) channel = pair.channel;
  return channel;
}

// ---------------------------------------------------------------------------
// Pin operations: they only queue commands.  A pin the adapter lacks gets
// none.

void PGME_7KS_ALGORITHM::set_pin(const char* name, std::uint32_t level) {
  const std::int32_t channel = find_pin(name);
  if (channel >= 0) queue_pin_level(static_cast<std::uint32_t>(channel), level != 0 ? 1 : 0);
}

void PGME_7KS_ALGORITHM::set_data_in_pins(std::uint32_t value) {
  const PGMIO_PIN_LIST* sdin = device_pins(&PGMIO_ADAPTER_MAPPING::get_sdin_list);
  if (sdin == nullptr) internal_error_7ks("sdin != NULL", __LINE__);
  // Pin j of the list carries bit j of the word.
  for (std::size_t j = 0; j < sdin->size() && j < 32; ++j)
    if ((*sdin)[j].channel >= 0)
      queue_pin_level(static_cast<std::uint32_t>((*sdin)[j].channel), (value >> j & 1u) != 0 ? 1 : 0);
}

void PGME_7KS_ALGORITHM::set_rdin_pins(std::uint32_t value) {
  const PGMIO_PIN_LIST* rdin = device_pins(&PGMIO_ADAPTER_MAPPING::get_rdin_list);
  if (rdin == nullptr) internal_error_7ks("rdin != NULL", __LINE__);
  for (std::size_t j = 0; j < rdin->size() && j < 32; ++j)
    if ((*rdin)[j].channel >= 0)
      queue_pin_level(static_cast<std::uint32_t>((*rdin)[j].channel), (value >> j & 1u) != 0 ? 1 : 0);
}

// The count shares a word with the channel number and has to fit in 8 bits; see
// queue_clock_pulses.
void PGME_7KS_ALGORITHM::clock_sck(std::uint32_t count) {
  const std::int32_t channel = find_pin("SCK");
  if (channel >= 0) queue_clock_pulses(static_cast<std::uint32_t>(channel), count);
}

void PGME_7KS_ALGORITHM::clock_rck(std::uint32_t count) {
  const std::int32_t channel = find_pin("RCK");
  if (channel >= 0) queue_clock_pulses(static_cast<std::uint32_t>(channel), count);
}

void PGME_7KS_ALGORITHM::set_bem_pin(std::uint32_t flag) { set_pin("BEM", flag != 0 ? 1 : 0); }

void PGME_7KS_ALGORITHM::set_lpt_pins(std::uint32_t flag) {
  const int last = device_enum() == kDev303 ? 1 : 2;
  for (int i = 1; i <= last; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "LPT%d", i);
    set_pin(name, flag);
  }
}

// SK of device 303 is changed with its port bit 6 held around the level.
void PGME_7KS_ALGORITHM::sk_level(std::uint32_t level) {
  const std::int32_t sk = find_pin("SK");
  if (device_enum() != kDev303) {
    set_pin("SK", level);
    return;
  }
  // The port depends on the direction of the change. Neither 2 nor 9 is a port that port_of gives,
  // so these commands do not address an adapter pin. They are queued even when SK itself is
  // missing.
  const std::uint32_t port = level != 0 ? 2 : 9;
  queue_port_bits(port, 64, 0);
  if (sk >= 0) {
    const std::uint32_t channel = static_cast<std::uint32_t>(sk);
    queue_pin_mode(channel, 0);
    queue_pin_level(channel, level != 0 ? 1 : 0);
    queue_pin_mode(channel, 1);
  }
  queue_port_bits(port, 0, 64);
}

void PGME_7KS_ALGORITHM::clock_sk(std::uint32_t count) {
  // Device 303 gets one high-low cycle whatever the count; the read loop asks for one at a time.
  if (device_enum() == kDev303) {
    sk_level(1);
    sk_level(0);
    return;
  }
  const std::int32_t channel = find_pin("SK");
  if (channel >= 0) queue_clock_pulses(static_cast<std::uint32_t>(channel), count);
}

// After 110 clocks of zeroes a start value is clocked in once and then moved on by the remaining
// clocks. Register 5 uses value 15 and 5 more clocks; register 130 uses 16 and 2 more. For
// registers up to 255 the last count stays below 128 and fits the 8-bit field. The commands are
// only queued, so the result is always true.
bool PGME_7KS_ALGORITHM::select_register(std::uint32_t reg) {
  const bool high = reg >= 128;
  set_rdin_pins(0);
  clock_rck(110);
  set_rdin_pins(high ? 16 : 15);
  clock_rck(1);
  set_rdin_pins(0);
  clock_rck(high ? reg - 128 : reg);
  return true;
}

// Goes straight to the programmer, past the queue. Callers flush first, or commands queued earlier
// would take effect after this one.
bool PGME_7KS_ALGORITHM::send_now(char letter, std::uint32_t value) {
  const char name[2] = {letter, '\0'};
  return pgme_check_jlk(jlk_set_parameter(get_chain_handle(), name, value));
}

// ---------------------------------------------------------------------------
// Power-up and identification.

void PGME_7KS_ALGORITHM::mark_socket_operations() {
  PGM_CHAIN_ELEMENT* e = element();
  if (e == nullptr || e->get_device() == nullptr || !is_7ks_family(e->get_device()->get_user_family_type())) return;
  const std::uint32_t m = e->get_operation_mask();
  // With no operation asked for no flag is set here, and a step whose flag is clear returns true
  // without touching the device.
  if (m == 0) return;
  PGME_ALG_OP_MASK& state = get_device_states()[0];
  // Any operation sets these three. Programming adds 4, which bulk_erase tests, and 7, which
  // program_device tests; a mask of program and verify therefore sets 0, 1, 2, 4, 7 and 11.
  for (unsigned f : {0u, 1u, 2u}) state.set_flag(f, true);
  if ((m & PGM_OP_PROGRAM) != 0) {
    state.set_flag(4, true);
    state.set_flag(7, true);
  }
  if ((m & PGM_OP_BLANK_CHECK) != 0) state.set_flag(6, true);
  if ((m & PGM_OP_VERIFY) != 0) state.set_flag(11, true);
  if ((m & PGM_OP_EXAMINE) != 0) state.set_flag(12, true);
  if ((m & PGM_OP_SECURE) != 0) state.set_flag(13, true);
}

bool PGME_7KS_ALGORITHM::setup_adapter_pins() {
  mark_socket_operations();
  // A repeated set-up must not enter the catalogue twice, as it is left only once.
  if (!m_catalogue_entered) {
    PGMIO_ADAPTER_MANAGER::get_instance()->begin();
    m_catalogue_entered = true;
  }
  if (!request_hardware() || !has_socket_data()) return false;
  std::uint32_t identifier = 0;
  const JLK_ERROR code = jlk_get_parameter(get_chain_handle(), "b", &identifier);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  m_adapter = PGMIO_ADAPTER_MANAGER::get_instance()->get_adapter_info(identifier);
  if (m_adapter == nullptr) internal_error_7ks("m_adapter != NULL", __LINE__);
  // The adapter's channels come first and the device's pins are added behind them; find_pin relies
  // on this order. The list has to be complete before power-up, which looks pins up by name.
  m_pins = m_adapter->get_channel_pin_list();
  const PGMIO_PIN_LIST* p2c = m_adapter->get_p2c_list(device_enum());
  if (p2c == nullptr) internal_error_7ks("dev_p2c != NULL", __LINE__);
  m_pins.insert(m_pins.end(), p2c->begin(), p2c->end());
  return power_up_and_identify();
}

bool PGME_7KS_ALGORITHM::set_voltages(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Queued pin commands belong to the old voltages, so they are sent before the supplies change.
  if (!flush_commands(nullptr, 0)) return false;
  // A supply the programmer did not take fails the step: no pulse is given
  // at a voltage other than the one asked for.
  return pgme_check_jlk(m_hardware->set_voltages(a, b, c, d));
}

bool PGME_7KS_ALGORITHM::power_up_and_identify() {
  m_program_pulse = 0;
  // One supply comes up first, with the other three at 0; those follow once the pins and channel
  // groups are set up.
  if (!set_voltages(table_word(2), 0, 0, 0)) return false;
  const bool pins = power_up_pins();
  const bool r = flush_commands(nullptr, 0) && pins;
  const bool groups = init_channel_groups();
  bool ok = r && groups && set_supply_voltages(1, 0, table_word(5), table_word(6), table_word(7), table_word(8));
  std::vector<std::uint32_t> read;
  std::uint32_t frame[kFrameWords] = {};
  for (PGMIO_HW_REGISTER_READ* d : pgme_hw_block_copy_siid_reads(pgme_hw_block_table(element()))) {
    for (std::uint32_t j = 0; j < d->word_count && ok; ++j) {
      // The register is selected and the whole frame read again for each identification word, and
      // only one byte of the frame is kept.
      select_register(d->register_number);
      ok = read_words(frame, kFrameWords);
      const std::uint32_t value = extract_word(frame, d->first_address + j);
      read.push_back(value);
      // The destination grows as needed, so the identification words also stay with the element's
      // block table.
      if (d->destination.size() <= j) d->destination.resize(j + 1);
      d->destination[j] = value;
    }
    if (!ok) break;
  }
  if (!ok) return false;
  if (!check_silicon_id(read)) {
    pgme_post(make_msg_EPGME_DEVICE_SIID_ERROR(1));
    return false;
  }
  // The timing is decoded only after the silicon ID has matched, and the later steps take their
  // voltages and pulse times from it.
  return read_timing_parameters();
}

bool PGME_7KS_ALGORITHM::power_up_pins() {
  // Each direct send is preceded by a flush, which keeps the order of queued and direct commands.
  if (!flush_commands(nullptr, 0) || !send_now('t', 0x4FF)) return false;
  const std::int32_t pins[4] = {find_pin("NTPW"), find_pin("EDT"), find_pin("MTIN"), find_pin("SK")};
  if (!flush_commands(nullptr, 0) || !send_now('x', 1)) return false;
  // The delays are in microseconds, so this is 10 ms and the one at the end 150 ms. They are
  // queued and take effect with the caller's flush.
  queue_delay(10000);
  if (adapter()->get_channel_group_count() < 3) {
    queue_delay(150000);
    return true;
  }
  // Ports that hold none of the four pins are still sent, with mask 0.
  for (std::uint32_t port : ports()) {
    std::uint32_t mask = 0;
    for (std::int32_t pin : pins) mask |= bits_in(pin, port);
    queue_port_command_k(port, mask);
  }
  queue_delay(150000);
  return true;
}

bool PGME_7KS_ALGORITHM::init_channel_groups() {
  const std::int32_t ntpw = find_pin("NTPW");
  const std::int32_t edt = find_pin("EDT");
  const std::int32_t mtin = find_pin("MTIN");
  const std::int32_t sk = find_pin("SK");
  if (adapter()->get_channel_group_count() < 8) internal_error_7ks("invalid channel group", __LINE__);
  const std::vector<std::uint32_t> list = ports();
  // The l commands for EDT and NTPW go to all ports before the first k command makes those pins
  // drive.
  for (std::uint32_t port : list) queue_port_command_l(port, bits_in(edt, port) | bits_in(ntpw, port));
  for (std::uint32_t port : list)
    queue_port_command_k(port, bits_in(mtin, port) | bits_in(sk, port) | bits_in(edt, port) | bits_in(ntpw, port));
  bool ok = flush_commands(nullptr, 0) && send_now('t', 0x301);
  queue_delay(1000);
  ok = ok && flush_commands(nullptr, 0) && send_now('t', 0x380);
  if (mtin >= 0) queue_port_command_k(port_of(mtin), bit_of_7ks(mtin));
  queue_delay(1000);
  // Every port drives all its pins but the device's outputs and MTIN.
  std::vector<std::uint32_t> masks(list.size(), 0xFF);
  // Takes one channel out of the mask of its port: channel 13 turns the mask of port 4 from 0xFF
  // into 0xDF. A missing pin changes nothing.
  auto clear = [&](std::int32_t channel) {
    for (std::size_t i = 0; i < list.size(); ++i) masks[i] &= ~bits_in(channel, list[i]);
  };
  for (const PGMIO_PIN_LIST* group : {device_pins(&PGMIO_ADAPTER_MAPPING::get_rdo_list),
                                      device_pins(&PGMIO_ADAPTER_MAPPING::get_sco_list)})
    if (group != nullptr)
      for (const PGMIO_CHANNEL_PIN_PAIR& pin : *group) clear(pin.channel);
  clear(mtin);
  // These last commands stay in the queue; the flush at the start of the next voltage change sends
  // them.
  for (std::size_t i = 0; i < list.size(); ++i) queue_port_command_k(list[i], masks[i]);
  return ok;
}

bool PGME_7KS_ALGORITHM::set_supply_voltages(std::uint32_t flags, std::uint32_t pulse, std::uint32_t s3,
                                             std::uint32_t s2, std::uint32_t s0, std::uint32_t s1) {
  // Values above 5000 get a surcharge on the excess: 12500 for s0 becomes 12650 (7500 / 50 = 150),
  // and 6200 for s2 or s1 becomes 6300 (1200 / 12 = 100). At 5000 and below nothing changes, so
  // callers pass the plain values.
  if (s0 > 5000) s0 += (s0 - 5000) / 50;
  if (s2 > 5000) s2 += (s2 - 5000) / 12;
  if (s1 > 5000) s1 += (s1 - 5000) / 12;
  // Kept for program_words, which takes the length of its pulse from here.
  m_program_pulse = pulse;
  if (!set_voltages(s3, s2, s0, s1)) return false;
  // Bit 0 asks for 120 clocks of zeroes, so that no data from an earlier step is left on the way
  // in, followed by 1 ms of rest.
  if ((flags & 1) != 0) {
    set_data_in_pins(0);
    clock_sck(120);
    queue_delay(1000);
  }
  return flush_commands(nullptr, 0);
}

bool PGME_7KS_ALGORITHM::check_silicon_id(const std::vector<std::uint32_t>& read) {
  std::string text;
  const int candidate = pgme_hw_match_silicon_id(element(), read, false, &text);
  // -2 is treated as an error of the program itself. Any other negative value means that the
  // device does not match, and the caller posts the message for it.
  if (candidate == -2) internal_error_7ks("silicon id error", __LINE__);
  if (candidate < 0) return false;
  pgme_post(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(element()->get_position() + 1), text.c_str()));
  return true;
}

bool PGME_7KS_ALGORITHM::read_timing_parameters() {
  m_vcc = table_word(2);
  const std::vector<PGMIO_HW_REGISTER_READ*> reads = pgme_hw_block_copy_siid_reads(pgme_hw_block_table(element()));
  // Words 8 and 9 of the first identification register hold the timing bytes; without any
  // identification reads register 0 is used.
  const std::uint32_t r0 = reads.empty() ? 0 : reads[0]->register_number;
  std::uint32_t x = 0, y = 0;
  std::uint32_t frame[kFrameWords] = {};
  select_register(r0);
  if (!read_words(frame, kFrameWords)) return false;
  x = extract_word(frame, 8);
  select_register(r0);
  if (!read_words(frame, kFrameWords)) return false;
  y = extract_word(frame, 9);
  pgme_7k_decode_timing(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), &m_vpp, &m_tprogram, &m_terase);
  // The decoded time is divided by ten in whole numbers, so 45 becomes 4. The pulse code
  // multiplies the result by 1000 to get microseconds.
  m_tprogram /= 10;
  return true;
}

std::uint8_t PGME_7KS_ALGORITHM::extract_word(const std::uint32_t* frame, std::uint32_t a) const {
  const PGM_CHAIN_ELEMENT* e = element();
  if (e == nullptr || e->get_device() == nullptr || !is_7ks_family(e->get_device()->get_user_family_type()))
    internal_error_7ks("family == 35 || family == 38", __LINE__);
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(e);
  const std::uint32_t w = variant != nullptr ? variant->get_socket_variant().column_count : 0;
  if (w == 0) return 0;
  // Even addresses lie in the first half of the frame, odd ones 40 rows further on. With 8
  // columns, address 18 starts at row 1, bit 1, and address 9 at row 40, bit 4.
  const std::uint32_t row = a / (2 * w) + ((a & 1) != 0 ? 40 : 0);
  std::uint32_t bit = (a / 2) % w;
  const DEV_DEVICE_ENUM dev = device_enum();
  // On these two devices the column depends on address bits 1 and 2: when they are equal, 4 is
  // added. Address 8 gives 2 with both bits 0, hence column 6; address 10 gives 2 with unequal
  // bits and stays at column 2.
  if (dev == kDev292 || dev == kDev308) bit = (a / 4) | (((a >> 1) & 1) == ((a >> 2) & 1) ? 4u : 0u);
  std::uint32_t value = 0;
  // The eight bits of a byte lie five rows apart, the highest bit first. Address 18 with 8 columns
  // collects rows 1, 6, 11 and so on up to 36.
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t r = row + 5 * i;
    // Rows past the frame and columns past a word read as 0.
    const std::uint32_t b = r < kFrameWords && bit < 32 ? frame[r] >> bit & 1u : 0u;
    value |= b << (7 - i);
  }
  return static_cast<std::uint8_t>(value);
}

// ---------------------------------------------------------------------------
// Erase, read, program and secure.

bool PGME_7KS_ALGORITHM::bulk_erase() {
  // Flag 4 comes from the program operation; without it the step counts as done.
  if (!get_device_states()[0].flag(4)) return true;
  if (!has_socket_data()) return false;
  // The caps apply to the plain values, before set_supply_voltages adds its surcharge: a m_vpp of
  // 13000 is cut to 12500 and then goes out as 12650.
  if (!set_supply_voltages(1, m_tprogram, std::min<std::uint32_t>(m_vcc, 4750), 2000,
                           std::min<std::uint32_t>(m_vpp, 12500), 0))
    return false;
  pgme_debug_log("Standard Bulk Erase...");
  // Bit 3 of table word 1 decides whether MT is raised after the pulse: a clear bit gives mode 2,
  // which raises it. Bit 0 of the mode is 0 either way, so BEM stays low.
  const std::uint32_t mode = (table_word(1) & 8) == 0 ? 2 : 0;
  if (!pulse_erase(m_terase, mode) || !flush_commands(nullptr, 0)) return false;
  queue_delay(1000);
  return true;
}

// Queues the sequence and sends nothing itself, hence the flush in bulk_erase.
bool PGME_7KS_ALGORITHM::pulse_erase(std::uint32_t time, std::uint32_t mode) {
  set_pin("TM", 1);
  set_pin("BE", 1);
  set_bem_pin(mode & 1);
  queue_delay(10);
  set_pin("NTPW", 0);
  // The erase lasts from NTPW going low until it goes high again, 100 times `time` milliseconds: a
  // time of 10 gives one second.
  for (int i = 0; i < 100; ++i) queue_delay(time * 1000);
  set_pin("NTPW", 1);
  queue_delay(4000);
  set_pin("MT", mode >> 1 & 1);
  queue_delay(10);
  set_pin("BE", 0);
  set_pin("BEM", 0);
  queue_delay(10);
  set_pin("TM", 0);
  set_pin("MT", 0);
  return true;
}

bool PGME_7KS_ALGORITHM::read_device(bool verify) {
  pgme_debug_log("exam for device %d", 1);
  m_current_register = 0;
  const std::uint32_t ops = element()->get_operation_mask();
  std::uint32_t first, second;
  if (verify) {
    // A verify or blank check asked for on its own uses table word 19 throughout. Combined with
    // other operations it uses two words, one for the ranges below 89 and one from there on.
    const bool alone = ops == PGM_OP_VERIFY;
    first = table_word(alone ? 19 : 14);
    second = table_word(alone ? 19 : 15);
  } else {
    const bool alone = ops == PGM_OP_BLANK_CHECK;
    first = table_word(alone ? 19 : 24);
    second = table_word(alone ? 19 : 25);
  }
  bool ok = set_supply_voltages(1, 0, m_vcc, first, m_vpp, 0);
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = pgme_hw_block_copy_data_ranges(pgme_hw_block_table(element()));
  const std::uint32_t n = static_cast<std::uint32_t>(ranges.size());
  bool reported = false;
  for (std::uint32_t r = 0; r < n && ok; ++r) {
    // A second value of 0 means that the first voltage is kept for the rest of the ranges.
    if (r == 89 && second != 0) ok = set_supply_voltages(1, 0, m_vcc, second, m_vpp, 0);
    PGMIO_HW_DATA_RANGE& range = *ranges[r];
    if (ok && range.has_expected()) {
      // The register selected on the device and m_current_register must agree, because read_words
      // raises MT or the LPT pins depending on whether the register is 0.
      select_register(r);
      m_current_register = r;
      range.read_back.resize(std::max<std::size_t>(range.read_back.size(), range.word_count));
      ok = read_words(range.read_back.data(), range.word_count);
      const std::vector<std::uint32_t>& mask = verify ? range.verify_mask : range.blank_mask;
      // A word without a mask entry becomes 0, so it cannot cause a mismatch in the blank
      // comparison.
      for (std::uint32_t w = 0; w < range.word_count && ok; ++w) range.read_back[w] &= at(mask, w);
      if (ok && !verify) {
        // The device's special bit must be set before the comparison, or it could make an erased
        // device look programmed.
        fix_sbi_bit(element(), ranges);
        for (std::uint32_t w = 0; w < range.word_count; ++w) {
          // Blank means that all bits under the mask read as ones; with mask 0xF0 a read value of
          // 0x70 fails.
          if (range.read_back[w] == at(range.blank_mask, w)) continue;
          pgme_debug_log("Blank-check failed at address %04X:%04X", r, range.first_address + w);
          ok = false;
        }
      }
    }
    const std::uint32_t percent = r * 100u / n;
    // Progress goes out only when the whole percentage changes. `reported` remembers that it did,
    // so the display is put back to 0 at the end.
    if (percent != pgme_get_last_percent()) {
      set_percent_complete(percent);
      reported = true;
    }
    if (user_stop()) ok = false;
  }
  if (ok && verify) {
    // Verify corrects the stored words after all ranges are read, since verify_device compares
    // them in one go afterwards.
    fix_sbi_bit(element(), ranges);
    pgme_hw_force_flag_bits(false, element());
  }
  if (reported) set_percent_complete(0);
  return ok;
}

void PGME_7KS_ALGORITHM::fix_sbi_bit(const PGM_CHAIN_ELEMENT* e,
                                     const std::vector<PGMIO_HW_DATA_RANGE*>& ranges) const {
  struct SBI {
    DEV_DEVICE_ENUM device;
    std::uint32_t range, word, bit;
  };
  static const SBI kBits[] = {{292, 151, 3, 0x200}, {308, 151, 3, 0x200}, {303, 146, 3, 0x2},
                              {304, 138, 1, 0x8},   {305, 151, 3, 0x40},  {307, 151, 3, 0x100}};
  if (e == nullptr || e->get_device() == nullptr) return;
  // At most one entry fits a device, and other devices are left alone. For device 303, bit 0x2 of
  // word 3 in range 146 is set. Only the read-back copy changes, not the device.
  for (const SBI& sbi : kBits) {
    if (sbi.device != e->get_device()->get_device_enum()) continue;
    // During a blank check this runs after each range, so the range concerned may not have been
    // read yet; then there is nothing to correct.
    if (sbi.range >= ranges.size() || sbi.word >= ranges[sbi.range]->read_back.size()) return;
    std::uint32_t& word = ranges[sbi.range]->read_back[sbi.word];
    if ((word & sbi.bit) == 0) {
      word |= sbi.bit;
      pgme_debug_log("SBI bit changed");
    }
    return;
  }
}

bool PGME_7KS_ALGORITHM::blank_check_device() {
  if (!get_device_states()[0].flag(6)) return true;
  pgme_set_last_percent(0);
  pgme_post(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(1));
  const bool ok = has_socket_data() && read_device(false);
  // Posted for any failure of the step, a user stop included.
  if (!ok) pgme_post(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(1));
  return ok;
}

bool PGME_7KS_ALGORITHM::verify_device() {
  if (!get_device_states()[0].flag(11)) return true;
  pgme_set_last_percent(0);
  pgme_post(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", 1));
  if (!has_socket_data() || !read_device(true)) return false;
  // Compares what read_device has stored, so it needs a complete read. A failed read returns
  // earlier and gets no mismatch message from here.
  if (pgme_count_range_mismatches(true, element()) != 0) {
    pgme_post(make_msg_EPGME_DEVICE_VERIFY_ERROR(1));
    return false;
  }
  return true;
}

bool PGME_7KS_ALGORITHM::program_device() {
  if (!get_device_states()[0].flag(7)) return true;
  pgme_post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(1));
  if (!has_socket_data()) return false;
  // set_voltages is called directly here, so the surcharge that set_supply_voltages would add to
  // this supply is worked out on the spot: 12500 becomes 12650.
  const std::uint32_t vpp = m_vpp > 5000 ? m_vpp + (m_vpp - 5000) / 50 : m_vpp;
  m_program_pulse = m_tprogram;
  if (!set_voltages(m_vcc, 0, vpp, 0)) return false;
  set_data_in_pins(0);
  clock_sck(120);
  queue_delay(1000);
  bool ok = flush_commands(nullptr, 0);
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = pgme_hw_block_copy_data_ranges(pgme_hw_block_table(element()));
  const std::uint32_t n = static_cast<std::uint32_t>(ranges.size());
  bool reported = false;
  for (std::uint32_t r = 0; r < n && ok; ++r) {
    PGMIO_HW_DATA_RANGE& range = *ranges[r];
    if (range.has_expected()) {
      select_register(r);
      m_current_register = r;
      // Bits the verify does not look at are programmed as ones.
      range.expected.resize(std::max<std::size_t>(range.expected.size(), range.word_count), pgme::kAllOnes);
      // With mask 0xFFFF00FF the word 0x12340056 becomes 0x1234FF56. The stored expected data is
      // changed, not a copy; the bits concerned are masked out when the device is verified.
      for (std::uint32_t w = 0; w < range.word_count; ++w) range.expected[w] |= ~at(range.verify_mask, w);
      ok = program_words(range.expected.data(), range.word_count) && flush_commands(nullptr, 0);
    }
    const std::uint32_t percent = r * 100u / n;
    if (percent != pgme_get_last_percent()) {
      set_percent_complete(percent);
      reported = true;
    }
    if (user_stop()) ok = false;
  }
  if (reported) set_percent_complete(0);
  return ok;
}

bool PGME_7KS_ALGORITHM::program_words(const std::uint32_t* words, std::uint32_t count) {
  std::vector<std::uint32_t> frame;
  // A row of 16 words fills only the first of every five frame words, so word 3 goes to frame[15].
  // The other words are sent as ones.
  if (count == 16) {
    frame.assign(kFrameWords, pgme::kAllOnes);
    for (std::uint32_t i = 0; i < 16; ++i) frame[5 * i] = words[i];
  } else {
    frame.assign(words, words + count);
  }
  // The frame goes in last word first, the reverse order that read_index undoes for reads. The
  // decrement inside the test lets the unsigned index end after 0.
  for (std::size_t i = frame.size(); i-- > 0;) {
    set_data_in_pins(frame[i]);
    clock_sck(1);
  }
  set_pin("SS", 1);
  set_pin("TM", 1);
  // NTPW low is the programming pulse itself; data, SS and TM must be in place before it. A stored
  // pulse of 10 gives 10000 microseconds.
  set_pin("NTPW", 0);
  queue_delay(m_program_pulse * 1000);
  set_pin("NTPW", 1);
  set_pin("TM", 0);
  set_pin("SS", 0);
  clock_sck(1);
  return true;
}

bool PGME_7KS_ALGORITHM::read_words(std::uint32_t* destination, std::uint32_t count) {
  set_data_in_pins(0);
  // Every fifth word sent is all ones and the others are zero, so data-in has to be put back to 0
  // after each of them.
  for (std::uint32_t k = 0; k < kFrameWords; ++k) {
    if (k % 5 == 4) {
      set_data_in_pins(pgme::kAllOnes);
      clock_sck(1);
      set_data_in_pins(0);
    } else {
      clock_sck(1);
    }
  }
  // Register 0 is read with the LPT pins raised, all others with MT.
  if (m_current_register != 0)
    set_pin("MT", 1);
  else
    set_lpt_pins(1);
  // Sends the set-up on its own, so that the next flush holds the status reads and nothing has to
  // be stored for this one.
  if (!flush_commands(nullptr, 0)) return false;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Data comes out in blocks of 16. Within a block one SK clock moves to the next word; each
    // block starts with a reload around SS and SK. A read of 80 words reloads at 0, 16, 32, 48 and
    // 64, with an extra SCK clock before all but the first.
    if (k % 16 != 0) {
      clock_sk(1);
    } else {
      if (k > 0) {
        set_pin("SS", 0);
        queue_delay(100);
        clock_sck(1);
        queue_delay(100);
      }
      sk_level(1);
      queue_delay(100);
      set_pin("SS", 1);
      queue_delay(100);
      sk_level(0);
    }
    queue_read_sco();
    destination[read_index(k, count)] = 0;
  }
  // The destination must hold `count` words; the flush checks that exactly that many reads were
  // stored.
  if (!flush_commands(destination, count)) return false;
  // These levels are only queued and reach the pins with the next flush.
  set_pin("SS", 0);
  set_pin("MT", 0);
  set_lpt_pins(0);
  return true;
}

bool PGME_7KS_ALGORITHM::secure_device() {
  if (!get_device_states()[0].flag(13)) return true;
  pgme_debug_log("secure device %d", 1);
  if (!has_socket_data()) return false;
  m_program_pulse = m_tprogram;
  if (!set_voltages(m_vcc, 0, m_vpp, 0)) return false;
  std::uint32_t buffer[256] = {};
  bool ok = true;
  for (PGMIO_HW_REGISTER_READ* range : pgme_hw_block_copy_security_ranges(pgme_hw_block_table(element()))) {
    // The buffer holds 256 words, so a longer range is refused before it is filled.
    if (range->word_count > 256) {
      pgme_post(make_msg_EPGME_PROCESSING_ERROR("security range"));
      return false;
    }
    select_register(range->register_number);
    // Bits that are clear in the mask are set to one: mask 0xFFFFFFFE adds 0x1. A word without a
    // mask entry becomes all ones.
    for (std::uint32_t w = 0; w < range->word_count; ++w) buffer[w] |= ~at(range->mask, w);
    // Every range is programmed; one that fails leaves the device not
    // secured and fails the step.
    if (!program_words(buffer, range->word_count) || !flush_commands(nullptr, 0)) ok = false;
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Command queue.

bool PGME_7KS_ALGORITHM::push(char letter, std::uint32_t value) {
  auto record = std::make_unique<SET_PARAMETER_BUFFER>(letter);
  record->append_dword(value);
  m_queue.push_back(std::move(record));
  return true;
}

bool PGME_7KS_ALGORITHM::queue_delay(std::uint32_t microseconds) { return push('y', microseconds); }
bool PGME_7KS_ALGORITHM::queue_clock_pulses(std::uint32_t channel, std::uint32_t count) {
  // Channel and count share one word: 120 clocks on channel 5 give 0x578. A count above 255 would
  // run into the channel number.
  return push('L', channel << 8 | count);
}
bool PGME_7KS_ALGORITHM::queue_pin_level(std::uint32_t channel, std::uint32_t level) {
  return push('j', channel << 8 | level);
}
bool PGME_7KS_ALGORITHM::queue_pin_mode(std::uint32_t channel, std::uint32_t mode) { return push('i', channel << 8 | mode); }
bool PGME_7KS_ALGORITHM::queue_port_bits(std::uint32_t port, std::uint32_t first_mask, std::uint32_t second_mask) {
  // Port 2 with masks 64 and 0 gives 0x024000; each mask has 8 bits of room.
  return push('N', port << 16 | first_mask << 8 | second_mask);
}
bool PGME_7KS_ALGORITHM::push_port_command(char letter, std::uint32_t port, std::uint32_t mask) {
  const std::uint32_t values[2] = {port, mask & 0xFF};
  auto record = std::make_unique<SET_PARAMETER_BUFFER>(letter);
  record->append_dwords(values, 2);
  m_queue.push_back(std::move(record));
  return true;
}
bool PGME_7KS_ALGORITHM::queue_port_command_k(std::uint32_t port, std::uint32_t mask) {
  return push_port_command('k', port, mask);
}
bool PGME_7KS_ALGORITHM::queue_port_command_l(std::uint32_t port, std::uint32_t mask) {
  return push_port_command('l', port, mask);
}


bool PGME_7KS_ALGORITHM::queue_read_sco() {
  const PGMIO_PIN_LIST* sco = device_pins(&PGMIO_ADAPTER_MAPPING::get_sco_list);
  if (sco == nullptr) internal_error_7ks("sco != NULL", __LINE__);
  auto record = std::make_unique<SET_PARAMETER_BUFFER>('a');
  // The record starts with the number of pins, followed by the port of each. The flush reads that
  // first byte to know how many reply bytes belong to this record.
  record->bytes.push_back(static_cast<std::uint8_t>(sco->size()));
  for (const PGMIO_CHANNEL_PIN_PAIR& pin : *sco) record->bytes.push_back(static_cast<std::uint8_t>(port_of(pin.channel)));
  m_queue.push_back(std::move(record));
  return true;
}

bool PGME_7KS_ALGORITHM::flush_commands(std::uint32_t* destination, std::uint32_t count) {
  // The queue is empty when the flush ends, whatever the outcome.
  std::vector<std::unique_ptr<SET_PARAMETER_BUFFER>> queue;
  queue.swap(m_queue);
  const PGMIO_PIN_LIST* sco = device_pins(&PGMIO_ADAPTER_MAPPING::get_sco_list);
  if (sco == nullptr) internal_error_7ks("sco != NULL", __LINE__);
  std::vector<std::uint32_t> masks;
  // The masks follow the order of the SCO list, as do the ports in the read records, so reply byte
  // j belongs to mask j.
  for (const PGMIO_CHANNEL_PIN_PAIR& pin : *sco) masks.push_back(bit_of_7ks(pin.channel));
  // An empty queue returns before the count is checked, so a caller that wants words must have
  // queued its reads.
  if (queue.empty()) return true;

  std::vector<std::uint8_t> data(kBatchBytes);
  bool result = true;
  std::uint32_t reads = 0;
  std::uint32_t stored = 0;
  std::size_t next = 0;
  while (result && next < queue.size()) {
    std::string letters;
    std::uint32_t used = 0;
    const std::size_t first = next;
    // Takes records in order while they fit. At least one goes into a batch unless it alone has
    // 3000 bytes or more.
    while (next < queue.size() && next - first < kBatchRecords && used + queue[next]->size() < kBatchBytes) {
      const SET_PARAMETER_BUFFER& record = *queue[next];
      letters += record.letter;
      std::copy(record.bytes.begin(), record.bytes.end(), data.begin() + used);
      used += record.size();
      ++next;
    }
    if (next == first) {
      // A record too large for any batch cannot be sent.
      pgme_post(make_msg_EPGME_PROCESSING_ERROR("command queue"));
      return false;
    }
    // One letter stands for each record, in the same order as their bytes in `data`, and an M
    // closes the string.
    letters += 'M';
    std::uint32_t length = used;
    // The same buffer carries the parameters out and the status bytes back, and `length` then
    // bounds the reply. The records stay in `queue`, so the reads can still be matched to it.
    const JLK_ERROR code = jlk_get_parameter(get_chain_handle(), letters.c_str(), data.data(), &length, used);
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      result = false;
      break;
    }
    std::uint32_t offset = 0;
    for (std::size_t r = first; r < next; ++r) {
      const SET_PARAMETER_BUFFER& record = *queue[r];
      if (record.letter != 'a') continue;
      if (destination == nullptr) internal_error_7ks("data != NULL", __LINE__);
      const std::uint32_t pins = record.bytes.empty() ? 0 : record.bytes[0];
      // Stops before a short reply is read past its end, or before a record with more pins than
      // there are masks.
      if (offset + pins > length || pins > masks.size()) {
        pgme_post(make_msg_EPGME_PROCESSING_ERROR("status read"));
        return false;
      }
      std::uint32_t word = 0;
      // A word holds 32 pins; pins past those are not kept.
      for (std::uint32_t j = 0; j < pins && j < 32; ++j)
        if ((data[offset + j] & masks[j]) != 0) word |= 1u << j;
      offset += pins;
      // `reads` counts across batches, so a row split over two batches still lands in the right
      // places. Reads beyond `count` are dropped.
      const std::uint32_t index = reads < count ? read_index(reads, count) : count;
      if (index < count) {
        destination[index] = word;
        ++stored;
      }
      ++reads;
    }
  }
  // Too few stored words mean that the caller queued fewer reads than it asked for; after a failed
  // transfer the check is skipped.
  if (result && stored != count) internal_error_7ks("data_index == count", __LINE__);
  return result;
}
