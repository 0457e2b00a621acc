// erase_program: classification, erase, program and the final check.
#include "flashprog.h"

#include "core_gen.h"
#include "flashprog_globals.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

uint32_t kb_up(uint64_t bytes) { return static_cast<uint32_t>((bytes + 1023) / 1024); }

std::string summary(const char* amount_format, uint64_t bytes, const char* unit, uint64_t tenths, uint64_t rate_bytes) {
  char text[160];
  int n = std::snprintf(text, sizeof text, amount_format, static_cast<int>(kb_up(bytes)));
  n += std::snprintf(text + n, sizeof text - n, " in %d.%ds", static_cast<int>(tenths / 10),
                     static_cast<int>(tenths % 10));
  if (tenths > 1) {
    const uint64_t r = uint64_t{kb_up(rate_bytes)} * 100 / tenths;
    std::snprintf(text + n, sizeof text - n, " (%d.%d%s/s)", static_cast<int>(r / 10), static_cast<int>(r % 10),
                  unit);
  }
  return text;
}

bool word_erased(const uint8_t* bytes) { return bytes[0] == 0xFF && bytes[1] == 0xFF && bytes[2] == 0xFF && bytes[3] == 0xFF; }

} // namespace

int FLASHPROG::erase_program(uint32_t erase_start, uint32_t erase_size, MEMAREA& image, bool keep_nearby) {
  const char eol = debug_opt ? '\n' : '\r';

  // 1. Fit.
  for (MEMAREA::SPAN span : image) {
    if (uint64_t{span.address} + span.length > m_device_size) {
      std::printf("Input file is too large to fit (device size = 0x%X)\n", m_device_size);
      return 8;
    }
  }
  const uint64_t erase_end64 = uint64_t{erase_start} + erase_size;
  if (erase_end64 > m_device_size) {
    std::printf("Can't erase past end of device (device size = 0x%X)\n", m_device_size);
    return 8;
  }
  const uint32_t erase_end = static_cast<uint32_t>(erase_end64);

  // 2. Input size.
  uint64_t input_bytes = 0;
  for (MEMAREA::SPAN span : image) input_bytes += span.length;

  // The ranges the input gave: every other byte the image comes to hold is
  // either to be erased or kept from the flash.
  std::vector<RANGE> given;
  for (MEMAREA::SPAN span : image) given.push_back({span.address, uint64_t{span.address} + span.length});

  // 3. and 4. Fills of the erase range and word completion.
  if (erase_start != erase_end) fill_part_programmed_sectors(image, erase_start, erase_end);
  if (!align_words(image, !keep_nearby)) return 4;

  // 5. Blocks.
  BLOCK_LIST blocks;
  create_block_list(blocks, image, erase_start, erase_end);

  // 6. and 7. Checksums on the target.
  if (!quiet_opt) {
    std::printf("\r              : %-40s%c", "Checksumming existing contents", eol);
    std::fflush(stdout);
  }
  uint64_t start_ms = gen_get_time_ms();
  const bool target_checksums = (get_flags() & FLAG_CHECKSUM) != 0;
  if (target_checksums) {
    checksum_blocks(blocks);
  } else {
    for (BLOCK& block : blocks) {
      block.checksums_match = true;
      block.erased = false;
    }
  }

  // 8. Classification.
  uint64_t read_total = 0;
  for (BLOCK& block : blocks) {
    if (block.fragments.empty()) {
      block.needs_program = false;
      block.needs_erase = !block.erased;
      if (debug_opt) std::printf("%08X      : %s\n", block.offset, block.needs_erase ? "Needs erasing" : "Already erased");
      continue;
    }
    if (!block.checksums_match) {
      block.needs_program = true;
      block.needs_erase = !block.erased;
      if (debug_opt)
        std::printf("%08X      : Checksum failed - needs %sprogram\n", block.offset, block.needs_erase ? "erase then " : "");
      continue;
    }
    block.buffer.reset(new uint8_t[block.size]);
    if (!quiet_opt) {
      std::printf("\r%08X      : %-40s%c", block.offset, "Verifying existing contents", eol);
      std::fflush(stdout);
    }
    bool differs = false;
    for (const BLOCK::FRAG& frag : block.fragments) {
      uint8_t* into = block.buffer.get() + frag.offset;
      if (frag.erased) {
        std::memset(into, 0xFF, frag.size);
      } else {
        const int got = read(block.offset + frag.offset, into, frag.size);
        if (got > 0) read_total += static_cast<uint32_t>(got);
        if (got != static_cast<int>(frag.size)) {
          differs = true;
          continue;
        }
      }
      uint32_t address = 0, length = 0;
      const uint8_t* bytes = nullptr;
      const bool whole = image.extract_data(block.offset + frag.offset, frag.size, &address, &length, &bytes);
      FLASHPROG_REQUIRE(whole && address == block.offset + frag.offset && length == frag.size);
      if (std::memcmp(into, bytes, frag.size) != 0) differs = true;
    }
    block.needs_program = differs;
    block.needs_erase = differs && !block.erased;
    if (debug_opt) {
      if (differs)
        std::printf("%08X      : Needs %sprogram\n", block.offset, block.needs_erase ? "erase then " : "");
      else
        std::printf("%08X      : Already programmed with correct data\n", block.offset);
    }
  }

  // 9. Keep nearby.
  if (keep_nearby) {
    for (const BLOCK& block : blocks) {
      if (!block.needs_erase || !block.needs_program) continue;
      if (!quiet_opt) {
        std::printf("\r%08X      : %-40s%c", block.offset, "Reading existing contents", eol);
        std::fflush(stdout);
      }
      if (!keep_nearby_bytes(image, block, read_total)) return 4;
    }
  }

  // 10. Checksum summary.
  uint64_t tenths = (gen_get_time_ms() - start_ms) / 100;
  if (!quiet_opt) {
    if (read_total != 0)
      std::printf("\rChecksummed/read %dkB in %d.%ds%40s\n", static_cast<int>(kb_up(read_total)),
                  static_cast<int>(tenths / 10), static_cast<int>(tenths % 10), "");
    else
      std::printf("\rChecksums took %d.%ds%40s\n", static_cast<int>(tenths / 10), static_cast<int>(tenths % 10), "");
  }

  // 11. Erase.
  int result = 0;
  bool changed = false;
  bool erase_failed = false;
  uint32_t failed_offset = 0;
  uint64_t erase_total = 0;
  // Blocks this run erased, and how far each is programmed again (every
  // byte below the mark was written).
  std::vector<bool> erased_here(blocks.size(), false);
  std::vector<uint64_t> programmed_to(blocks.size(), 0);
  for (const BLOCK& block : blocks)
    if (block.needs_erase) erase_total += block.size;
  if (erase_total == 0) {
    if (!quiet_opt) std::printf("Erase not required\n");
  } else {
    start_ms = gen_get_time_ms();
    uint64_t erased = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
      BLOCK& block = blocks[b];
      if (erase_failed || quit) break;
      if (!block.needs_erase) continue;
      if (!quiet_opt) {
        std::printf("\r%08X (%2d%%): %-40s%c", block.offset, static_cast<int>(erased * 100 / erase_total), "Erasing", eol);
        std::fflush(stdout);
      }
      const int status = erase_block(block.offset);
      if (status != 0) {
        result = status;
        failed_offset = block.offset;
        erase_failed = true;
        // The flash may have taken the erase (only its end was not seen):
        // the block's kept bytes go back as for a block erased here.
        erased_here[b] = true;
        programmed_to[b] = block.offset;
        changed = true;
        break;
      }
      block.erased = true;
      erased_here[b] = true;
      programmed_to[b] = block.offset;
      changed = true;
      erased += block.size;
    }
    tenths = (gen_get_time_ms() - start_ms) / 100;
    if (erase_failed)
      std::printf("\rErase failed at offset %X %-40s\n", failed_offset, "");
    else if (quit)
      std::printf("\rErase cancelled %-38s\n", "");
    else if (!quiet_opt)
      std::printf("\rErased %-48s\n", summary("%dkB", erase_total, "kB", tenths, erase_total).c_str());
  }

  // 12. Program.
  uint64_t program_total = 0;
  for (MEMAREA::SPAN span : image) program_total += span.length;
  bool program_failed = false;
  if (program_total != 0 && !erase_failed && !quit) {
    start_ms = gen_get_time_ms();
    bool offset_known = false;
    uint64_t programmed = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
      const BLOCK& block = blocks[b];
      if (program_failed || quit) break;
      if (!quiet_opt) {
        std::printf("\r%08X (%2d%%): %-40s%c", block.offset, static_cast<int>(programmed * 100 / program_total),
                    "Programming", eol);
        std::fflush(stdout);
      }
      const uint64_t k1 = uint64_t{block.offset} + block.size;
      if (!block.needs_program) {
        programmed_to[b] = k1;
        continue;
      }
      uint64_t pos = block.offset;
      bool cut = false;
      uint32_t address = 0, length = 0;
      const uint8_t* bytes = nullptr;
      while (pos < k1 &&
             image.extract_data(static_cast<uint32_t>(pos), static_cast<uint32_t>(k1 - pos), &address, &length, &bytes)) {
        uint32_t skip = 0;
        uint32_t remaining = length;
        if (block.erased) {
          while (remaining > 3 && word_erased(bytes + remaining - 4)) remaining -= 4;
          while (skip + 4 <= remaining && word_erased(bytes + skip)) skip += 4;
        }
        remaining -= skip;
        const int done = program_block(block.offset, address + skip, bytes + skip, remaining);
        if (done != static_cast<int>(remaining) && done >= 0 && quit) {
          // The interrupt stopped the flash access between its chunks: the
          // rest was cancelled, not refused.
          programmed_to[b] = (uint64_t{address} + skip + static_cast<uint32_t>(done)) & ~uint64_t{3};
          changed = true;
          cut = true;
          break;
        }
        if (done != static_cast<int>(remaining)) {
          result = 4;
          program_failed = true;
          if (done >= 0) {
            failed_offset = address + skip + static_cast<uint32_t>(done);
            offset_known = true;
          }
        }
        changed = true;
        programmed += length;
        pos = uint64_t{address} + length;
      }
      // A failed piece does not stop the block's other pieces: the block
      // was written as far as it takes.
      if (!cut) programmed_to[b] = k1;
    }
    tenths = (gen_get_time_ms() - start_ms) / 100;
    if (program_failed) {
      if (offset_known)
        std::printf("\rProgram failed at offset %X %-40s\n", failed_offset, "");
      else
        std::printf("\rProgram failed %-40s\n", "");
    } else if (quit) {
      std::printf("\rProgram cancelled %-38s\n", "");
    } else if (!quiet_opt) {
      char amount[48];
      const uint32_t input_kb = kb_up(input_bytes);
      const uint32_t total_kb = kb_up(program_total);
      if (total_kb > input_kb)
        std::snprintf(amount, sizeof amount, "%%dKB +%dKB", static_cast<int>(total_kb - input_kb));
      else
        std::snprintf(amount, sizeof amount, "%%dKB");
      std::string text = summary(amount, input_bytes, "KB", tenths, program_total);
      std::printf("\rProgrammed %-48s\n", text.c_str());
    }
  }

  // A run that ends early leaves what it erased as it found it outside the
  // image: the bytes kept from the flash go back into every block it erased
  // and did not program to the end.
  if (erase_failed || program_failed || quit) {
    const int restored = restore_kept_bytes(blocks, erased_here, programmed_to, image, given);
    if (restored != 0 && result == 0) result = restored;
  }

  // 13. Final check.
  if (!erase_failed && !program_failed && !quit) {
    if (changed || quiet_opt) {
      if (target_checksums) {
        checksum_blocks(blocks);
        for (const BLOCK& block : blocks) {
          const bool bad = block.fragments.empty() ? !block.erased : !block.checksums_match;
          if (bad) {
            std::printf("Verify failed at offset %X\n", block.offset);
            result = 5;
          }
        }
        if (result == 0 && !quiet_opt) std::printf("Device contents checksummed OK\n");
      } else {
        std::printf("Did not attempt to verify device contents\n");
      }
    } else if (!quiet_opt) {
      std::printf("No change to device contents\n");
    }
  }
  std::fflush(stdout);
  return result;
}
