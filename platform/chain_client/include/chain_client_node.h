// Debug nodes of the JTAG client stand-in: a node model answers the data
// scans, Run-Test/Idle clocks and delays issued on a node handle.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client.h"

class JLK_NODE_MODEL {
 public:
  virtual ~JLK_NODE_MODEL() = default;
  // One DR scan with the node's overlay (virtual instruction) `overlay`:
  // `in` holds the bits shifted in, bit 0 first; the model fills `captured`
  // (already sized like `in`, all zero) with what the register held.
  virtual void scan_dr(std::uint32_t overlay, const std::vector<bool>& in, std::vector<bool>& captured) = 0;
  // The same scan with packed bits (bit i at bit i % 8 of byte i / 8) of
  // `length` bits; `captured` is zeroed.  The client calls this form; by
  // default it unpacks the bits for scan_dr.  A model that serves long
  // sessions overrides it to spare the conversion.
  virtual void scan_dr_packed(std::uint32_t overlay, std::uint32_t length, const std::uint8_t* in,
                              std::uint8_t* captured);
  virtual void idle(std::uint32_t clocks) { (void)clocks; }
  virtual void delay(std::uint32_t microseconds) { (void)microseconds; }
};

namespace jlk_fake {

// Serves the node `node_index` of the chain (numbered in add_node order)
// with `model` (not owned); null detaches it.  Without a model the node's
// scans read back the scripted captures or zeros.
void attach_node_model(JLK_CHAIN* chain, std::uint32_t node_index, JLK_NODE_MODEL* model);
// The `nth` node DR scan carried out from now on (1: the next) fails with
// `code` instead of reaching the node; 0 clears the fault.
void fail_node_scan(JLK_CHAIN* chain, std::uint32_t nth, JLK_ERROR code);
// Node DR scans carried out since the cable was added, and their bits
// (the TCK clocks they shifted).
std::uint32_t node_scan_count(JLK_CHAIN* chain);
std::uint64_t node_scan_bits(JLK_CHAIN* chain);

}  // namespace jlk_fake
