// Fault sweep of a whole programming run on the simulated chain: a clean
// run records the JTAG-client and hub calls it makes; then the same run is
// made again with one call failing, for every call kind at every one of its
// occurrences (a kind a run makes too often: at every occurrence that comes
// in another pattern of calls than the ones before it, so that each phase
// of the run gets it, and at its last), and again with a stop requested at
// calls spread over the run.  The modes:
//  - SINGLE: one failure, or one stop, per run;
//  - QUEUED: the same with the cable queueing its scans (a failed flush
//    leaves them queued, to be carried out at the unlock or the close);
//  - SECOND: a failure and then a second one at the next call, or at the
//    next release or flush;
//  - RETRY: after each failure and each stop, Start is pressed again on the
//    same chain and flash.
// Each run either does what it was asked (the caller's check of the flash
// or the element) or fails with a message that names the failed call's
// error; a success after a failed call is right only when the call was
// made again (a retry) or is one the run may go without.  A stopped run is
// cancelled, complete or names its cause; a run posts one outcome;
// nothing crashes, no memory a queued read is to write is given back, and
// every handle, lock and hub connection is given back.  A retry succeeds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "chain_client_fake.h"
#include "core_msg.h"
#include "heap_watch.h"
#include "pgme_engine.h"
#include "sld_sim.h"

struct FAULT_SWEEP {
  // A fresh chain, cable, hub and data for one run.
  std::function<void()> setup;
  // The run; its result.
  std::function<bool()> run;
  // The engine and the cable's chain of the run set up last.
  std::function<PGME_PROGRAMMER*()> engine;
  std::function<JLK_CHAIN*()> chain;
  // After a run that succeeded: the flash or the element holds what was
  // asked.
  std::function<bool()> data_as_asked;
  // After every run: the devices are given back (out of their programming
  // mode, their loader released); none to check when not set.
  std::function<bool()> released;
  // A kind made at most this often is failed at every occurrence.
  std::size_t every = 48;
  // Past that: occurrences spread over the run, besides each phase's.
  std::size_t per_kind = 6;
  // Calls sampled for the stop, spread over the run.
  std::size_t stops = 12;
  // Fault points the SECOND and RETRY modes take, spread over the run's.
  std::size_t sampled = 60;
  // Calls a run may go without: a success after one of them failed is
  // right (a read whose answer the run has another way to get).
  std::set<std::string> may_go_without;
  // Calls whose failure the run may report by what it then cannot find (a
  // hub whose loader cannot be looked up: "not loaded") rather than by the
  // call's own error.
  std::set<std::string> named_by_what_is_missing = {"sld_hub_open", "sld_hub_get_number_of_nodes",
                                                    "sld_hub_get_node_info", "sld_get_hardware_name"};
  // Occurrences left unjudged ("jlk_run_test_idle #20"): faults known and
  // not mended yet, each named where the sweep is set up.
  std::set<std::string> known_faults;
  // After a retry that succeeded, when the check differs from the first
  // run's (a count of pulses or of completed streams adds up); none: the
  // first run's check.
  std::function<bool()> retried_data_as_asked;
  // What a failed call answers.
  JLK_ERROR jlk_code = 91;
  SLD_ERROR sld_code = 5;
};

enum class FAULT_SWEEP_MODE { SINGLE, QUEUED, SECOND, RETRY };

namespace fault_sweep {

struct POINT {
  bool hub;  // a hub call, else a JTAG-client call
  std::string function;
  int occurrence;
};

inline std::string name_of(const std::string& line) { return line.substr(0, line.find('(')); }

inline bool is_release(const std::string& f) {
  return f == "jlk_close_device" || f == "jlk_unlock_chain" || f == "jlk_unlock" || f == "sld_node_close" ||
         f == "sld_hub_close" || f == "sld_node_unlock" || f == "sld_hub_unlock";
}

// The failed occurrences of each kind of a log.
inline std::vector<POINT> sample(const std::vector<std::string>& log, bool hub, const FAULT_SWEEP& s) {
  std::vector<std::string> names;
  names.reserve(log.size());
  for (const std::string& line : log) names.push_back(name_of(line));
  std::vector<std::string> order;
  std::map<std::string, int> counts;
  for (const std::string& name : names)
    if (counts[name]++ == 0) order.push_back(name);
  std::map<std::string, std::set<int>> picked;
  std::map<std::string, std::set<std::tuple<std::string, std::string, std::string>>> patterns;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const int k = ++seen[name];
    const int n = counts[name];
    if (static_cast<std::size_t>(n) <= s.every) {
      picked[name].insert(k);
      continue;
    }
    const auto pattern = std::make_tuple(i >= 2 ? names[i - 2] : "", i >= 1 ? names[i - 1] : "",
                                         i + 1 < names.size() ? names[i + 1] : "");
    if (patterns[name].insert(pattern).second || k == n) picked[name].insert(k);
    for (std::size_t j = 0; j < s.per_kind; ++j)
      if (k == 1 + static_cast<int>(j * static_cast<std::size_t>(n - 1) / std::max<std::size_t>(s.per_kind - 1, 1)))
        picked[name].insert(k);
  }
  std::vector<POINT> points;
  for (const std::string& name : order)
    for (int k : picked[name]) points.push_back({hub, name, k});
  return points;
}

// `count` calls spread evenly over a log.
inline std::vector<POINT> spread(const std::vector<std::string>& log, bool hub, std::size_t count) {
  std::vector<POINT> points;
  if (log.empty() || count == 0) return points;
  std::map<std::string, int> seen;
  std::set<std::size_t> at;
  for (std::size_t i = 0; i < count; ++i) at.insert(i * (log.size() - 1) / std::max<std::size_t>(count - 1, 1));
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string name = name_of(log[i]);
    const int k = ++seen[name];
    if (at.count(i) != 0) points.push_back({hub, name, k});
  }
  return points;
}

// `count` of `points`, spread over them.
inline std::vector<POINT> thin(const std::vector<POINT>& points, std::size_t count) {
  if (points.size() <= count || count == 0) return points;
  std::vector<POINT> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(points[i * (points.size() - 1) / (count - 1)]);
  return out;
}

inline std::vector<std::string> posted_lines(const MSG_CAPTURE& capture) {
  std::vector<std::string> out;
  for (const auto& e : capture.posted()) out.push_back(std::to_string(e.id) + " " + e.text);
  return out;
}

inline std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  | " + l + "\n";
  return out;
}

inline bool is_outcome(std::uint32_t id) { return id == 209011 || id == 209012 || id == 209028; }

// The last outcome the run posted: 209011 success, 209012 failure, 209028
// cancel; 0 for none.
inline std::uint32_t outcome(const MSG_CAPTURE& capture) {
  std::uint32_t last = 0;
  for (const auto& e : capture.posted())
    if (is_outcome(e.id)) last = e.id;
  return last;
}

inline std::size_t outcomes(const MSG_CAPTURE& capture) {
  std::size_t n = 0;
  for (const auto& e : capture.posted()) n += is_outcome(e.id);
  return n;
}

// An error that names a cause: any error message but the bare failure.
inline bool named_cause(const MSG_CAPTURE& capture) {
  for (const auto& e : capture.posted())
    if (e.kind == MSG_KIND_ERROR && e.id != 209012) return true;
  return false;
}

// An error naming the code a failed call answered.
inline bool names_code(const MSG_CAPTURE& capture, std::uint32_t code) {
  const std::string text = "error code " + std::to_string(code);
  for (const auto& e : capture.posted()) {
    if (e.kind != MSG_KIND_ERROR) continue;
    const std::size_t at = e.text.find(text);
    if (at != std::string::npos && (at + text.size() == e.text.size() || !std::isdigit(e.text[at + text.size()])))
      return true;
  }
  return false;
}

// A call of the run set to fail (or to stop the run).
struct ARMED {
  POINT point;
  bool stop = false;
  std::shared_ptr<bool> fired = std::make_shared<bool>(false);
  std::shared_ptr<int> again = std::make_shared<int>(0);  // calls of the function after it failed
  std::shared_ptr<std::string> call = std::make_shared<std::string>();
  std::shared_ptr<std::string> line = std::make_shared<std::string>();  // the failed call, as logged
};

inline void script(const FAULT_SWEEP& s, const std::string& function, bool hub,
                   std::function<bool(const std::string&)> condition) {
  if (hub)
    sld_sim::script_result_when(function, std::move(condition), s.sld_code);
  else
    jlk_fake::script_result_when(function, std::move(condition), s.jlk_code);
}

// Sets the fault (or the stop) of `a`.
inline void arm(const FAULT_SWEEP& s, ARMED& a) {
  auto count = std::make_shared<int>(0);
  const int n = a.point.occurrence;
  PGME_PROGRAMMER* engine = s.engine();
  const bool stop = a.stop;
  auto fired = a.fired;
  auto call = a.call;
  auto again = a.again;
  auto line = a.line;
  script(s, a.point.function, a.point.hub, [count, n, fired, stop, engine, call, line](const std::string& arguments) {
    if (++*count != n) return false;
    *fired = true;
    *line = arguments;
    *call = arguments.size() > 120 ? arguments.substr(0, 120) + "..." : arguments;
    if (stop) engine->set_user_stop(true);
    return !stop;
  });
  // Counts the calls made again after the failure (a release: of the same
  // handle, the runs of releases being logged); never fails.
  if (!stop)
    script(s, a.point.function, a.point.hub, [fired, again, line](const std::string& arguments) {
      if (*fired && arguments == *line) ++*again;
      return false;
    });
}

// A second failure once `first` has failed: at the next call of any kind
// (`next_release` false) or at the next release or flush.
inline void arm_second(const FAULT_SWEEP& s, const ARMED& first, bool next_release,
                       const std::vector<POINT>& kinds, std::shared_ptr<std::string> second) {
  auto done = std::make_shared<bool>(false);
  auto fired = first.fired;
  for (const POINT& k : kinds) {
    if (next_release && !is_release(k.function) && k.function != "jlk_flush" && k.function != "sld_node_flush")
      continue;
    const std::string name = k.function;
    script(s, name, k.hub, [done, fired, second, name](const std::string&) {
      if (!*fired || *done) return false;
      *done = true;
      *second = name;
      return true;
    });
  }
}

// What is wrong with the run (empty: nothing).  `failed`: the functions
// set to fail that did.
inline std::string judge(const FAULT_SWEEP& s, const ARMED& a, const std::vector<std::string>& failed, bool result,
                         const MSG_CAPTURE& capture) {
  std::string wrong;
  const std::uint32_t last = outcome(capture);
  const bool stop = a.stop;
  const auto code_of = [&](const POINT& p) { return p.hub ? s.sld_code : s.jlk_code; };
  if (outcomes(capture) > 1) wrong += " more than one outcome posted;";
  if (result) {
    if (!s.data_as_asked()) wrong += " success with data other than asked;";
    if (last != 0 && last != 209011) wrong += " success posted as a failure;";
    if (!stop && *a.again == 0 && s.may_go_without.count(a.point.function) == 0)
      wrong += " success after the failed call, not made again;";
  } else {
    if (last == 209011) wrong += " failure whose last word is success;";
    if (stop) {
      if (last != 209028 && !named_cause(capture)) wrong += " stopped run neither cancelled nor naming a cause;";
    } else if (!names_code(capture, code_of(a.point)) &&
               !(s.named_by_what_is_missing.count(a.point.function) != 0 && named_cause(capture))) {
      wrong += " failure not naming the call's error;";
    }
  }
  if (s.released && !s.released()) wrong += " device not given back;";
  // The refused release itself may keep what it was to release, in a run
  // that failed; a run that succeeded has given everything back.
  const auto refused = [&](std::initializer_list<const char*> names) {
    if (stop || result) return false;
    for (const std::string& f : failed)
      for (const char* n : names)
        if (f == n) return true;
    return false;
  };
  if (jlk_fake::open_handle_count() != 0 && !refused({"jlk_close_device"})) wrong += " device left open;";
  if (jlk_fake::chain_lock_count(s.chain()) != 0 && !refused({"jlk_unlock_chain"})) wrong += " chain left locked;";
  if (sld_sim::open_handles() != 0 && !refused({"sld_node_close", "sld_hub_close"}))
    wrong += " hub or node left open;";
  if (heap_watch::caught() != 0) wrong += " memory a queued read is to write given back;";
  return wrong;
}

}  // namespace fault_sweep

// Runs the sweep in `mode`; every run that went wrong is listed in one
// failure.
inline void run_fault_sweep(const FAULT_SWEEP& s, FAULT_SWEEP_MODE mode = FAULT_SWEEP_MODE::SINGLE) {
  using namespace fault_sweep;
  const bool queued = mode == FAULT_SWEEP_MODE::QUEUED;
  const auto setup = [&] {
    s.setup();
    if (queued) jlk_fake::set_queueing(s.chain(), true);
    heap_watch::clear();
  };
  setup();
  jlk_fake::set_logging(true);
  sld_sim::set_logging(true);
  jlk_fake::clear_log();
  sld_sim::clear_log();
  std::vector<std::string> jlk_log, sld_log;
  {
    MSG_CAPTURE capture;
    const bool ok = s.run();
    ASSERT_TRUE(ok) << "the clean run\n" << join(posted_lines(capture));
    ASSERT_TRUE(s.data_as_asked()) << "the clean run";
    jlk_log = jlk_fake::log();
    sld_log = sld_sim::log();
    // FAULT_SWEEP_LOG=1 writes the clean run's calls, to read a report by.
    if (std::getenv("FAULT_SWEEP_LOG") != nullptr)
      for (const auto* log : {&jlk_log, &sld_log})
        for (const std::string& line : *log) std::printf("%s\n", line.c_str());
  }
  std::vector<POINT> faults = sample(jlk_log, false, s);
  const std::vector<POINT> hub_faults = sample(sld_log, true, s);
  faults.insert(faults.end(), hub_faults.begin(), hub_faults.end());
  std::vector<POINT> stops = spread(jlk_log, false, s.stops);
  const std::vector<POINT> hub_stops = spread(sld_log, true, s.stops / 2);
  stops.insert(stops.end(), hub_stops.begin(), hub_stops.end());
  std::vector<POINT> kinds;
  for (const auto* log : {&jlk_log, &sld_log}) {
    std::set<std::string> named;
    for (const std::string& line : *log)
      if (named.insert(name_of(line)).second) kinds.push_back({log == &sld_log, name_of(line), 0});
  }

  std::vector<std::string> problems;
  std::size_t runs = 0;
  heap_watch::arm(queued);
  // One run of `p` (and its second failure or its retry); `logged` has the
  // client log the calls' arguments, which name the failed call in a report.
  const auto one = [&](const POINT& p, bool stop, int variant, bool logged, std::string* call) {
    setup();
    jlk_fake::set_logging(logged || is_release(p.function));
    sld_sim::set_logging(p.hub && is_release(p.function));
    ARMED a;
    a.point = p;
    a.stop = stop;
    arm(s, a);
    auto second = std::make_shared<std::string>();
    if (mode == FAULT_SWEEP_MODE::SECOND) arm_second(s, a, variant == 1, kinds, second);
    std::string wrong;
    {
      MSG_CAPTURE capture;
      const bool result = s.run();
      ++runs;
      *call = *a.call;
      if (!*a.fired) return std::string();
      std::vector<std::string> failed;
      if (!stop) failed.push_back(p.function);
      if (!second->empty()) failed.push_back(*second);
      wrong = judge(s, a, failed, result, capture);
      if (!second->empty()) *call += " then " + *second;
      if (!wrong.empty()) return wrong + "\n" + join(posted_lines(capture));
    }
    if (mode == FAULT_SWEEP_MODE::RETRY) {
      // What a refused release kept stays kept: the retry adds nothing.
      const std::size_t handles = jlk_fake::open_handle_count();
      const std::uint32_t locks = jlk_fake::chain_lock_count(s.chain());
      const std::size_t hubs = sld_sim::open_handles();
      MSG_CAPTURE capture;
      const bool result = s.run();
      if (!result)
        wrong += " the retry failed;";
      else if (!(s.retried_data_as_asked ? s.retried_data_as_asked() : s.data_as_asked()))
        wrong += " the retry succeeded with data other than asked;";
      if (outcome(capture) != (result ? 209011u : 209012u) || outcomes(capture) != 1)
        wrong += " the retry's outcome posted wrong;";
      if (s.released && !s.released()) wrong += " device not given back after the retry;";
      if (jlk_fake::open_handle_count() > handles || jlk_fake::chain_lock_count(s.chain()) > locks ||
          sld_sim::open_handles() > hubs)
        wrong += " the retry left a device, lock or hub connection;";
      if (!wrong.empty()) return " (retried)" + wrong + "\n" + join(posted_lines(capture));
    }
    return wrong;
  };
  std::vector<POINT> fault_points = faults;
  if (mode == FAULT_SWEEP_MODE::SECOND || mode == FAULT_SWEEP_MODE::RETRY) fault_points = thin(faults, s.sampled);
  const int variants = mode == FAULT_SWEEP_MODE::SECOND ? 2 : 1;
  for (bool stop : {false, true}) {
    if (stop && mode == FAULT_SWEEP_MODE::SECOND) continue;
    for (const POINT& p : stop ? stops : fault_points) {
      if (!stop && s.known_faults.count(p.function + " #" + std::to_string(p.occurrence)) != 0) continue;
      for (int variant = 0; variant < variants; ++variant) {
        std::string call;
        const std::string wrong = one(p, stop, variant, false, &call);
        if (wrong.empty()) continue;
        (void)one(p, stop, variant, true, &call);
        problems.push_back(std::string(stop ? "stop at " : "failed ") + p.function + " #" +
                           std::to_string(p.occurrence) + " (" + call + "):" + wrong);
      }
    }
  }
  heap_watch::arm(false);
  std::string report;
  for (std::size_t i = 0; i < problems.size() && i < 25; ++i) report += problems[i];
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << runs << " runs went wrong:\n" << report;
}

namespace fault_sweep {
inline std::string mode_name(const ::testing::TestParamInfo<FAULT_SWEEP_MODE>& info) {
  switch (info.param) {
    case FAULT_SWEEP_MODE::SINGLE: return "Single";
    case FAULT_SWEEP_MODE::QUEUED: return "Queued";
    case FAULT_SWEEP_MODE::SECOND: return "SecondFailure";
    case FAULT_SWEEP_MODE::RETRY: return "Retry";
  }
  return "Mode";
}
}  // namespace fault_sweep

// A suite `NAME` of fixture `BASE` whose TEST_P runs once per mode given
// (ctest runs them in parallel); the test gives GetParam() to
// run_fault_sweep.
#define FAULT_SWEEP_SUITE_OF(NAME, BASE, ...)                                                \
  class NAME : public BASE, public ::testing::WithParamInterface<FAULT_SWEEP_MODE> {};       \
  INSTANTIATE_TEST_SUITE_P(Modes, NAME, ::testing::Values(__VA_ARGS__), fault_sweep::mode_name)
// Every mode.
#define FAULT_SWEEP_SUITE(NAME, BASE)                                                                  \
  FAULT_SWEEP_SUITE_OF(NAME, BASE, FAULT_SWEEP_MODE::SINGLE, FAULT_SWEEP_MODE::QUEUED, FAULT_SWEEP_MODE::SECOND, \
                       FAULT_SWEEP_MODE::RETRY)
