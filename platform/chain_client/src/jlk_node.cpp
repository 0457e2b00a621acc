// Data scans on debug-node handles of the JTAG client stand-in.
#include <memory>

#include "jlk_internal.h"

// Bridges the byte-packed scan buffers to models that work on single bits: it unpacks `in`, calls
// `scan_dr` and packs the answer. `captured` must hold `bytes_for(length)` bytes, and bits the
// model leaves alone come back as 0.
void JLK_NODE_MODEL::scan_dr_packed(std::uint32_t overlay, std::uint32_t length, const std::uint8_t* in,
                                    std::uint8_t* captured) {
  std::vector<bool> in_bits(length, false), captured_bits(length, false);
  for (std::uint32_t i = 0; i < length; ++i) in_bits[i] = jlk::get_bit(in, i);
  scan_dr(overlay, in_bits, captured_bits);
  for (std::uint32_t i = 0; i < length; ++i) jlk::set_bit(captured, i, captured_bits[i]);
}

namespace jlk {

// Null means either that the handle is no node handle or that its node has no model attached;
// callers take both as "no model" and go on.
JLK_NODE_MODEL* node_model(const JLK_OPEN* h) {
  if (!valid_handle(h) || h->kind != JLK_OPEN::NODE) return nullptr;
  auto it = h->chain->node_models.find(h->node_index);
  return it != h->chain->node_models.end() ? it->second : nullptr;
}

JLK_ERROR node_scan(JLK_OPEN* h, const char* function, std::uint32_t length, std::uint32_t write_offset,
                    std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                    std::uint32_t read_length, std::uint8_t* read_bits, bool may_defer) {
  if (write_length != 0 && write_bits == nullptr) return JLK_ERR_BAD_ARGUMENT;
  // The sum is formed in 64 bits: an offset of 0xFFFFFFFF with a length of 2 would wrap to 1 in 32
  // bits and pass the check.
  if (write_offset + static_cast<std::uint64_t>(write_length) > length) return JLK_ERR_BAD_ARGUMENT;
  if (read_bits != nullptr && read_offset + static_cast<std::uint64_t>(read_length) > length)
    return JLK_ERR_BAD_ARGUMENT;
  // The bits and the overlay as they are now: the scan may run later.
  NODE_SCAN scan;
  scan.model = node_model(h);
  scan.overlay = h->overlay;
  scan.function = function;
  scan.length = length;
  if (length > 128) scan.large.assign(bytes_for(length), 0);
  std::uint8_t* in = length <= 128 ? scan.small : scan.large.data();
  // Moves the write bits to their place in the scan; the rest stays 0. Four bits at offset 6 land
  // in bits 6 and 7 of byte 0 and bits 0 and 1 of byte 1.
  for (std::uint32_t i = 0; i < write_length; ++i) set_bit(in, write_offset + i, get_bit(write_bits, i));
  scan.read_offset = read_offset;
  scan.read_length = read_length;
  scan.read_bits = read_bits;
  if (!may_defer) {
    // Operations queued earlier have to reach the node before this scan does.
    drain(h->chain);
    return run_node_scan(h->chain, scan);
  }
  return enqueue_or_run(h->chain, std::move(scan));
}

JLK_ERROR run_node_scan(JLK_CHAIN* chain, const NODE_SCAN& scan) {
  ++chain->node_scans;
  // The injected fault strikes once and then disarms itself. The failing scan counts in
  // `node_scans`, but adds nothing to `node_scan_bits` and leaves the read buffer untouched.
  if (chain->node_fail_at != 0 && chain->node_scans == chain->node_fail_at) {
    chain->node_fail_at = 0;
    return chain->node_fail_code;
  }
  chain->node_scan_bits += scan.length;
  // The chain's capture buffer is reused from scan to scan.
  std::vector<std::uint8_t>& captured = chain->node_capture;
  // The zeros are what a read returns when there is neither a model nor a scripted capture.
  captured.assign(bytes_for(scan.length) + 1, 0);
  // Scripted captures are consulted only without a model. They fill the read buffer from its bit
  // 0, so `read_offset` plays no part in them.
  if (scan.model != nullptr)
    scan.model->scan_dr_packed(scan.overlay, scan.length, scan.in_bits(), captured.data());
  else if (scan.read_bits != nullptr && take_capture(scan.function, scan.read_bits, scan.read_length))
    return JLK_OK;
  if (scan.read_bits != nullptr)
    for (std::uint32_t i = 0; i < scan.read_length; ++i)
      set_bit(scan.read_bits, i, get_bit(captured.data(), scan.read_offset + i));
  return JLK_OK;
}

}  // namespace jlk

namespace jlk_fake {

void attach_node_model(JLK_CHAIN* chain, std::uint32_t node_index, JLK_NODE_MODEL* model) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!jlk::valid_chain(chain)) return;
  // Scans already queued keep the model pointer they took in `node_scan`, so a model has to
  // outlive the queue even after it is detached here.
  if (model == nullptr)
    chain->node_models.erase(node_index);
  else
    chain->node_models[node_index] = model;
}

void fail_node_scan(JLK_CHAIN* chain, std::uint32_t nth, JLK_ERROR code) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!jlk::valid_chain(chain)) return;
  // Counts from the scans already run: after 5 scans, `nth` 2 fails the seventh. Zero disarms the
  // fault.
  chain->node_fail_at = nth == 0 ? 0 : chain->node_scans + nth;
  chain->node_fail_code = code;
}

std::uint64_t node_scan_bits(JLK_CHAIN* chain) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return jlk::valid_chain(chain) ? chain->node_scan_bits : 0;
}

std::uint32_t node_scan_count(JLK_CHAIN* chain) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return jlk::valid_chain(chain) ? chain->node_scans : 0;
}

}  // namespace jlk_fake
