// The flash programmer's reading of what the target sends back over the
// debug link: the thread list, a chain of records in the target's memory
// that the monitor walks and returns in blocks.  The input sets the record
// layout (the five field offsets and which of the last two are byte
// fields), whether the walk continues from a record, the start address and
// the memory the records live in; the walk must end, and every record it
// returns must carry a link inside the thread area.
#include <cstdint>
#include <cstdlib>

#include "debug_target.h"

namespace {

constexpr uint32_t kAreaStart = 0x4000;
constexpr uint32_t kAreaEnd = 0x8000;

struct READER {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t half() { return uint16_t(byte() | (byte() << 8)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2 * (kAreaEnd - kAreaStart))
        return 0;
    READER in{data, size};
    const uint8_t shape = in.byte();
    const uint32_t count = 5;  // what the thread-list monitor is built for
    const bool cont = (shape & 0x80) != 0;
    uint32_t offsets[5];
    for (uint32_t i = 0; i < count; ++i)
        offsets[i] = in.half() & 0x7FFF;
    offsets[3] |= uint32_t(shape & 1) << 24;
    offsets[4] |= uint32_t(shape & 2) << 23;
    const uint32_t start = kAreaStart + (in.half() & 0x3FFF);

    QUARO2_SIM_CONFIG config;
    config.reset_address = 0x100;
    flashtest::Target target(config);
    if (!target.halt_from_reset())
        std::abort();  // the simulated target always comes up
    for (uint32_t address = kAreaStart; address < kAreaEnd && in.at < in.size; address += 4) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= uint32_t(in.byte()) << (8 * b);
        target.sim.poke32(address, word);
    }
    QUARO2DEBUG& debug = *target.debug;
    debug.setup_tlist_parms(kAreaStart, offsets, count, kAreaStart, kAreaEnd);
    const uint32_t* out = nullptr;
    const uint32_t records = debug.get_tlist(start, cont, &out);
    if (records > (kAreaEnd - kAreaStart) / 4)
        std::abort();  // more records than distinct links
    for (uint32_t r = 0; r < records; ++r) {
        const uint32_t link = out[size_t(r) * count];
        if (link < kAreaStart || link >= kAreaEnd || (link & 3) != 0)
            std::abort();
    }
    return 0;
}
