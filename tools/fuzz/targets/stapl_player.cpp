// The STAPL byte-code player on arbitrary program bytes, with no cable: the
// first byte chooses the action and the initialisation list.  A program
// that loops for ever is ended, as a user would, through its owner's stop
// flag, set by a watchdog when a run takes longer than 100 ms.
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

// One thread for the whole process (a thread an input would cost more than
// most runs): it sets the owner's stop flag when a run passes its deadline.
class WATCHDOG {
public:
    explicit WATCHDOG(PGME_PROGRAMMER *owner) : m_owner(owner), m_thread([this] { watch(); }) {}
    ~WATCHDOG()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_quit = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }
    void start()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            m_running = true;
        }
        m_changed.notify_one();
    }
    void finish()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_running = false;
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_quit) {
            if (!m_running) {
                m_changed.wait(hold);
            } else if (m_changed.wait_until(hold, m_deadline) == std::cv_status::timeout && m_running &&
                       std::chrono::steady_clock::now() >= m_deadline) {
                m_owner->set_user_stop(true);
                m_running = false;
            }
        }
    }

    PGME_PROGRAMMER *m_owner;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_quit = false;
    std::thread m_thread;
};

struct HARNESS {
    PGME_PROGRAMMER owner;
    WATCHDOG watchdog{&owner};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static HARNESS harness;
    harness.owner.set_user_stop(false);
    PGME_JBI_ALGORITHM::expected_ticks() = 0;
    PGME_JBI_ALGORITHM::last_success_kind() = 0;

    // A copy of exactly the program's size, so that a read past its end is seen.
    const std::vector<std::uint8_t> program(data + 1, data + size);
    harness.watchdog.start();
    {
        PGME_JBI_ALGORITHM player(&harness.owner);
        std::int32_t error_address = -1;
        std::int32_t exit_code = -1;
        player.execute(program.empty() ? nullptr : program.data(), static_cast<std::int32_t>(program.size()),
                       kActions[data[0] & 7], kInits[(data[0] >> 3) & 3], &error_address, &exit_code, nullptr);
    }
    harness.watchdog.finish();
    harness.owner.set_user_stop(false);
    return 0;
}
