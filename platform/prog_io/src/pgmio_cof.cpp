#include "pgmio_cof.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "core_fileio_whole.h"

namespace {

constexpr std::size_t kMaxFileSize = 4u << 20;

std::string encode(const std::string& text) {
  if (text.empty()) return "-";
  if (text == "-") return "%2D";
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c == '%' || c <= ' ' || c > '~') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool decode(const std::string& field, std::string* text) {
  text->clear();
  if (field.empty()) return false;
  if (field == "-") return true;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      *text += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return false;
    const int high = hex_digit(field[i + 1]);
    const int low = hex_digit(field[i + 2]);
    if (high < 0 || low < 0) return false;
    *text += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string number(std::uint32_t value, bool hex) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, hex ? "0x%X" : "%u", static_cast<unsigned>(value));
  return buffer;
}

bool read_number(const std::string& field, std::uint32_t* value) {
  if (field.empty()) return false;
  std::uint64_t v = 0;
  std::size_t i = 0;
  int base = 10;
  if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < field.size(); ++i) {
    const int d = hex_digit(field[i]);
    if (d < 0 || d >= base) return false;
    v = v * base + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<std::uint32_t>(v);
  return true;
}

bool read_int(const std::string& field, int limit, int* value) {
  std::uint32_t v = 0;
  if (!read_number(field, &v) || v > static_cast<std::uint32_t>(limit)) return false;
  *value = static_cast<int>(v);
  return true;
}

bool read_bool(const std::string& field, bool* value) {
  if (field != "0" && field != "1") return false;
  *value = field == "1";
  return true;
}

void add_hex_lines(std::ostringstream& out, const char* keyword, const std::vector<PGMIO_COF_HEX>& files) {
  for (const PGMIO_COF_HEX& h : files)
    out << keyword << ' ' << (h.absolute ? 1 : 0) << ' ' << number(h.offset, true) << ' ' << encode(h.path) << '\n';
}

std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= line.size()) {
    const std::size_t blank = line.find(' ', start);
    const std::size_t end = blank == std::string::npos ? line.size() : blank;
    fields.push_back(line.substr(start, end - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return fields;
}

class PARSER {
 public:
  explicit PARSER(std::string* error) : m_error(error) {}

  bool fail(int line, const std::string& reason) {
    if (m_error != nullptr) *m_error = "line " + std::to_string(line) + ": " + reason;
    return false;
  }

  bool once(int line, const std::string& keyword) {
    if (!m_seen.insert(keyword).second) return fail(line, "\"" + keyword + "\" given twice");
    return true;
  }

  bool parse(const std::string& text, PGMIO_COF_SETUP* setup) {
    PGMIO_COF_SETUP s;
    std::istringstream in(text);
    std::string line;
    int number_of_line = 0;
    bool started = false;
    bool ended = false;
    while (std::getline(in, line)) {
      ++number_of_line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      if (ended) return fail(number_of_line, "text after \"end\"");
      const std::vector<std::string> f = split_fields(line);
      const std::string& keyword = f[0];
      if (!started) {
        std::uint32_t version = 0;
        if (keyword != "cof" || f.size() != 2 || !read_number(f[1], &version) || version < 1 ||
            version > static_cast<std::uint32_t>(PGMIO_COF_VERSION))
          return fail(number_of_line, "not a conversion setup of a known version");
        s.version = static_cast<int>(version);
        started = true;
        continue;
      }
      if (!record(number_of_line, keyword, f, &s)) return false;
      ended = keyword == "end";
    }
    if (!started) return fail(number_of_line, "not a conversion setup");
    if (!ended) return fail(number_of_line, "no \"end\"");
    *setup = s;
    return true;
  }

 private:
  bool fields(int line, const std::vector<std::string>& f, std::size_t count) {
    if (f.size() != count) return fail(line, "\"" + f[0] + "\" takes " + std::to_string(count - 1) + " fields");
    return true;
  }
  bool text(int line, const std::string& field, std::string* value) {
    if (!decode(field, value)) return fail(line, "bad text \"" + field + "\"");
    return true;
  }
  bool num(int line, const std::string& field, std::uint32_t* value) {
    if (!read_number(field, value)) return fail(line, "bad number \"" + field + "\"");
    return true;
  }
  bool small(int line, const std::string& field, int limit, int* value) {
    if (!read_int(field, limit, value)) return fail(line, "bad number \"" + field + "\"");
    return true;
  }
  // A lane, or -1 for the files of a page whose mode has no lanes.
  bool lane(int line, const std::string& field, int* value) {
    if (field == "-1") {
      *value = -1;
      return true;
    }
    return small(line, field, PGMIO_COF_MAX_LANE, value);
  }
  bool flag(int line, const std::string& field, bool* value) {
    if (!read_bool(field, value)) return fail(line, "bad flag \"" + field + "\"");
    return true;
  }
  bool room(int line, std::size_t size) {
    if (size >= PGMIO_COF_MAX_ENTRIES) return fail(line, "too many entries");
    return true;
  }

  bool record(int line, const std::string& keyword, const std::vector<std::string>& f, PGMIO_COF_SETUP* s) {
    struct TEXT_RECORD {
      const char* keyword;
      std::string PGMIO_COF_SETUP::*member;
    };
    static const TEXT_RECORD texts[] = {{"output", &PGMIO_COF_SETUP::output_path},
                                        {"device", &PGMIO_COF_SETUP::device},
                                        {"diff", &PGMIO_COF_SETUP::diff_path},
                                        {"loader", &PGMIO_COF_SETUP::loader_device}};
    for (const TEXT_RECORD& t : texts)
      if (keyword == t.keyword) return fields(line, f, 2) && once(line, keyword) && text(line, f[1], &(s->*t.member));
    struct NUMBER_RECORD {
      const char* keyword;
      std::uint32_t PGMIO_COF_SETUP::*member;
    };
    static const NUMBER_RECORD numbers[] = {{"scheme", &PGMIO_COF_SETUP::config_scheme},
                                            {"flags", &PGMIO_COF_SETUP::flags},
                                            {"option_bits", &PGMIO_COF_SETUP::option_bits_address},
                                            {"nand_reserved", &PGMIO_COF_SETUP::nand_reserved_start}};
    for (const NUMBER_RECORD& n : numbers)
      if (keyword == n.keyword) return fields(line, f, 2) && once(line, keyword) && num(line, f[1], &(s->*n.member));
    if (keyword == "end") return fields(line, f, 1);
    if (keyword == "count_down") {
      if (!fields(line, f, 2) || !once(line, keyword) || !flag(line, f[1], &s->count_down)) return false;
      s->has_count_down = true;
      return true;
    }
    if (keyword == "device_options") {
      if (!fields(line, f, 5) || !once(line, keyword) || !num(line, f[1], &s->user_code) ||
          !num(line, f[2], &s->device_option_flags) || !text(line, f[3], &s->clock_frequency) ||
          !text(line, f[4], &s->divide_factor))
        return false;
      s->has_device_options = true;
      return true;
    }
    if (keyword == "option") {
      std::uint32_t option = 0, value = 0;
      if (!fields(line, f, 3) || !num(line, f[1], &option) || !num(line, f[2], &value)) return false;
      if (option > 0x7FFFFFFFu) return fail(line, "bad option number");
      if (!room(line, s->option_values.size())) return false;
      if (!s->option_values.emplace(static_cast<int>(option), value).second) return fail(line, "option given twice");
      return true;
    }
    if (keyword == "rank") {
      PGMIO_COF_RANK r;
      if (!fields(line, f, 3) || !small(line, f[1], 255, &r.kind) || !small(line, f[2], 0xFFFF, &r.index)) return false;
      if (!room(line, s->rankings.size())) return false;
      s->rankings.push_back(r);
      return true;
    }
    struct HEX_RECORD {
      const char* keyword;
      std::vector<PGMIO_COF_HEX> PGMIO_COF_SETUP::*member;
    };
    static const HEX_RECORD hexes[] = {{"main_block", &PGMIO_COF_SETUP::main_block_files},
                                       {"top_boot", &PGMIO_COF_SETUP::top_boot_files},
                                       {"bottom_boot", &PGMIO_COF_SETUP::bottom_boot_files},
                                       {"hex", &PGMIO_COF_SETUP::hex_files}};
    for (const HEX_RECORD& h : hexes) {
      if (keyword != h.keyword) continue;
      PGMIO_COF_HEX file;
      if (!fields(line, f, 4) || !flag(line, f[1], &file.absolute) || !num(line, f[2], &file.offset) ||
          !text(line, f[3], &file.path) || !room(line, (s->*h.member).size()))
        return false;
      (s->*h.member).push_back(file);
      return true;
    }
    if (keyword == "page") {
      int n = 0;
      PGMIO_COF_PAGE p;
      if (!fields(line, f, 7) || !small(line, f[1], PGMIO_COF_MAX_PAGE, &n) || !num(line, f[2], &p.flags) ||
          !num(line, f[3], &p.addr_scheme) || !num(line, f[4], &p.start_address) || !num(line, f[5], &p.end_address) ||
          !text(line, f[6], &p.user_name))
        return false;
      if (!s->pages.emplace(n, p).second) return fail(line, "page " + std::to_string(n) + " given twice");
      return true;
    }
    if (keyword == "sof") {
      PGMIO_COF_SOF sof;
      if (!fields(line, f, 13) || !small(line, f[1], PGMIO_COF_MAX_PAGE, &sof.page) ||
          !lane(line, f[2], &sof.lane) || !small(line, f[3], PGMIO_COF_MAX_POSITION, &sof.position) ||
          !flag(line, f[4], &sof.compression) || !flag(line, f[5], &sof.gen_kpf) || !text(line, f[6], &sof.path) ||
          !text(line, f[7], &sof.device) || !text(line, f[8], &sof.key1_id) || !text(line, f[9], &sof.key2_id) ||
          !text(line, f[10], &sof.keyf1_path) || !text(line, f[11], &sof.keyf2_path) || !text(line, f[12], &sof.kpf_path))
        return false;
      for (const PGMIO_COF_SOF& other : s->sof_files)
        if (other.page == sof.page && other.lane == sof.lane && other.position == sof.position)
          return fail(line, "a second file at the same place");
      if (!room(line, s->sof_files.size())) return false;
      s->sof_files.push_back(sof);
      return true;
    }
    return fail(line, "unknown record \"" + keyword + "\"");
  }

  std::string* m_error;
  std::set<std::string> m_seen;
};

}  // namespace

std::string pgmio_cof_format(const PGMIO_COF_SETUP& s) {
  std::ostringstream out;
  out << "# Conversion setup\n";
  out << "cof " << s.version << '\n';
  out << "output " << encode(s.output_path) << '\n';
  out << "device " << encode(s.device) << '\n';
  out << "scheme " << number(s.config_scheme, false) << '\n';
  out << "flags " << number(s.flags, true) << '\n';
  out << "diff " << encode(s.diff_path) << '\n';
  out << "option_bits " << number(s.option_bits_address, true) << '\n';
  out << "nand_reserved " << number(s.nand_reserved_start, true) << '\n';
  out << "loader " << encode(s.loader_device) << '\n';
  if (s.has_count_down) out << "count_down " << (s.count_down ? 1 : 0) << '\n';
  if (s.has_device_options)
    out << "device_options " << number(s.user_code, true) << ' ' << number(s.device_option_flags, true) << ' '
        << encode(s.clock_frequency) << ' ' << encode(s.divide_factor) << '\n';
  for (const auto& o : s.option_values)
    out << "option " << number(static_cast<std::uint32_t>(o.first), false) << ' ' << number(o.second, true) << '\n';
  for (const PGMIO_COF_RANK& r : s.rankings) out << "rank " << r.kind << ' ' << r.index << '\n';
  add_hex_lines(out, "main_block", s.main_block_files);
  add_hex_lines(out, "top_boot", s.top_boot_files);
  add_hex_lines(out, "bottom_boot", s.bottom_boot_files);
  add_hex_lines(out, "hex", s.hex_files);
  for (const auto& p : s.pages)
    out << "page " << p.first << ' ' << number(p.second.flags, true) << ' ' << number(p.second.addr_scheme, false)
        << ' ' << number(p.second.start_address, true) << ' ' << number(p.second.end_address, true) << ' '
        << encode(p.second.user_name) << '\n';
  for (const PGMIO_COF_SOF& f : s.sof_files)
    out << "sof " << f.page << ' ' << f.lane << ' ' << f.position << ' ' << (f.compression ? 1 : 0) << ' '
        << (f.gen_kpf ? 1 : 0) << ' ' << encode(f.path) << ' ' << encode(f.device) << ' ' << encode(f.key1_id) << ' '
        << encode(f.key2_id) << ' ' << encode(f.keyf1_path) << ' ' << encode(f.keyf2_path) << ' '
        << encode(f.kpf_path) << '\n';
  out << "end\n";
  return out.str();
}

bool pgmio_cof_parse(const std::string& text, PGMIO_COF_SETUP* setup, std::string* error) {
  if (setup == nullptr) return false;
  PARSER parser(error);
  return parser.parse(text, setup);
}

bool pgmio_cof_read(const std::string& path, PGMIO_COF_SETUP* setup, std::string* error) {
  // A directory, or a file that fails part way, is refused as a missing one.
  std::string text;
  const FIO_READ_RESULT read = fio_read_whole_file(path, &text, kMaxFileSize);
  if (read != FIO_READ_OK) {
    if (error != nullptr) *error = read == FIO_READ_TOO_LARGE ? "file too large" : "cannot open " + path;
    return false;
  }
  return pgmio_cof_parse(text, setup, error);
}

bool pgmio_cof_write(const std::string& path, const PGMIO_COF_SETUP& setup) {
  return fio_write_whole_file(path, pgmio_cof_format(setup));
}
