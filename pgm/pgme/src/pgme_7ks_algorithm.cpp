// Dovra 7000S devices.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_7ks_algorithm.h"

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace {

// Queues adapter commands as letter-and-bytes records and sends them in batches. The queue methods
// only append to m_queue; flush_commands takes the whole queue, joins letters and payloads, makes
// one jlk_get_parameter call per batch, and turns the bytes returned for 'a' records into words
// for the caller. Both queue_read_sco and flush_commands take the pin list from sco_pins: the
// first sends the ports, the second applies the bit masks, so the list must not change between
// them. The device steps at the top go straight to step_unavailable.
const char kSource[] = "pgm/pgme/pgme_7ks_algorithm";
// A batch closes at 120 records or just before its payload would reach 3000 bytes, whichever comes
// first. The size test is strict, so a batch carries 2999 bytes at most.
constexpr std::size_t kBatchRecords = 120;
constexpr std::uint32_t kBatchBytes = 3000;

// Being noreturn matters: callers dereference the tested pointer right after the check without
// another guard.
[[noreturn]] void internal_error(const char* condition, int line) {
  MSG_INTERNAL_ERROR::report(condition, "PGME", kSource, line);
}

// Port and bit of a hardware channel.
std::uint32_t port_of(std::int32_t channel) { return (channel < 40 ? 3u : 6u) + static_cast<std::uint32_t>(channel) / 8; }
// Together with port_of this locates a pin: channel 43 gives port 6 + 43 / 8 = 11 and bit 43 % 8 =
// 3, mask 8; channel 10 gives port 3 + 1 = 4 and mask 4.
std::uint32_t bit_of(std::int32_t channel) { return 1u << (static_cast<std::uint32_t>(channel) % 8); }

// Where the k-th status read of a flush goes: tables of 16 rows of 5 words
// are filled column by column from the last row.
std::uint32_t read_index(std::uint32_t k, std::uint32_t count) {
  // A single column, stored bottom up: read 0 goes to word 15 and read 15 to word 0.
  if (count == 16) return 15 - k;
  // k / 16 is the column and k % 16 the step up from the last row: read 0 goes to word 75, read 15
  // to word 0, read 16 to word 76 and read 79 to word 4.
  if (count == 80) return k / 16 + 5 * (15 - k % 16);
  // Any other count is simply reversed. k must be below count, or the unsigned subtraction wraps;
  // flush_commands tests this before the call.
  return count - 1 - k;
}

}  // namespace

// An empty chain is allowed: m_hardware then gets a null element. The JTAG chain itself must not
// be null, since its size is read here.
PGME_7KS_ALGORITHM::PGME_7KS_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "7KS", "JTAG ISP multi-device 7KS programming algorithm",
                          "1.0", false),
      m_hardware(new PGME_HW_ALGORITHM(jtag_chain->size() != 0 ? (*jtag_chain)[0] : nullptr, chain_handle, nullptr)) {
  set_family(35);
  set_family(38);
}

// The constructor made m_hardware with new, and this object is its owner.
PGME_7KS_ALGORITHM::~PGME_7KS_ALGORITHM() { delete m_hardware; }

bool PGME_7KS_ALGORITHM::setup_adapter_pins() { return step_unavailable("setup_adapter_pins"); }
bool PGME_7KS_ALGORITHM::bulk_erase() { return step_unavailable("bulk_erase"); }
bool PGME_7KS_ALGORITHM::blank_check_device() { return step_unavailable("blank_check_device"); }
bool PGME_7KS_ALGORITHM::program_device() { return step_unavailable("program_device"); }
bool PGME_7KS_ALGORITHM::verify_device() { return step_unavailable("verify_device"); }
bool PGME_7KS_ALGORITHM::secure_device() { return step_unavailable("secure_device"); }
bool PGME_7KS_ALGORITHM::run_jam_operations() { return step_unavailable("run_jam_operations"); }

// ---------------------------------------------------------------------------
// Command queue.

bool PGME_7KS_ALGORITHM::push(char letter, std::uint32_t value) {
  // Letter and value stay in one record, so flush_commands can put them into its two separate
  // streams in the same order.
  auto record = std::make_unique<SET_PARAMETER_BUFFER>(letter);
  record->append_dword(value);
  m_queue.push_back(std::move(record));
  // Queuing never fails; errors first show in flush_commands, so its result is the one that
  // counts.
  return true;
}

bool PGME_7KS_ALGORITHM::queue_delay(std::uint32_t microseconds) { return push('y', microseconds); }
bool PGME_7KS_ALGORITHM::queue_clock_pulses(std::uint32_t channel, std::uint32_t count) {
  // The count sits in the low 8 bits and must stay below 256, or it runs into the channel: channel
  // 5 with 3 pulses is 0x503.
  return push('L', channel << 8 | count);
}
bool PGME_7KS_ALGORITHM::queue_pin_level(std::uint32_t channel, std::uint32_t level) {
  // Same packing as the clock pulses, with the level in the low 8 bits.
  return push('j', channel << 8 | level);
}
bool PGME_7KS_ALGORITHM::queue_pin_mode(std::uint32_t channel, std::uint32_t mode) { return push('i', channel << 8 | mode); }
bool PGME_7KS_ALGORITHM::queue_port_bits(std::uint32_t port, std::uint32_t first_mask, std::uint32_t second_mask) {
  // Three fields in one dword: port 4 with masks 0x01 and 0x80 gives 0x40180. Each mask must fit
  // in 8 bits.
  return push('N', port << 16 | first_mask << 8 | second_mask);
}
bool PGME_7KS_ALGORITHM::push_port_command(char letter, std::uint32_t port, std::uint32_t mask) {
  // Unlike queue_port_bits, port and mask travel as two dwords of their own, and the mask is cut
  // to 8 bits here.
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

// Looks only at the first chain element. Returns null for an empty chain, an element without a
// device, or missing adapter mapping; both callers treat that as an internal error.
const PGMIO_PIN_LIST* PGME_7KS_ALGORITHM::sco_pins() {
  const PGM_CHAIN_ELEMENT* element = get_chain().empty() ? nullptr : get_chain()[0];
  const PGMIO_ADAPTER_MAPPING* mapping = m_hardware->get_mapping();
  if (element == nullptr || element->get_device() == nullptr || mapping == nullptr) return nullptr;
  return mapping->get_sco_list(element->get_device()->get_device_enum());
}

bool PGME_7KS_ALGORITHM::queue_read_sco() {
  const PGMIO_PIN_LIST* sco = sco_pins();
  if (sco == nullptr) internal_error("sco != NULL", __LINE__);
  auto record = std::make_unique<SET_PARAMETER_BUFFER>('a');
  // The payload is the pin count followed by one port byte per pin, so pins on channels 0 and 43
  // give the bytes 2, 3, 11. flush_commands reads the count back from this first byte, so it must
  // fit in one byte.
  record->bytes.push_back(static_cast<std::uint8_t>(sco->size()));
  for (const PGMIO_CHANNEL_PIN_PAIR& pin : *sco) record->bytes.push_back(static_cast<std::uint8_t>(port_of(pin.channel)));
  m_queue.push_back(std::move(record));
  return true;
}

// count is the number of 'a' records the caller queued, and destination receives that many words,
// placed by read_index. destination may be null only when no status read is queued. After a
// failure it can be partly filled.
bool PGME_7KS_ALGORITHM::flush_commands(std::uint32_t* destination, std::uint32_t count) {
  // The queue is empty when the flush ends, whatever the outcome.
  std::vector<std::unique_ptr<SET_PARAMETER_BUFFER>> queue;
  queue.swap(m_queue);
  const PGMIO_PIN_LIST* sco = sco_pins();
  if (sco == nullptr) internal_error("sco != NULL", __LINE__);
  std::vector<std::uint32_t> masks;
  // Kept in pin order, so masks[j] belongs to the j-th port byte written by queue_read_sco.
  for (const PGMIO_CHANNEL_PIN_PAIR& pin : *sco) masks.push_back(bit_of(pin.channel));
  // An empty queue succeeds without looking at count or destination, but only after the pin list
  // was found.
  if (queue.empty()) return true;

  // One buffer serves both directions: it carries the payloads out and holds the status bytes on
  // return, so each batch's reply must be decoded before the next batch is built.
  std::vector<std::uint8_t> data(kBatchBytes);
  bool result = true;
  std::uint32_t reads = 0;
  std::uint32_t stored = 0;
  std::size_t next = 0;
  while (result && next < queue.size()) {
    std::string letters;
    std::uint32_t used = 0;
    const std::size_t first = next;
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
    // The closing letter has no payload bytes and is not counted against the record limit.
    letters += 'M';
    // Goes in as the payload size and is read afterwards as the number of bytes that came back.
    std::uint32_t length = used;
    const JLK_ERROR code = jlk_get_parameter(get_chain_handle(), letters.c_str(), data.data(), &length, used);
    if (code != JLK_OK) {
      pgme_report_jlk_error(code);
      result = false;
      break;
    }
    // Only 'a' records take bytes from the reply, so the offset moves past those alone.
    std::uint32_t offset = 0;
    for (std::size_t r = first; r < next; ++r) {
      const SET_PARAMETER_BUFFER& record = *queue[r];
      if (record.letter != 'a') continue;
      if (destination == nullptr) internal_error("data != NULL", __LINE__);
      const std::uint32_t pins = record.bytes.empty() ? 0 : record.bytes[0];
      // Both the reply and the mask list must cover every pin before the loop below indexes them.
      if (offset + pins > length || pins > masks.size()) {
        pgme_post(make_msg_EPGME_PROCESSING_ERROR("status read"));
        return false;
      }
      // Bit j of the word is the level of pin j. If pin 2 is on channel 43, its mask is 8, and a
      // port byte of 0x0C sets bit 2.
      std::uint32_t word = 0;
      // A word holds 32 pins; pins past those are not kept.
      for (std::uint32_t j = 0; j < pins && j < 32; ++j)
        if ((data[offset + j] & masks[j]) != 0) word |= 1u << j;
      offset += pins;
      // Reads beyond count are taken from the reply but stored nowhere; index equal to count marks
      // them.
      const std::uint32_t index = reads < count ? read_index(reads, count) : count;
      if (index < count) {
        destination[index] = word;
        ++stored;
      }
      ++reads;
    }
  }
  // Catches a caller that queued fewer status reads than the count it asked for.
  if (result && stored != count) internal_error("data_index == count", __LINE__);
  return result;
}
