// Replies of network download cables to a discovery request: a reply read
// must leave every text of the record terminated within its field.  (The
// port is the reply's number as it stands, negative ones included.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/pgme_nwc_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy of exactly the datagram's size: the reply is not terminated.
    std::vector<char> reply(data, data + size);
    _NWC_UNITS unit;
    std::memset(&unit, 0x55, sizeof unit);
    unit.next = nullptr;
    if (!pgme_nwc_parse_reply(reply.empty() ? nullptr : reply.data(), reply.size(), &unit))
        return 0;
    if (std::memchr(unit.product, '\0', sizeof unit.product) == nullptr ||
        std::memchr(unit.hostname, '\0', sizeof unit.hostname) == nullptr ||
        std::memchr(unit.ipaddress, '\0', sizeof unit.ipaddress) == nullptr)
        std::abort();
    return 0;
}
