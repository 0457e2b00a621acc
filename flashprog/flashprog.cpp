// The block algorithm shared by the flash algorithms.
#include "flashprog.h"

#include "core_gen.h"
#include "flashprog_globals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t PIECE = 4096;

struct SPAN_COPY {
  uint64_t address;
  uint64_t end;
  const uint8_t* bytes;
};

std::vector<SPAN_COPY> spans_of(const MEMAREA& image) {
  std::vector<SPAN_COPY> spans;
  for (MEMAREA::SPAN span : image) spans.push_back({span.address, uint64_t{span.address} + span.length, span.bytes});
  return spans;
}

bool all_ff(const uint8_t* bytes, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

void report_unreadable(uint32_t offset) { std::fprintf(stderr, "Unable to read from address 0x%08X\n", offset); }

} // namespace

FLASHPROG::FLASHPROG(FLASHPROG_ACCESS* access) : m_flash(access) {}

FLASHPROG::~FLASHPROG() = default;

int FLASHPROG::verify(uint32_t offset, const uint8_t* data, uint32_t length) {
  std::vector<uint8_t> buffer(PIECE);
  while (length > 0) {
    const uint32_t piece = std::min(length, PIECE);
    if (read(offset, buffer.data(), piece) != static_cast<int>(piece)) return -1;
    if (std::memcmp(buffer.data(), data, piece) != 0) return -1;
    offset += piece;
    data += piece;
    length -= piece;
  }
  return 0;
}

void FLASHPROG::checksum_blocks(BLOCK_LIST&) { FLASHPROG_REQUIRE(false); }

uint32_t FLASHPROG::calc_region_offsets() {
  uint64_t total = 0;
  for (ERASE_REGION& region : m_regions) {
    region.offset = static_cast<uint32_t>(total);
    total += uint64_t{region.count} * region.size;
  }
  return static_cast<uint32_t>(total);
}

uint32_t FLASHPROG::find_block_offset(uint32_t offset, bool upward) const {
  for (const ERASE_REGION& region : m_regions) {
    const uint64_t end = uint64_t{region.offset} + uint64_t{region.count} * region.size;
    if (offset < region.offset || offset > end || region.size == 0) continue;
    uint64_t start = region.offset + uint64_t{(offset - region.offset) / region.size} * region.size;
    if (upward && start != offset) start += region.size;
    return static_cast<uint32_t>(start);
  }
  FLASHPROG_REQUIRE(offset == m_device_size);
  return m_device_size;
}

uint32_t FLASHPROG::checksum_words(const uint8_t* data, uint32_t length) const {
  const bool big = m_flash->get_big_endian();
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (uint32_t j = 0; j < 4; ++j) {
      const uint32_t byte = i + j < length ? data[i + j] : 0;
      word |= byte << (big ? 24 - 8 * j : 8 * j);
    }
    sum += word;
  }
  return sum;
}

bool FLASHPROG::fillin(MEMAREA& image, uint32_t offset, uint32_t length, bool erased) {
  std::vector<uint8_t> buffer(PIECE, 0xFF);
  while (length > 0) {
    uint32_t piece = std::min(length, PIECE);
    if (!erased) {
      if (piece == PIECE) piece -= offset % 4;
      if (read(offset, buffer.data(), piece) != static_cast<int>(piece)) {
        report_unreadable(offset);
        return false;
      }
    }
    image.insert_data(offset, buffer.data(), piece);
    offset += piece;
    length -= piece;
  }
  return true;
}

void FLASHPROG::fill_part_programmed_sectors(MEMAREA& image, uint32_t start, uint32_t end) {
  uint32_t pos = start;
  while (pos < end) {
    bool found = false;
    SPAN_COPY region{0, 0, nullptr};
    for (MEMAREA::SPAN span : image) {
      if (uint64_t{span.address} + span.length > pos) {
        region = {span.address, uint64_t{span.address} + span.length, span.bytes};
        found = true;
        break;
      }
    }
    if (found && region.address <= pos) {
      pos = static_cast<uint32_t>(std::min<uint64_t>(region.end, end));
      if (region.end >= end) break;
      continue;
    }
    const bool cut = !found || region.address >= end;
    const uint32_t g1 = cut ? end : static_cast<uint32_t>(region.address);
    const uint32_t k = find_block_offset(g1, false);
    if (pos < k) {
      const uint32_t next = find_block_offset(pos, true);
      fillin(image, pos, next - pos, true);
      fillin(image, k, g1 - k, true);
    } else {
      fillin(image, pos, g1 - pos, true);
    }
    if (cut || region.end >= end) break;
    pos = static_cast<uint32_t>(region.end);
  }
}

bool FLASHPROG::align_words(MEMAREA& image, bool erased) {
  for (;;) {
    const std::vector<SPAN_COPY> spans = spans_of(image);
    bool filled = false;
    for (size_t i = 0; i < spans.size() && !filled; ++i) {
      const uint32_t start = static_cast<uint32_t>(spans[i].address);
      if (start % 4 != 0) {
        if (!fillin(image, start & ~3u, start % 4, erased)) return false;
        filled = true;
      } else if (spans[i].end % 4 != 0) {
        const uint64_t word_end = (spans[i].end + 3) & ~uint64_t{3};
        uint64_t fill_end = word_end;
        if (i + 1 < spans.size() && spans[i + 1].address < word_end) fill_end = spans[i + 1].address;
        if (!fillin(image, static_cast<uint32_t>(spans[i].end), static_cast<uint32_t>(fill_end - spans[i].end),
                    erased))
          return false;
        filled = true;
      }
    }
    if (!filled) return true;
  }
}

void FLASHPROG::create_block_list(BLOCK_LIST& list, const MEMAREA& image, uint32_t erase_start, uint32_t erase_end) {
  const std::vector<SPAN_COPY> spans = spans_of(image);
  size_t si = 0;
  uint64_t rpos = spans.empty() ? 0 : spans[0].address;
  for (const ERASE_REGION& region : m_regions) {
    for (uint32_t b = 0; b < region.count; ++b) {
      const uint64_t k0 = region.offset + uint64_t{b} * region.size;
      const uint64_t k1 = k0 + region.size;
      while (si < spans.size() && spans[si].end <= k0) {
        ++si;
        if (si < spans.size()) rpos = spans[si].address;
      }
      if (si < spans.size() && spans[si].address < k1) {
        BLOCK block(static_cast<uint32_t>(k0), region.size);
        while (si < spans.size() && spans[si].address < k1) {
          rpos = std::max(rpos, spans[si].address);
          const uint64_t fe = std::min(k1, spans[si].end);
          const uint8_t* bytes = spans[si].bytes + (rpos - spans[si].address);
          const uint32_t size = static_cast<uint32_t>(fe - rpos);
          block.fragments.push_back({static_cast<uint32_t>(rpos - k0), size, checksum_words(bytes, size), false});
          if (fe < spans[si].end) {
            rpos = fe;
            break;
          }
          ++si;
          if (si < spans.size()) rpos = spans[si].address;
        }
        list.push_back(std::move(block));
      } else if (k0 >= erase_start && k1 <= erase_end) {
        list.push_back(BLOCK(static_cast<uint32_t>(k0), region.size));
      }
    }
  }
  // A block whose whole range is 0xFF words in the image only needs erasing.
  for (BLOCK& block : list) {
    if (block.fragments.empty()) continue;
    uint64_t covered = 0;
    bool erased_words = true;
    for (const BLOCK::FRAG& frag : block.fragments) {
      uint32_t address = 0, length = 0;
      const uint8_t* bytes = nullptr;
      if (frag.size % 4 != 0 ||
          !image.extract_data(block.offset + frag.offset, frag.size, &address, &length, &bytes) ||
          address != block.offset + frag.offset || length != frag.size || !all_ff(bytes, length)) {
        erased_words = false;
        break;
      }
      covered += frag.size;
    }
    if (erased_words && covered == block.size) block.fragments.clear();
  }
}

bool FLASHPROG::keep_nearby_bytes(MEMAREA& image, const BLOCK& block, uint64_t& read_total) {
  const uint64_t k1 = uint64_t{block.offset} + block.size;
  uint64_t pos = block.offset;
  std::vector<uint8_t> buffer(PIECE);
  while (pos < k1) {
    uint32_t address = 0, length = 0;
    const uint8_t* bytes = nullptr;
    uint64_t gap_end = k1;
    uint64_t next = k1;
    if (image.extract_data(static_cast<uint32_t>(pos), static_cast<uint32_t>(k1 - pos), &address, &length, &bytes)) {
      gap_end = address;
      next = uint64_t{address} + length;
    }
    while (pos < gap_end) {
      uint64_t piece_end = gap_end;
      if (gap_end - pos > PIECE) piece_end = (pos + PIECE) & ~uint64_t{3};
      const uint32_t piece = static_cast<uint32_t>(piece_end - pos);
      if (read(static_cast<uint32_t>(pos), buffer.data(), piece) != static_cast<int>(piece)) {
        report_unreadable(static_cast<uint32_t>(pos));
        return false;
      }
      image.insert_data(static_cast<uint32_t>(pos), buffer.data(), piece);
      read_total += piece;
      pos = piece_end;
    }
    pos = next;
  }
  return true;
}

bool FLASHPROG::restore_piece(const BLOCK& block, uint32_t address, const uint8_t* bytes, uint32_t length,
                              uint32_t* failed_at) {
  // The flash access stops between its chunks when quit is set; here the
  // bytes must reach the flash, so each call runs with quit clear and the
  // request is kept for the caller.
  const bool cancelled = quit != 0;
  bool requested = false;
  bool ok = true;
  while (ok && length > 0) {
    quit = 0;
    const int done = program_block(block.offset, address, bytes, length);
    const bool stopped = quit != 0;
    requested = requested || stopped;
    if (done < 0 || static_cast<uint32_t>(done) > length || done % 4 != 0 || (done == 0 && !stopped) ||
        (static_cast<uint32_t>(done) < length && !stopped)) {
      *failed_at = address + (done > 0 ? static_cast<uint32_t>(done) : 0);
      ok = false;
      break;
    }
    address += static_cast<uint32_t>(done);
    bytes += done;
    length -= static_cast<uint32_t>(done);
  }
  if (cancelled || requested) quit = 1;
  return ok;
}

int FLASHPROG::restore_kept_bytes(const BLOCK_LIST& blocks, const std::vector<bool>& erased_here,
                                  const std::vector<uint64_t>& programmed_to, const MEMAREA& image,
                                  const std::vector<RANGE>& given) {
  const char eol = debug_opt ? '\n' : '\r';
  uint64_t restored = 0;
  bool any = false;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const BLOCK& block = blocks[b];
    const uint64_t k1 = uint64_t{block.offset} + block.size;
    if (!erased_here[b] || programmed_to[b] >= k1) continue;
    // The image's bytes from the mark up that the input did not give, in
    // whole words (the words were completed in the image).
    std::vector<RANGE> kept;
    for (MEMAREA::SPAN span : image) {
      uint64_t lo = std::max<uint64_t>(span.address, programmed_to[b]);
      const uint64_t hi = std::min<uint64_t>(uint64_t{span.address} + span.length, k1);
      for (const RANGE& g : given) {
        if (lo >= hi) break;
        if (g.end <= lo || g.start >= hi) continue;
        if (g.start > lo) kept.push_back({lo, g.start});
        lo = std::max(lo, g.end);
      }
      if (lo < hi) kept.push_back({lo, hi});
    }
    bool shown = false;
    uint64_t pos = programmed_to[b];
    for (RANGE range : kept) {
      // Bytes that were erased fills (an erase range, no keep nearby) need
      // nothing written.
      uint32_t address = 0, length = 0;
      const uint8_t* bytes = nullptr;
      if (image.extract_data(static_cast<uint32_t>(range.start), static_cast<uint32_t>(range.end - range.start),
                             &address, &length, &bytes) &&
          address == range.start && length == range.end - range.start && all_ff(bytes, length))
        continue;
      range.start = std::max(range.start & ~uint64_t{3}, pos);
      range.end = std::min((range.end + 3) & ~uint64_t{3}, k1);
      while (range.start < range.end) {
        if (!image.extract_data(static_cast<uint32_t>(range.start), static_cast<uint32_t>(range.end - range.start),
                                &address, &length, &bytes))
          break;
        range.start = uint64_t{address} + length;
        // The block is erased: erased words at both ends need not be sent.
        while (length >= 4 && all_ff(bytes + length - 4, 4)) length -= 4;
        while (length >= 4 && all_ff(bytes, 4)) {
          address += 4;
          bytes += 4;
          length -= 4;
        }
        if (length == 0) continue;
        if (!shown && !quiet_opt) {
          std::printf("\r%08X      : %-40s%c", block.offset, "Restoring kept contents", eol);
          std::fflush(stdout);
        }
        shown = any = true;
        uint32_t failed_at = 0;
        if (!restore_piece(block, address, bytes, length, &failed_at)) {
          std::printf("\rRestore failed at offset %X %-40s\n", failed_at, "");
          // What could not be put back is named: the rest of the block.
          std::printf("Contents outside the image from offset %X to %X may be lost\n", failed_at,
                      static_cast<uint32_t>(k1 - 1));
          std::fflush(stdout);
          return 4;
        }
        restored += length;
      }
      pos = std::max(pos, range.end);
    }
  }
  if (any && !quiet_opt) std::printf("\rRestored %dkB kept outside the image%-28s\n",
                                     static_cast<int>((restored + 1023) / 1024), "");
  return 0;
}
