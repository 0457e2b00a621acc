// Parts of network cable discovery that tests reach directly.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

#include "pgme_nwc.h"

// Local port for a random number r (0 to 32767): 4000 to 63998.
std::uint16_t pgme_nwc_port_from_random(std::uint32_t r);

// Fills `unit` from a reply of `length` bytes (not terminated); false when
// the reply is not a cable's announcement.  `unit->next` is left alone.
bool pgme_nwc_parse_reply(const char* data, std::size_t length, _NWC_UNITS* unit);

// Whether a datagram from `sender` answers a request sent to `destination`
// (network byte order) and `port`: it must come from that port, and from the
// destination itself, or for a broadcast destination from a host of the
// broadcast's subnet.
bool pgme_nwc_sender_accepted(in_addr destination, std::uint16_t port, const sockaddr_in& sender);
