// Whole-chain scans of the flash loaders that reach their loader node by raw
// JTAG through the debug hub (serial and quad-SPI flash loaders): the
// chained scan assembly, the splitting of a capture, and the raw search of
// a device's hub for its configuration and node words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chain_client.h"
#include "pgm_bit_array.h"

bool pgme_scan_bit(const std::uint8_t* buffer, std::uint32_t i);
std::uint32_t pgme_scan_bits(const std::vector<PGM_BIT_ARRAY*>& arrays);

// Chained layout: the arrays from the last list entry to the first, each
// array's bits in order, into a new buffer from bit 0 of byte 0.  Returns
// the bit count; `copied` gets the bit index the copy ended at.
std::uint32_t pgme_scan_build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays, std::unique_ptr<std::uint8_t[]>* buffer,
                                  std::uint32_t* copied);

// Hands each array of `tdo` longer than one bit (and not exactly `skip`
// bits long) its captured bits: from bit `leading` + `skip` of the capture,
// (length - skip) bits each.  Returns the bits left after the last one
// (the caller checks them against the devices before the active one).
std::int64_t pgme_scan_split_tdo(const std::uint8_t* capture, std::uint32_t n_bits,
                                 const std::vector<PGM_BIT_ARRAY*>& tdo, std::uint32_t leading, std::uint32_t skip);

// One whole-chain data scan through handle 0 (flags 16), capturing the
// whole length when `tdo` is given, then a flush so that the capture is
// filled; a client error is reported and gives false.
bool pgme_scan_access_dr(JLK_OPEN* handle, std::uint32_t n_bits, const std::uint8_t* tdi,
                         std::unique_ptr<std::uint8_t[]>* tdo);

// The hub's configuration word: instruction-field width, manufacturer, node
// count and the node-address width (the significant bits of the count).
struct PGME_RAW_HUB {
  std::uint32_t ir_length = 0;
  std::uint32_t manufacturer = 0;
  std::uint32_t node_count = 0;
  std::uint32_t address_bits = 0;
};

// One word of the hub's information at `position` of a chain of `length`
// devices: eight captures of the hub's 4-bit information register (one
// bypass bit for every other device), low nibble first.
bool pgme_raw_hub_word(JLK_OPEN* handle, std::uint32_t length, std::uint32_t position, std::uint32_t* word);

// Reads the hub's configuration word and then its node words from node 0,
// handing each to `node` (index, word), which returns false to stop early.
// The caller has restarted the hub's information (a zero scan of its
// virtual instruction register) and selected its data register.
bool pgme_raw_hub_search(JLK_OPEN* handle, std::uint32_t length, std::uint32_t position, PGME_RAW_HUB* hub,
                         const std::function<bool(std::uint32_t, std::uint32_t)>& node);

// Pin words of a register write in a flash's dual (2) or quad (4) mode, one
// per flash clock: 0x1F (deselected, lines high), write enable 0x06, 0x1F,
// the opcode, the value's `data_bits` bits least significant byte first,
// 0x1F.  Bytes go most significant bit first; with four lines bits 0-3 of a
// word carry a clock's bits (its most significant in bit 0), with two lines
// bits 2 and 3, bits 0 and 1 held high.
std::vector<std::uint8_t> pgme_pin_words(std::uint8_t opcode, std::uint32_t data_bits, std::uint32_t value,
                                         std::uint32_t lines);

// One instruction scan over the whole chain (each element's pattern, the
// last element's first).  With `busy_retry` a chain that answers busy is
// locked again and scanned once more.  A client error is reported and
// gives false.
bool pgme_loader_chain_ir(JLK_OPEN* handle, std::vector<PGM_BIT_ARRAY>& patterns, bool busy_retry);

// After the chain lock of request_hardware: opens the whole chain as a JTAG
// chain for the suite's client, releases the chain lock and locks the opened
// handle (unlocked again when the lock fails).  `*opened` gets the handle
// when the open worked (null otherwise); the result is true when all three
// worked.  With `report` client errors are posted.
bool pgme_loader_open_chain(JLK_CHAIN* chain, JLK_OPEN** opened, bool report);

// The end of a loader run: unlocks (a handle a failed step released already
// is fine) and closes the opened chain, reporting client errors; false when
// either failed.
bool pgme_loader_close_chain(JLK_OPEN* opened);
