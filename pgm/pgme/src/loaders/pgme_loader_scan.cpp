/*
 * Builds, runs and takes apart JTAG scans that cover a whole device chain. Lists of bit arrays are
 * joined into one buffer with the last entry in the lowest bits, the scan goes out through the
 * client handle, and the wanted fields are cut back out of the capture. The hub functions repeat
 * that cycle to gather 32-bit words four bits at a time. A loader run opens the chain first, scans
 * through the locked handle and closes it last.
 */
#include "pgme_loader_scan.h"

#include "pgme_common.h"
#include "pgme_diag.h"

bool pgme_scan_bit(const std::uint8_t* buffer, std::uint32_t i) { return ((buffer[i / 8] >> (i % 8)) & 1u) != 0; }

std::uint32_t pgme_scan_bits(const std::vector<PGM_BIT_ARRAY*>& arrays) {
  std::uint32_t n = 0;
  for (const PGM_BIT_ARRAY* a : arrays) n += a->n_bits();
  return n;
}

std::uint32_t pgme_scan_build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays, std::unique_ptr<std::uint8_t[]>* buffer,
                                  std::uint32_t* copied) {
  const std::uint32_t n_bits = pgme_scan_bits(arrays);
  // The storage must start zeroed because the loop below only sets one bits. One spare byte is
  // added to the rounded size, so 9 bits take 3 bytes and an empty list still gets a buffer.
  buffer->reset(new std::uint8_t[(n_bits + 7) / 8 + 1]());
  std::uint32_t at = 0;
  // With a 1-bit entry first and a 4-bit entry last, the 4-bit array lands in bits 0-3 and the
  // 1-bit array in bit 4.
  for (auto it = arrays.rbegin(); it != arrays.rend(); ++it) {
    const PGM_BIT_ARRAY& from = **it;
    for (std::uint32_t i = 0; i < from.n_bits(); ++i)
      if (from.get(i)) (*buffer)[(at + i) / 8] |= static_cast<std::uint8_t>(1u << ((at + i) % 8));
    at += from.n_bits();
  }
  *copied = at;
  return n_bits;
}

std::int64_t pgme_scan_split_tdo(const std::uint8_t* capture, std::uint32_t n_bits,
                                 const std::vector<PGM_BIT_ARRAY*>& tdo, std::uint32_t leading, std::uint32_t skip) {
  std::uint32_t src = leading + skip;
  for (PGM_BIT_ARRAY* a : tdo) {
    // An array passed over here does not move src, so bypass bits in front of the field must be
    // covered by leading.
    if (a->n_bits() <= 1 || (skip != 0 && a->n_bits() == skip)) continue;
    const std::uint32_t count = a->n_bits() > skip ? a->n_bits() - skip : 0;
    // Bits past the end of the capture are stored as 0, not read; the returned remainder is then
    // negative.
    for (std::uint32_t i = 0; i < count; ++i) a->set(i, src + i < n_bits && pgme_scan_bit(capture, src + i));
    src += count;
  }
  return std::int64_t(n_bits) - src;
}

bool pgme_scan_access_dr(JLK_OPEN* handle, std::uint32_t n_bits, const std::uint8_t* tdi,
                         std::unique_ptr<std::uint8_t[]>* tdo) {
  std::uint8_t* read = tdo != nullptr ? tdo->get() : nullptr;
  JLK_ERROR code = jlk_access_dr(handle, n_bits, 16, 0, n_bits, tdi, 0, read != nullptr ? n_bits : 0, read);
  if (code == JLK_OK && read != nullptr) {
    code = jlk_flush(handle);
    // After a failed flush the client may still hold a pointer to the capture, so ownership is
    // handed on instead of letting the caller free the buffer.
    if (code != JLK_OK) pgme_keep_queued_buffer(std::move(*tdo));
  }
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

bool pgme_raw_hub_word(JLK_OPEN* handle, std::uint32_t length, std::uint32_t position, std::uint32_t* word) {
  *word = 0;
  std::vector<PGM_BIT_ARRAY> fields, captures;
  // position must be below length. For length 3 and position 1 the scan has 6 bits, with the
  // nibble in bits 1-4, so leading is 3 - 1 - 1 = 1.
  for (std::uint32_t i = 0; i < length; ++i) {
    fields.emplace_back(i == position ? 4 : 1);
    captures.emplace_back(i == position ? 4 : 1);
  }
  std::vector<PGM_BIT_ARRAY*> tdi, tdo;
  for (std::uint32_t i = 0; i < length; ++i) {
    tdi.push_back(&fields[i]);
    tdo.push_back(&captures[i]);
  }
  for (std::uint32_t nibble = 0; nibble < 8; ++nibble) {
    std::unique_ptr<std::uint8_t[]> in;
    std::uint32_t copied = 0;
    const std::uint32_t n = pgme_scan_build_tdi(tdi, &in, &copied);
    std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[(n + 7) / 8 + 1]());
    if (!pgme_scan_access_dr(handle, n, in.get(), &out)) return false;
    (void)pgme_scan_split_tdo(out.get(), n, tdo, length - 1 - position, 0);
    *word |= captures[position].get_data_in_dword(0, 4) << (4 * nibble);
  }
  return true;
}

bool pgme_raw_hub_search(JLK_OPEN* handle, std::uint32_t length, std::uint32_t position, PGME_RAW_HUB* hub,
                         const std::function<bool(std::uint32_t, std::uint32_t)>& node) {
  std::uint32_t config = 0;
  if (!pgme_raw_hub_word(handle, length, position, &config)) return false;
  hub->ir_length = config & 0xFF;
  hub->manufacturer = (config >> 8) & 0x3FF;
  hub->node_count = (config >> 19) & 0xFF;
  hub->address_bits = 0;
  // 4 nodes (binary 100) and 5 nodes (101) both give 3; no nodes give 0.
  for (std::uint32_t v = hub->node_count; v != 0; v >>= 1) ++hub->address_bits;
  for (std::uint32_t j = 0; j < hub->node_count; ++j) {
    std::uint32_t word = 0;
    if (!pgme_raw_hub_word(handle, length, position, &word)) return false;
    if (!node(j, word)) break;
  }
  return true;
}

std::vector<std::uint8_t> pgme_pin_words(std::uint8_t opcode, std::uint32_t data_bits, std::uint32_t value,
                                         std::uint32_t lines) {
  const std::uint32_t per_byte = 8 / lines;
  std::vector<std::uint8_t> words;
  // Cuts a byte into groups, top bits first, and mirrors each group. 0x06 on two lines gives
  // groups 0, 0, 1, 2 and words 0x3, 0x3, 0xB, 0x7.
  auto put_byte = [&](std::uint8_t byte) {
    for (std::uint32_t g = 0; g < per_byte; ++g) {
      const std::uint32_t group = (byte >> (8 - lines * (g + 1))) & ((1u << lines) - 1u);
      std::uint32_t word = 0;
      for (std::uint32_t b = 0; b < lines; ++b)
        if ((group >> (lines - 1 - b)) & 1u) word |= 1u << b;
      if (lines == 2) word = (word << 2) | 0x3u;
      words.push_back(static_cast<std::uint8_t>(word));
    }
  };
  words.push_back(0x1F);
  put_byte(0x06);
  words.push_back(0x1F);
  put_byte(opcode);
  // Whole bytes are sent, so data_bits has to be a multiple of 8 and at most 32, the width of
  // value.
  for (std::uint32_t k = 0; k < data_bits / 8; ++k) put_byte(static_cast<std::uint8_t>(value >> (8 * k)));
  words.push_back(0x1F);
  return words;
}

bool pgme_loader_chain_ir(JLK_OPEN* handle, std::vector<PGM_BIT_ARRAY>& patterns, bool busy_retry) {
  std::vector<PGM_BIT_ARRAY*> arrays;
  for (PGM_BIT_ARRAY& p : patterns) arrays.push_back(&p);
  std::unique_ptr<std::uint8_t[]> buffer;
  std::uint32_t copied = 0;
  const std::uint32_t n = pgme_scan_build_tdi(arrays, &buffer, &copied);
  JLK_ERROR code = jlk_access_ir(handle, n, buffer.get(), nullptr, 0);
  if (code == JLK_ERR_BUSY && busy_retry) {
    code = jlk_lock(handle, 10000, JLK_PACK_STYLE_1);
    if (code == JLK_OK) code = jlk_access_ir(handle, n, buffer.get(), nullptr, 0);
  }
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

bool pgme_loader_open_chain(JLK_CHAIN* chain, JLK_OPEN** opened, bool report) {
  JLK_OPEN* handle = nullptr;
  const JLK_ERROR code = jlk_open_entire_device_chain(chain, &handle, JLK_CHAIN_JTAG, pgme::kOwnerName);
  // The chain lock is released whether or not the open worked. If the open worked but a later step
  // fails, the result is false with *opened set, and the caller still has to close that handle.
  const JLK_ERROR unlock_code = jlk_unlock_chain(chain);
  *opened = code == JLK_OK ? handle : nullptr;
  JLK_ERROR first = code != JLK_OK ? code : unlock_code;
  if (first == JLK_OK) {
    first = jlk_lock(handle, 10000, JLK_PACK_STYLE_1);
    if (first != JLK_OK) (void)jlk_unlock(handle);
  }
  if (first != JLK_OK && report) pgme_report_jlk_error(first);
  return first == JLK_OK;
}

bool pgme_loader_close_chain(JLK_OPEN* opened) {
  bool result = true;
  const JLK_ERROR unlock_code = jlk_unlock(opened);
  if (unlock_code != JLK_OK && unlock_code != JLK_ERR_NOT_LOCKED) {
    pgme_report_jlk_error(unlock_code);
    result = false;
  }
  // The close goes ahead after a failed unlock too, so the handle is not left open.
  const JLK_ERROR close_code = jlk_close_device(opened);
  if (close_code != JLK_OK) {
    pgme_report_jlk_error(close_code);
    result = false;
  }
  return result;
}
