// Parallel flash loader: programming through the loader's FIFO state
// machine.  The host configures the machine once, streams the data of each
// erase block (buffer by buffer, or word by word up to a buffer boundary)
// and reads back a three-bit status per block: FULL, DONE, ERROR.  A block
// that fails is erased again and reprogrammed with a longer wait after each
// buffer or word; after repeated failures the first attempts start with a
// longer wait too.
#include "pgme_pfl_algorithm.h"
#include "pgme_pfl_internal.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core_gen.h"
#include "pgme_diag.h"

using namespace pgme_pfl;

namespace {

// State-machine instructions.
constexpr std::uint32_t kSmRun = 0x01;
// Both unlock instructions are loaded only when setup.amd_cycles is set: once ahead of each
// buffer, or once ahead of a run of single words.
constexpr std::uint32_t kSmUnlock1 = 0x03;
constexpr std::uint32_t kSmUnlock2 = 0x04;
constexpr std::uint32_t kSmData = 0x05;
constexpr std::uint32_t kSmBufferCommand = 0x06;
constexpr std::uint32_t kSmBufferCount = 0x07;
constexpr std::uint32_t kSmConfirmIntel = 0x08;
constexpr std::uint32_t kSmConfirmAmd = 0x09;
constexpr std::uint32_t kSmStatus = 0x0A;
constexpr std::uint32_t kSmAddress = 0x0B;
constexpr std::uint32_t kSmBufferWord = 0x0C;
constexpr std::uint32_t kSmConfig = 0x0D;
constexpr std::uint32_t kSmBypass = 0x0E;
constexpr std::uint32_t kSmLeave = 0x0F;
constexpr std::uint32_t kSmReset = 0x1F;

// The three bits come back in one 3-bit scan and may be set together. state_machine_status() tests
// FULL first, then DONE with ERROR, then DONE alone.
constexpr std::uint32_t kStatusFull = 4;
constexpr std::uint32_t kStatusDone = 2;
constexpr std::uint32_t kStatusError = 1;
constexpr double kStatusTimeoutSec = 60;
constexpr std::uint32_t kPartialWordWaitUs = 100;

}  // namespace

// Converts a wait to cable clocks as MHz times microseconds. A product divisible by 8 gets 10 more
// clocks: 16 MHz for 5 us gives 80 and becomes 90, while 25 MHz for 3 us stays 75. A wait of zero
// therefore still yields 10 clocks.
std::uint32_t PGME_PFL_ALGORITHM::delay_cycles(std::uint32_t microseconds) const {
  const std::uint32_t cycles = m_cable_mhz * microseconds;
  return cycles % 8 == 0 ? cycles + 10 : cycles;
}

bool PGME_PFL_ALGORITHM::scan_value(std::uint32_t bits, std::uint32_t value) {
  const std::uint32_t in[2] = {value, 0};
  return dr_scan(bits, in, nullptr);
}

// Works out the configuration and buffer command words without sending anything. The performance
// flag overrides the flash's own command set: it forces buffered writes, the Intel confirm and
// command 0xE9, and turns the AMD unlock cycles off.
PGME_PFL_ALGORITHM::SM_SETUP PGME_PFL_ALGORITHM::state_machine_setup(bool performance) const {
  const FLASH_INFO& info = current();
  const bool intel_set = info.command_set == CMD_INTEL;
  // buffer_size is in bytes, but the loader counts flash words. A 32-byte buffer is 32 words on an
  // 8-bit bus and 16 words on a 16-bit bus.
  const std::uint32_t buffer_words =
      info.data_width == 8 ? info.buffer_size : info.data_width == 16 ? info.buffer_size / 2 : info.buffer_size / 4;
  SM_SETUP setup;
  setup.buffered = performance || info.mode == MOD_BUFF;
  setup.intel_confirm = performance || intel_set;
  setup.amd_cycles = !performance && info.command_set == CMD_AMD;
  std::uint32_t command = 0;
  std::uint32_t count = 0;
  std::uint32_t cycles = 2;
  std::uint32_t word_field = 0;
  if (setup.buffered) {
    command = performance ? 0xE9 : intel_set ? 0xE8 : 0x25;
    count = buffer_words - 1;
    cycles = buffer_words + (performance || intel_set ? 3 : 5);
    // The mask yields the offset inside a buffer only if the buffer size is a power of two. A size
    // of 32 gives 0x1F, so byte address 0x1010 has offset 0x10.
    if (buffer_words != 0) setup.buffer_mask = info.buffer_size - 1;
  } else if (info.command_set == CMD_AMD) {
    word_field = 3;
  }
  const bool intel_flag = performance || (intel_set && (!m_intel_variant || m_intel_block_lock));
  const bool word_flag = !performance && info.mode == MOD_WORD;
  const bool variant_flag = performance || (m_intel_variant && !m_intel_block_lock);
  // Bits 0-7 hold the cycle count, 8-9 the word field, 10 the Intel flag, 11 the word flag, 12 the
  // variant flag, and 13 upwards the extra clocks. A plain Intel flash with a 16-word buffer has
  // 19 cycles, so its word is 0x413 when there are no extra clocks.
  setup.config = (cycles & 0xFFu) | (word_field << 8) | (intel_flag ? 1u << 10 : 0u) | (word_flag ? 1u << 11 : 0u) |
                 (variant_flag ? 1u << 12 : 0u) | (m_extra_clocks << 13);
  const std::uint32_t version = settings().loader_version;
  // The width decides which fields reach the loader: below version 6 the variant flag and the
  // extra clocks are cut off, and versions 6 and 7 take the flag but not the clocks.
  setup.config_bits = version < 6 ? 12 : version < 8 ? 13 : 15;
  // The command sits in the low byte with the word count minus one above it, so 16 words with
  // command 0xE8 give 0x0FE8.
  setup.buffer_command = (count << 8) | command;
  setup.buffer_command_bits = version < 6 ? 16 : 32;
  setup.intel_command = intel_flag;
  return setup;
}

// With program false no data is streamed: the devices are only selected again with operation 0x81
// and the result is 0.
std::uint32_t PGME_PFL_ALGORITHM::erase_program_state_machine(std::uint32_t position, bool program) {
  FLASH_INFO& info = current();
  // A flash without a maximum time gets twice its typical time. The value is stored in the current
  // flash's record, because the retry delays and the status poll limit are both computed from it.
  if (info.max_program_time == 0) info.max_program_time = 2 * info.typical_program_time;
  if (!program) {
    select_devices(kPflAll, 0x81, position, false, false);
    pgme_debug_log("exiting state-machine-mode");
    return 0;
  }
  return state_machine_program(position, false);
}

std::uint32_t PGME_PFL_ALGORITHM::program_state_machine_intel(std::uint32_t position) {
  FLASH_INFO& info = current();
  if (info.max_program_time == 0) info.max_program_time = 2 * info.typical_program_time;
  return state_machine_program(position, true);
}

// The return value and *error mean different things. False means the scan failed or the run was
// stopped, while a full FIFO, a programming error or a timeout returns true with *error set, which
// makes the caller erase and retry the block.
bool PGME_PFL_ALGORITHM::state_machine_status(std::uint32_t units, bool* error, std::uint32_t* offset_in_block) {
  const FLASH_INFO& info = current();
  std::uint32_t state = 7;
  *error = false;
  pgme_debug_log("synchronizing and checking status");
  bool ok = load_ir(kSmStatus);
  if (!settings().overwrite_read_status) {
    // One maximum program time per buffer or word, eight clocks a read.
    std::uint64_t limit = static_cast<std::uint64_t>(units) * m_cable_mhz *
                          (info.max_program_time != 0 ? info.max_program_time : 1) / 8;
    // Integer division can round a short run down to zero, as 1 unit at 1 MHz and 1 us does, and
    // then the loop would never read the status. With no units sent the limit stays 0 and, unless
    // the setting overrides it, the call succeeds without polling.
    if (units != 0) limit = std::max<std::uint64_t>(limit, 1);
    settings().read_status =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::uint32_t>::max()));
  }
  // The limit is read back from the settings, so a value given there with overwrite_read_status
  // replaces the computed one.
  const std::uint32_t limit = settings().read_status;
  GEN_STOPWATCH watch;
  watch.reset();
  watch.start();
  std::uint32_t poll = 1;
  auto time_out = [&]() {
    watch.stop();
    state = 1;
    *error = true;
    pgme_debug_log("error: PGME_PFL_TIMEOUT, programming operation time out (%ds)", static_cast<int>(kStatusTimeoutSec));
  };
  for (; ok && !*error && state != 0 && poll <= limit; ++poll) {
    const std::uint32_t zero = 0;
    PGME_SLD_CAPTURES::SCOPE scope(m_captures);
    std::uint32_t* captured = m_captures.take(1);
    // The flush belongs to the read: the captured word is examined only after it.
    ok = dr_scan(3, &zero, captured) && node_ok(m_captures.flush(m_node));
    const std::uint32_t status = *captured;
    if (!ok) break;
    if ((status & kStatusFull) != 0) pgme_debug_log("FULL_BIT == 1");
    if ((status & kStatusDone) != 0) pgme_debug_log("DONE_BIT == 1");
    if ((status & kStatusError) != 0) pgme_debug_log("ERROR_BIT == 1");
    // FULL is an error even when DONE is set too, since the FIFO was overrun. ERROR without DONE
    // ends nothing, and polling goes on.
    if ((status & kStatusFull) != 0) {
      state = 8;
      *error = true;
      pgme_debug_log("error: PGME_PFL_FIFOSM_FULL, scfifo is overloaded, operation aborted");
    } else if ((status & kStatusDone) != 0 && (status & kStatusError) != 0) {
      state = 9;
      *error = true;
      pgme_debug_log("error: PGME_PFL_FIFOSM_ERROR, programming operation failed with error");
    } else if ((status & kStatusDone) != 0) {
      // Clearing the offset matters to the caller: if a later part of the same block fails, the
      // retry starts from the beginning of the block.
      state = 0;
      *offset_in_block = 0;
      pgme_debug_log("programming operation is successful");
    }
    // DONE read on the very last permitted poll still counts as success, because state is then
    // already 0.
    if ((watch.lap_sec() > kStatusTimeoutSec || poll >= limit) && state != 0)
      time_out();
    else if (stopped())
      ok = false;
  }
  // Data that went out count as programmed only once DONE was read.
  if (ok && !*error && state != 0 && units != 0) time_out();
  pgme_debug_log("status register is polled %d times (maximum is %d times)", static_cast<int>(poll - 1),
                 static_cast<int>(limit));
  return ok;
}

// Programs block by block and returns the number of devices done, or 0 on failure. The outer loop
// moves through the address range, the inner loop repeats one block until it is programmed,
// skipped or out of retries.
std::uint32_t PGME_PFL_ALGORITHM::state_machine_program(std::uint32_t position, bool performance) {
  const FLASH_INFO& info = current();
  reset_progress();
  select_devices(kPflAll, 1, position, false, false);
  const std::uint32_t total = largest_image(position, "(sec_device_size_bit % 8) == 0");
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (in_range(element, position) && is_active(element->get_position()))
      post_status(format("programming flash device %d (%s) at device chain position %d",
                         static_cast<int>(m_flash_index + 1), info.name.c_str(),
                         static_cast<int>(element->get_position() + 1)));
  const CFI_QUERY* cfi = m_cfi_query[m_flash_index].get();
  if (cfi == nullptr) internal_error("m_cfi_query != NULL", __LINE__);

  const SM_SETUP setup = state_machine_setup(performance);
  pgme_debug_log("entering state-machine-mode");
  // The machine is reset and started before it takes its configuration. This happens once; later
  // blocks and retries only load the run instruction again.
  bool ok = load_ir(kSmReset) && load_ir(kSmRun) && load_ir(kSmConfig) && scan_value(setup.config_bits, setup.config);
  if (ok && setup.buffered) ok = load_ir(kSmBufferWord) && scan_value(setup.buffer_command_bits, setup.buffer_command);

  const SETTINGS& s = settings();
  const std::uint32_t typical = info.typical_program_time;
  const std::uint32_t maximum = info.max_program_time;
  const std::uint32_t word_bytes = info.data_width / 8;
  const std::uint32_t word_pause = m_extra_clocks == 2 ? 3600 : m_extra_clocks == 3 ? 4800 : 2400;
  // Both pauses scale alike with the extra clocks, by 1, 1.5 or 2. A 32-byte buffer gets 6144,
  // 9216 or 12288 clocks. They are used only with a fast cable.
  std::uint32_t buffer_clocks = info.buffer_size * 192;
  if (m_extra_clocks == 2) buffer_clocks = buffer_clocks * 3 / 2;
  if (m_extra_clocks == 3) buffer_clocks *= 2;
  const std::uint32_t program_command = setup.intel_command ? 0x40 : 0xA0;
  // The command is shifted up one place above a leading 1 bit. Paired devices get a second copy 16
  // bits higher: 0x40 becomes 0x81 alone and 0x800081 for a pair.
  std::uint64_t command_word = program_command * 2 + 1;
  if (m_paired_devices) command_word |= static_cast<std::uint64_t>(program_command) << 17;

  std::uint32_t block_start = 0;
  std::uint32_t address = 0;
  std::uint32_t offset_in_block = 0;
  // These counts and the two default flags span all blocks, unlike attempt, which restarts at 1.
  // Once a default is switched on it stays on for the rest of the run.
  std::uint32_t typical_count = 0;
  std::uint32_t maximum_count = 0;
  bool typical_default = false;
  bool maximum_default = false;
  bool reprogram = false;
  while (ok && block_start < total) {
    // m_word_address holds address / 2, so an odd byte address could not be represented.
    if (address % 2 != 0) internal_error("(wl % 2) == 0", __LINE__);
    std::uint32_t attempt = 1;
    bool block_ended = false;
    while (ok && !block_ended) {
      select_devices(kPflAll, 1, position, false, false);
      const std::uint32_t next_boundary = get_next_block_address(*cfi, block_start);
      const std::uint32_t block_size = get_block_size(*cfi, block_start);
      // Signed on purpose: whole buffers are subtracted, so 100 bytes with a 64-byte buffer go
      // 100, 36, -28, and the loop ends on the negative value.
      std::int64_t remaining = 0;
      std::uint32_t buffer_offset = 0;
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        if (!in_range(element, position)) continue;
        const std::uint32_t pos = element->get_position();
        if (pos >= m_word_address.size()) continue;
        if (!is_active(pos)) {
          m_word_address[pos] = kPflAll;
          continue;
        }
        const std::uint32_t count = data_bytes(element_image(element), block_start, block_size);
        remaining = static_cast<std::int64_t>((count + 1) & ~1u) - offset_in_block;
        m_word_address[pos] = address / 2;
        buffer_offset = address & setup.buffer_mask;
      }
      const bool partial = buffer_offset != 0;

      // Nothing to program at this address. A nonzero offset moves forward inside the block and
      // tries again, while zero means the rest of the block holds nothing and the next block
      // follows.
      if (!select_devices(address, 1, position, false, false)) {
        const std::uint32_t offset = get_next_page_offset(
            address, address == block_start ? block_size : next_boundary - address, 1, position);
        offset_in_block = offset;
        if (offset != 0) {
          address += offset;
          post_status(format("block at byte address 0x%08X is not aligned on flash block boundary", address));
        } else {
          block_start = address = next_boundary;
          block_ended = true;
        }
      } else {
        if (reprogram) ++attempt;
        if (maximum_count == s.third_attempts && !maximum_default) {
          maximum_default = true;
          pgme_debug_log("%d or more previous blocks programming attempts using typical delay failed, maximum delay is "
                         "used as default value",
                         static_cast<int>(s.third_attempts));
        } else if (typical_count == s.second_attempts && !maximum_default && !typical_default) {
          typical_default = true;
          pgme_debug_log("%d or more previous blocks programming attempts using no delay failed, typical delay is "
                         "used as default value",
                         static_cast<int>(s.second_attempts));
        }
        // With typical time 100 and maximum 200, attempts 1 to 4 wait 0, 100, 200 and 400 us. Once
        // the typical default is on they wait 100, 200, 400 and 600, and with the maximum default
        // 200, 400, 600 and 800.
        std::uint32_t delay = 0;
        if (maximum_default) {
          delay = attempt * maximum;
          ++maximum_count;
        } else if (typical_default && attempt == 1) {
          delay = typical;
          ++typical_count;
        } else if (typical_default) {
          delay = (attempt - 1) * maximum;
          ++maximum_count;
        } else if (attempt == 2) {
          delay = typical;
          ++typical_count;
        } else if (attempt > 2) {
          delay = (attempt - 2) * maximum;
          ++maximum_count;
        }

        if (reprogram) {
          pgme_debug_log("exiting state-machine-mode");
          // The state machine must be left before the block is erased and started again
          // afterwards. If either the leave or the erase fails, the block is given up.
          ok = load_ir(kSmLeave);
          if (ok) {
            post_status(format("erasing flash memory at byte address 0x%08X", block_start));
            ok = erase_block() == 0;
          }
          if (!ok) break;
          pgme_debug_log("entering state-machine-mode");
          ok = load_ir(kSmRun);
          pgme_debug_log("reprogramming block 0x%08X: block size 0x%X", block_start, block_size);
          pgme_debug_log("reprogramming attempt %d, using delay of %dus (typical delay attempts=%d, maximum delay "
                         "attempts=%d)",
                         static_cast<int>(attempt - 1), static_cast<int>(delay), static_cast<int>(typical_count),
                         static_cast<int>(maximum_count));
        } else {
          pgme_debug_log("programming block 0x%08X: block size 0x%X, using delay of %dus", block_start, block_size,
                         static_cast<int>(delay));
        }
        if (!ok) break;
        post_status(format("%s flash memory at byte address 0x%08X", reprogram ? "reprogramming" : "programming",
                           address));
        ok = write_address(kPflAll, kSmAddress) && load_ir(kSmRun);
        if (!ok) break;

        std::uint32_t units = 0;
        std::uint32_t end = next_boundary;
        // A buffer write must start on a buffer boundary. An unaligned start takes the word path
        // first, up to that boundary.
        if (setup.buffered && !partial) {
          while (ok && remaining > 0 && address < next_boundary) {
            ++units;
            end = address + info.buffer_size;
            if (setup.amd_cycles) ok = load_ir(kSmUnlock1) && load_ir(kSmUnlock2);
            ok = ok && load_ir(kSmBufferCommand) && load_ir(kSmBufferCount) && load_ir(kSmData);
            // The buffer is always filled to its end, even if fewer bytes remain, because the word
            // count was fixed when the machine was configured.
            for (; ok && address < end; address += word_bytes)
              ok = scan_data_words(position, address, address + word_bytes >= end, nullptr);
            if (ok) {
              ok = load_ir(setup.intel_confirm ? kSmConfirmIntel : kSmConfirmAmd);
              if (ok) (void)scan_value(1, 1);
            }
            if (ok && m_fast_cable) ok = node_ok(sld_node_rti(m_node, buffer_clocks));
            (void)sld_node_rti(m_node, delay_cycles(delay));
            remaining -= info.buffer_size;
          }
        } else {
          // Unlock bypass is entered once, so that each word needs only its program command and
          // data; the 0x90, 0x00 pair below leaves it again.
          if (setup.amd_cycles) ok = load_ir(kSmUnlock1) && load_ir(kSmUnlock2) && load_ir(kSmBypass);
          ok = ok && load_ir(kSmData);
          // With a 32-byte buffer and address 0x1010 the offset is 16, so the word run ends at
          // 0x1020.
          end = partial ? address + info.buffer_size - buffer_offset : next_boundary;
          while (ok && remaining > 0 && address < end) {
            ++units;
            ok = scan_word(command_word) && scan_data_words(position, address, false, nullptr);
            (void)sld_node_rti(m_node, delay_cycles(delay));
            if (partial && ok) (void)sld_node_rti(m_node, delay_cycles(kPartialWordWaitUs));
            remaining -= word_bytes;
            if (ok && m_fast_cable) ok = node_ok(sld_node_rti(m_node, word_pause));
            address += word_bytes;
          }
          if (setup.amd_cycles) {
            pgme_debug_log("issuing unlock bypass reset command");
            if (ok) ok = write_data(0x90) && write_data(0x00);
          }
        }
        if (!ok) break;

        reprogram = false;
        bool error = false;
        ok = state_machine_status(units, &error, &offset_in_block);
        if (!ok) break;
        if (error) {
          reprogram = true;
          // The erase wipes the whole block, so the retry goes back to the first byte programmed
          // in it, not to the point of failure.
          address = block_start + offset_in_block;
          // The first try is not a retry: with fifosm_retries at 3, the fourth failed attempt ends
          // the run.
          if (attempt >= s.fifosm_retries + 1) {
            reprogram = false;
            pgme_debug_log("reprogramming attempt(s) failed");
            ok = false;
            break;
          }
        } else if (partial && end != next_boundary) {
          // Only the unaligned head of the block is done. block_start stays, and the outer loop
          // comes back to the same block, now aligned, with a fresh attempt count.
          address = end;
          block_ended = true;
        } else {
          block_start = address = next_boundary;
          block_ended = true;
        }
      }
      if (stopped()) ok = false;
      if (ok && block_ended) report_address_progress(address, total);
    }
  }

  select_devices(kPflAll, 1, position, false, false);
  pgme_debug_log("exiting state-machine-mode");
  if (!ok) {
    report_address_progress(address, total);
    return 0;
  }
  if (!load_ir(kSmLeave)) return 0;
  return PGME_ALGORITHM::count_devices_for_operation(1, 0, 0, position);
}
