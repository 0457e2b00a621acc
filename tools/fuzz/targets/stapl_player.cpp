// The STAPL byte-code player on arbitrary program bytes, with no cable: the
// first byte chooses the action and the initialisation list.  A program
// that loops for ever is ended, as a user would, through its owner's stop
// flag, set by a watchdog when a run takes longer than a second.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "pgme_engine.h"
#include "pgme_jbi_algorithm.h"

namespace {

const char *const kActions[] = {nullptr, "PROGRAM", "VERIFY", "ERASE", "READ_USERCODE", "BLANKCHECK", "", "X"};
const char *const kInitVerify[] = {"DO_VERIFY=1", "DO_BLANKCHECK=0", nullptr};
const char *const kInitOdd[] = {"=", "A=B=C", "DO_REAL_TIME_ISP=99999999999", nullptr};
const char *const *const kInits[] = {nullptr, kInitVerify, kInitOdd, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static PGME_PROGRAMMER *owner = new PGME_PROGRAMMER();
    owner->set_user_stop(false);
    PGME_JBI_ALGORITHM::expected_ticks() = 0;
    PGME_JBI_ALGORITHM::last_success_kind() = 0;

    // A copy of exactly the program's size, so that a read past its end is seen.
    const std::vector<std::uint8_t> program(data + 1, data + size);
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!finished.wait_for(hold, std::chrono::seconds(1), [&] { return done; }))
            owner->set_user_stop(true);
    });
    {
        PGME_JBI_ALGORITHM player(owner);
        std::int32_t error_address = -1;
        std::int32_t exit_code = -1;
        player.execute(program.empty() ? nullptr : program.data(), static_cast<std::int32_t>(program.size()),
                       kActions[data[0] & 7], kInits[(data[0] >> 3) & 3], &error_address, &exit_code, nullptr);
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
    owner->set_user_stop(false);
    return 0;
}
