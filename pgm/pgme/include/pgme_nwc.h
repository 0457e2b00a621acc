// Discovery of download cables attached to the network.
#pragma once

#include <cstdint>

extern "C" {

// One network cable found.  Records come from core_mem (module "PGME") and
// belong to the caller, who frees each with mem_free.
struct _NWC_UNITS {
  char product[64];
  char hostname[64];
  char ipaddress[24];
  std::int32_t port;
  _NWC_UNITS* next;
};

// Asks the cables at `address` (a dotted IPv4 address, usually a broadcast
// address) and `port` to announce themselves and collects their answers for
// `timeout` idle seconds.  Sets *head to the list of distinct cables, the
// newest first, and returns their number (0 when none answered or the
// request could not be sent).
int pgme_nwc_locate(_NWC_UNITS** head, const char* address, std::uint16_t port, std::int32_t timeout);

}  // extern "C"
