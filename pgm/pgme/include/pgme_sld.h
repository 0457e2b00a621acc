// Debug-hub node access of the flash loaders: the loader node types, the
// search of a device's hub for a loader node, the scan discipline of a
// loader node and the messages of debug-hub errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sld_hostapi.h"

// Manufacturer of every loader node.
constexpr std::uint16_t PGME_LOADER_MANUFACTURER = 110;

enum PGME_LOADER_KIND {
  PGME_LOADER_SERIAL_FLASH,    // serial flash loader: node type 4
  PGME_LOADER_PARALLEL_FLASH,  // parallel flash loader: 5
  PGME_LOADER_QUAD_SPI,        // quad-SPI loader: 11 (6 with pgm_enable_old_pfl_node_id)
  PGME_LOADER_NAND,            // NAND loader: 12 (7 with pgm_enable_old_pfl_node_id)
};

// The node type the loader of that kind carries, by the ini switch
// `pgm_enable_old_pfl_node_id` (default off).
std::uint8_t pgme_loader_node_type(PGME_LOADER_KIND kind);

// The cable's hub device list, one entry per chain element.  With
// `refresh_first` the devices are rescanned before the list is read;
// otherwise the list is read, and rescanned and read once more only when
// its length differs from the chain's.  False when a request fails (its
// code in `*code` when given) or the length still differs.
bool pgme_sld_device_list(const char* hardware_name, std::uint32_t chain_length, bool refresh_first,
                          std::uint32_t* count, const SLD_DEVICE_ID** devices, SLD_ERROR* code = nullptr);

// Posts why pgme_sld_device_list failed: the hub's error of the request
// that failed (`code`), else, when the list was read but its length is not
// the chain's, the two counts.
void pgme_report_device_list_length(std::uint32_t count, const SLD_DEVICE_ID* devices, std::uint32_t chain_length,
                                    SLD_ERROR code = SLD_OK);

// The cable's name for the hub library; a request that fails posts the
// hub's error (unless `quiet`) and gives null.
const char* pgme_sld_hardware_name(std::uint32_t hardware_id, bool quiet = false);

// A device's hub and the loader node found in it.
struct PGME_LOADER_NODE {
  SLD_HUB hub = 0;
  bool hub_open = false;  // the caller closes the hub
  std::uint8_t node_count = 0;
  bool found = false;
  std::uint8_t index = 0;  // node index of the loader
  SLD_NODE_INFO info{};
};

// Opens the device's hub and reads the node records from node 0 until one
// carries the loader manufacturer and `node_type` (and, with `index_filter`
// 0 or more, that node index).  Returns the hub library's code of the hub
// open or of the node count (0 when both succeeded); a node record that
// cannot be read ends the search with `found` false.
SLD_ERROR pgme_find_loader_node(const char* hardware_name, SLD_DEVICE_ID device, std::uint8_t node_type,
                                int index_filter, PGME_LOADER_NODE* node);

// Capture words of a node's queued accesses.  The hub writes a capture
// only when a flush carries its access out, and a flush that fails leaves
// the accesses queued for the next one, which may come long after the code
// that queued them has returned.  Captures are therefore never queued into
// a caller's locals: they go into words of this pool, which lives as long
// as its owner uses the node, and the caller copies them out after its own
// flush succeeded.  A pool serves one node at a time.
class PGME_SLD_CAPTURES {
 public:
  // `count` zeroed words, in place until the pool goes away (or, inside a
  // scope, until the scope ends with nothing left queued).
  std::uint32_t* take(std::size_t count);
  // The node's flush; a success means nothing queued points here any more.
  SLD_ERROR flush(SLD_NODE node);
  // While a capture may still be written, nothing taken is given out again.
  bool pending() const { return m_pending; }

  // Words taken while a scope lives are given out again when it ends,
  // unless a capture queued since the last successful flush may still be
  // written into them.
  class SCOPE {
   public:
    explicit SCOPE(PGME_SLD_CAPTURES& pool) : m_pool(pool), m_chunk(pool.m_chunk), m_used(pool.m_used) {}
    ~SCOPE() {
      if (m_pool.m_pending) return;
      m_pool.m_chunk = m_chunk;
      m_pool.m_used = m_used;
    }
    SCOPE(const SCOPE&) = delete;
    SCOPE& operator=(const SCOPE&) = delete;

   private:
    PGME_SLD_CAPTURES& m_pool;
    std::size_t m_chunk;
    std::size_t m_used;
  };

 private:
  struct CHUNK {
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t size;
  };
  std::vector<CHUNK> m_chunks;
  std::size_t m_chunk = 0;  // chunk being given out
  std::size_t m_used = 0;   // words of it given out
  bool m_pending = false;
};

// The first node call of a loader run that failed.  A loader that goes on
// after such a call (a read it retries, a block it tries elsewhere) must
// not take what it read since for the device's answer, and its step fails
// naming the hub's error.
struct PGME_SLD_FAULT {
  SLD_ERROR code = SLD_OK;
  bool posted = false;
  // Notes a failed call; true for success.
  bool note(SLD_ERROR rc) {
    if (rc != SLD_OK && code == SLD_OK) code = rc;
    return rc == SLD_OK;
  }
  bool failed() const { return code != SLD_OK; }
  // A step's result: false, with the hub's error posted once (unless
  // `quiet`), after a failed call.
  bool result(bool ok, bool quiet = false);
};

// One scan of a loader node: the instruction unless `*cached` holds it
// already (then remembered in `*cached`) and one clock; `extra_clocks`
// clocks (a fast cable); the data scan; one clock after it succeeded; the
// flush.  The capture is queued into `pool` and copied to `capture` when
// the flush succeeded.  Returns the first failing code.
SLD_ERROR pgme_sld_node_scan(SLD_NODE node, PGME_SLD_CAPTURES& pool, std::uint32_t* cached, std::uint32_t instruction,
                             std::uint32_t extra_clocks, std::uint32_t bits, const std::uint32_t* data_in,
                             std::uint32_t* capture);

// Posts the engine message of a debug-hub error: 1 unknown hardware, 11
// chain in use, any other non-zero code the unexpected error with the
// code; 0 posts nothing.
void pgme_report_sld_error(SLD_ERROR code);
