// The flash programmer's reading of a CFI flash's answers through the
// processor: the query table, the primary extended table, the autoselect
// codes and the override keys applied to them.  The input gives the options
// (width, byte order, dual die, debug output), an override file and the
// bytes every read of the flash returns; detection must end with 0 or 8,
// and an accepted layout must cover the device exactly.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "flashprog_cfi.h"
#include "flashprog_globals.h"
#include "override.h"
#include "scratch_file.h"

namespace {

constexpr uint32_t kBase = 0x00400000;

// Reads return the answer bytes, repeated; after an autoselect command
// (0x90) they come from the answer's part beyond its first 1024 bytes, when
// there is one, until a reset command (0xF0 or 0xFF).
class ANSWER : public CFI_FLASH_ACCESS {
public:
  ANSWER(const uint8_t* data, size_t size, bool big) : m_data(data), m_size(size), m_big(big) {}
  bool get_big_endian() const override { return m_big; }
  int write_bus(uint32_t, const uint8_t* bytes, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) {
      if (bytes[i] == 0x90) m_autoselect = true;
      if (bytes[i] == 0xF0 || bytes[i] == 0xFF) m_autoselect = false;
    }
    return 0;
  }
  int read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) override {
    const bool upper = m_autoselect && m_size > 1024;
    const uint8_t* from = upper ? m_data + 1024 : m_data;
    const size_t size = upper ? m_size - 1024 : m_size;
    for (uint32_t i = 0; i < count; ++i)
      bytes[i] = size == 0 ? 0xFF : from[(uint64_t{address} - kBase + i) % size];
    *done = count;
    return 0;
  }
  bool select_cfi_flash(uint32_t, int, int width_code, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    if (width_code < 3 || width_code > 5) std::abort();
    return true;
  }
  int checksum(uint32_t, const SECTOR_INFO*, SECTOR_STATE*, uint32_t) override { return -1; }
  int verify(uint32_t, uint32_t, const uint8_t*, uint32_t) override { return -1; }
  int erase(uint32_t, uint32_t) override { return -1; }
  int program(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) override { return -1; }

private:
  const uint8_t* m_data;
  size_t m_size;
  bool m_big;
  bool m_autoselect = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 16384)
        return 0;
    const uint8_t flags = data[0];
    size_t text = data[1] | size_t(data[2]) << 8;
    if (text > size - 3)
        text = size - 3;
    OVERRIDE::discard_loaded();
    if (text != 0) {
        const std::string path = FUZZ_SCRATCH::instance().write("cfi-override.txt", data + 3, text);
        OVERRIDE::load_file(path.c_str());
    }
    static const int widths[] = {0, 8, 16, 32};
    bMode_1616 = false;
    debug_opt = (flags & 0x10) != 0;
    quiet_opt = !debug_opt;
    ANSWER answer(data + 3 + text, size - 3 - text, (flags & 4) != 0);
    FLASHPROG_CFI cfi(&answer, kBase, widths[flags & 3]);
    cfi.m_dual_die = (flags & 8) != 0;
    const int result = cfi.prepare();
    if (result != 0 && result != 8)
        std::abort();
    if (cfi.query_length() > 256 || cfi.extended_length() > 64)
        std::abort();
    if (result == 0) {
        uint64_t total = 0;
        for (const FLASHPROG::ERASE_REGION& region : cfi.erase_regions()) {
            if (region.offset != total)
                std::abort();
            total += uint64_t{region.count} * region.size;
        }
        if (cfi.erase_regions().empty() || total != cfi.device_size())
            std::abort();
        if (cfi.bus_width_code() < 3 || cfi.bus_width_code() > 5)
            std::abort();
    }
    OVERRIDE::discard_loaded();
    bMode_1616 = false;
    debug_opt = false;
    quiet_opt = false;
    return 0;
}
