// Reading the attached chain as the service does: the ID codes the devices
// shift out of their data registers after a reset and the length of all
// instruction registers together.
#include <algorithm>
#include <cstring>

#include "jlk_internal.h"
#include "jlk_tap.h"

namespace {

// Devices and instruction bits a read can find; a chain longer than that
// is not read and keeps its description.
constexpr std::uint32_t kMaxDevices = 64;
constexpr std::uint32_t kMaxIrBits = 4096;

std::uint32_t word_at(const std::vector<bool>& bits, std::size_t i) {
  std::uint32_t word = 0;
  for (std::uint32_t b = 0; b < 32 && i + b < bits.size(); ++b) word |= static_cast<std::uint32_t>(bits[i + b]) << b;
  return word;
}

// ID codes in chain order (index 0 nearest TDI), 0 for a device that shows
// only its BYPASS bit; false when the chain gives no end.  An ID code the
// description knows is taken as such wherever it stands, also one whose
// first bit is not the 1 that marks an ID code.
bool read_idcodes(jlk::Tap& tap, const std::vector<JLK_DEVICE>& described, std::vector<std::uint32_t>* idcodes) {
  // After the reset every device holds IDCODE (a first bit of 1 and 32
  // bits) or BYPASS (one 0 bit); the ones shifted in behind them read as
  // an ID code of all ones.
  std::vector<bool> captured;
  tap.reset();
  tap.scan(false, std::vector<bool>((kMaxDevices + 1) * 32, true), &captured);
  std::vector<std::uint32_t> from_tdo;
  std::size_t i = 0;
  while (i < captured.size()) {
    const std::uint32_t id = word_at(captured, i);
    bool known = false;
    for (const JLK_DEVICE& d : described) known = known || (d.idcode != 0 && d.idcode == id);
    if (!captured[i] && !(known && i + 32 <= captured.size())) {
      from_tdo.push_back(0);
      ++i;
      continue;
    }
    if (i + 32 > captured.size()) return false;
    if (id == 0xFFFFFFFFu) {
      idcodes->assign(from_tdo.rbegin(), from_tdo.rend());
      return true;
    }
    from_tdo.push_back(id);
    i += 32;
  }
  return false;
}

// Length of all instruction registers together: zeros fill them, then the
// first one shifted in comes out after that many clocks.  The ones left in
// them select BYPASS.
bool read_ir_total(jlk::Tap& tap, std::uint32_t* total) {
  std::vector<bool> stream(kMaxIrBits, false);
  stream.resize(2 * kMaxIrBits, true);
  std::vector<bool> captured;
  tap.scan(true, stream, &captured);
  for (std::size_t i = kMaxIrBits; i < captured.size(); ++i)
    if (captured[i]) {
      *total = static_cast<std::uint32_t>(i - kMaxIrBits);
      return true;
    }
  return false;
}

}  // namespace

namespace jlk {

bool read_attached_chain(JLK_CHAIN* chain) {
  if (chain->target == nullptr) return false;
  drain(chain);
  Tap tap(chain);
  const std::vector<JLK_DEVICE>& described = chain->info.devices;
  std::vector<std::uint32_t> idcodes;
  std::uint32_t ir_total = 0;
  const bool read = read_idcodes(tap, described, &idcodes) && read_ir_total(tap, &ir_total);
  tap.reset();
  if (!read) return false;

  // What the description knows of a device (its name and instruction
  // length) is taken by ID code, at the same position first; a device
  // without ID code is known only at its own position.
  std::vector<bool> used(described.size(), false);
  std::vector<JLK_DEVICE> found(idcodes.size());
  std::vector<bool> known(idcodes.size(), false);
  for (std::size_t k = 0; k < idcodes.size(); ++k) {
    std::size_t match = described.size();
    if (k < described.size() && described[k].idcode == idcodes[k]) {
      match = k;
    } else if (idcodes[k] != 0) {
      for (std::size_t d = 0; d < described.size() && match == described.size(); ++d)
        if (!used[d] && described[d].idcode == idcodes[k]) match = d;
    }
    if (match < described.size() && !used[match]) {
      used[match] = true;
      found[k] = described[match];
      known[k] = true;
    } else {
      std::memset(&found[k], 0, sizeof found[k]);
      found[k].idcode = idcodes[k];
    }
  }
  // A single unknown device with an ID code has the instruction bits the
  // others leave.
  std::uint32_t known_bits = 0;
  std::size_t unknown = 0, last_unknown = 0;
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (known[k]) {
      known_bits += found[k].ir_length;
    } else if (found[k].idcode != 0) {
      ++unknown;
      last_unknown = k;
    }
  }
  if (unknown == 1 && ir_total > known_bits) found[last_unknown].ir_length = ir_total - known_bits;

  chain->info.devices = found;
  chain->defined.resize(found.size(), false);
  return true;
}

}  // namespace jlk
