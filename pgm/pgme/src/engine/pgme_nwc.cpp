// Discovery of network-attached download cables: one UDP request (sent
// twice) and the cables' announcements collected for a few idle seconds.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core_mem.h"
#include "core_thread.h"
#include "pgme_msgs.h"
#include "pgme_nwc_internal.h"

namespace {

const char* const kNwcSite = "pgm/pgme/pgme_nwc";
const char kMagic[] = "MORVANE";
constexpr std::size_t kMagicLength = sizeof kMagic - 1;
constexpr std::size_t kRequestSize = 260;
constexpr std::size_t kReplySize = 1040;
constexpr int kBindAttempts = 20;

// Random numbers 0 to 32767 from a generator of this thread, seeded from the
// system's entropy source.
std::uint32_t next_random() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<std::uint32_t>(0, 32767)(engine);
}

// Copies the value [begin, end) into a field of `size` characters,
// truncating and terminating; a zero byte ends the value early.
void copy_value(const char* begin, const char* end, char* field, std::size_t size) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > size - 1) n = size - 1;
  const void* zero = std::memchr(begin, '\0', n);
  if (zero != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(zero) - begin);
  std::memcpy(field, begin, n);
  field[n] = '\0';
}

// Decimal number as C's atoi reads it, clamped instead of overflowing.
std::int32_t parse_port(const char* begin, const char* end) {
  char text[32];
  copy_value(begin, end, text, sizeof text);
  errno = 0;
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

bool starts_with(const char* begin, const char* end, const char* key, std::size_t key_length) {
  return static_cast<std::size_t>(end - begin) >= key_length && std::memcmp(begin, key, key_length) == 0;
}

bool same_unit(const _NWC_UNITS& a, const _NWC_UNITS& b) {
  return std::strcmp(a.product, b.product) == 0 && std::strcmp(a.hostname, b.hostname) == 0 &&
         std::strcmp(a.ipaddress, b.ipaddress) == 0 && a.port == b.port;
}

// Whether `sender` lies in the subnet of a local interface whose broadcast
// address is `destination` (any local subnet for the limited broadcast).
bool in_broadcast_subnet(std::uint32_t destination, std::uint32_t sender) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* ifa = list; ifa != nullptr && !found; ifa = ifa->ifa_next) {
    if (ifa->ifa_addr == nullptr || ifa->ifa_netmask == nullptr || ifa->ifa_addr->sa_family != AF_INET) continue;
    const std::uint32_t addr = ntohl(reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr);
    const std::uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(ifa->ifa_netmask)->sin_addr.s_addr);
    const std::uint32_t net = addr & mask;
    const bool broadcast_of_subnet = destination == 0xFFFFFFFFu || destination == (net | ~mask);
    found = broadcast_of_subnet && (sender & mask) == net;
  }
  freeifaddrs(list);
  return found;
}

struct SOCKET_GUARD {
  int fd;
  ~SOCKET_GUARD() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::uint16_t pgme_nwc_port_from_random(std::uint32_t r) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(r * 60000.0 * (1.0 / 32768.0)) + 4000u);
}

bool pgme_nwc_parse_reply(const char* data, std::size_t length, _NWC_UNITS* unit) {
  if (data == nullptr || unit == nullptr || length < kMagicLength || std::memcmp(data, kMagic, kMagicLength) != 0)
    return false;
  unit->product[0] = unit->hostname[0] = unit->ipaddress[0] = '\0';
  unit->port = 0;
  const char* const end = data + length;
  for (const char* line = data; line < end;) {
    const void* newline = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* line_end = newline != nullptr ? static_cast<const char*>(newline) : end;
    static const struct {
      const char* key;
      std::size_t offset;
      std::size_t size;
    } kTextKeys[] = {
        {"PRODUCT=", offsetof(_NWC_UNITS, product), sizeof unit->product},
        {"HOSTNAME=", offsetof(_NWC_UNITS, hostname), sizeof unit->hostname},
        {"IPADDRESS=", offsetof(_NWC_UNITS, ipaddress), sizeof unit->ipaddress},
    };
    for (const auto& k : kTextKeys) {
      const std::size_t key_length = std::strlen(k.key);
      if (starts_with(line, line_end, k.key, key_length))
        copy_value(line + key_length, line_end, reinterpret_cast<char*>(unit) + k.offset, k.size);
    }
    if (starts_with(line, line_end, "PORT=", 5)) unit->port = parse_port(line + 5, line_end);
    line = line_end + (newline != nullptr ? 1 : 0);
  }
  return true;
}

bool pgme_nwc_sender_accepted(in_addr destination, std::uint16_t port, const sockaddr_in& sender) {
  if (sender.sin_family != AF_INET || ntohs(sender.sin_port) != port) return false;
  const std::uint32_t dest = ntohl(destination.s_addr);
  const std::uint32_t from = ntohl(sender.sin_addr.s_addr);
  if (from == dest) return true;
  return in_broadcast_subnet(dest, from);
}

extern "C" int pgme_nwc_locate(_NWC_UNITS** head, const char* address, std::uint16_t port, std::int32_t timeout) {
  if (head == nullptr) return 0;
  *head = nullptr;
  in_addr destination{};
  if (address == nullptr || inet_pton(AF_INET, address, &destination) != 1) return 0;

  SOCKET_GUARD sock{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
  if (sock.fd < 0) return 0;

  std::uint16_t local_port = 0;
  for (int attempt = 0; attempt < kBindAttempts && local_port == 0; ++attempt) {
    const std::uint16_t candidate = pgme_nwc_port_from_random(next_random());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(candidate);
    if (bind(sock.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0) local_port = candidate;
  }
  if (local_port == 0) return 0;

  const int on = 1;
  (void)setsockopt(sock.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);

  char request[kRequestSize];
  const int request_length = std::snprintf(request, sizeof request, "%s\nREPLYPORT=%d\n", kMagic, local_port);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr = destination;
  target.sin_port = htons(port);
  const sockaddr* to = reinterpret_cast<const sockaddr*>(&target);
  (void)sendto(sock.fd, request, static_cast<std::size_t>(request_length), 0, to, sizeof target);
  if (sendto(sock.fd, request, static_cast<std::size_t>(request_length), 0, to, sizeof target) != request_length)
    return 0;

  int count = 0;
  char reply[kReplySize + 1];
  while (timeout > 0) {
    pollfd ready{sock.fd, POLLIN, 0};
    const int polled = poll(&ready, 1, 0);
    if (polled < 0) break;
    if (polled == 0) {
      thr_msleep(1000);
      --timeout;
      continue;
    }
    sockaddr_in sender{};
    socklen_t sender_size = sizeof sender;
    // MSG_TRUNC reports a datagram's whole length, so an oversized one is
    // recognised and dropped rather than parsed cut short.
    const ssize_t received =
        recvfrom(sock.fd, reply, kReplySize, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sender), &sender_size);
    if (received <= 0 || static_cast<std::size_t>(received) > kReplySize) continue;
    if (sender_size < sizeof sender || !pgme_nwc_sender_accepted(destination, port, sender)) continue;
    reply[received] = '\0';

    _NWC_UNITS* unit = static_cast<_NWC_UNITS*>(mem_calloc(sizeof(_NWC_UNITS), PGME_MODULE, kNwcSite));
    if (unit == nullptr) continue;
    if (!pgme_nwc_parse_reply(reply, static_cast<std::size_t>(received), unit)) {
      mem_free(unit);
      continue;
    }
    bool duplicate = false;
    for (const _NWC_UNITS* u = *head; u != nullptr && !duplicate; u = u->next) duplicate = same_unit(*u, *unit);
    if (duplicate) {
      mem_free(unit);
      continue;
    }
    unit->next = *head;
    *head = unit;
    ++count;
  }
  return count;
}
