// Data scans on debug-node handles of the JTAG client stand-in.
#include <memory>

#include "jlk_internal.h"

namespace jlk {

JLK_NODE_MODEL* node_model(const JLK_OPEN* h) {
  if (!valid_handle(h) || h->kind != JLK_OPEN::NODE) return nullptr;
  auto it = h->chain->node_models.find(h->node_index);
  return it != h->chain->node_models.end() ? it->second : nullptr;
}

JLK_ERROR node_scan(JLK_OPEN* h, const std::string& function, std::uint32_t length, std::uint32_t write_offset,
                    std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                    std::uint32_t read_length, std::uint8_t* read_bits, bool may_defer) {
  if (write_length != 0 && write_bits == nullptr) return JLK_ERR_BAD_ARGUMENT;
  if (write_offset + static_cast<std::uint64_t>(write_length) > length) return JLK_ERR_BAD_ARGUMENT;
  if (read_bits != nullptr && read_offset + static_cast<std::uint64_t>(read_length) > length)
    return JLK_ERR_BAD_ARGUMENT;
  // The bits and the overlay as they are now: the scan may run later.
  auto in = std::make_shared<std::vector<bool>>(length, false);
  for (std::uint32_t i = 0; i < write_length; ++i) (*in)[write_offset + i] = get_bit(write_bits, i);
  const std::uint32_t overlay = h->overlay;
  JLK_CHAIN* chain = h->chain;
  JLK_NODE_MODEL* model = node_model(h);
  auto op = [chain, model, overlay, in, function, read_offset, read_length, read_bits]() -> JLK_ERROR {
    ++chain->node_scans;
    if (chain->node_fail_at != 0 && chain->node_scans == chain->node_fail_at) {
      chain->node_fail_at = 0;
      return chain->node_fail_code;
    }
    std::vector<bool> captured(in->size(), false);
    if (model != nullptr)
      model->scan_dr(overlay, *in, captured);
    else if (read_bits != nullptr && take_capture(function, read_bits, read_length))
      return JLK_OK;
    if (read_bits != nullptr)
      for (std::uint32_t i = 0; i < read_length; ++i) set_bit(read_bits, i, captured[read_offset + i]);
    return JLK_OK;
  };
  if (!may_defer || !chain->deferred) {
    drain(chain);
    return op();
  }
  return enqueue_or_run(chain, op);
}

}  // namespace jlk

namespace jlk_fake {

void attach_node_model(JLK_CHAIN* chain, std::uint32_t node_index, JLK_NODE_MODEL* model) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!jlk::valid_chain(chain)) return;
  if (model == nullptr)
    chain->node_models.erase(node_index);
  else
    chain->node_models[node_index] = model;
}

void fail_node_scan(JLK_CHAIN* chain, std::uint32_t nth, JLK_ERROR code) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!jlk::valid_chain(chain)) return;
  chain->node_fail_at = nth == 0 ? 0 : chain->node_scans + nth;
  chain->node_fail_code = code;
}

std::uint32_t node_scan_count(JLK_CHAIN* chain) {
  jlk::Server& s = jlk::server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return jlk::valid_chain(chain) ? chain->node_scans : 0;
}

}  // namespace jlk_fake
