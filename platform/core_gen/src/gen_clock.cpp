/*
 * Routes time reads, sleeps and elapsed-time measurement through one process-wide clock pointer
 * that can be swapped at run time. The built-in clock takes intervals from the steady clock, which
 * never goes back, and dates from the calendar clock. Stopwatches read time through
 * gen_get_time_us, so an installed manual clock drives them too.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core_gen.h"

namespace {

class SystemClock : public GEN_CLOCK {
 public:
  std::uint64_t now_us() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
  std::time_t wall_time_sec() override { return std::time(nullptr); }
  void sleep_us(std::uint64_t us) override {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
};

SystemClock g_system_clock;
// Borrowed, not owned: an installed clock must stay alive until it is replaced. It is never null,
// as gen_set_clock turns null into the system clock, so callers dereference it unchecked.
std::atomic<GEN_CLOCK*> g_clock{&g_system_clock};

}  // namespace

std::uint64_t GEN_MANUAL_CLOCK::now_us() {
  // Returns the time before the step: from 0 with a step of 1000000, reads give 0, 1000000,
  // 2000000.
  std::uint64_t t = m_now;
  m_now += m_auto_step;
  return t;
}

std::time_t GEN_MANUAL_CLOCK::wall_time_sec() {
  // Reads through now_us, so this call also advances the clock by the auto step.
  return m_epoch + static_cast<std::time_t>(now_us() / 1000000u);
}

GEN_CLOCK* gen_set_clock(GEN_CLOCK* clock) {
  GEN_CLOCK* previous = g_clock.exchange(clock != nullptr ? clock : &g_system_clock);
  // Null stands for the system clock in both directions, so passing the result back restores the
  // former state.
  return previous == &g_system_clock ? nullptr : previous;
}

GEN_CLOCK* gen_get_clock() { return g_clock.load(); }

std::uint64_t gen_get_time_us() { return g_clock.load()->now_us(); }
std::uint64_t gen_get_time_ms() { return gen_get_time_us() / 1000u; }
std::time_t gen_get_time_sec() { return g_clock.load()->wall_time_sec(); }
void gen_sleep_us(std::uint64_t us) { g_clock.load()->sleep_us(us); }
void gen_pass_external_time_us(std::uint64_t us) { g_clock.load()->pass_external_time(us); }

std::string gen_get_current_date_and_time() {
  std::time_t t = gen_get_time_sec();
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[64];
  std::size_t n = std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &parts);
  return std::string(buffer, n);
}

GEN_STOPWATCH::GEN_STOPWATCH(bool start_now, int flags) : m_flags(flags) {
  if (start_now) start();
}

void GEN_STOPWATCH::reset() {
  m_running = false;
  m_accumulated = 0;
  m_started = 0;
}

void GEN_STOPWATCH::start() {
  if (m_running) return;
  m_started = gen_get_time_us();
  m_running = true;
}

void GEN_STOPWATCH::stop() {
  if (!m_running) return;
  std::uint64_t now = gen_get_time_us();
  // A clock swapped in since start may read lower; count zero then, as the unsigned difference
  // would wrap.
  m_accumulated += now >= m_started ? now - m_started : 0;
  m_running = false;
}

std::uint64_t GEN_STOPWATCH::lap_us() const {
  if (!m_running) return m_accumulated;
  std::uint64_t now = gen_get_time_us();
  return m_accumulated + (now >= m_started ? now - m_started : 0);
}

double GEN_STOPWATCH::lap_sec(int decimals) const {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  double seconds = static_cast<double>(lap_us()) / 1e6;
  double scale = std::pow(10.0, decimals);
  // 61234567 us with 3 decimals: 61234.567 rounds to 61235, giving 61.235.
  return std::round(seconds * scale) / scale;
}
