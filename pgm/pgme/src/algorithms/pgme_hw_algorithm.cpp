// The socket programmer: adapter identification, the continuity and socket
// check, supply voltages, power sequences and the per-family set-ups.
#include "pgme_hw_algorithm.h"

#include <memory>
#include <vector>

#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace {

// Devices of this kind are matched to an adapter by device enum alone; others need the device
// number as well.
constexpr std::uint32_t kDieTypeKind = 18;
// Error set_pin_mode returns for a pin on channel 0. It differs from JLK_OK, so set_pin fails and
// the command chain after it stops.
constexpr JLK_ERROR kChannelZero = static_cast<JLK_ERROR>(126);

// Supply table words of the operations the engine uses: a, b, c, d.
struct OPERATION_WORDS {
  // The four words are indexes into the socket table, not voltages: operation 1 takes a from table
  // word 5, b from 6, c from 7 and d from 8.
  std::uint32_t operation;
  std::uint32_t words[4];
};
// Operation 0 has no row because set_operation_voltages handles it from table word 2. An operation
// that is neither 0 nor listed here ends in a processing error.
constexpr OPERATION_WORDS kOperations[] = {
    {1, {5, 6, 7, 8}},     {2, {9, 10, 11, 12}},  {3, {64, 65, 67, 68}}, {11, {32, 33, 34, 35}},
    {12, {28, 29, 30, 31}}, {13, {23, 24, 26, 27}}, {15, {18, 19, 21, 22}},
};

// Enters the adapter catalogue for the lifetime of the object.
class CATALOGUE_SCOPE {
 public:
  // Scopes nest: setup_asc holds one while read_adapter opens and closes its own, so each begin()
  // must keep its matching end().
  CATALOGUE_SCOPE() { PGMIO_ADAPTER_MANAGER::get_instance()->begin(); }
  ~CATALOGUE_SCOPE() { PGMIO_ADAPTER_MANAGER::get_instance()->end(); }
  // A copy would call end() a second time for a single begin().
  CATALOGUE_SCOPE(const CATALOGUE_SCOPE&) = delete;
  CATALOGUE_SCOPE& operator=(const CATALOGUE_SCOPE&) = delete;
};

// Sets the channel's bit in a mask of 16-bit words and tracks the highest channel seen. Channel 37
// lands in word 2, bit 5 (37 / 16 = 2, 37 % 16 = 5).
void add_channel(std::vector<std::uint16_t>& mask, std::int32_t channel, std::int32_t* highest) {
  // Negative channels stand for absent pins and are dropped. The upper limit matches a mask of 256
  // words, so a caller passing a shorter one would be written past its end.
  if (channel < 0 || channel >= 256 * 16) return;
  mask[static_cast<std::size_t>(channel) / 16] |= static_cast<std::uint16_t>(1u << (channel % 16));
  if (channel > *highest) *highest = channel;
}

void add_channels(std::vector<std::uint16_t>& mask, const PGMIO_PIN_LIST* pins, std::int32_t* highest) {
  if (pins == nullptr) return;
  for (const PGMIO_CHANNEL_PIN_PAIR& pair : *pins) add_channel(mask, pair.channel, highest);
}

}  // namespace

// Appends the low byte first whatever the host byte order: 0x12345678 becomes 78 56 34 12.
void SET_PARAMETER_BUFFER::append_dword(std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void SET_PARAMETER_BUFFER::append_dwords(const std::uint32_t* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) append_dword(values[i]);
}

PGME_HW_ALGORITHM::PGME_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, JLK_CHAIN* chain_handle, JLK_OPEN* device)
    : m_device(device), m_chain_handle(chain_handle), m_element(element), m_table(pgme_hw_socket_table(element)) {}

// On failure the message is already posted and *value is left untouched, so callers only need to
// stop.
bool PGME_HW_ALGORITHM::table_word(std::uint32_t index, std::uint32_t* value) const {
  if (m_table == nullptr || index >= PGMIO_PCF_FILE_INFO::kSocketTableWords) {
    pgme_post(make_msg_EPGME_PROCESSING_ERROR("socket parameter table"));
    return false;
  }
  *value = m_table[index];
  return true;
}

// The name has to be a terminated string, hence the two-character array. Nothing is posted here;
// callers that want a refusal reported pass the result through pgme_check_jlk.
JLK_ERROR PGME_HW_ALGORITHM::send(char letter, std::uint32_t value) {
  const char name[2] = {letter, '\0'};
  return jlk_set_parameter(m_chain_handle, name, value);
}

// A table failure is turned into an error code so that the set-ups can test one result for both
// the lookup and the command.
JLK_ERROR PGME_HW_ALGORITHM::send_z() {
  std::uint32_t word = 0;
  if (!table_word(2, &word)) return JLK_ERR_BAD_ARGUMENT;
  return send('z', word);
}

// Stops at the first refused command, so later steps never run on top of a failed one. The error
// code itself is dropped.
bool PGME_HW_ALGORITHM::send_all(const COMMAND* commands, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (send(commands[i].letter, commands[i].value) != JLK_OK) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Voltages and pins.

JLK_ERROR PGME_HW_ALGORITHM::set_voltages(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Each value sits above a selector in the low byte: a uses 3, c uses 0, d uses 1 and b uses 2.
  // With a = 3300 the first word is 0xCE403. Voltage a goes out first and gets its own wait before
  // the others follow.
  const COMMAND commands[] = {{'u', a << 8 | 3}, {'y', 1000}, {'u', c << 8 | 0},
                              {'u', d << 8 | 1}, {'u', b << 8 | 2}, {'y', 1000}};
  for (const COMMAND& command : commands) {
    // An early return leaves the voltages already sent in force; nothing is rolled back.
    const JLK_ERROR code = send(command.letter, command.value);
    if (code != JLK_OK) return code;
  }
  return JLK_OK;
}

// Operation 0 fills only a, from table word 2, and sends b, c and d as zero. Other operations look
// up all four words before anything is sent, so a table failure changes no voltage.
bool PGME_HW_ALGORITHM::set_operation_voltages(const PGME_OPERATION_VOLTAGE& record) {
  std::uint32_t v[4] = {0, 0, 0, 0};
  if (record.operation == 0) {
    if (!table_word(2, &v[0])) return false;
  } else {
    const OPERATION_WORDS* found = nullptr;
    for (const OPERATION_WORDS& op : kOperations)
      if (op.operation == record.operation) found = &op;
    if (found == nullptr) {
      pgme_post(make_msg_EPGME_PROCESSING_ERROR("operation voltages"));
      return false;
    }
    for (int i = 0; i < 4; ++i)
      if (!table_word(found->words[i], &v[i])) return false;
  }
  // Mode 16 repeats a in place of b. For {1, 1} b comes from table word 6; for {0, 0} it stays 0.
  const std::uint32_t b = record.mode == 16 ? v[0] : v[1];
  return set_voltages(v[0], b, v[2], v[3]) == JLK_OK;
}

JLK_ERROR PGME_HW_ALGORITHM::set_adapter_io_voltage() {
  // Adapters of any other type need no extra command and count as success, so callers can run this
  // step unconditionally.
  if (m_mapping == nullptr || m_adapter_type != 122) return JLK_OK;
  // Selector 2 is the one set_voltages uses for b, so this replaces b with 3300. It must be sent
  // again after any later set_voltages call, which would overwrite it.
  const COMMAND commands[] = {{'u', 3300u << 8 | 2}, {'y', 1000}, {'t', 0x380}};
  for (const COMMAND& command : commands) {
    const JLK_ERROR code = send(command.letter, command.value);
    if (code != JLK_OK) return code;
  }
  return JLK_OK;
}

JLK_ERROR PGME_HW_ALGORITHM::set_pin_level(const char* pin, std::uint32_t level) {
  const std::int32_t channel = m_mapping != nullptr ? m_mapping->get_pin_to_channel(pin) : -1;
  // A pin the adapter lacks counts as done, which lets a sequence name pins that only some
  // adapters have.
  if (channel < 0) return JLK_OK;
  // The channel goes above the low byte and the level into bit 0: channel 5 at level 1 is sent as
  // 0x501. Any level other than 1 is sent as 0.
  return send('j', static_cast<std::uint32_t>(channel) << 8 | (level == 1 ? 1u : 0u));
}

JLK_ERROR PGME_HW_ALGORITHM::set_pin_mode(const char* pin, std::uint32_t mode) {
  const std::int32_t channel = m_mapping != nullptr ? m_mapping->get_pin_to_channel(pin) : -1;
  if (channel == 0) return kChannelZero;
  // A pin the adapter does not have has no mode to set; its negative
  // channel would address an unrelated channel.
  if (channel < 0) return JLK_OK;
  return send('i', static_cast<std::uint32_t>(channel) << 8 | (mode == 1 ? 1u : 0u));
}

// The level is sent before the mode, and a refused level leaves the mode unchanged.
bool PGME_HW_ALGORITHM::set_pin(const char* pin, std::uint32_t level, std::uint32_t mode) {
  return set_pin_level(pin, level) == JLK_OK && set_pin_mode(pin, mode) == JLK_OK;
}

// ---------------------------------------------------------------------------
// Adapter identification.

bool PGME_HW_ALGORITHM::read_adapter() {
  // What the programmer refuses is posted: the run says why it stopped.
  if (!pgme_check_jlk(send('E', 255))) return false;
  std::uint32_t id = 0;
  if (!pgme_check_jlk(jlk_get_parameter(m_chain_handle, "b", &id))) return false;
  pgme_debug_log("Adapter Id %d", static_cast<int>(id));
  CATALOGUE_SCOPE catalogue;
  m_mapping = PGMIO_ADAPTER_MANAGER::get_instance()->get_adapter_info(id);
  if (m_mapping == nullptr) {
    pgme_post(make_msg_EPGME_UNSUPPORTED_ADAPTER());
    return false;
  }
  // Recorded once the catalogue knows the adapter; set_adapter_io_voltage later decides by this
  // value.
  m_adapter_type = id;
  if (!check_adapter_supports_device()) return false;
  // The mask keeps a negative channel from spilling into the neighbouring bytes: -1 becomes 0xFF
  // in its own byte.
  auto channel = [&](const char* pin) { return static_cast<std::uint32_t>(m_mapping->get_pin_to_channel(pin)) & 0xFF; };
  // One byte per pin, tck highest. Channels 1, 2, 3 and 4 for tck, tdi, tdo and tms give
  // 0x01020304.
  const std::uint32_t packed = channel("tck") << 24 | channel("tdi") << 16 | channel("tdo") << 8 | channel("tms");
  return pgme_check_jlk(send('C', packed));
}

// Counterpart of read_adapter for run_adapter. It looks up the mapping, checks the device and
// sends the same packed 'C' word, but sends no 'E' command first.
bool PGME_HW_ALGORITHM::identify_adapter() {
  std::uint32_t id = 0;
  // An identifier the cable could not read names no adapter: the run stops
  // with the cable's error rather than set up the socket for a guess.
  if (!pgme_check_jlk(jlk_get_parameter(m_chain_handle, "b", &id))) return false;
  pgme_debug_log("Adapter Id %d", static_cast<int>(id));
  CATALOGUE_SCOPE catalogue;
  m_mapping = PGMIO_ADAPTER_MANAGER::get_instance()->get_adapter_info(id);
  if (m_mapping == nullptr) {
    pgme_post(make_msg_EPGME_UNSUPPORTED_ADAPTER());
    return false;
  }
  if (!check_adapter_supports_device()) return false;
  auto channel = [&](const char* pin) { return static_cast<std::uint32_t>(m_mapping->get_pin_to_channel(pin)) & 0xFF; };
  return pgme_check_jlk(send('C', channel("tck") << 24 | channel("tdi") << 16 | channel("tdo") << 8 | channel("tms")));
}

// Needs m_mapping to be set already. A missing device or mapping fails silently; only a real
// mismatch posts the wrong-adapter message.
bool PGME_HW_ALGORITHM::check_adapter_supports_device() {
  const PGM_DEVICE* device = m_element != nullptr ? m_element->get_device() : nullptr;
  if (device == nullptr || m_mapping == nullptr) return false;
  const bool supported = device->get_device_kind() == kDieTypeKind
                             ? m_mapping->is_die_type_supported(device->get_device_enum())
                             : m_mapping->is_device_supported(device->get_device_enum(), device->get_device_number());
  if (!supported) pgme_post(make_msg_EPGME_WRONG_ADAPTER_ERROR(device->get_name()));
  return supported;
}

// Sends the mask of all channels the adapter uses for this device, then reads back a status and
// one result word per mask word. The status decides, except that two groups of devices may have it
// replaced by a comparison with the expected words. Requires a mapping from read_adapter or
// identify_adapter.
bool PGME_HW_ALGORITHM::check_continuity() {
  const PGM_DEVICE* device = m_element != nullptr ? m_element->get_device() : nullptr;
  if (device == nullptr || m_mapping == nullptr) return false;
  const DEV_DEVICE_ENUM dev = device->get_device_enum();

  std::vector<std::uint16_t> mask(256, 0);
  std::int32_t highest = -1;
  for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_mapping->get_channel_pin_list()) add_channel(mask, pair.channel, &highest);
  add_channels(mask, m_mapping->get_p2c_list(dev), &highest);
  add_channels(mask, m_mapping->get_sdin_list(dev), &highest);
  add_channels(mask, m_mapping->get_rdin_list(dev), &highest);
  add_channels(mask, m_mapping->get_sco_list(dev), &highest);

  const bool serial_pair = dev == 206 || dev == 207 || dev == 208;
  const bool die_pair = dev == 516 || dev == 517 || dev == 518;
  std::vector<std::uint16_t> expected(256, 0);
  if (serial_pair || die_pair) {
    // The expected result is the full mask, except that word 1 keeps only bit 2, which is channel
    // 18.
    expected = mask;
    expected[1] &= 4;
  }
  // With no channel, or channel 0 alone, there is nothing to test, and the check fails without a
  // message.
  if (highest < 1) return false;

  // Only words up to the highest used channel are exchanged: highest 15 gives one word, highest 37
  // gives three.
  const std::uint32_t n = static_cast<std::uint32_t>(highest) / 16 + 1;
  SET_PARAMETER_BUFFER command('g');
  command.append_dword(n);
  // The mask words follow the count low byte first, the same order append_dword uses.
  for (std::uint32_t i = 0; i < n; ++i) {
    command.bytes.push_back(static_cast<std::uint8_t>(mask[i]));
    command.bytes.push_back(static_cast<std::uint8_t>(mask[i] >> 8));
  }
  if (jlk_set_parameter(m_chain_handle, "g", command.bytes.data(), command.size()) != JLK_OK) return false;
  std::uint32_t status = 0;
  if (jlk_get_parameter(m_chain_handle, "c", &status) != JLK_OK) return false;
  bool result = status == 0;
  std::vector<std::uint16_t> words(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t word = 0;
    // The same parameter is read n times, one word per read, so the loop order fixes which word
    // each result becomes.
    if (jlk_get_parameter(m_chain_handle, "d", &word) != JLK_OK) return false;
    words[i] = static_cast<std::uint16_t>(word);
  }
  // Only word 1 of a result holds the seating bits; a one-word result has
  // none.
  const std::uint16_t word1 = n > 1 ? words[1] : 0;
  // Clears the bits outside the expected mask in words itself, so the all-zero test further down
  // sees only expected bits. With expected word 1 equal to 4, a result of 5 is cut to 4 and
  // matches.
  auto masked_compare = [&]() {
    bool same = true;
    for (std::uint32_t i = 0; i < n; ++i) {
      words[i] = static_cast<std::uint16_t>(words[i] & expected[i]);
      if (words[i] != expected[i]) same = false;
    }
    return same;
  };
  if (serial_pair) {
    // Bits 0 and 1 of word 1 are channels 16 and 17. Both set, or either one together with channel
    // 1 in word 0, means more than one device. Neither set leaves the status verdict standing.
    const std::uint16_t s = word1 & 3;
    if (s == 3 || (s != 0 && (words[0] & 2) != 0)) {
      pgme_post(make_msg_EPGME_MULTIPLE_DEVICES());
      return false;
    }
    if (s == 1 || s == 2) result = masked_compare();
  } else if (die_pair) {
    // Here the seating bits are 8 and 9 of word 1, channels 24 and 25. If both or neither are set,
    // the status verdict stands.
    const std::uint16_t s = (word1 >> 8) & 3;
    if (s == 1 || s == 2) result = masked_compare();
  }
  if (!result) {
    // Tells an empty socket, where no result bit is left, from a device with bad contact, where
    // some are.
    bool all_zero = true;
    for (std::uint16_t w : words) all_zero = all_zero && w == 0;
    pgme_post(all_zero ? make_msg_EPGME_SOCKET_EMPTY() : make_msg_EPGME_FAILED_CONTINUITY());
  }
  return result;
}

// ---------------------------------------------------------------------------
// Power sequences.

bool PGME_HW_ALGORITHM::cpld_power_on() {
  // The 'y' entries are waits between steps, so their positions matter as much as the commands.
  // set_voltages has to run before this sequence, as both callers do.
  static const COMMAND kCommands[] = {{'t', 0x4FF},    {'x', 1},        {'y', 10000},    {'w', 0x305FA}, {'w', 0x400FF},
                                      {'w', 0x504FB},  {'v', 0x30DF2},  {'v', 0x400FF},  {'v', 0x504FB}, {'y', 200000},
                                      {'w', 0x30001},  {'y', 1000},     {'w', 0x30100},  {'y', 200000}};
  return send_all(kCommands, sizeof kCommands / sizeof kCommands[0]);
}

bool PGME_HW_ALGORITHM::cpld_start() {
  static const COMMAND kCommands[] = {{'w', 0x30400}, {'w', 0x40000}, {'w', 0x50400}, {'v', 0x30DF2},
                                      {'v', 0x400FF}, {'v', 0x507F8}, {'y', 1000},    {'w', 0x30500},
                                      {'y', 1000},    {'t', 0x201},   {'t', 0x302},   {'y', 1000}};
  return send_all(kCommands, sizeof kCommands / sizeof kCommands[0]);
}

// Repeats the start of cpld_power_on from 'x' onward, but its last 'v' word is 0x507F8 instead of
// 0x504FB, and it ends with a single 't' command where cpld_start sends two.
bool PGME_HW_ALGORITHM::cpld_start_family_20() {
  static const COMMAND kCommands[] = {{'x', 1},       {'y', 10000},   {'w', 0x305FA}, {'w', 0x400FF}, {'w', 0x504FB},
                                      {'v', 0x30DF2}, {'v', 0x400FF}, {'v', 0x507F8}, {'t', 0x301},   {'y', 1000}};
  return send_all(kCommands, sizeof kCommands / sizeof kCommands[0]);
}

bool PGME_HW_ALGORITHM::power_on_with_io_voltage() {
  // The adapter voltage goes out before 'x', so it replaces the b value left by the preceding
  // set_voltages call in time.
  if (send('t', 0x4FF) != JLK_OK || set_adapter_io_voltage() != JLK_OK || send('x', 1) != JLK_OK) return false;
  // A power-up wait the programmer did not take leaves the device unpowered
  // for the next command.
  if (!pgme_check_jlk(send('y', 10000))) return false;
  if (send('D', 255) != JLK_OK) return false;
  return pgme_check_jlk(send('y', 150000));
}

bool PGME_HW_ALGORITHM::enable_ntpw() {
  // Sent again because the set_operation_voltages call before this step in setup_7kae has
  // overwritten selector 2.
  if (set_adapter_io_voltage() != JLK_OK || send('x', 1) != JLK_OK) return false;
  if (!pgme_check_jlk(send('y', 10000))) return false;
  const std::int32_t channel = m_mapping != nullptr ? m_mapping->get_pin_to_channel("NTPW") : -1;
  // An adapter without NTPW skips the level, and the closing commands still run.
  if (channel >= 0 && send('j', static_cast<std::uint32_t>(channel) << 8 | 1) != JLK_OK) return false;
  static const COMMAND kCommands[] = {{'y', 10000}, {'t', 0x301}, {'y', 1000}};
  return send_all(kCommands, sizeof kCommands / sizeof kCommands[0]);
}

// ---------------------------------------------------------------------------
// Set-ups of the hardware request.

bool PGME_HW_ALGORITHM::setup_asc() {
  // Keeps the catalogue entered for the pin lookups below, after the scope inside read_adapter has
  // closed.
  CATALOGUE_SCOPE catalogue;
  // The order matters: read_adapter supplies the mapping the continuity check needs, and a failed
  // check stops before any supply voltage is sent.
  if (!read_adapter() || send_z() != JLK_OK || !check_continuity() || !set_operation_voltages({0, 0})) return false;
  static const COMMAND kPower[] = {{'t', 0x4FF}, {'x', 1}, {'y', 100000}, {'A', 255}};
  // The socket is ready once powered; later pin commands do not decide.
  if (send_all(kPower, sizeof kPower / sizeof kPower[0]) && set_pin("NWP", 1, 0) && set_pin("NHOLD", 1, 0) &&
      set_pin("NCS", 1, 1))
    (void)send('y', 10000);
  return true;
}

bool PGME_HW_ALGORITHM::setup_cpld() {
  CATALOGUE_SCOPE catalogue;
  // Power comes up on the operation 0 voltages, with only a non-zero; operation 1 voltages are
  // applied before the start sequence.
  if (!read_adapter() || send_z() != JLK_OK || !check_continuity() || !set_operation_voltages({0, 0}) ||
      !cpld_power_on() || !set_operation_voltages({1, 1}))
    return false;
  // An element without a device takes the general start sequence.
  const bool family_20 = element()->get_device() != nullptr && element()->get_device()->get_family() == 20;
  return family_20 ? cpld_start_family_20() : cpld_start();
}

bool PGME_HW_ALGORITHM::setup_7kae() {
  CATALOGUE_SCOPE catalogue;
  // Operation 0 voltages cover power-up and operation 1 voltages the step after it. Each is
  // followed by a call that sends the adapter I/O voltage again, so that order must be kept.
  return read_adapter() && send_z() == JLK_OK && check_continuity() && set_operation_voltages({0, 0}) &&
         power_on_with_io_voltage() && set_operation_voltages({1, 1}) && enable_ntpw();
}

// Ends after the continuity check; no operation voltages or power sequence are sent.
bool PGME_HW_ALGORITHM::setup_7ks() { return read_adapter() && send_z() == JLK_OK && check_continuity(); }

bool PGME_HW_ALGORITHM::setup_galdrim() {
  CATALOGUE_SCOPE catalogue;
  // Only these checks can fail the set-up. As in setup_asc, a refused command afterwards just cuts
  // the sequence short.
  if (!read_adapter() || send_z() != JLK_OK || !check_continuity() || !set_operation_voltages({0, 0})) return false;
  static const COMMAND kPower[] = {{'t', 0x4FF}, {'x', 1}, {'y', 100000}};
  static const COMMAND kEnd[] = {{'y', 10000}, {'A', 255}, {'y', 10000}};
  (void)(send_all(kPower, 3) && set_pin("NWPBBB", 1, 1) && set_pin("NBYTESELECT", 1, 1) && send_all(kEnd, 3));
  return true;
}

// False alone is ambiguous: *known tells a family without a set-up (false) from a set-up that ran
// and failed (true).
bool pgme_hw_setup_for_family(std::uint32_t user_family, PGM_CHAIN_ELEMENT* element, JLK_CHAIN* chain_handle,
                              JLK_OPEN* device, bool* known) {
  *known = true;
  switch (user_family) {
    case 10:
      return PGME_ASC_HW_ALGORITHM(element, chain_handle, device).setup();
    case 20:
    case 21:
      return PGME_CPLD_HW_ALGORITHM(element, chain_handle, device).setup();
    case 34:
    case 36:
    case 37:
      return PGME_7KAE_HW_ALGORITHM(element, chain_handle, device).setup();
    case 35:
    case 38:
      return PGME_7KS_HW_ALGORITHM(element, chain_handle, device).setup();
    case 54:
      return PGME_GALDRIM_HW_ALGORITHM(element, chain_handle, device).setup();
    default:
      *known = false;
      return false;
  }
}

// ---------------------------------------------------------------------------
// Set-up of a single device played from a STAPL file.

bool PGME_HW_ALGORITHM::run_adapter() {
  (void)m_device;
  // Held for the whole run, because the set-ups look up pins after identify_adapter has closed its
  // own scope.
  CATALOGUE_SCOPE catalogue;
  const JLK_ERROR lock = jlk_lock_chain(m_chain_handle, pgme::kLockTimeoutMs);
  bool result = false;
  if (lock != JLK_OK) {
    pgme_report_jlk_error(lock);
  } else if (identify_adapter()) {
    // A family with no branch below leaves result false, so the run fails even though the adapter
    // was identified.
    const std::uint32_t family = m_element->get_device() != nullptr ? m_element->get_device()->get_family() : 0;
    if (family == 20 || family == 21)
      result = setup_jam_cpld();
    else if (family == 36 || family == 37)
      result = setup_jam_7kae();
    else if (family == 54)
      result = setup_jam_galdrim();
  }
  // The adapter set up with the chain still held is no success.
  const bool unlocked = pgme_check_jlk(jlk_unlock_chain(m_chain_handle));
  // The unlock has already run by this point, so a failed set-up still releases the chain.
  return unlocked && result;
}

bool PGME_HW_ALGORITHM::setup_jam_cpld() {
  if (!check_continuity()) {
    // Posted in addition to any message check_continuity has already given.
    pgme_post(make_msg_EPGME_BACKWARDS_CHECK_ERROR());
    return false;
  }
  std::uint32_t w[5];
  // Word 2 is the power-up voltage; words 5 to 8 are those of operation 1. All five are read
  // before the first voltage is sent, so a table failure leaves the supplies alone.
  const std::uint32_t index[5] = {2, 5, 6, 7, 8};
  for (int i = 0; i < 5; ++i)
    if (!table_word(index[i], &w[i])) return false;
  (void)set_voltages(w[0], 0, 0, 0);
  const bool powered = cpld_power_on();
  // Sent even when power-on was refused; only the start sequence depends on both results.
  const bool voltages = set_voltages(w[1], w[2], w[3], w[4]) == JLK_OK;
  if (powered && voltages) (void)cpld_start();
  return true;
}

bool PGME_HW_ALGORITHM::setup_jam_7kae() {
  if (!check_continuity()) return false;
  std::uint32_t w[5];
  const std::uint32_t index[5] = {2, 5, 6, 7, 8};
  for (int i = 0; i < 5; ++i)
    if (!table_word(index[i], &w[i])) return false;
  bool ok = set_voltages(w[0], 0, 0, 0) == JLK_OK;
  ok = ok && power_on_with_io_voltage();
  // set_voltages stands left of && so that it runs even when an earlier step failed; swapping the
  // operands would skip it.
  ok = set_voltages(w[1], w[2], w[3], w[4]) == JLK_OK && ok;
  // set_pin_level also returns JLK_OK when the adapter has no NTPW pin, so the closing commands
  // still run there.
  if (ok && set_pin_level("NTPW", 1) == JLK_OK) {
    static const COMMAND kCommands[] = {{'y', 10000}, {'t', 0x301}, {'y', 1000}};
    (void)send_all(kCommands, 3);
  }
  return true;
}

bool PGME_HW_ALGORITHM::setup_jam_galdrim() {
  if (!check_continuity()) return false;
  std::uint32_t word2 = 0;
  // Read before any command goes out, so a missing table stops the set-up with the socket still
  // unpowered by it.
  if (!table_word(2, &word2)) return false;
  static const COMMAND kPower[] = {{'t', 0x4FF}, {'x', 1}, {'y', 100000}};
  static const COMMAND kEnd[] = {{'y', 10000}, {'A', 255}, {'y', 10000}};
  (void)(set_voltages(word2, 0, 0, 0) == JLK_OK && send_all(kPower, 3) && set_pin("NWPBBB", 1, 1) &&
         set_pin("NBYTESELECT", 1, 1) && send_all(kEnd, 3));
  return true;
}
