// core_gen: general helpers of the suite: the process clock, stopwatches,
// date texts, temporary files and small string helpers.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// ---------------------------------------------------------------------------
// Clock.  Every time read and every sleep of the suite goes through the
// installed clock, so tests can swap in a manual clock and let long
// time-outs pass at once.
class GEN_CLOCK {
 public:
  virtual ~GEN_CLOCK() = default;
  // Monotonic time in microseconds.
  virtual std::uint64_t now_us() = 0;
  // Calendar time in seconds since the epoch.
  virtual std::time_t wall_time_sec() = 0;
  // Blocks the caller (or, for a manual clock, moves time on).
  virtual void sleep_us(std::uint64_t us) = 0;
  // Time that passed outside this process (for example on a download
  // cable executing a queued delay); the system clock ignores it.
  virtual void pass_external_time(std::uint64_t us) { (void)us; }
};

// A clock that only moves when told: sleeps and external time advance it,
// and every reading may advance it by an automatic step, so that a loop
// that polls "has the time-out passed yet" ends after a few rounds.
class GEN_MANUAL_CLOCK : public GEN_CLOCK {
 public:
  explicit GEN_MANUAL_CLOCK(std::time_t epoch_sec = 1700000000) : m_epoch(epoch_sec) {}
  std::uint64_t now_us() override;
  std::time_t wall_time_sec() override;
  void sleep_us(std::uint64_t us) override { m_now += us; m_slept += us; }
  void pass_external_time(std::uint64_t us) override { m_now += us; }

  void advance_us(std::uint64_t us) { m_now += us; }
  void set_auto_step_us(std::uint64_t us) { m_auto_step = us; }
  std::uint64_t total_slept_us() const { return m_slept; }

 private:
  std::time_t m_epoch;
  std::uint64_t m_now = 0;
  std::uint64_t m_auto_step = 0;
  std::uint64_t m_slept = 0;
};

// Installs `clock` (not owned) for the whole process and returns the one
// it replaces; null reinstalls the system clock.
GEN_CLOCK* gen_set_clock(GEN_CLOCK* clock);
GEN_CLOCK* gen_get_clock();

// Installs a clock for the lifetime of the object (tests).
class GEN_CLOCK_SCOPE {
 public:
  explicit GEN_CLOCK_SCOPE(GEN_CLOCK* clock) : m_previous(gen_set_clock(clock)) {}
  ~GEN_CLOCK_SCOPE() { gen_set_clock(m_previous); }
  GEN_CLOCK_SCOPE(const GEN_CLOCK_SCOPE&) = delete;
  GEN_CLOCK_SCOPE& operator=(const GEN_CLOCK_SCOPE&) = delete;

 private:
  GEN_CLOCK* m_previous;
};

std::uint64_t gen_get_time_us();
std::uint64_t gen_get_time_ms();
// Calendar time in whole seconds (the unit of the flash time-outs).
std::time_t gen_get_time_sec();
void gen_sleep_us(std::uint64_t us);
void gen_pass_external_time_us(std::uint64_t us);

// Current local date and time as text, e.g. "Mon Dec 14 08:16:23 2026".
std::string gen_get_current_date_and_time();

// ---------------------------------------------------------------------------
// Stopwatch over the installed clock.  Time adds up over start/stop pairs.
class GEN_STOPWATCH {
 public:
  // `start_now` starts it at once; `flags` is kept for the caller and has
  // no effect on the measurement.
  explicit GEN_STOPWATCH(bool start_now = false, int flags = 0);
  void reset();  // stopped, zero
  void start();  // no effect while running
  void stop();   // no effect while stopped
  bool is_running() const { return m_running; }
  // Elapsed seconds, rounded to `decimals` decimal places (0..9).
  double lap_sec(int decimals = 3) const;
  std::uint64_t lap_us() const;
  int flags() const { return m_flags; }

 private:
  int m_flags;
  bool m_running = false;
  std::uint64_t m_started = 0;
  std::uint64_t m_accumulated = 0;
};

// ---------------------------------------------------------------------------
// Temporary files.  Creates a new empty file "<dir>/<prefix>XXXXXX<ext>" in
// the temporary directory (TMPDIR, else /tmp) with owner-only access and
// returns its path; empty text on failure.  The caller removes the file.
std::string gen_make_temp_file(const char* prefix, const char* extension);
std::string gen_get_temp_directory();

// ---------------------------------------------------------------------------
// Strings.
int gen_strcmp(const char* a, const char* b);  // null sorts before any text
char gen_ascii_tolower(char c);
std::string gen_ascii_tolower(const std::string& text);
std::string gen_strip(const std::string& text);  // leading/trailing blanks
// Locale-independent text to double ("." decimal point); 0 for bad input.
double gen_local_atof(const char* text);
// Locale-independent text to int (optional sign, decimal digits; leading
// blanks skipped, reading stops at the first other character); 0 for bad
// input, clamped to the int range.
int gen_local_atoi(const char* text);
// ASCII comparison without regard to case; null sorts before any text.
int gen_stricmp(const char* a, const char* b);
// Comparison for sorted lists shown to users: without regard to case, and
// runs of digits compare by their value ("EP2" before "EP10").
int gen_lexcmp(const char* a, const char* b);
// `value` written in `radix` (2..36, lower-case digits, a minus sign only
// for radix 10) into `buffer`, which must hold 34 characters; returns
// `buffer`.  Another radix writes an empty text.
char* gen_itoa(int value, char* buffer, int radix);
// Installation directory of the suite, ending in "/": the environment
// variable XANDEL_ROOTDIR, else the directory set with gen_set_xandel_path,
// else "".
std::string gen_get_xandel_path();
void gen_set_xandel_path(const char* path);

// ---------------------------------------------------------------------------
// Process facts.  Defaults: false; the front ends set them at start-up.
bool gen_get_is_xandel_exe();
bool gen_get_is_qt();
void gen_set_process_facts(bool is_xandel_exe, bool is_qt);
const char* gen_get_bitstream_encryption_legal_text();
