// A small assembler for STAPL byte-code programs of both format versions,
// for the tests of the byte-code player.
//
// Layout of a program it builds: header, string table, symbol table,
// action table, procedure table, note table, data section, code; the code
// ends the program (the debug section is empty).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class JBC_ASSEMBLER {
 public:
  // `version` 1 or 2.
  explicit JBC_ASSEMBLER(int version) : m_v(version == 2 ? 1 : 0) {}

  // --- Symbols; each returns the symbol index.
  // Initialised scalar.
  std::uint32_t scalar(const std::string& name, std::int32_t value) {
    return symbol(name, 0x04, static_cast<std::uint32_t>(value), 0);
  }
  // Uninitialised Boolean array of `bits` bits.
  std::uint32_t bool_array(const std::string& name, std::uint32_t bits) { return symbol(name, 0x08, 0, bits); }
  // Uninitialised integer array of `count` values (attribute 0x19).
  std::uint32_t int_array(const std::string& name, std::uint32_t count) { return symbol(name, 0x19, 0, count); }
  // Initialised Boolean array, read in place.
  std::uint32_t bool_data(const std::string& name, const std::vector<bool>& bits) {
    std::vector<std::uint8_t> bytes((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
      if (bits[i]) bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (1u << (i % 8)));
    const std::uint32_t at = add_data(bytes);
    return symbol(name, 0x0C, at, static_cast<std::uint32_t>(bits.size()));
  }
  // Initialised integer array, read in place (big-endian values).
  std::uint32_t int_data(const std::string& name, const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values) put32(bytes, static_cast<std::uint32_t>(v));
    const std::uint32_t at = add_data(bytes);
    return symbol(name, 0x1C, at, static_cast<std::uint32_t>(values.size()));
  }
  // Compressed Boolean array of `bytes` (the length header and blocks of
  // the library's codec).
  std::uint32_t compressed(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::vector<std::uint8_t> packed = compress(bytes);
    const std::uint32_t at = add_data(packed);
    return symbol(name, 0x0E, at, static_cast<std::uint32_t>(packed.size()));
  }
  // A raw symbol entry.
  std::uint32_t symbol(const std::string& name, std::uint8_t attr, std::uint32_t value, std::uint32_t size) {
    m_symbols.push_back({str(name), attr, value, size});
    return static_cast<std::uint32_t>(m_symbols.size() - 1);
  }

  // --- Version-2 actions, procedures and notes.
  // A procedure starts at the present code position.
  std::uint32_t procedure(const std::string& name, std::uint8_t attr) {
    m_procs.push_back({str(name), 0, attr, static_cast<std::uint32_t>(m_code.size())});
    return static_cast<std::uint32_t>(m_procs.size() - 1);
  }
  // An action running `procs` in this order (chained through their next
  // indexes).
  void action(const std::string& name, const std::vector<std::uint32_t>& procs) {
    for (std::size_t i = 0; i + 1 < procs.size(); ++i) m_procs[procs[i]].next = procs[i + 1];
    m_actions.push_back({str(name), procs.empty() ? 0 : procs[0]});
  }
  void set_next(std::uint32_t proc, std::uint32_t next) { m_procs[proc].next = next; }
  void note(const std::string& key, const std::string& value) { m_notes.push_back({str(key), str(value)}); }

  // --- Code.
  JBC_ASSEMBLER& op(std::uint8_t opcode) {
    m_code.push_back(opcode);
    return *this;
  }
  JBC_ASSEMBLER& op(std::uint8_t opcode, std::uint32_t a0) {
    m_code.push_back(opcode);
    put32(m_code, a0);
    return *this;
  }
  JBC_ASSEMBLER& op(std::uint8_t opcode, std::uint32_t a0, std::uint32_t a1) {
    op(opcode, a0);
    put32(m_code, a1);
    return *this;
  }
  JBC_ASSEMBLER& op(std::uint8_t opcode, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2) {
    op(opcode, a0, a1);
    put32(m_code, a2);
    return *this;
  }
  JBC_ASSEMBLER& push(std::int32_t value) { return op(0x40, static_cast<std::uint32_t>(value)); }
  // An opcode whose first argument is the code offset of `label`.
  JBC_ASSEMBLER& op_to(std::uint8_t opcode, const std::string& label) {
    m_code.push_back(opcode);
    m_fixups.emplace_back(m_code.size(), label);
    put32(m_code, 0);
    return *this;
  }
  // Pushes the code offset of `label`.
  JBC_ASSEMBLER& push_label(const std::string& label) { return op_to(0x40, label); }
  JBC_ASSEMBLER& label(const std::string& name) {
    m_labels[name] = static_cast<std::uint32_t>(m_code.size());
    return *this;
  }
  // Appends text `t` to the message buffer (0x45).
  JBC_ASSEMBLER& print(const std::string& t) { return op(0x45, str(t)); }
  JBC_ASSEMBLER& exit(std::int32_t code) { return push(code).op(0x25); }
  std::uint32_t code_size() const { return static_cast<std::uint32_t>(m_code.size()); }

  std::uint32_t str(const std::string& s) {
    auto it = m_strings.find(s);
    if (it != m_strings.end()) return it->second;
    const std::uint32_t at = static_cast<std::uint32_t>(m_string_bytes.size());
    // Byte by byte: a range insert of the characters made GCC's optimiser
    // see a copy into an empty vector (-Wstringop-overflow).
    for (const char c : s) m_string_bytes.push_back(static_cast<std::uint8_t>(c));
    m_string_bytes.push_back(0);
    m_strings[s] = at;
    return at;
  }

  std::vector<std::uint8_t> build() const {
    const std::uint32_t d = 8 * m_v;
    const std::uint32_t header = 52 + 2 * d;
    const std::uint32_t strings = header;
    const std::uint32_t symbols = strings + static_cast<std::uint32_t>(m_string_bytes.size());
    const std::uint32_t actions = symbols + static_cast<std::uint32_t>(m_symbols.size()) * (11 + 2 * m_v);
    const std::uint32_t procs = actions + static_cast<std::uint32_t>(m_actions.size()) * 12;
    const std::uint32_t notes = procs + static_cast<std::uint32_t>(m_procs.size()) * 13;
    const std::uint32_t data = notes + static_cast<std::uint32_t>(m_notes.size()) * 8;
    const std::uint32_t code = data + static_cast<std::uint32_t>(m_data.size());
    const std::uint32_t end = code + static_cast<std::uint32_t>(m_code.size());

    std::vector<std::uint8_t> out(header, 0);
    set32(out, 0, m_v == 1 ? 0x4A414D01u : 0x4A414D00u);
    if (m_v == 1) {
      set32(out, 4, actions);
      set32(out, 8, procs);
      set32(out, 40 + d, static_cast<std::uint32_t>(m_actions.size()));
      set32(out, 44 + d, static_cast<std::uint32_t>(m_procs.size()));
    }
    set32(out, 4 + d, strings);
    set32(out, 8 + d, notes);
    set32(out, 16 + d, symbols);
    set32(out, 20 + d, data);
    set32(out, 24 + d, code);
    set32(out, 28 + d, end);
    set32(out, 44 + 2 * d, static_cast<std::uint32_t>(m_notes.size()));
    set32(out, 48 + 2 * d, static_cast<std::uint32_t>(m_symbols.size()));
    out.insert(out.end(), m_string_bytes.begin(), m_string_bytes.end());
    for (const SYMBOL& s : m_symbols) {
      out.push_back(s.attr);
      out.push_back(static_cast<std::uint8_t>(s.name >> 8));
      out.push_back(static_cast<std::uint8_t>(s.name));
      if (m_v == 1) out.insert(out.end(), 2, 0);
      put32(out, s.value);
      put32(out, s.size);
    }
    for (const ACTION& a : m_actions) {
      put32(out, a.name);
      put32(out, 0);
      put32(out, a.first);
    }
    for (const PROC& p : m_procs) {
      put32(out, p.name);
      put32(out, p.next);
      out.push_back(p.attr);
      put32(out, p.code);
    }
    for (const auto& n : m_notes) {
      put32(out, n.first);
      put32(out, n.second);
    }
    out.insert(out.end(), m_data.begin(), m_data.end());
    std::vector<std::uint8_t> body = m_code;
    for (const auto& f : m_fixups) {
      const auto it = m_labels.find(f.second);
      const std::uint32_t target = it == m_labels.end() ? 0xFFFFFFFFu : it->second;
      set32(body, f.first, target);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  // The codec: the 4-byte length (bit order of jbi_get_dword), then runs of
  // 2 to 129 equal bytes and literal blocks of 1 to 128 bytes.
  static std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    std::size_t i = 0;
    std::vector<std::uint8_t> literal;
    auto flush_literal = [&]() {
      for (std::size_t k = 0; k < literal.size(); k += 128) {
        const std::size_t len = std::min<std::size_t>(128, literal.size() - k);
        out.push_back(static_cast<std::uint8_t>(len - 1));
        out.insert(out.end(), literal.begin() + static_cast<std::ptrdiff_t>(k),
                   literal.begin() + static_cast<std::ptrdiff_t>(k + len));
      }
      literal.clear();
    };
    while (i < bytes.size()) {
      std::size_t run = 1;
      while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 129) ++run;
      if (run >= 2) {
        flush_literal();
        out.push_back(static_cast<std::uint8_t>(0x80 + run - 2));
        out.push_back(bytes[i]);
        i += run;
      } else {
        literal.push_back(bytes[i++]);
      }
    }
    flush_literal();
    return out;
  }

 private:
  struct SYMBOL {
    std::uint32_t name;
    std::uint8_t attr;
    std::uint32_t value;
    std::uint32_t size;
  };
  struct ACTION {
    std::uint32_t name;
    std::uint32_t first;
  };
  struct PROC {
    std::uint32_t name;
    std::uint32_t next;
    std::uint8_t attr;
    std::uint32_t code;
  };

  static void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  }
  static void set32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * (3 - i)));
  }
  std::uint32_t add_data(const std::vector<std::uint8_t>& bytes) {
    const std::uint32_t at = static_cast<std::uint32_t>(m_data.size());
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    return at;
  }

  std::uint32_t m_v;
  std::map<std::string, std::uint32_t> m_strings;
  std::vector<std::uint8_t> m_string_bytes;
  std::vector<SYMBOL> m_symbols;
  std::vector<ACTION> m_actions;
  std::vector<PROC> m_procs;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_notes;
  std::vector<std::uint8_t> m_data;
  std::vector<std::uint8_t> m_code;
  std::vector<std::pair<std::size_t, std::string>> m_fixups;
  std::map<std::string, std::uint32_t> m_labels;
};
