// Galdrim configuration devices and KFDE devices on one chain: the
// operations.  Each runs over the devices of the current pass; reads walk
// the flash in blocks of 2,048 words captured by one raw TMS sequence.
#include <algorithm>
#include <cstring>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_cfgdev_util.h"
#include "pgme_diag.h"
#include "pgme_dmw_galdrim_algorithm.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

using pgme_cfgdev::post;
using namespace pgme_cfgdev::galdrim;

namespace {

const char* const kDmwGaldrimWalksSource = "pgm/pgme/pgme_dmw_galdrim_algorithm";

enum : PGM_INSTR_NAME {
  kDmwGaldrimWalksInstrErase = 10,
  kDmwGaldrimWalksInstrProgram = 11,
  kDmwGaldrimWalksInstrStartConfiguration = 17,
};

const PGMIO_GALDRIM_CONSTANTS* layout_of(const PGM_CHAIN_ELEMENT* element, std::uint16_t silicon_id) {
  const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
  if (info == nullptr) MSG_INTERNAL_ERROR::report("tree != NULL", PGME_MODULE, kDmwGaldrimWalksSource, 1010);
  return info->get_galdrim_constants(silicon_id);
}

// Bytes of the block from word `word` that lie inside the element's image.
std::uint32_t bytes_inside(const PGM_CHAIN_ELEMENT* element, std::uint32_t word) {
  const std::uint64_t size = pgme_cfgdev::galdrim_image_bytes(element);
  const std::uint64_t start = 2ull * word;
  return start >= size ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(size - start, kBlockBytes));
}

// Image bytes [from, to) are all 0xFF (bytes past the image count as blank).
bool image_blank(const PGM_CHAIN_ELEMENT* element, std::uint64_t from, std::uint64_t to) {
  const std::uint8_t* data = pgme_cfgdev::galdrim_image(element);
  const std::uint64_t size = pgme_cfgdev::galdrim_image_bytes(element);
  from = std::min(from, size);
  to = std::min(to, size);
  return data == nullptr || PGME_DMW_GALDRIM_ALGORITHM::is_blank(data + from, static_cast<std::size_t>(to - from));
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers of the walks.

bool PGME_DMW_GALDRIM_ALGORITHM::check_data(bool need_image, bool need_layout) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
    // The address register reaches 2^23 words: a larger device is no device of this family.
    if (info == nullptr || info->get_device_bit_count() == 0 || info->get_device_bit_count() / 16 > kMaxWords) {
      pgme_cfgdev::missing_data("no device information", element);
      return false;
    }
    if (need_image && pgme_cfgdev::galdrim_image(element) == nullptr) {
      pgme_cfgdev::missing_data("no programming data", element);
      return false;
    }
    const PGMIO_GALDRIM_CONSTANTS* c = info->get_galdrim_constants(silicon_id(p));
    if (need_layout && (c == nullptr || c->block_count <= 0 || c->block_table == nullptr)) {
      pgme_cfgdev::missing_data("no block layout", element);
      return false;
    }
  }
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::exhaust(std::uint32_t word) {
  bool first = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    const std::uint64_t words = pgme_cfgdev::first_file_info(element)->get_device_bit_count() / 16;
    if (words > word) continue;
    m_device_states[p].set_flag(0, false);
    --m_n_active;
    if (m_exhausted[p] == 0) first = true;
    m_exhausted[p] = 1;
  }
  return first;
}

bool PGME_DMW_GALDRIM_ALGORITHM::blank_block(std::uint32_t word) {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!active(element->get_position())) continue;
    if (!image_blank(element, 2ull * word, 2ull * word + kBlockBytes)) return false;
  }
  return true;
}

void PGME_DMW_GALDRIM_ALGORITHM::image_word_pdata(PGM_CHAIN_ELEMENT* element, std::uint32_t word) {
  const std::uint8_t* data = pgme_cfgdev::galdrim_image(element);
  const std::uint64_t size = pgme_cfgdev::galdrim_image_bytes(element);
  std::uint8_t bytes[2] = {0xFF, 0xFF};
  for (std::uint32_t b = 0; b < 2; ++b)
    if (data != nullptr && 2ull * word + b < size) bytes[b] = data[2ull * word + b];
  element->pdata().init_array(bytes, 16);
}

// ---------------------------------------------------------------------------
// Erase.

bool PGME_DMW_GALDRIM_ALGORITHM::erase(std::uint32_t device_index) {
  const std::uint32_t kMask = PGM_OP_PROGRAM | PGM_OP_ERASE;
  const char* const kCall = "this->set_active_device(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE)";
  set_percent_complete(0);
  m_first_erase = true;
  if (!set_active_device(device_index, kMask, false)) return false;
  if (!check_data(false, true) || !set_mode(m_dmw_pass ? 2 : 1)) return false;
  if (device_index == DEFAULT_STATE)
    post(make_msg_IPGME_PERFORMING_ERASE("KFD(4|8|16)/KFDE(4|8|16)"));
  else
    post(make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(static_cast<int>(device_index + 1)));

  // A device without programming data is erased whole: its boot area
  // counts as holding data and none of its blocks is left out.
  bool boot_data = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (active(element->get_position()) &&
        (pgme_cfgdev::galdrim_image(element) == nullptr || !image_blank(element, 0, 2ull * kBootWords)))
      boot_data = true;
  const bool erase_blocks = cfg_is_on("erase_blocks", false);
  bool reset_after_erase = true;
  const std::uint32_t blocks = max_block_count();
  const std::uint32_t n = chain_size();

  bool ok = true;
  for (std::uint32_t b = 0; ok; ++b) {
    reactivate(device_index, kMask, kCall);
    bool last = true, needed = false;
    std::vector<std::uint32_t> first_word(n, 0);
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (!active(p)) continue;
      const PGMIO_GALDRIM_CONSTANTS* c = layout_of(element, silicon_id(p));
      const std::uint32_t count = c != nullptr ? static_cast<std::uint32_t>(std::max<std::int16_t>(c->block_count, 0)) : 0;
      if (count > b + 1) last = false;
      bool drop = count <= b;
      if (!drop) {
        first_word[p] = c->block_table[b];
        const std::uint64_t end =
            b + 1 == count ? pgme_cfgdev::galdrim_image_bytes(element) : 2ull * c->block_table[b + 1];
        if (end <= 2ull * first_word[p]) MSG_INTERNAL_ERROR::report("next_block > start_block", PGME_MODULE, kDmwGaldrimWalksSource, 1120);
        drop = erase_blocks && pgme_cfgdev::galdrim_image(element) != nullptr &&
               image_blank(element, 2ull * first_word[p], end);
        if (!drop && (boot_data || first_word[p] >= c->boot_boundary)) reset_after_erase = false;
      }
      if (drop)
        m_device_states[p].set_flag(0, false);
      else
        needed = true;
    }
    if (needed) {
      auto address_scan = [&]() {
        clear_scan_data();
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          const std::uint32_t p = element->get_position();
          if (!active(p)) continue;
          element->pdata().copy(first_word[p] & 0x7FFFFF, 23);
          element->vdata().init_array(false, 23);
        }
        return scan_chain(false, 3);
      };
      for (const PGM_CHAIN_ELEMENT* element : *m_chain)
        if (active(element->get_position()))
          pgme_debug_log("Erase address: 0x%.8X", first_word[element->get_position()]);
      ok = load_instruction(kDmwGaldrimWalksInstrErase, 8) && address_scan();
      if (ok && m_dmw_pass && m_first_erase) {
        // A KFDE controller erases on the scan that follows the arming.
        ok = arm_erase() && load_instruction(kDmwGaldrimWalksInstrErase, 8) && address_scan();
        m_first_erase = false;
      }
      if (ok) ok = wait_ready(6000000, reset_after_erase, DEFAULT_STATE, true);
    }
    if (!ok) break;
    set_percent_complete(static_cast<std::uint32_t>(100ull * (b + 1) / blocks));
    if (user_stop()) ok = false;
    if (last) break;
  }
  if (!ok) return false;
  reactivate(device_index, kMask, kCall);
  if (!end_operation()) return false;
  set_percent_complete(100);
  return true;
}

// ---------------------------------------------------------------------------
// Blank check, verify, examine.

bool PGME_DMW_GALDRIM_ALGORITHM::read_walk(std::uint32_t device_index, std::uint32_t op_mask, WALK kind,
                                           std::vector<std::vector<std::uint8_t>>* images) {
  const char* call = kind == BLANK_CHECK ? "this->set_active_device(device_index, PGM_OP_BLANK_CHECK)"
                     : kind == VERIFY    ? "this->set_active_device(device_index, PGM_OP_VERIFY)"
                                         : "this->set_active_device(device_index, PGM_OP_EXAMINE)";
  std::fill(m_exhausted.get(), m_exhausted.get() + chain_size(), 0);
  if (!check_data(kind == VERIFY, false)) return false;
  const std::uint32_t total = static_cast<std::uint32_t>(max_device_bit_count() / 16);
  if (!set_mode(m_dmw_pass ? 2 : 3)) return false;
  const bool one = device_index != DEFAULT_STATE;
  const int number = static_cast<int>(device_index + 1);
  if (kind == BLANK_CHECK)
    post(one ? make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(number) : make_msg_IPGME_PERFORMING_BLANK_CHECK());
  else if (kind == VERIFY)
    post(one ? make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", number) : make_msg_IPGME_PERFORMING_VERIFY(""));
  else
    post(one ? make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(number) : make_msg_IPGME_PERFORMING_EXAMINE());
  if (kind == EXAMINE) {
    images->assign(chain_size(), {});
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (!active(p)) continue;
      const std::uint64_t bits = pgme_cfgdev::first_file_info(element)->get_device_bit_count();
      if ((bits % 8) != 0) MSG_INTERNAL_ERROR::report("(count % 8) == 0", PGME_MODULE, kDmwGaldrimWalksSource, 1290);
      (*images)[p].assign(static_cast<std::size_t>(bits / 8), 0);
    }
  }

  const std::uint32_t n = chain_size();
  std::vector<std::vector<std::uint8_t>> read(n), expected(n);
  std::vector<std::uint8_t*> read_ptrs(n, nullptr);
  std::vector<const std::uint8_t*> read_cptrs(n, nullptr), expected_ptrs(n, nullptr);
  bool ok = true, readdress = true;
  for (std::uint32_t word = 0; ok && word < total; word += kBlockWords) {
    reactivate(device_index, op_mask, call);
    if (exhaust(word)) readdress = true;
    const bool skip = kind == VERIFY && blank_block(word);
    if (skip) readdress = true;
    if (!skip && readdress) {
      readdress = false;
      ok = load_address(word);
      if (ok) {
        ok = load_instruction(m_read_instruction, 1);
        (void)jlk(jlk_delay(handle(), 100));
      }
    }
    if (!skip && ok) {
      for (std::uint32_t p = 0; p < n; ++p) {
        read[p].assign(kBlockBytes, 0);
        expected[p].assign(kBlockBytes, 0xFF);
        read_ptrs[p] = read[p].data();
        read_cptrs[p] = read[p].data();
        expected_ptrs[p] = expected[p].data();
      }
      ok = read_block(read_ptrs.data());
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (!ok || !active(p)) continue;
        const std::uint32_t inside = bytes_inside(element, word);
        if (kind == EXAMINE) {
          std::vector<std::uint8_t>& image = (*images)[p];
          const std::size_t room = 2ull * word < image.size() ? image.size() - 2ull * word : 0;
          std::memcpy(image.data() + std::min<std::size_t>(2ull * word, image.size()), read[p].data(),
                      std::min<std::size_t>(room, kBlockBytes));
          continue;
        }
        if (kind == VERIFY) {
          const std::uint8_t* data = pgme_cfgdev::galdrim_image(element);
          if (inside != 0) std::memcpy(expected[p].data(), data + 2ull * word, inside);
          if (word == kDoneWord && !m_device_states[p].flag(7) &&
              pgme_cfgdev::galdrim_image_bytes(element) > kDoneHighByte)
            expected[p][1] = static_cast<std::uint8_t>(expected[p][1] & ~kDoneBit);
        }
        // Words past the device's image are not compared.
        std::memcpy(expected[p].data() + inside, read[p].data() + inside, kBlockBytes - inside);
      }
      if (ok && kind != EXAMINE)
        ok = compare_device_buffers(read_cptrs.data(), expected_ptrs.data(), kBlockBytes, kind == BLANK_CHECK);
    }
    if (!ok) break;
    set_percent_complete(static_cast<std::uint32_t>(std::min(word + kBlockWords, total) * 100ull / total));
    if (user_stop()) ok = false;
  }
  if (!ok) return false;
  reactivate(device_index, op_mask, call);
  return end_operation();
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::blank_check(std::uint32_t device_index) {
  set_percent_complete(0);
  if (!set_active_device(device_index, PGM_OP_BLANK_CHECK, false)) return 0;
  const bool ok = read_walk(device_index, PGM_OP_BLANK_CHECK, BLANK_CHECK, nullptr);
  return ok ? static_cast<std::uint32_t>(m_n_active) : 0;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::verify(std::uint32_t device_index) {
  set_percent_complete(0);
  if (!set_active_device(device_index, PGM_OP_VERIFY, false)) return 0;
  const bool ok = read_walk(device_index, PGM_OP_VERIFY, VERIFY, nullptr);
  return ok ? static_cast<std::uint32_t>(m_n_active) : 0;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::examine(std::uint32_t device_index) {
  const char* const kCall = "this->set_active_device(device_index, PGM_OP_EXAMINE)";
  set_percent_complete(0);
  if (!set_active_device(device_index, PGM_OP_EXAMINE, false)) return 0;
  std::vector<std::vector<std::uint8_t>> images;
  if (!read_walk(device_index, PGM_OP_EXAMINE, EXAMINE, &images)) return 0;
  reactivate(device_index, PGM_OP_EXAMINE, kCall);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!active(p)) continue;
    std::vector<std::uint8_t>& data = images[p];
    if (data.size() > kDoneHighByte) data[kDoneHighByte] = static_cast<std::uint8_t>(data[kDoneHighByte] | kDoneBit);
    const std::uint64_t bits = pgme_cfgdev::first_file_info(element)->get_device_bit_count();
    PGMIO_BITFIELD* back = new PGMIO_BITFIELD("Programmer", bits, 0, false, 0);
    if (!data.empty()) std::memcpy(back->get_base_address(), data.data(), data.size());
    element->set_bitfield(back);
  }
  reactivate(device_index, PGM_OP_EXAMINE, kCall);
  return static_cast<std::uint32_t>(m_n_active);
}

// ---------------------------------------------------------------------------
// Program.

bool PGME_DMW_GALDRIM_ALGORITHM::setup_dmw_program(std::uint32_t device_index) {
  const std::uint32_t n = chain_size();
  std::vector<bool> saved(n, false);
  for (std::uint32_t p = 0; p < n; ++p) {
    saved[p] = m_device_states[p].active();
    m_device_states[p].set_flag(0, false);
  }
  bool ok = true;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (p >= n || !is_kfde(p) || !saved[p] || (device_index != DEFAULT_STATE && device_index != p)) continue;
    m_device_states[p].set_flag(0, true);
    ok = set_mode(2) && ok;
    const PGMIO_GALDRIM_CONSTANTS* c = layout_of(element, silicon_id(p));
    const std::uint32_t count = c != nullptr && c->block_table != nullptr
                                    ? static_cast<std::uint32_t>(std::max<std::int16_t>(c->block_count, 0))
                                    : 0;
    const std::uint64_t words = pgme_cfgdev::galdrim_image_bytes(element) / 2;
    for (std::uint32_t b = 0; b < count; ++b) {
      const std::uint32_t start = c->block_table[b];
      const std::uint64_t end = b + 1 == count ? words : c->block_table[b + 1];
      if (image_blank(element, 2ull * start, 2ull * end)) continue;
      pgme_debug_log("Program Setup at 0x%.8X (word addressing) 0x%.8X (BYTE addressing)", start, 2u * start);
      setup_program_block(start);
    }
    m_device_states[p].set_flag(0, false);
  }
  for (std::uint32_t p = 0; p < n; ++p) m_device_states[p].set_flag(0, saved[p]);
  return ok;
}

bool PGME_DMW_GALDRIM_ALGORITHM::readdress_for_program(std::uint32_t word) {
  if (!load_instruction(m_read_instruction, 2)) return false;
  clear_scan_data();
  for (PGM_CHAIN_ELEMENT* element : *m_chain)
    if (active(element->get_position())) element->pdata().init_array(true, 18);
  return scan_chain(false, 3) && load_address(word) && load_instruction(kDmwGaldrimWalksInstrProgram, 2);
}

bool PGME_DMW_GALDRIM_ALGORITHM::write_block_by_word(std::uint32_t, std::uint32_t word) {
  clear_scan_data();
  for (std::uint32_t i = 0; i < kBlockWords; ++i) {
    if (user_stop()) return false;
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (active(element->get_position())) image_word_pdata(element, word + i);
    if (!scan_chain(false, 3)) return false;
    (void)jlk(jlk_delay(handle(), 200));
  }
  return true;
}

bool PGME_DMW_GALDRIM_ALGORITHM::write_block(std::uint32_t device_index, std::uint32_t word) {
  clear_scan_data();
  for (std::uint32_t i = 0; i < kBlockWords; ++i) {
    if (user_stop()) return false;
    for (PGM_CHAIN_ELEMENT* element : *m_chain)
      if (active(element->get_position())) image_word_pdata(element, word + i);
    if (!scan_chain(false, 3) || !wait_ready(400, false, device_index, false)) return false;
    clear_scan_data();
  }
  return true;
}

std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::program(std::uint32_t device_index) {
  const char* const kCall = "this->set_active_device(device_index, PGM_OP_PROGRAM)";
  set_percent_complete(0);
  if (!set_active_device(device_index, PGM_OP_PROGRAM, false)) return 0;
  std::fill(m_exhausted.get(), m_exhausted.get() + chain_size(), 0);
  if (!check_data(true, m_dmw_pass)) return 0;
  const std::uint32_t total = static_cast<std::uint32_t>(max_device_bit_count() / 16);
  if (!(m_dmw_pass ? setup_dmw_program(device_index) : set_mode(2))) return 0;
  std::uint32_t word = cfg_is_on("galdrim_skip_bottom_boot_during_program", false) ? kBootWords : 0;
  if (device_index == DEFAULT_STATE)
    post(make_msg_IPGME_PERFORMING_PROGRAM());
  else
    post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(device_index + 1)));

  const JLK_HARDWARE* hardware = m_owner != nullptr ? m_owner->get_hardware() : nullptr;
  const bool by_word = hardware != nullptr && ((hardware->features & JLK_FEATURE_WORD_WRITES) != 0 ||
                                               std::strncmp(hardware->name, "USB-Wisp", 8) == 0);
  bool ok = true, readdress = true;
  while (ok && word < total) {
    reactivate(device_index, PGM_OP_PROGRAM, kCall);
    if (exhaust(word)) readdress = true;
    const bool blank = blank_block(word);
    if (blank) {
      readdress = true;
    } else {
      if (readdress) {
        ok = readdress_for_program(word);
        readdress = false;
      }
      if (ok) ok = by_word ? write_block_by_word(device_index, word) : write_block(device_index, word);
    }
    word += kBlockWords;
    if (ok && !blank) set_percent_complete(static_cast<std::uint32_t>(std::min(word, total) * 100ull / total));
    if (user_stop()) ok = false;
  }
  set_active_device(device_index, PGM_OP_PROGRAM, false);
  m_program_ok = ok;
  if (!ok) return 0;
  reactivate(device_index, PGM_OP_PROGRAM, kCall);
  return end_operation() ? static_cast<std::uint32_t>(m_n_active) : 0;
}

// ---------------------------------------------------------------------------
// Finishing.

bool PGME_DMW_GALDRIM_ALGORITHM::terminate(std::uint32_t device_index) {
  if (set_active_device(device_index, PGM_OP_PROGRAM, false) && m_program_ok) {
    if (!set_mode(2)) return false;
    // Only images that hold the done word get it.
    bool any = false;
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t p = element->get_position();
      if (!active(p)) continue;
      if (pgme_cfgdev::galdrim_image(element) == nullptr ||
          pgme_cfgdev::galdrim_image_bytes(element) <= kDoneHighByte)
        m_device_states[p].set_flag(0, false);
      else
        any = true;
    }
    if (any) {
      bool ok = true;
      if (m_dmw_pass) {
        setup_program_block(kDoneWord);
        ok = load_instruction(m_read_instruction, 2);
        if (ok) {
          clear_scan_data();
          for (PGM_CHAIN_ELEMENT* element : *m_chain)
            if (active(element->get_position())) element->pdata().init_array(true, 18);
          ok = scan_chain(false, 3);
        }
      }
      ok = ok && load_address(kDoneWord) && load_instruction(kDmwGaldrimWalksInstrProgram, 2);
      if (ok) {
        clear_scan_data();
        for (PGM_CHAIN_ELEMENT* element : *m_chain) {
          if (!active(element->get_position())) continue;
          image_word_pdata(element, kDoneWord);
          element->pdata().set(13, false);
        }
        ok = scan_chain(false, 3) && wait_ready(1500, false, DEFAULT_STATE, true);
      }
      if (!ok) return false;
    }
  }
  if (!set_active_device(device_index, DEFAULT_STATE, false)) return true;
  if (!end_operation()) return false;
  bool configure = false;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (active(element->get_position()) && (element->get_flags() & PGM_FLAG_INIT_CONFIGURATION) != 0) configure = true;
  if (!configure || !m_program_ok) return true;
  const bool ok = load_instruction(kDmwGaldrimWalksInstrStartConfiguration, 1);
  (void)jlk(jlk_run_test_idle(handle(), 256));
  return ok;
}
