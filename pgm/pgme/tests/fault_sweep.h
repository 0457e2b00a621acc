// Fault sweep of a whole programming run on the simulated chain: a clean
// run records the JTAG-client and hub calls it makes; then the same run is
// made again with one call failing (every call kind, at a sample of its
// occurrences spread over the run), and again with a stop requested at a
// sample of the calls.  Each run either does what it was asked (the
// caller's check of the flash or the element) or fails with a message that
// says why; a stopped run is cancelled or complete; nothing crashes, and
// every handle, lock and hub connection is given back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chain_client_fake.h"
#include "core_msg.h"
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
  // Occurrences sampled of each call kind: the first, the last and some
  // between them.
  std::size_t per_kind = 4;
  // Calls sampled for the stop, spread over the run.
  std::size_t stops = 12;
  // What a failed call answers.
  JLK_ERROR jlk_code = 91;
  SLD_ERROR sld_code = 5;
};

namespace fault_sweep {

struct POINT {
  bool hub;  // a hub call, else a JTAG-client call
  std::string function;
  int occurrence;
};

inline std::string name_of(const std::string& line) { return line.substr(0, line.find('(')); }

// The sampled calls of a log: each kind at up to `per_kind` occurrences.
inline std::vector<POINT> sample(const std::vector<std::string>& log, bool hub, std::size_t per_kind) {
  std::vector<std::string> order;
  std::map<std::string, int> counts;
  for (const std::string& line : log) {
    const std::string name = name_of(line);
    if (counts[name]++ == 0) order.push_back(name);
  }
  std::vector<POINT> points;
  for (const std::string& name : order) {
    const int n = counts[name];
    std::set<int> picked;
    if (static_cast<std::size_t>(n) <= per_kind) {
      for (int k = 1; k <= n; ++k) picked.insert(k);
    } else if (per_kind == 1) {
      picked.insert(1);
    } else {
      for (std::size_t i = 0; i < per_kind; ++i)
        picked.insert(1 + static_cast<int>(i * static_cast<std::size_t>(n - 1) / (per_kind - 1)));
    }
    for (int k : picked) points.push_back({hub, name, k});
  }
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

// The last outcome the run posted: 209011 success, 209012 failure, 209028
// cancel; 0 for none.
inline std::uint32_t outcome(const MSG_CAPTURE& capture) {
  std::uint32_t last = 0;
  for (const auto& e : capture.posted())
    if (e.id == 209011 || e.id == 209012 || e.id == 209028) last = e.id;
  return last;
}

// An error that names a cause: any error message but the bare failure.
inline bool named_cause(const MSG_CAPTURE& capture) {
  for (const auto& e : capture.posted())
    if (e.kind == MSG_KIND_ERROR && e.id != 209012) return true;
  return false;
}

// Sets the fault (or the stop) of `p`; `*fired` tells whether its call came.
inline void arm(const FAULT_SWEEP& s, const POINT& p, bool stop, std::shared_ptr<bool> fired,
                std::shared_ptr<std::string> call) {
  auto count = std::make_shared<int>(0);
  const int n = p.occurrence;
  PGME_PROGRAMMER* engine = s.engine();
  auto hit = [count, n, fired, stop, engine, call](const std::string& arguments) {
    if (++*count != n) return false;
    *fired = true;
    *call = arguments.size() > 120 ? arguments.substr(0, 120) + "..." : arguments;
    if (stop) engine->set_user_stop(true);
    return !stop;
  };
  if (p.hub)
    sld_sim::script_result_when(p.function, hit, s.sld_code);
  else
    jlk_fake::script_result_when(p.function, hit, s.jlk_code);
}

// What is wrong with the run of `p` (empty: nothing).
inline std::string judge(const FAULT_SWEEP& s, const POINT& p, bool stop, bool result, const MSG_CAPTURE& capture) {
  std::string wrong;
  const std::uint32_t last = outcome(capture);
  if (result) {
    if (!s.data_as_asked()) wrong += " success with data other than asked;";
    if (last != 0 && last != 209011) wrong += " success posted as a failure;";
  } else {
    if (last == 209011) wrong += " failure whose last word is success;";
    if (stop) {
      if (last != 209028 && !named_cause(capture)) wrong += " stopped run neither cancelled nor naming a cause;";
    } else if (!named_cause(capture)) {
      wrong += " failure naming no cause;";
    }
  }
  if (s.released && !s.released()) wrong += " device not given back;";
  // The refused release itself may keep what it was to release.
  if (jlk_fake::open_handle_count() != 0 && (stop || p.function != "jlk_close_device")) wrong += " device left open;";
  if (jlk_fake::chain_lock_count(s.chain()) != 0 && (stop || p.function != "jlk_unlock_chain"))
    wrong += " chain left locked;";
  if (sld_sim::open_handles() != 0 && (stop || (p.function != "sld_node_close" && p.function != "sld_hub_close")))
    wrong += " hub or node left open;";
  return wrong;
}

}  // namespace fault_sweep

// Runs the sweep; every run that went wrong is listed in one failure.
inline void run_fault_sweep(const FAULT_SWEEP& s) {
  using namespace fault_sweep;
  s.setup();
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
  std::vector<POINT> faults = sample(jlk_log, false, s.per_kind);
  const std::vector<POINT> hub_faults = sample(sld_log, true, s.per_kind);
  faults.insert(faults.end(), hub_faults.begin(), hub_faults.end());
  std::vector<POINT> stops = spread(jlk_log, false, s.stops);
  const std::vector<POINT> hub_stops = spread(sld_log, true, s.stops / 2);
  stops.insert(stops.end(), hub_stops.begin(), hub_stops.end());

  std::vector<std::string> problems;
  std::size_t runs = 0;
  // One run of `p`; `logged` has the client log the calls' arguments,
  // which name the failed call in a report.
  const auto one = [&](const POINT& p, bool stop, bool logged, std::string* call) {
    s.setup();
    jlk_fake::set_logging(logged);
    sld_sim::set_logging(false);
    auto fired = std::make_shared<bool>(false);
    auto called = std::make_shared<std::string>();
    arm(s, p, stop, fired, called);
    MSG_CAPTURE capture;
    const bool result = s.run();
    ++runs;
    *call = *called;
    if (!*fired) return std::string();
    const std::string wrong = judge(s, p, stop, result, capture);
    return wrong.empty() ? wrong : wrong + "\n" + join(posted_lines(capture));
  };
  for (bool stop : {false, true}) {
    for (const POINT& p : stop ? stops : faults) {
      std::string call;
      const std::string wrong = one(p, stop, false, &call);
      if (wrong.empty()) continue;
      (void)one(p, stop, true, &call);
      problems.push_back(std::string(stop ? "stop at " : "failed ") + p.function + " #" +
                         std::to_string(p.occurrence) + " (" + call + "):" + wrong);
    }
  }
  std::string report;
  for (std::size_t i = 0; i < problems.size() && i < 25; ++i) report += problems[i];
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << runs << " runs went wrong:\n" << report;
}
