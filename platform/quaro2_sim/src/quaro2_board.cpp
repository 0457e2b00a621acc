// The simulated board of a flash programmer run, set up from a board file
// named by QUARO2_SIM_BOARD before main runs.
#include "quaro2_board.h"

#include "cfi_flash_sim.h"
#include "chain_client_fake.h"
#include "chain_client_node.h"
#include "quaro2_sim.h"
#include "spi_flash_sim.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::uint32_t kNodeType = 0x11046;  // the Quaro II debug node

// A signal raised once a flash has done a number of operations of one kind,
// as a user's interrupt arriving at a known point of a run.
struct SIGNAL_HOOK {
  enum KIND { PROGRAM, ERASE, READ };
  std::uint32_t at = 0;  // 0: never
  KIND kind = PROGRAM;
  int signal_number = SIGINT;
  // The counts are running totals for the whole run, not steps since the last call. The test is
  // "at least", so a total that jumps past the mark still fires. With at = 3 and kind ERASE, a
  // total of 2 returns, and 3 or 4 raises the signal.
  void check(std::uint32_t programs, std::uint32_t erases, std::uint32_t reads) {
    if (at == 0) return;
    const std::uint32_t count = kind == PROGRAM ? programs : kind == ERASE ? erases : reads;
    if (count < at) return;
    // Disarmed before the raise, so if the handler returns, later calls stop at the first test and
    // the signal is raised once per hook.
    at = 0;
    std::raise(signal_number);
  }
};

// One or two CFI parts on the processor's bus.  A bus word's least
// significant byte comes first in memory on a little-endian processor and
// last on a big-endian one; narrow writes drive only their byte lanes.
class BoardCfi : public QUARO2_BUS_DEVICE {
 public:
  // Both parts of a pair get the same configuration. bus_bytes is the width of the whole bus, so
  // two 16-bit parts make it 4.
  BoardCfi(const CFI_FLASH_CONFIG& config, int parts, std::uint32_t bus_bytes, bool big)
      : m_bus(bus_bytes), m_big(big) {
    for (int i = 0; i < parts; ++i) m_parts.push_back(std::make_unique<CFI_FLASH_SIM>(config));
  }
  std::uint32_t bus_read(std::uint32_t offset, std::uint32_t size) override {
    // One call counts as one read whatever its size, and the hook is checked before the data is
    // fetched, so the signal arrives ahead of the value.
    ++m_reads;
    hook.check(programs(), erases(), m_reads);
    std::uint32_t value = 0;
    for (std::uint32_t k = 0; k < size; ++k) {
      const std::uint32_t a = offset + k;
      // The whole bus word is fetched again for each byte and one lane is picked from it. A 4-byte
      // read on a 2-byte bus therefore calls word() four times, twice per unit.
      const std::uint32_t byte = (word(a / m_bus) >> (8 * lane(a % m_bus))) & 0xFFu;
      value |= byte << (8 * (m_big ? size - 1 - k : k));
    }
    return value;
  }
  void bus_write(std::uint32_t offset, std::uint32_t size, std::uint32_t value) override {
    // Holds the value's bytes in memory order, which limits size to 4.
    std::uint8_t bytes[4];
    for (std::uint32_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(value >> (8 * (m_big ? size - 1 - k : k)));
    if (size >= m_bus) {
      // An access wider than the bus is split into full cycles in rising address order: 4 bytes on
      // a 2-byte bus become cycles at offset and offset + 2.
      for (std::uint32_t k = 0; k < size; k += m_bus) cycle(offset + k, bytes + k, m_bus);
    } else {
      cycle(offset, bytes, size);
    }
    // Checked after the cycles, so a program or erase that this write completed is already in the
    // totals.
    hook.check(programs(), erases(), m_reads);
  }
  // The part and byte that hold the processor's byte at `offset`.
  std::uint8_t& byte_at(std::uint32_t offset) {
    // For a pair on a 4-byte bus, offset 6 gives unit 1. Little-endian, the lane is 2, so it is
    // byte 2 of part 1; big-endian, the lane is 1, so it is byte 3 of part 0.
    const std::uint32_t unit = offset / m_bus, l = lane(offset % m_bus);
    if (m_parts.size() == 2) return m_parts[l / 2]->memory()[unit * 2 + l % 2];
    return m_parts[0]->memory()[unit * m_bus + l];
  }
  std::uint32_t size() const { return m_parts[0]->config().size_bytes * static_cast<std::uint32_t>(m_parts.size()); }
  // Sums over the parts, so an operation that both parts of a pair count moves the hook's total by
  // two.
  std::uint32_t programs() const {
    std::uint32_t n = 0;
    for (const auto& p : m_parts) n += p->programs();
    return n;
  }
  std::uint32_t erases() const {
    std::uint32_t n = 0;
    for (const auto& p : m_parts) n += p->erases();
    return n;
  }
  SIGNAL_HOOK hook;

 private:
  std::uint32_t m_reads = 0;
  // Maps a byte's place in the bus word to its lane, lane 0 being the least significant.
  // Big-endian on a 4-byte bus, byte 0 is in lane 3.
  std::uint32_t lane(std::uint32_t i) const { return m_big ? m_bus - 1 - i : i; }
  // Makes one bus cycle of up to a bus word. Lanes that are not driven hold zero, and in a pair
  // both parts get the write, part 0 the low 16 bits and part 1 the high 16.
  void cycle(std::uint32_t a, const std::uint8_t* bytes, std::uint32_t count) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) value |= std::uint32_t(bytes[i]) << (8 * lane((a + i) % m_bus));
    const std::uint32_t unit = a / m_bus;
    if (m_parts.size() == 2) {
      m_parts[0]->write(unit, value & 0xFFFFu);
      m_parts[1]->write(unit, value >> 16);
    } else {
      m_parts[0]->write(unit, value);
    }
  }
  std::uint32_t word(std::uint32_t unit) const {
    if (m_parts.size() == 2) return (m_parts[0]->read(unit) & 0xFFFFu) | (m_parts[1]->read(unit) << 16);
    return m_parts[0]->read(unit);
  }
  std::uint32_t m_bus;
  bool m_big;
  std::vector<std::unique_ptr<CFI_FLASH_SIM>> m_parts;
};

// Passes the SPI pins through to the flash and watches the first byte after select, the opcode, so
// that reads can be counted for the hook.
class SpiPins : public QUARO2_SPI_DEVICE {
 public:
  explicit SpiPins(SPI_FLASH_SIM* flash) : m_flash(flash) {}
  void select() override {
    m_first = true;
    m_flash->select();
  }
  void deselect() override {
    m_flash->deselect();
    // Counted at deselect, so one read command is one read however many bytes it transfers.
    if (m_opcode == 0x03 || m_opcode == 0x0B) ++m_reads;
    // Cleared so that a select and deselect with no byte between them does not count the previous
    // read again.
    m_opcode = 0;
    // Erases are the sector erases plus the bulk erases; a bulk erase counts once whatever the
    // size of the part.
    hook.check(static_cast<std::uint32_t>(m_flash->programmed().size()),
               static_cast<std::uint32_t>(m_flash->erased_sectors().size()) + m_flash->bulk_erases(), m_reads);
  }
  std::uint8_t transfer(std::uint8_t out) override {
    if (m_first) m_opcode = out;
    m_first = false;
    return m_flash->transfer(out);
  }
  SIGNAL_HOOK hook;

 private:
  // Not owned. FLASH holds both objects and declares the flash first, so it is destroyed after
  // these pins.
  SPI_FLASH_SIM* m_flash;
  bool m_first = false;
  std::uint8_t m_opcode = 0;
  std::uint32_t m_reads = 0;
};


// Holds either cfi alone, or spi with pins and controller; size() and byte_at() tell them apart by
// whether cfi is set. The controller is given a pointer to the pins and the pins one to the flash,
// so the order of the members matters: destruction runs from the last to the first.
struct FLASH {
  std::string file;
  std::unique_ptr<BoardCfi> cfi;
  std::unique_ptr<SPI_FLASH_SIM> spi;
  std::unique_ptr<SpiPins> pins;
  std::unique_ptr<QUARO2_SPI_CONTROLLER> controller;
  std::uint32_t size() const { return cfi ? cfi->size() : spi->config().size_bytes; }
  std::uint8_t& byte_at(std::uint32_t offset) { return cfi ? cfi->byte_at(offset) : spi->memory()[offset]; }
};

// The same processor seen from two sides: the node that the chain lists and the simulator that
// answers its scans. It is held by unique_ptr because the chain is given the simulator's address,
// which must not change as the lists grow.
struct PROCESSOR {
  jlk_fake::NODE node;
  QUARO2_SIM_CONFIG config;
  std::unique_ptr<QUARO2_SIM> sim;
};

struct CABLE {
  jlk_fake::CABLE cable;
  std::vector<std::unique_ptr<PROCESSOR>> processors;
};

// The flashes are listed for the whole board, which lets one loop save them at close. The
// simulators hold plain pointers to them, so the board must outlive its last scan.
struct BOARD {
  std::vector<std::unique_ptr<CABLE>> cables;
  std::vector<std::unique_ptr<FLASH>> flashes;
};

// Null while no board is loaded. Defined before g_auto_board, whose destructor still uses it.
std::unique_ptr<BOARD> g_board;

// key=value words of one line, each taken once.
class WORDS {
 public:
  // Takes what is left of the line after the kind. A key given twice keeps its last value. The
  // first '=' splits the word, so a value may contain more of them or be empty, but an empty key
  // is refused.
  WORDS(std::istringstream& in) {
    std::string word;
    while (in >> word) {
      const size_t eq = word.find('=');
      if (eq == std::string::npos || eq == 0) throw std::runtime_error("expected key=value, got \"" + word + "\"");
      m_values[word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
  // Removes the entry it returns, which is how done() knows what nobody asked for. A key given
  // with an empty value returns the empty text, not the fallback.
  std::string text(const char* key, const char* fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    std::string v = it->second;
    m_values.erase(it);
    return v;
  }
  std::uint32_t number(const char* key, std::uint32_t fallback) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const std::string v = it->second;
    m_values.erase(it);
    char* end = nullptr;
    // Base 0 accepts 0x for hexadecimal and reads a leading 0 as octal, so 010 is 8. The range
    // test then refuses 4294967296, one past the largest 32-bit value.
    const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
    if (v.empty() || *end != '\0' || n > 0xFFFFFFFFull) throw std::runtime_error("bad number " + std::string(key) + "=" + v);
    return static_cast<std::uint32_t>(n);
  }
  // Must come after the last lookup of a line, or keys still to be read would be reported as
  // unknown.
  void done() const {
    if (!m_values.empty()) throw std::runtime_error("unknown key \"" + m_values.begin()->first + "\"");
  }

 private:
  std::map<std::string, std::string> m_values;
};

// "8x8192,1x65536" gives 8 blocks of 8192 bytes and 1 of 65536, together 0x20000. The first 'x' is
// the separator, so a size may be hexadecimal, as in 8x0x2000, but a count may not.
std::vector<CFI_REGION> parse_regions(const std::string& text) {
  std::vector<CFI_REGION> regions;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t x = item.find('x');
    char* end1 = nullptr;
    char* end2 = nullptr;
    const std::string count = item.substr(0, x), size = x == std::string::npos ? "" : item.substr(x + 1);
    const unsigned long blocks = std::strtoul(count.c_str(), &end1, 0), bytes = std::strtoul(size.c_str(), &end2, 0);
    // Block sizes must be multiples of 256 because CFI geometry records them in units of 256
    // bytes.
    if (x == std::string::npos || count.empty() || size.empty() || *end1 != '\0' || *end2 != '\0' || blocks == 0 ||
        bytes == 0 || bytes % 256 != 0)
      throw std::runtime_error("bad region \"" + item + "\"");
    regions.push_back({static_cast<std::uint32_t>(blocks), static_cast<std::uint32_t>(bytes)});
  }
  if (regions.empty()) throw std::runtime_error("no regions");
  return regions;
}

// Writes straight into the memory, so loading does not count as programming. A shorter file leaves
// the rest of the flash as it was created, and the excess of a longer one is ignored.
void load_contents(FLASH& flash) {
  if (flash.file.empty()) return;
  std::ifstream in(flash.file, std::ios::binary);
  if (!in) return;  // a new flash: erased
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0, std::ios::beg);
  // A failed tellg gives -1, which is treated like an empty file.
  std::vector<char> bytes(length > 0 ? static_cast<size_t>(length) : 0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (flash.spi) {
    std::vector<std::uint8_t>& memory = flash.spi->memory();
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), memory.size()), memory.begin());
    return;
  }
  // Going through byte_at() keeps the file in the processor's address order, whatever the byte
  // order and number of parts; save_contents() does the same.
  for (std::uint32_t i = 0; i < bytes.size() && i < flash.size(); ++i)
    flash.byte_at(i) = static_cast<std::uint8_t>(bytes[i]);
}

// Writes the whole flash, so after the first run a short or new file has the full size of the
// flash.
void save_contents(FLASH& flash) {
  if (flash.file.empty()) return;
  std::ofstream out(flash.file, std::ios::binary | std::ios::trunc);
  if (flash.spi) {
    const std::vector<std::uint8_t>& memory = flash.spi->memory();
    out.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    return;
  }
  std::vector<char> bytes(flash.size());
  for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(flash.byte_at(i));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// sigint_at, sigint_on and signal of a flash line.
SIGNAL_HOOK parse_hook(WORDS& w) {
  SIGNAL_HOOK hook;
  hook.at = w.number("sigint_at", 0);
  // The names are read and checked even when sigint_at is 0 and the hook stays off. "sigint_at=2
  // sigint_on=erase signal=TERM" raises SIGTERM at the second erase.
  const std::string kind = w.text("sigint_on", "program");
  if (kind == "program")
    hook.kind = SIGNAL_HOOK::PROGRAM;
  else if (kind == "erase")
    hook.kind = SIGNAL_HOOK::ERASE;
  else if (kind == "read")
    hook.kind = SIGNAL_HOOK::READ;
  else
    throw std::runtime_error("sigint_on is program, erase or read");
  const std::string signal_name = w.text("signal", "INT");
  if (signal_name == "INT")
    hook.signal_number = SIGINT;
  else if (signal_name == "TERM")
    hook.signal_number = SIGTERM;
  else if (signal_name == "HUP")
    hook.signal_number = SIGHUP;
  else
    throw std::runtime_error("signal is INT, TERM or HUP");
  return hook;
}

// The order of lines gives the structure: a device or processor joins the latest cable, and a
// flash joins the latest processor. Errors are thrown; the caller adds the line number and drops
// the unfinished board.
void parse_line(BOARD& board, const std::string& kind, WORDS& w) {
  if (kind == "cable") {
    auto cable = std::make_unique<CABLE>();
    cable->cable.name = w.text("name", "USB-Wisp");
    cable->cable.port = w.text("port", "USB-0");
    cable->cable.persistent_id = static_cast<std::uint32_t>(board.cables.size() + 1);
    board.cables.push_back(std::move(cable));
    return;
  }
  if (board.cables.empty()) throw std::runtime_error(kind + " before any cable");
  CABLE& cable = *board.cables.back();
  if (kind == "device") {
    const std::uint32_t idcode = w.number("idcode", 0x020F30DD), ir = w.number("ir", 10);
    const std::string name = w.text("name", "QX2C35");
    cable.cable.devices.push_back(jlk_fake::device(idcode, ir, name.c_str()));
  } else if (kind == "processor") {
    auto p = std::make_unique<PROCESSOR>();
    p->node = {w.number("device", 0), w.number("instance", 0), kNodeType, w.number("version", 2)};
    p->node.in_use = w.number("in_use", 0) != 0;
    // The simulator must use the version that the chain shows for the node, since it decides where
    // the configuration block lies.
    p->config.node_version = p->node.version;
    p->config.big_endian = w.number("big", 0) != 0;
    p->config.log2_dwidth = w.number("dwidth", 5);
    p->config.reset_address = w.number("reset", 0);
    p->config.sysid_id = w.number("sysid", p->config.sysid_id);
    p->config.sysid_timestamp = w.number("timestamp", p->config.sysid_timestamp);
    p->config.sysid_base = w.number("sysid_base", p->config.sysid_base);
    // Built after the last key is read, because the constructor computes the configuration block
    // from these values.
    p->sim = std::make_unique<QUARO2_SIM>(p->config);
    cable.processors.push_back(std::move(p));
  } else if (kind == "cfi" || kind == "spi") {
    if (cable.processors.empty()) throw std::runtime_error(kind + " before any processor");
    PROCESSOR& p = *cable.processors.back();
    auto flash = std::make_unique<FLASH>();
    const std::uint32_t base = w.number("base", 0x00400000);
    flash->file = w.text("file", "");
    std::uint32_t window = 0;
    if (kind == "cfi") {
      CFI_FLASH_CONFIG c;
      c.width = w.number("width", 16);
      // "parts" and "width" already fix the bus, so "bus" can only confirm them. A pair is
      // accepted only with 16-bit parts, as BoardCfi splits a word into 16-bit halves.
      const std::uint32_t parts = w.number("parts", 1), bus = w.number("bus", c.width * parts);
      if (!(c.width == 8 || c.width == 16 || c.width == 32) || !(parts == 1 || (parts == 2 && c.width == 16)) ||
          bus != c.width * parts)
        throw std::runtime_error("unsupported bus form");
      c.byte_packed_query = c.width == 8;
      c.command_set = static_cast<std::uint16_t>(w.number("set", 2));
      c.buffer_exponent = static_cast<std::uint8_t>(w.number("buffer", 0));
      c.interface_code = static_cast<std::uint8_t>(w.number("interface", c.width == 8 ? 0 : c.width == 16 ? 1 : 3));
      c.size_bytes = w.number("size", 0x20000);
      c.regions = parse_regions(w.text("regions", "8x8192,1x65536"));
      // The value is the ordinal of the first erase to fail: 3 lists erases 3 to 258, and 0 lists
      // none.
      const std::uint32_t fail_erase = w.number("fail_erase", 0);
      // The monitors retry a failed erase: every later one fails as well.
      for (std::uint32_t n = fail_erase; n != 0 && n < fail_erase + 256; ++n) c.failing_erases.push_back(n);
      const std::string boot = w.text("boot", "bottom");
      if (boot != "bottom" && boot != "top") throw std::runtime_error("boot is bottom or top");
      // Entry i stands for offset i + 5 of the extended query table, so 11 entries cover offsets 5
      // to 0x0F. The last of them is the boot flag.
      c.ext_bytes.assign(0x10 - 5, 0);
      c.ext_bytes[0x0F - 5] = boot == "top" ? 3 : 2;
      // Summed in 64 bits so that large regions cannot wrap round to a matching size. The size is
      // that of one part, not of the pair.
      std::uint64_t total = 0;
      for (const CFI_REGION& r : c.regions) total += std::uint64_t{r.blocks} * r.block_bytes;
      if (total != c.size_bytes) throw std::runtime_error("regions do not cover the size");
      flash->cfi = std::make_unique<BoardCfi>(c, static_cast<int>(parts), bus / 8, p.config.big_endian);
      flash->cfi->hook = parse_hook(w);
      window = flash->cfi->size();
      p.sim->attach_device(base, window, flash->cfi.get());
    } else {
      SPI_FLASH_CONFIG c;
      c.size_bytes = w.number("size", 0x80000);
      c.sector_size = w.number("sector", 65536);
      c.silicon_id = static_cast<std::uint8_t>(w.number("signature", 0x12));
      const std::uint32_t jedec = w.number("jedec", 0x202013);
      // The most significant byte goes first: 0x202013 becomes 0x20, 0x20, 0x13.
      c.jedec[0] = static_cast<std::uint8_t>(jedec >> 16);
      c.jedec[1] = static_cast<std::uint8_t>(jedec >> 8);
      c.jedec[2] = static_cast<std::uint8_t>(jedec);
      c.four_byte_commands = w.number("four_byte", 0) != 0;
      const std::uint32_t select = w.number("select", 0xF), stride = w.number("stride", 4);
      flash->spi = std::make_unique<SPI_FLASH_SIM>(c);
      flash->spi->faults().busy_forever = w.number("never_ready", 0) != 0;
      flash->pins = std::make_unique<SpiPins>(flash->spi.get());
      flash->pins->hook = parse_hook(w);
      flash->controller = std::make_unique<QUARO2_SPI_CONTROLLER>(flash->pins.get(), select, stride);
      // The processor sees the controller's registers, not the flash memory: 8 strides, or 32
      // bytes with the default stride of 4.
      p.sim->attach_device(base, 8 * stride, flash->controller.get());
    }
    load_contents(*flash);
    board.flashes.push_back(std::move(flash));
  } else {
    throw std::runtime_error("unknown line kind \"" + kind + "\"");
  }
  // Runs after the line has been applied. An unknown key still refuses the board, because the
  // caller discards everything built so far.
  w.done();
}

// Loads the board named by the environment before main and writes the
// contents back after it.
struct AUTO_BOARD {
  AUTO_BOARD() {
    const char* path = std::getenv("QUARO2_SIM_BOARD");
    if (path == nullptr || *path == '\0') return;
    std::string error;
    if (!quaro2_board_load(path, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      // Ends the program before main is entered. No contents are written, as a failed load leaves
      // no board in place.
      std::exit(99);
    }
  }
  // Runs on a return from main or on std::exit, but not when a signal's default action kills the
  // process; the files then keep their old contents.
  ~AUTO_BOARD() { quaro2_board_close(); }
};
AUTO_BOARD g_auto_board;

}  // namespace

// Parses the whole file into a local board before touching the chain. The previous board is closed
// first, so its contents reach their files before the new board reads them, and a failed load
// leaves no board.
bool quaro2_board_load(const char* path, std::string* error) {
  quaro2_board_close();
  std::ifstream in(path);
  if (!in) {
    *error = std::string("board file ") + path + ": cannot be read";
    return false;
  }
  auto board = std::make_unique<BOARD>();
  std::string line;
  int number = 0;
  try {
    while (std::getline(in, line)) {
      // Blank and comment lines count too, so the number in an error matches the file.
      ++number;
      // Cuts from the first '#' wherever it stands, so a value cannot contain one.
      const size_t hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::string kind;
      if (!(words >> kind)) continue;
      WORDS w(words);
      parse_line(*board, kind, w);
    }
  } catch (const std::exception& e) {
    *error = std::string("board file ") + path + " line " + std::to_string(number) + ": " + e.what();
    // The local board is freed here without saving, so the flash files stay untouched.
    return false;
  }
  jlk_fake::reset();
  jlk_fake::set_logging(false);
  for (auto& cable : board->cables) {
    // A cable without a device line gets the defaults of a bare "device" line; keep the two sets
    // of values the same.
    if (cable->cable.devices.empty()) cable->cable.devices.push_back(jlk_fake::device(0x020F30DD, 10, "QX2C35"));
    JLK_CHAIN* chain = jlk_fake::add_cable(cable->cable);
    jlk_fake::set_queueing(chain, true);
    // Restarts for each cable and follows the order of add_node(), so that a node and its
    // simulator share an index.
    std::uint32_t index = 0;
    for (auto& p : cable->processors) {
      jlk_fake::add_node(chain, p->node);
      jlk_fake::attach_node_model(chain, index++, p->sim.get());
    }
  }
  g_board = std::move(board);
  return true;
}

void quaro2_board_close() {
  if (!g_board) return;
  // Saving comes first, while the memories exist. The fake chain, which was given pointers to the
  // simulators, is reset before the board that owns them is freed.
  for (auto& flash : g_board->flashes) save_contents(*flash);
  jlk_fake::reset();
  g_board.reset();
}
