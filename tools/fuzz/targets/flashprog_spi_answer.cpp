// The flash programmer's reading of a serial configuration flash behind an
// SPI controller: the controller's registers while it is searched for, and
// the flash's signature, identifier, status and data, with the override
// data that gives the layout.  The input gives the options, an override
// file, the registers at each address the search tries (initial values and
// which slave-select bits work) and the bytes the flash answers.  Finding
// the device must end with 0, 4 or 8; an accepted layout must cover the
// device exactly; reads, an erase and a program of the first block must
// end with their codes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flashprog_globals.h"
#include "flashprog_kfds.h"
#include "override.h"
#include "scratch_file.h"

namespace {

constexpr uint32_t kBase = 0x00800000;
constexpr uint32_t kCandidates = 5;

struct READER {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint32_t word() { return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24; }
};

// Controllers at the five addresses the search tries (registers 4 bytes
// apart, little-endian), and a flash that answers from the input.
class TARGET : public KFDS_FLASH_ACCESS {
public:
  TARGET(READER& in, uint32_t fail_transfer) : m_fail(fail_transfer) {
    for (uint32_t c = 0; c < kCandidates; ++c) {
      for (uint32_t r = 0; r < 8; ++r) m_regs[c][r] = r < 6 ? in.word() : 0;
      m_select_mask[c] = uint32_t(in.byte()) | uint32_t(in.byte()) << 8;
    }
    m_answer.assign(in.data + in.at, in.data + in.size);
  }
  bool get_big_endian() const override { return false; }
  uint32_t data_width_log2() const override { return 5; }
  int write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) override {
    uint32_t* reg = find(address, count);
    if (reg == nullptr) return -1;
    uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    const uint32_t c = (address - kBase) / 0x100;
    *reg = reg == &m_regs[c][5] ? value & m_select_mask[c] : value;
    return 0;
  }
  int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) override {
    *done = 0;
    if (count % 4 != 0) return -1;
    for (uint32_t k = 0; k < count; k += 4) {
      uint32_t* reg = find(address + k, 4);
      if (reg == nullptr) return -1;
      std::memcpy(bytes + k, reg, 4);
    }
    *done = count;
    return 0;
  }
  int spi_command(uint32_t controller, const uint8_t*, uint32_t write_length, uint8_t* read, uint32_t read_length,
                  bool, bool) override {
    if ((controller - kBase) % 0x100 != 0 || (controller - kBase) / 0x100 >= kCandidates) std::abort();
    if (write_length < 1 || write_length > 512 || read_length > 512) std::abort();
    if (++m_transfers == m_fail) return -1;
    for (uint32_t i = 0; i < read_length; ++i)
      read[i] = m_answer.empty() ? 0xFF : m_answer[m_next++ % m_answer.size()];
    return 0;
  }

private:
  uint32_t* find(uint32_t address, uint32_t count) {
    if (count != 4 || address < kBase || (address - kBase) % 4 != 0) return nullptr;
    const uint32_t c = (address - kBase) / 0x100, r = (address - kBase) % 0x100 / 4;
    return c < kCandidates && r < 8 ? &m_regs[c][r] : nullptr;
  }
  uint32_t m_regs[kCandidates][8];
  uint32_t m_select_mask[kCandidates];
  std::vector<uint8_t> m_answer;
  size_t m_next = 0;
  uint32_t m_transfers = 0;
  uint32_t m_fail;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 8192)
        return 0;
    READER in{data, size};
    const uint8_t flags = in.byte();
    const uint32_t fail_transfer = in.byte();
    size_t text = in.byte() | size_t(in.byte()) << 8;
    if (text > size - in.at)
        text = size - in.at;
    OVERRIDE::discard_loaded();
    if (text != 0) {
        const std::string path = FUZZ_SCRATCH::instance().write("spi-override.txt", data + in.at, text);
        OVERRIDE::load_file(path.c_str());
    }
    in.at += text;
    debug_opt = (flags & 1) != 0;
    quiet_opt = !debug_opt;
    TARGET target(in, fail_transfer);
    // Searched for, or at a given offset from the base.
    const int32_t offset = (flags & 2) != 0 ? int32_t((flags >> 2) % kCandidates) * 0x100 : -1;
    FLASHPROG_KFDS kfds(&target, kBase, offset);
    const int rc = kfds.prepare();
    if (rc != 0 && rc != 4 && rc != 8)
        std::abort();
    if (rc != 0)
        return 0;
    if ((kfds.register_address() - kBase) % 0x100 != 0)
        std::abort();
    const auto& regions = kfds.erase_regions();
    if (regions.size() != 1 || uint64_t{regions[0].count} * regions[0].size != kfds.device_size())
        std::abort();
    uint8_t buffer[600];
    const uint32_t length = kfds.device_size() < sizeof buffer ? kfds.device_size() : uint32_t(sizeof buffer);
    const int got = kfds.read(0, buffer, length);
    if (got != int(length) && got != -1)
        std::abort();
    const int erased = kfds.erase_block(0);
    if (erased != 0 && erased != -1)
        std::abort();
    const int programmed = kfds.program_block(0, 0, buffer, length);
    if (programmed != int(length) && programmed != -1 && programmed != 4)
        std::abort();
    return 0;
}
