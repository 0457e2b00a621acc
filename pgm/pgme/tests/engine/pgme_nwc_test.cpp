// Network cable discovery against test responders on the loopback address.
#include "pgme_nwc.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core_gen.h"
#include "core_mem.h"
#include "pgme_msgs.h"
#include "engine/pgme_nwc_internal.h"

namespace {

// Each "second" of the discovery's idle polling lasts 20 ms, so responders
// on other threads get time to answer while the test stays quick.
class SHORT_SECOND_CLOCK : public GEN_CLOCK {
 public:
  std::uint64_t now_us() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  std::time_t wall_time_sec() override { return 1700000000; }
  // Records the length asked for but really sleeps 20 ms whatever us is: a request for 1,000,000
  // us adds a full second to slept_us and costs a fiftieth of that.
  void sleep_us(std::uint64_t us) override {
    slept_us += us;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::uint64_t slept_us = 0;
};

// Port 0 lets the kernel pick a free port, which port_of() then reads back. A failed bind closes
// the descriptor and gives -1; on success the caller owns the descriptor and has to close it.
int udp_socket(const char* ip, std::uint16_t port = 0) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, ip, &a.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  // Receives give up after two seconds instead of blocking for good, which bounds both the
  // responder's thread and the tests that read a socket directly.
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

std::uint16_t port_of(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// A cable stand-in on 127.0.0.1: answers each of the (two) requests with
// its replies; `foreign_fd` replies go out from another socket.
struct RESPONDER {
  struct REPLY {
    std::string text;
    int from_fd = -1;  // -1: the responder's own socket
  };
  // Bound as soon as the object exists, so a test can check fd and take its port before start().
  // The thread uses replies and requests without a lock: fill replies before start(), and read
  // requests only after joining worker.
  int fd = udp_socket("127.0.0.1");
  std::vector<REPLY> replies;
  std::vector<std::string> requests;
  std::thread worker;

  void start() {
    worker = std::thread([this] {
      for (int i = 0; i < 2; ++i) {
        char buf[512];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t got = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
        // A timeout ends the thread early, so a join can't hang when fewer than two requests
        // arrive.
        if (got <= 0) return;
        requests.emplace_back(buf, static_cast<std::size_t>(got));
        int reply_port = 0;
        const char* rp = std::strstr(requests.back().c_str(), "REPLYPORT=");
        // "REPLYPORT=" is 10 characters long, so rp + 10 is the first digit. The search runs over
        // the std::string copy because that is null-terminated, while buf is not.
        if (rp != nullptr) reply_port = std::atoi(rp + 10);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(reply_port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        for (const REPLY& r : replies)
          sendto(r.from_fd >= 0 ? r.from_fd : fd, r.text.data(), r.text.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
      }
    });
  }
  ~RESPONDER() {
    // The join has to come before the close: the thread still uses fd, and destroying a
    // std::thread that is still joinable terminates the process.
    if (worker.joinable()) worker.join();
    close(fd);
  }
};

void free_units(_NWC_UNITS* head) {
  while (head != nullptr) {
    // The link is read before mem_free(), since the record holding it is gone afterwards. A null
    // head frees nothing.
    _NWC_UNITS* next = head->next;
    mem_free(head);
    head = next;
  }
}

const char kAnnounce[] = "MORVANE\nPRODUCT=EthernetWisp\nHOSTNAME=lab-cable-3\nIPADDRESS=10.1.2.3\nPORT=1309\n";

class NetworkDiscovery : public ::testing::Test {
 protected:
  // Declared before scope, so it is built first and destroyed last and outlives the scope that was
  // given its address.
  SHORT_SECOND_CLOCK clock;
  GEN_CLOCK_SCOPE scope{&clock};
};

TEST_F(NetworkDiscovery, RepliesOfOneCableGiveOneRecordWithItsFields) {
  RESPONDER cable;
  ASSERT_GE(cable.fd, 0);
  cable.replies = {{kAnnounce}};
  cable.start();
  // A junk pointer that must be overwritten: if it were kept as the tail of the list, the check
  // that head->next is null would fail.
  _NWC_UNITS* head = reinterpret_cast<_NWC_UNITS*>(0x1);
  // Both requests are answered, so the same announcement arrives twice, yet it counts as one
  // record.
  EXPECT_EQ(pgme_nwc_locate(&head, "127.0.0.1", port_of(cable.fd), 10), 1);
  cable.worker.join();
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->product, "EthernetWisp");
  EXPECT_STREQ(head->hostname, "lab-cable-3");
  EXPECT_STREQ(head->ipaddress, "10.1.2.3");
  EXPECT_EQ(head->port, 1309);
  EXPECT_EQ(head->next, nullptr);

  ASSERT_EQ(cable.requests.size(), 2u);
  EXPECT_EQ(cable.requests[0], cable.requests[1]);
  const std::string& req = cable.requests[0];
  ASSERT_EQ(req.rfind("MORVANE\nREPLYPORT=", 0), 0u);
  // The digits start at offset 18: 8 characters for "MORVANE" and its newline, then 10 for
  // "REPLYPORT=".
  const int reply_port = std::atoi(req.c_str() + 18);
  EXPECT_GE(reply_port, 4000);
  EXPECT_LE(reply_port, 63998);
  EXPECT_EQ(req.back(), '\n');
  free_units(head);
  EXPECT_EQ(mem_live_blocks(PGME_MODULE), 0u);
}

TEST_F(NetworkDiscovery, DistinctPortsGiveTwoRecordsNewestFirst) {
  RESPONDER cable;
  ASSERT_GE(cable.fd, 0);
  // The two replies differ in the port alone, which is enough to keep them apart. They arrive once
  // per request, four datagrams in all, and the second round adds no records.
  cable.replies = {{"MORVANE\nPRODUCT=A\nPORT=1\n"}, {"MORVANE\nPRODUCT=A\nPORT=2\n"}};
  cable.start();
  _NWC_UNITS* head = nullptr;
  EXPECT_EQ(pgme_nwc_locate(&head, "127.0.0.1", port_of(cable.fd), 10), 2);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->port, 2);
  EXPECT_EQ(head->next->port, 1);
  free_units(head);
}

TEST_F(NetworkDiscovery, MalformedOversizedAndForeignRepliesAreIgnored) {
  RESPONDER cable;
  ASSERT_GE(cable.fd, 0);
  int other_port = udp_socket("127.0.0.1");
  int other_host = udp_socket("127.0.0.2");
  ASSERT_GE(other_port, 0);
  // This reply is 27 + 1100 = 1127 bytes and must be dropped, while the next one is padded from 28
  // to exactly 1040 bytes and must be kept, so the pair brackets the accepted size.
  std::string oversized = std::string("MORVANE\nPRODUCT=Big\nPORT=7\n") + std::string(1100, 'x');
  std::string exactly_full = std::string("MORVANE\nPRODUCT=Full\nPORT=8\n");
  exactly_full += std::string(1040 - exactly_full.size(), 'y');
  cable.replies = {{"HELLO\nPRODUCT=Foreign\n"},
                   {oversized},
                   {"MORVANE\nPRODUCT=OtherPort\n", other_port},
                   {"MORVANE\nPRODUCT=OtherHost\n", other_host},
                   {""},
                   {exactly_full},
                   {kAnnounce}};
  cable.start();
  _NWC_UNITS* head = nullptr;
  const int found = pgme_nwc_locate(&head, "127.0.0.1", port_of(cable.fd), 10);
  cable.worker.join();
  std::vector<std::string> products;
  for (_NWC_UNITS* u = head; u != nullptr; u = u->next) products.push_back(u->product);
  EXPECT_EQ(found, 2);
  // Full was sent before the announcement, so it comes second in a list that grows at its head.
  EXPECT_EQ(products, (std::vector<std::string>{"EthernetWisp", "Full"}));
  free_units(head);
  close(other_port);
  if (other_host >= 0) close(other_host);
}

TEST(NetworkDiscoveryIdle, SilentAddressReturnsNothingAfterTheTimeout) {
  GEN_MANUAL_CLOCK manual;
  GEN_CLOCK_SCOPE scope(&manual);
  int silent = udp_socket("127.0.0.1");
  ASSERT_GE(silent, 0);
  _NWC_UNITS* head = reinterpret_cast<_NWC_UNITS*>(0x1);
  EXPECT_EQ(pgme_nwc_locate(&head, "127.0.0.1", port_of(silent), 3), 0);
  EXPECT_EQ(head, nullptr);
  // With the manual clock a timeout of 3 adds up to exactly three seconds of requested sleep,
  // without the test waiting for them.
  EXPECT_EQ(manual.total_slept_us(), 3000000u);
  char buf[64];
  EXPECT_GT(recv(silent, buf, sizeof buf, 0), 0);  // the request was sent, twice
  EXPECT_GT(recv(silent, buf, sizeof buf, 0), 0);
  EXPECT_EQ(pgme_nwc_locate(&head, "not an address", port_of(silent), 3), 0);
  EXPECT_EQ(pgme_nwc_locate(&head, "127.0.0.1", port_of(silent), 0), 0);
  close(silent);
}

TEST(NetworkDiscoveryParts, LocalPortSpansItsRange) {
  // The three points fit 4000 + r * 60000 / 32768 rounded down: 16384 adds 30000, and 32767 adds
  // 59998, which gives the upper end of 63998.
  EXPECT_EQ(pgme_nwc_port_from_random(0), 4000);
  EXPECT_EQ(pgme_nwc_port_from_random(16384), 34000);
  EXPECT_EQ(pgme_nwc_port_from_random(32767), 63998);
}

TEST(NetworkDiscoveryParts, ReplyFieldsAreCutToTheirRoomAndReadOnlyWithinTheLength) {
  _NWC_UNITS unit;
  // Filled with a non-zero pattern so that a field the reply doesn't mention shows whether the
  // parser cleared it: product must come out empty and port 0.
  std::memset(&unit, 0x55, sizeof unit);
  const std::string long_ip = "MORVANE\nIPADDRESS=" + std::string(40, '9') + "\nHOSTNAME=" + std::string(80, 'h');
  ASSERT_TRUE(pgme_nwc_parse_reply(long_ip.data(), long_ip.size(), &unit));
  // Forty digits are cut to 23 characters and, below, eighty letters to 63. The host name also
  // ends the text without a newline and is still taken.
  EXPECT_EQ(std::string(unit.ipaddress), std::string(23, '9'));
  EXPECT_EQ(std::string(unit.hostname), std::string(63, 'h'));
  EXPECT_STREQ(unit.product, "");
  EXPECT_EQ(unit.port, 0);

  // The unit is reused on purpose: the long host name from the previous parse must not survive a
  // reply that has only an unknown key.
  const std::string bare = "MORVANE\nCOLOR=blue\n";
  ASSERT_TRUE(pgme_nwc_parse_reply(bare.data(), bare.size(), &unit));
  EXPECT_STREQ(unit.hostname, "");

  // Only the given length is read: the port's digits past it are not seen.
  const std::string cut = "MORVANE\nPORT=12345678";
  ASSERT_TRUE(pgme_nwc_parse_reply(cut.data(), cut.size() - 4, &unit));
  EXPECT_EQ(unit.port, 1234);
  const std::string huge = "MORVANE\nPORT=99999999999999999999\n";
  // A number too large for the field stops at INT32_MAX instead of wrapping round.
  ASSERT_TRUE(pgme_nwc_parse_reply(huge.data(), huge.size(), &unit));
  EXPECT_EQ(unit.port, INT32_MAX);

  // The marker must be complete and must be the very first bytes; one letter short or one byte
  // late, and the reply is refused.
  EXPECT_FALSE(pgme_nwc_parse_reply("MORVAN", 6, &unit));
  EXPECT_FALSE(pgme_nwc_parse_reply("XMORVANE\n", 9, &unit));
}

TEST(NetworkDiscoveryParts, RepliesMustComeFromTheAskedAddressAndPort) {
  in_addr dest{};
  inet_pton(AF_INET, "127.0.0.1", &dest);
  auto sender = [](const char* ip, std::uint16_t port) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(port);
    inet_pton(AF_INET, ip, &s.sin_addr);
    return s;
  };
  EXPECT_TRUE(pgme_nwc_sender_accepted(dest, 1309, sender("127.0.0.1", 1309)));
  EXPECT_FALSE(pgme_nwc_sender_accepted(dest, 1309, sender("127.0.0.1", 1310)));
  EXPECT_FALSE(pgme_nwc_sender_accepted(dest, 1309, sender("10.9.9.9", 1309)));
  // The loopback interface's subnet broadcast accepts hosts of 127/8 only.
  in_addr lo_broadcast{};
  inet_pton(AF_INET, "127.255.255.255", &lo_broadcast);
  EXPECT_TRUE(pgme_nwc_sender_accepted(lo_broadcast, 1309, sender("127.0.0.9", 1309)));
  EXPECT_FALSE(pgme_nwc_sender_accepted(lo_broadcast, 1309, sender("10.9.9.9", 1309)));
}

}  // namespace
