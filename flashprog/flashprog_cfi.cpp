// CFI parallel flash: detection of width and layout, block operations.
#include "flashprog_cfi.h"

#include "flashprog_globals.h"
#include "flashprog_options.h"
#include "override.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t RAW_BYTES = 1024;

bool is_qry(const uint8_t* q) { return q[0] == 'Q' && q[1] == 'R' && q[2] == 'Y'; }

uint32_t le16(const uint8_t* q, uint32_t index) { return q[index] | (uint32_t(q[index + 1]) << 8); }

std::string width_list(uint32_t set) {
  static const char* const names[] = {"8", "16", "32"};
  std::vector<std::string> parts;
  for (int i = 0; i < 3; ++i)
    if (set & (1u << i)) parts.push_back(names[i]);
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// A key "CFI[n]" or "PRI[n]": the table and the index, or false.
bool parse_key(const char* key, bool* pri, int32_t* index) {
  if (std::strlen(key) > 15) return false;
  if (std::strncmp(key, "CFI[", 4) == 0)
    *pri = false;
  else if (std::strncmp(key, "PRI[", 4) == 0)
    *pri = true;
  else
    return false;
  const char* end = nullptr;
  if (!decode_int_option(index, key + 4, 0, *pri ? 63 : 255, &end)) return false;
  return end[0] == ']' && end[1] == '\0';
}

// The part's data lines D7..0 carry the query answer.  A processor word's
// least significant byte comes first in memory on a little-endian target
// and last on a big-endian one, so there each bus word of `group` bytes is
// turned round to bring the raw bytes into the little-endian order the
// table is read in.
void bus_words_little_endian(uint8_t* out, const uint8_t* raw, uint32_t length, uint32_t group, bool big) {
  for (uint32_t i = 0; i < length; ++i) out[i] = raw[big ? (i ^ (group - 1)) : i];
}

} // namespace

FLASHPROG_CFI::FLASHPROG_CFI(CFI_FLASH_ACCESS* access, uint32_t base, int width)
    : FLASHPROG(access), m_access(access), m_base(base) {
  m_width_code = width == 8 ? 3 : width == 16 ? 4 : width == 32 ? 5 : 0;
  m_width_given = m_width_code != 0;
  std::memset(m_query, 0xFF, sizeof m_query);
  std::memset(m_extended, 0xFF, sizeof m_extended);
}

void FLASHPROG_CFI::write_command(uint32_t offset, uint32_t value, int log2_width) {
  FLASHPROG_REQUIRE(log2_width >= 3 && log2_width <= 5);
  const uint32_t n = 1u << (log2_width - 3);
  const bool big = m_access->get_big_endian();
  uint8_t bytes[4];
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (big ? n - 1 - i : i)));
  m_access->write_bus(m_base + ((offset & ~(n - 1)) & (m_device_size - 1)), bytes, n);
}

void FLASHPROG_CFI::write_query_mode(uint32_t offset, int log2_width, bool unlock) {
  if (unlock) {
    write_command(offset, 0xAA, log2_width);
    write_command(2 * offset, 0x55, log2_width);
  }
  write_command(offset, 0x980098, log2_width);
}

bool FLASHPROG_CFI::read_cfi_1616(const uint8_t* raw_in) {
  uint8_t raw[RAW_BYTES];
  bus_words_little_endian(raw, raw_in, RAW_BYTES, 4, m_access->get_big_endian());
  uint8_t low[3], high[3];
  for (int i = 0; i < 3; ++i) {
    low[i] = raw[4 * (0x10 + i)];
    high[i] = raw[4 * (0x10 + i) + 2];
  }
  bMode_1616 = is_qry(low) && is_qry(high);
  return bMode_1616;
}

int FLASHPROG_CFI::read_cfi(int spacing, const uint8_t* raw_in) {
  const bool big = m_access->get_big_endian();
  uint8_t ordered[RAW_BYTES];
  bus_words_little_endian(ordered, raw_in, RAW_BYTES, bMode_1616 ? 4 : 1u << spacing, big);
  uint8_t stream[RAW_BYTES];
  const uint8_t* raw = ordered;
  uint32_t defined = 256;
  if (bMode_1616) {
    spacing = 1;
    std::memset(stream, 0, sizeof stream);
    for (uint32_t i = 0; i < 128; ++i) {
      stream[2 * i] = ordered[4 * i];
      stream[2 * i + 1] = ordered[4 * i + 1];
    }
    raw = stream;
    defined = 128;
  }
  const uint32_t step = 1u << spacing;
  uint8_t query[256];
  std::memset(query, 0xFF, sizeof query);
  for (uint32_t i = 0; i < defined; ++i) query[i] = raw[i * step];
  if (!is_qry(query + 0x10)) return 0;
  const uint32_t p = le16(query, 0x15);
  if (p != 0 && p <= 22) return 0;
  if (spacing > 0) {
    for (uint32_t i = 0x10; i <= 0x2C; ++i)
      for (uint32_t k = 1; k < step; ++k) {
        const uint8_t b = raw[i * step + k];
        if (b != 0 && b != raw[i * step]) return 0;
      }
  }
  // Two x16 parts side by side keep query address i at byte 4i (the low
  // part's bytes), the extended table too.
  const uint32_t ext_step = bMode_1616 ? 4 : step;
  uint8_t extended[64 * 4];
  if (p != 0) {
    uint8_t read_back[64 * 4];
    if (read(p * ext_step, read_back, 64 * ext_step) != static_cast<int>(64 * ext_step)) return 0;
    bus_words_little_endian(extended, read_back, 64 * ext_step, ext_step, big);
    if (extended[0] != 'P' || extended[ext_step] != 'R' || extended[2 * ext_step] != 'I') return 0;
  }
  int g = 3;
  if (spacing == 1) g = raw[0x21] == 0 ? 4 : 3;
  if (spacing == 2) g = raw[0x42] == 0 ? 5 : raw[0x41] == 0 ? 4 : 3;
  const uint32_t set = query[0x28] + 1u;
  if (!(set & (1u << spacing)) || !(set & (1u << (g - 3)))) return 0;
  if (m_width_given) {
    if (!(set & (1u << (m_width_code - 3)))) {
      std::printf("Ignored CFI table which claims support for %s because command line includes \"--width %d\"\n",
                  width_list(set & 7).c_str(), 1 << m_width_code);
      return 0;
    }
    if (m_width_code != g) {
      std::printf("Found %d bit CFI table but user provided \"--width %d\" so using that instead\n", 1 << g,
                  1 << m_width_code);
      g = m_width_code;
    }
  }
  m_device_size = query[0x27] < 32 ? 1u << query[0x27] : 0;
  std::memcpy(m_query, query, sizeof m_query);
  if (p == 0) {
    m_query_length = 256;
    m_extended[0] = 'P';
    m_extended[1] = 'R';
    m_extended[2] = 'I';
    m_extended_length = 0;
  } else {
    m_query_length = p < 256 ? p : 256;
    for (uint32_t i = 0; i < 64; ++i) m_extended[i] = extended[i * ext_step];
    m_extended_length = 64;
  }
  return g;
}

bool FLASHPROG_CFI::read_autoselect(const uint8_t* read_mode, uint32_t length) {
  OVERRIDE overrides;
  bool selected = false;
  char name[32] = "";
  for (int w = 3; w <= 5; ++w) {
    if (m_width_code != 0 && w != m_width_code) continue;
    write_command(0xAAAA, 0xAA, w);
    write_command(0x5555, 0x55, w);
    write_command(0xAAAA, 0x90, w);
    const uint32_t n = 1u << (w - 3);
    uint8_t bytes[64];
    if (read(0, bytes, 16 * n) != static_cast<int>(16 * n)) continue;
    if (16 * n <= length && std::memcmp(bytes, read_mode, 16 * n) == 0) continue;
    // Each item is one bus word, its value in the target's byte order.
    const bool big = m_access->get_big_endian();
    uint32_t items[16];
    for (uint32_t k = 0; k < 16; ++k) {
      items[k] = 0;
      for (uint32_t b = 0; b < n; ++b) items[k] |= uint32_t(bytes[k * n + b]) << (8 * (big ? n - 1 - b : b));
    }
    if (w == 3) items[1] = items[2];
    char format[96];
    std::snprintf(format, sizeof format, "FLASH-%%0%dX-%%0%dX", 2 * n, 2 * n);
    std::snprintf(name, sizeof name, format, items[0], items[1]);
    selected = overrides.select_section(name);
    if (m_width_code != 0 || selected) {
      if (debug_opt) {
        char text[96];
        std::snprintf(format, sizeof format, "Read autoselect code %%0%dX-%%0%dX (in %%d bit mode)\n", 2 * n, 2 * n);
        std::snprintf(text, sizeof text, format, items[0], items[1], 1 << w);
        std::fputs(text, stdout);
      }
      if (m_width_code == 0) m_width_code = w;
      break;
    }
    if (debug_opt) {
      std::printf("Ignored possible autoselect code %s as no override data\n", name + 6);
      std::printf("present in section [%s]\n", name);
    }
    name[0] = '\0';
  }
  if (debug_opt && name[0] != '\0') {
    if (selected) {
      std::printf("Processing CFI override data from [%s]\n", name);
      if (overrides.get_source())
        std::printf("Override data came from %s\n", overrides.get_source());
      else
        std::printf("Override data for this device is built in\n");
    } else if (m_width_code != 0) {
      std::printf("No CFI override data for [%s]\n", name);
    }
  }
  if (!selected) return true;
  for (const char* key = overrides.next_key(true); key; key = overrides.next_key(false)) {
    const char* value_text = overrides.get_value(key);
    bool pri = false;
    int32_t index = 0, value = 0;
    const bool applied = value_text && parse_key(key, &pri, &index) && decode_int_option(&value, value_text, 0, 255);
    if (applied) {
      uint8_t* table = pri ? m_extended : m_query;
      uint32_t& table_length = pri ? m_extended_length : m_query_length;
      table[index] = static_cast<uint8_t>(value);
      if (table_length <= static_cast<uint32_t>(index)) table_length = index + 1;
    }
    if (debug_opt) std::printf("%s override %s = %s\n", applied ? "Applied" : "Ignored", key, value_text ? value_text : "");
  }
  return true;
}

bool FLASHPROG_CFI::interpret_cfi() {
  bool ok = true;
  m_command_set = static_cast<int>(le16(m_query, 0x13));
  m_device_size = m_query[0x27] < 32 ? 1u << m_query[0x27] : 0;
  if (bMode_1616) m_device_size *= 2;
  if (((m_device_size - 1) & m_base) != 0) {
    std::printf("Base address not aligned on size of device\n");
    ok = false;
  }
  const auto power = [](uint32_t e) { return e < 32 ? 1u << e : 0u; };
  m_word_timeout = m_query[0x1F] && m_query[0x23] ? power(m_query[0x1F] + m_query[0x23]) : 100000;
  m_buffer_timeout = m_query[0x20] && m_query[0x24] ? power(m_query[0x20] + m_query[0x24]) : 100000;
  m_erase_timeout = m_query[0x21] && m_query[0x25] ? 1000u * power(m_query[0x21] + m_query[0x25]) : 20000000;

  m_regions.clear();
  const uint32_t count = m_query[0x2C];
  bool regions_fit = true;
  if (count == 0) {
    m_regions.push_back({0, 1, m_device_size});
  } else if (count > (256 - 0x2D) / 4) {
    regions_fit = false;
  } else {
    for (uint32_t r = 0; r < count; ++r) {
      const uint32_t at = 0x2D + 4 * r;
      m_regions.push_back({0, le16(m_query, at) + 1, le16(m_query, at + 2) * (bMode_1616 ? 512u : 256u)});
    }
    if (m_command_set == 2 && count > 1) {
      if (m_extended_length < 15) {
        std::printf("Extended query table missing or too small\n");
        ok = false;
      } else if (m_extended[0x0F] == 3) {
        std::reverse(m_regions.begin(), m_regions.end());
      }
    }
  }
  if (m_dual_die) {
    m_device_size *= 2;
    std::printf("Setting die to dualdie\n");
    const size_t n = m_regions.size();
    for (size_t i = n; i-- > 0;) m_regions.push_back(m_regions[i]);
  }
  uint64_t total = 0;
  for (const ERASE_REGION& region : m_regions) total += uint64_t{region.count} * region.size;
  calc_region_offsets();
  if (!regions_fit || total != m_device_size) {
    std::printf("CFI erase region definitions don't match device size\n");
    ok = false;
  }
  // A write buffer of 2^32 bytes or more is no buffer a 32-bit target can
  // fill (nor can its size be held): such a table gets word programming.
  m_buffer_code = m_query[0x2A] < 32 ? m_query[0x2A] : 0;
  if (ok && !m_access->select_cfi_flash(m_base, m_command_set, m_width_code, m_buffer_code, m_device_size,
                                        m_word_timeout, m_buffer_timeout, m_erase_timeout)) {
    std::printf("No support for CFI algorithm %d on %d bit flash\n", m_command_set, 1 << m_width_code);
    ok = false;
  }
  return ok;
}

void FLASHPROG_CFI::hexdump(const uint8_t* bytes, uint32_t first, uint32_t length) {
  for (uint32_t line = 0; line < length; line += 16) {
    char text[128];
    int n = std::snprintf(text, sizeof text, " %3X:", first + line);
    const uint32_t count = length - line < 16 ? length - line : 16;
    for (uint32_t i = 0; i < count; ++i)
      n += std::snprintf(text + n, sizeof text - n, " %s%02X", i == 8 ? " " : "", bytes[first + line + i]);
    while (n < 56) text[n++] = ' ';
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t c = bytes[first + line + i];
      text[n++] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '.';
    }
    text[n] = '\0';
    std::printf("%s\n", text);
  }
}

void FLASHPROG_CFI::print_timeout(const char* name, uint32_t us) {
  if (us < 1000)
    std::printf("%s timeout is %d%s\n", name, static_cast<int>(us), "us");
  else if (us < 1000000)
    std::printf("%s timeout is %d%s\n", name, static_cast<int>(us / 1000), "ms");
  else
    std::printf("%s timeout is %d%s\n", name, static_cast<int>(us / 1000000), "s");
}
