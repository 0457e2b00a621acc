// Debug-hub node access of the flash loaders.
#include "pgme_sld.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core_ini.h"
#include "core_msg.h"
#include "pgme_msgs.h"

// Finds a flash loader's node behind a debug hub and runs scans on it. Loader kinds become node
// types, the server's device list is checked against the JTAG chain, and the node is looked up by
// type. Scans then go through pgme_sld_node_scan, whose captures pass through a shared pool.
// Errors travel as SLD_ERROR codes and become messages in pgme_report_sld_error.
std::uint8_t pgme_loader_node_type(PGME_LOADER_KIND kind) {
  const bool old_ids = cfg_is_on("pgm_enable_old_pfl_node_id", false);
  switch (kind) {
    case PGME_LOADER_SERIAL_FLASH:
      return 4;
    case PGME_LOADER_PARALLEL_FLASH:
      return 5;
    case PGME_LOADER_QUAD_SPI:
      return old_ids ? 6 : 11;
    case PGME_LOADER_NAND:
    default:
      return old_ids ? 7 : 12;
  }
}

// False has two meanings: an error clears the list, while a wrong length keeps the list and leaves
// the code at SLD_OK. If the first answer lists 2 devices for a chain of 3, the server is
// refreshed and asked once more, unless refresh_first already did so.
bool pgme_sld_device_list(const char* hardware_name, std::uint32_t chain_length, bool refresh_first,
                          std::uint32_t* count, const SLD_DEVICE_ID** devices, SLD_ERROR* code) {
  *count = 0;
  *devices = nullptr;
  SLD_ERROR rc = SLD_OK;
  if (refresh_first) rc = sld_refresh_device(hardware_name);
  if (rc == SLD_OK) rc = sld_get_device(hardware_name, count, devices);
  if (rc == SLD_OK && *count != chain_length && !refresh_first) {
    rc = sld_refresh_device(hardware_name);
    if (rc == SLD_OK) rc = sld_get_device(hardware_name, count, devices);
  }
  if (code != nullptr) *code = rc;
  if (rc != SLD_OK) {
    *count = 0;
    *devices = nullptr;
    return false;
  }
  return *count == chain_length;
}

void pgme_report_device_list_length(std::uint32_t count, const SLD_DEVICE_ID* devices, std::uint32_t chain_length,
                                    SLD_ERROR code) {
  if (code != SLD_OK) {
    pgme_report_sld_error(code);
    return;
  }
  if (devices == nullptr || count == chain_length) return;
  const std::string text = "the debug hub server lists " + std::to_string(count) + " device(s) in a JTAG chain of " +
                           std::to_string(chain_length) + " device(s)";
  std::unique_ptr<MSG_BASE> msg(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
  MSG_POST::post(msg.get());
}

const char* pgme_sld_hardware_name(std::uint32_t hardware_id, bool quiet) {
  const char* name = nullptr;
  SLD_ERROR code = sld_get_hardware_name(hardware_id, &name);
  // Success without a name is turned into an error, so a null result has a reason to report.
  if (code == SLD_OK && name == nullptr) code = SLD_ERR_UNKNOWN_HARDWARE;
  if (code == SLD_OK) return name;
  if (!quiet) pgme_report_sld_error(code);
  return nullptr;
}

// SLD_OK does not mean a node was found: the caller must test node->found. hub_open is set before
// the later calls can fail, so the caller can still tell that the hub was opened.
SLD_ERROR pgme_find_loader_node(const char* hardware_name, SLD_DEVICE_ID device, std::uint8_t node_type,
                                int index_filter, PGME_LOADER_NODE* node) {
  *node = PGME_LOADER_NODE();
  SLD_ERROR code = sld_hub_open(hardware_name, device, &node->hub);
  if (code != SLD_OK) return code;
  node->hub_open = true;
  code = sld_hub_get_number_of_nodes(node->hub, &node->node_count);
  if (code != SLD_OK) return code;
  for (unsigned index = 0; index < node->node_count; ++index) {
    SLD_NODE_INFO info{};
    // A record that cannot be read ends the search: the loader is not found.
    if (sld_hub_get_node_info(node->hub, static_cast<std::uint8_t>(index), &info) != SLD_OK) break;
    if (info.manufacturer != PGME_LOADER_MANUFACTURER || info.node_type != node_type) continue;
    // The filter is a hub index, not a count of matches: 2 accepts only the node at index 2, and a
    // negative value takes the first match.
    if (index_filter >= 0 && static_cast<unsigned>(index_filter) != index) continue;
    node->found = true;
    node->index = static_cast<std::uint8_t>(index);
    node->info = info;
    break;
  }
  return SLD_OK;
}

// Hands out zeroed words from chunks that are not resized, so earlier pointers stay valid when the
// list of chunks grows. With 4000 of 4096 words used, a request for 200 moves on to the next
// chunk.
std::uint32_t* PGME_SLD_CAPTURES::take(std::size_t count) {
  constexpr std::size_t kChunkWords = 4096;
  if (count == 0) count = 1;
  m_pending = true;
  while (m_chunk < m_chunks.size() && m_chunks[m_chunk].size - m_used < count) {
    ++m_chunk;
    m_used = 0;
  }
  if (m_chunk == m_chunks.size()) {
    const std::size_t size = std::max(count, kChunkWords);
    m_chunks.push_back(CHUNK{std::make_unique<std::uint32_t[]>(size), size});
    m_used = 0;
  }
  std::uint32_t* words = m_chunks[m_chunk].words.get() + m_used;
  m_used += count;
  std::fill(words, words + count, 0u);
  return words;
}

SLD_ERROR PGME_SLD_CAPTURES::flush(SLD_NODE node) {
  const SLD_ERROR code = sld_node_flush(node);
  if (code == SLD_OK) m_pending = false;
  return code;
}

// Reports a stored error once. A quiet call does not mark it as posted, so a later call that is
// not quiet still can.
bool PGME_SLD_FAULT::result(bool ok, bool quiet) {
  if (code == SLD_OK) return ok;
  if (!posted && !quiet) pgme_report_sld_error(code);
  posted = posted || !quiet;
  return false;
}

SLD_ERROR pgme_sld_node_scan(SLD_NODE node, PGME_SLD_CAPTURES& pool, std::uint32_t* cached, std::uint32_t instruction,
                             std::uint32_t extra_clocks, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture) {
  PGME_SLD_CAPTURES::SCOPE scope(pool);
  SLD_ERROR code = SLD_OK;
  if (cached == nullptr || *cached != instruction) {
    code = sld_node_access_ir(node, instruction, nullptr, 0);
    if (code == SLD_OK) code = sld_node_rti(node, 1);
    if (code != SLD_OK) return code;
    // Remembered only after the load and its idle clock worked, so a failed load is repeated next
    // time.
    if (cached != nullptr) *cached = instruction;
  }
  if (extra_clocks > 0) {
    code = sld_node_rti(node, extra_clocks);
    if (code != SLD_OK) return code;
  }
  const std::size_t words = (bits + 31) / 32;
  // The capture lands in pool memory and is copied to the caller after a successful flush; on
  // failure the caller's buffer is untouched. 33 bits take 2 words.
  std::uint32_t* slot = capture != nullptr ? pool.take(words) : nullptr;
  code = sld_node_access_dr(node, bits, data_in, slot, 0);
  if (code == SLD_OK) code = sld_node_rti(node, 1);
  if (code != SLD_OK) return code;
  code = pool.flush(node);
  if (code == SLD_OK && capture != nullptr) std::copy(slot, slot + words, capture);
  return code;
}

void pgme_report_sld_error(SLD_ERROR code) {
  if (code == SLD_OK) return;
  std::unique_ptr<MSG_BASE> msg;
  if (code == 1)
    msg.reset(make_msg_EPGME_UNKNOWN_HARDWARE());
  else if (code == 11)
    msg.reset(make_msg_EPGME_CHAIN_IN_USE());
  else
    msg.reset(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
  MSG_POST::post(msg.get());
}
