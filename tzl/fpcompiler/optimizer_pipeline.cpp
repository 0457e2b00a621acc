// Pipeline balancing and the last clean-up: arrivals and the maximum
// latency, delay lines on early edges and in front of outputs, merging of
// equal inserted nodes, and the widths of ports and of everything left.
#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "compilation.h"
#include "optimizer.h"

namespace fpc {

namespace {

// The source of each input of every node of the pool (in use or not), or
// NFX_NO_NODE: those of node i are list[first[i]] up to list[first[i + 1]].
struct Sources {
  std::vector<int32_t> first;
  std::vector<int32_t> list;
};

Sources list_sources(const NodePool& pool) {
  Sources sources;
  sources.first.reserve(static_cast<std::size_t>(pool.capacity) + 1);
  sources.first.push_back(0);
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    for (int32_t k = 0; k < static_cast<int32_t>(n.inputs.size()); ++k)
      sources.list.push_back(nfx_source(n, k));
    sources.first.push_back(static_cast<int32_t>(sources.list.size()));
  }
  return sources;
}

// True when no node of the pool depends on itself through its inputs'
// sources: peeling off the nodes that nothing left reads empties the pool.
// (A source outside the pool counts as doubt.)
bool free_of_cycles(const Sources& sources, int32_t capacity) {
  const std::size_t nodes = static_cast<std::size_t>(capacity);
  std::vector<int32_t> readers(nodes, 0);
  for (int32_t source : sources.list) {
    if (source == NFX_NO_NODE) continue;
    if (source < 0 || source >= capacity) return false;
    ++readers[static_cast<std::size_t>(source)];
  }
  std::vector<int32_t> unread;
  for (std::size_t i = 0; i < nodes; ++i)
    if (readers[i] == 0) unread.push_back(static_cast<int32_t>(i));
  std::size_t peeled = 0;
  while (!unread.empty()) {
    const std::size_t i = static_cast<std::size_t>(unread.back());
    unread.pop_back();
    ++peeled;
    for (int32_t k = sources.first[i]; k < sources.first[i + 1]; ++k) {
      const int32_t source = sources.list[static_cast<std::size_t>(k)];
      if (source != NFX_NO_NODE && --readers[static_cast<std::size_t>(source)] == 0)
        unread.push_back(source);
    }
  }
  return peeled == nodes;
}

// Ends the compilation when a value depends on itself: such a graph has no
// pipeline schedule (its arrivals would grow without end).  Depth-first
// over the input links, iteratively, since chains may be long.
void reject_cycles(Compilation& cc) {
  NodePool& pool = cc.pool;
  enum : char { kNew, kOpen, kDone };
  std::vector<char> state(static_cast<std::size_t>(pool.capacity), kNew);
  struct Frame {
    int32_t node;
    int32_t next_input;
  };
  std::vector<Frame> stack;
  for (int32_t root = 0; root < pool.capacity; ++root) {
    if (!pool[root].in_use || state[static_cast<std::size_t>(root)] != kNew) continue;
    stack.push_back({root, 0});
    state[static_cast<std::size_t>(root)] = kOpen;
    while (!stack.empty()) {
      Frame& top = stack.back();
      const Node& n = pool[top.node];
      if (top.next_input >= static_cast<int32_t>(n.inputs.size())) {
        state[static_cast<std::size_t>(top.node)] = kDone;
        stack.pop_back();
        continue;
      }
      int32_t source = nfx_source(n, top.next_input++);
      if (source == NFX_NO_NODE) continue;
      char& seen = state[static_cast<std::size_t>(source)];
      if (seen == kNew) {
        seen = kOpen;
        stack.push_back({source, 0});
      } else if (seen == kOpen) {
        // The open frames from `source` up are the cycle; name a variable
        // on it (every cycle runs through an assigned variable).
        std::string name = pool[source].name;
        for (std::size_t f = stack.size(); f-- > 0;) {
          if (pool[stack[f].node].variable) name = pool[stack[f].node].name;
          if (stack[f].node == source) break;
        }
        nfx_fatal(cc, cc.out, "DFG9: Variable " + name + " is computed from its own value",
                  true);
      }
    }
  }
}

uint32_t port_width(const std::string& type) {
  if (nfx_text_is(type, "Float") || nfx_text_is(type, "Long")) return 32;
  if (nfx_text_is(type, "Double")) return 64;
  return 0;
}

void set_widths(Node& n, uint32_t width) {
  for (NodeInput& in : n.inputs) in.width = width;
  if (!n.outputs.empty()) n.outputs[0].width = width;
}

uint32_t input_width(const Node& n) { return n.inputs.empty() ? 0 : n.inputs[0].width; }
uint32_t output_width(const Node& n) { return n.outputs.empty() ? 0 : n.outputs[0].width; }

// Moves j's reader to i; j stays in the pool, marked removed.  Returns the
// reader, whose input now reads i.
int32_t merge(Compilation& cc, int32_t j, int32_t i, bool show_input) {
  NodePool& pool = cc.pool;
  cc.out << "  Replace " << j << " with " << i << "  ";
  pool[j].attributes.removed = 1;
  const ConsumerEntry reader = pool[j].outputs[0].consumers.front();
  nfx_link_input(pool, reader.node, reader.input, i, 0);
  nfx_add_consumer(pool, i, reader.node, reader.input);
  if (show_input)
    cc.out << "Connect " << reader.node << "," << reader.input << " to " << i << "  \n";
  else
    cc.out << "Connect " << reader.node << " to " << i << "  \n";
  return reader.node;
}

bool inserted(const Node& n, const char* name) {
  return n.in_use && !n.variable && n.name == name && !n.attributes.removed;
}

bool same_first_consumer_name(const NodePool& pool, const Node& a, const Node& b) {
  int32_t ca = nfx_first_consumer(a);
  int32_t cb = nfx_first_consumer(b);
  return ca != NFX_NO_NODE && cb != NFX_NO_NODE && pool[ca].name == pool[cb].name;
}

// What two nodes must share to be merged in one clean-up step: core name,
// source, and two numbers that depend on the step.  Matching nodes share a
// key; nodes with one key are told apart by the step's own test.
struct MergeKey {
  std::string core_name;
  int32_t source;
  uint32_t first;
  int32_t second;

  bool operator==(const MergeKey& other) const {
    return source == other.source && first == other.first && second == other.second &&
           core_name == other.core_name;
  }
};

struct MergeKeyHash {
  std::size_t operator()(const MergeKey& key) const {
    std::size_t h = std::hash<std::string>()(key.core_name);
    for (uint32_t part : {static_cast<uint32_t>(key.source), key.first,
                          static_cast<uint32_t>(key.second)})
      h = (h ^ part) * 0x100000001b3ull + (h >> 29);
    return h;
  }
};

// One clean-up step: for each node i, in index order, that is a candidate
// and passes `leads`, every later candidate j that `matches` it, in index
// order, is merged into i.  Candidates are kept in groups by key, each in
// index order, so that i is tested only against the nodes that can match
// it; a merge gives the merged node's reader a new source, and a reader
// that is itself a candidate moves to the group of its new key.  The
// merges and their order are those of testing every pair.
template <typename IsCandidate, typename KeyOf, typename Leads, typename Matches>
void merge_equal_nodes(Compilation& cc, IsCandidate is_candidate, KeyOf key_of, Leads leads,
                       Matches matches, bool show_input) {
  NodePool& pool = cc.pool;
  std::unordered_map<MergeKey, int32_t, MergeKeyHash> group_by_key;
  std::vector<const MergeKey*> key_of_group;
  std::vector<std::vector<int32_t>> members;
  constexpr int32_t kNoGroup = -1;
  std::vector<int32_t> group_of(static_cast<std::size_t>(pool.capacity), kNoGroup);
  auto group_for = [&](MergeKey key) {
    auto found = group_by_key.try_emplace(std::move(key), static_cast<int32_t>(members.size()));
    if (found.second) {
      key_of_group.push_back(&found.first->first);
      members.emplace_back();
    }
    return found.first->second;
  };
  // A merge takes nodes out of the candidates, never adds one.
  std::vector<int32_t> candidates;
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (is_candidate(i)) {
      const int32_t group = group_for(key_of(i));
      members[static_cast<std::size_t>(group)].push_back(i);  // in index order
      group_of[static_cast<std::size_t>(i)] = group;
      candidates.push_back(i);
    }

  std::vector<int32_t> moved;
  for (int32_t i : candidates) {
    if (!is_candidate(i) || !leads(i) || group_of[static_cast<std::size_t>(i)] == kNoGroup) continue;
    std::vector<int32_t>& group = members[static_cast<std::size_t>(group_of[static_cast<std::size_t>(i)])];
    auto kept = std::upper_bound(group.begin(), group.end(), i);
    for (auto at = kept; at != group.end(); ++at) {
      const int32_t j = *at;
      if (!matches(i, j)) {
        *kept++ = j;
        continue;
      }
      moved.push_back(merge(cc, j, i, show_input));
      group_of[static_cast<std::size_t>(j)] = kNoGroup;
    }
    group.erase(kept, group.end());
    for (int32_t reader : moved) {
      const int32_t from = group_of[static_cast<std::size_t>(reader)];
      if (from == kNoGroup) continue;
      MergeKey key = key_of(reader);
      if (key == *key_of_group[static_cast<std::size_t>(from)]) continue;
      std::vector<int32_t>& old_members = members[static_cast<std::size_t>(from)];
      old_members.erase(std::lower_bound(old_members.begin(), old_members.end(), reader));
      const int32_t to = group_for(std::move(key));
      std::vector<int32_t>& new_members = members[static_cast<std::size_t>(to)];
      new_members.insert(std::lower_bound(new_members.begin(), new_members.end(), reader), reader);
      group_of[static_cast<std::size_t>(reader)] = to;
    }
    moved.clear();
  }
}

}  // namespace

namespace {

// Readers of each node over its first two inputs, as a flat table.
struct Readers {
  std::vector<int32_t> first;  // a node's readers are list[first[node]] up to list[first[node + 1]]
  std::vector<int32_t> list;
};

// The balancing tables, by rank: the nodes in use in index order.  A sweep
// visits ranks in order; each reads the arrivals of its two operands (a
// spare or a missing-operand record past the last rank when it has none).
// The ranks fall into runs of kRun.
struct SweepTables {
  std::size_t count = 0;
  std::vector<int32_t> arrival;  // count + 2 records: the spare, the missing operand
  std::vector<int32_t> latency;
  std::vector<int32_t> operand[2];
  // Readers after each node (which a sweep visits after it) and before it.
  Readers later, earlier;
  // Per run, kOneByOne where it must be visited one node at a time: some
  // node of it reads an earlier node of the same run, whose arrival a run
  // visited at once would read too early (or the run is the short last
  // one); kTwoOperands where some node of it has a second operand.
  std::vector<uint8_t> run_kind;
  // Per run, the last sweep in which a node of it may rise.
  std::vector<int32_t> run_last;
  // The runs a sweep of every node visits, in order: those not yet past
  // their last sweep.
  std::vector<int32_t> active;
};

constexpr std::size_t kRun = 8;
constexpr uint8_t kOneByOne = 1;
constexpr uint8_t kTwoOperands = 2;

// What a sweep found: the deepest operand arrival plus latency so far, the
// raises, and the nodes that rose.
struct SweepTotals {
  int32_t deepest;
  int32_t raised;
  std::size_t rose;
};

// Visits the ranks [from, to), all of one 64-rank word; returns the bits,
// by rank within the word, of those that rose.  Each operand in turn may
// raise the node: the second only above what the first left.
uint64_t visit_ranks(SweepTables& t, std::size_t from, std::size_t to, SweepTotals& totals) {
  int32_t* const arrival = t.arrival.data();
  uint64_t rose = 0;
  for (std::size_t i = from; i < to; ++i) {
    const int32_t own = arrival[i];
    const int32_t first = arrival[static_cast<std::size_t>(t.operand[0][i])] + t.latency[i];
    const int32_t second = arrival[static_cast<std::size_t>(t.operand[1][i])] + t.latency[i];
    const int32_t after_first = std::max(own, first);
    const int32_t after_second = std::max(after_first, second);
    totals.deepest = std::max(totals.deepest, std::max(first, second));
    totals.raised += (first > own) + (second > after_first);
    if (after_second == own) continue;
    arrival[i] = after_second;
    rose |= uint64_t{1} << (i % 64);
  }
  return rose;
}

// A sweep of the active runs, one node at a time.
void sweep_all_one_by_one(SweepTables& t, uint64_t* rose_of, SweepTotals& totals) {
  for (int32_t run : t.active) {
    const std::size_t at = static_cast<std::size_t>(run) * kRun;
    rose_of[at / 64] |= visit_ranks(t, at, std::min(t.count, at + kRun), totals);
  }
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define FPC_SWEEP_WIDE 1
// The arrivals of eight ranks, as one vector.  Eight plain loads took less
// time than the gather instruction on the processor this was tuned on.
__attribute__((target("avx2"))) inline __m256i arrivals_of(const int32_t* arrival,
                                                            const int32_t* rank) {
  return _mm256_setr_epi32(arrival[rank[0]], arrival[rank[1]], arrival[rank[2]], arrival[rank[3]],
                           arrival[rank[4]], arrival[rank[5]], arrival[rank[6]], arrival[rank[7]]);
}

// A sweep of the active runs, a run at a time where no node of it reads
// another of it before its visit: each reads its operands' arrivals all at
// once, as the one-by-one visits would (an operand later in the run still
// has its arrival of the last sweep), and skips the second operands of a
// run with none.  The counts are those of the one-by-one visits.
__attribute__((target("avx2"))) void sweep_all_wide(SweepTables& t, uint64_t* rose_of,
                                                    SweepTotals& totals) {
  static_assert(kRun == 8, "a run fills one vector");
  int32_t* const arrival = t.arrival.data();
  const int32_t* const latency = t.latency.data();
  const int32_t* const first_of = t.operand[0].data();
  const int32_t* const second_of = t.operand[1].data();
  __m256i deepest = _mm256_set1_epi32(totals.deepest);
  __m256i raised = _mm256_setzero_si256();
  for (int32_t run : t.active) {
    const std::size_t at = static_cast<std::size_t>(run) * kRun;
    const uint8_t kind = t.run_kind[static_cast<std::size_t>(run)];
    if (kind & kOneByOne) {
      rose_of[at / 64] |= visit_ranks(t, at, std::min(t.count, at + kRun), totals);
      continue;
    }
    const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(arrival + at));
    const __m256i lat = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(latency + at));
    const __m256i first = _mm256_add_epi32(arrivals_of(arrival, first_of + at), lat);
    const __m256i after_first = _mm256_max_epi32(own, first);
    // A true comparison is all ones: subtracting it counts one.
    raised = _mm256_sub_epi32(raised, _mm256_cmpgt_epi32(first, own));
    __m256i after_second = after_first;
    if (kind & kTwoOperands) {
      const __m256i second = _mm256_add_epi32(arrivals_of(arrival, second_of + at), lat);
      after_second = _mm256_max_epi32(after_first, second);
      deepest = _mm256_max_epi32(deepest, _mm256_max_epi32(first, second));
      raised = _mm256_sub_epi32(raised, _mm256_cmpgt_epi32(second, after_first));
    } else {
      deepest = _mm256_max_epi32(deepest, first);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(arrival + at), after_second);
    const unsigned same = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(after_second, own))));
    rose_of[at / 64] |= uint64_t{~same & 0xffu} << (at % 64);
  }
  alignas(32) int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), deepest);
  for (int32_t lane : lanes) totals.deepest = std::max(totals.deepest, lane);
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), raised);
  for (int32_t lane : lanes) totals.raised += lane;
}
#endif

// Fills `readers` with the readers of each rank whose place against it is
// `after` (later in the order or not).
void list_readers(const SweepTables& t, bool after, Readers& readers) {
  const std::size_t count = t.count;
  const int32_t none = static_cast<int32_t>(count) + 1;
  readers.first.assign(count + 2, 0);
  for (std::size_t r = 0; r < count; ++r)
    for (const std::vector<int32_t>& operand : t.operand) {
      const int32_t source = operand[r];
      if (source != none && (static_cast<std::size_t>(source) < r) == after)
        ++readers.first[static_cast<std::size_t>(source) + 1];
    }
  for (std::size_t r = 0; r <= count; ++r) readers.first[r + 1] += readers.first[r];
  readers.list.resize(static_cast<std::size_t>(readers.first[count + 1]));
  std::vector<int32_t> fill(readers.first.begin(), readers.first.end() - 1);
  for (std::size_t r = 0; r < count; ++r)
    for (const std::vector<int32_t>& operand : t.operand) {
      const int32_t source = operand[r];
      if (source != none && (static_cast<std::size_t>(source) < r) == after)
        readers.list[static_cast<std::size_t>(fill[static_cast<std::size_t>(source)]++)] =
            static_cast<int32_t>(r);
    }
}

// The last sweep in which each run may rise.  A sweep reads an operand
// earlier in the order at its arrival of that sweep and a later one at its
// arrival of the sweep before; so once every operand's arrival is final at
// the time it is read, the node's is final after that visit, and later
// visits raise and deepen nothing.  A node with no operand (or none in use)
// is final from the start; the spare record never changes.  Operands are
// settled before their readers, along the readers' tables (there is no
// cycle); a node never settled so would be visited in every sweep.
void find_last_sweeps(SweepTables& t) {
  const std::size_t count = t.count;
  const int32_t spare = static_cast<int32_t>(count);
  const int32_t none = spare + 1;
  std::vector<int32_t> last(count, std::numeric_limits<int32_t>::max());
  std::vector<int32_t> pending(count, 0);
  std::vector<int32_t> ready;
  for (std::size_t r = 0; r < count; ++r) {
    for (const std::vector<int32_t>& operand : t.operand)
      if (operand[r] != none && operand[r] != spare) ++pending[r];
    if (pending[r] == 0) ready.push_back(static_cast<int32_t>(r));
  }
  while (!ready.empty()) {
    const std::size_t r = static_cast<std::size_t>(ready.back());
    ready.pop_back();
    int32_t final_after = 0;
    for (const std::vector<int32_t>& operand : t.operand) {
      const int32_t source = operand[r];
      if (source == none) continue;
      final_after = std::max(final_after, 1);
      if (source == spare) continue;
      final_after = std::max(final_after, last[static_cast<std::size_t>(source)] +
                                              (static_cast<std::size_t>(source) > r ? 1 : 0));
    }
    last[r] = final_after;
    for (const Readers* readers : {&t.later, &t.earlier})
      for (int32_t k = readers->first[r]; k < readers->first[r + 1]; ++k) {
        const int32_t reader = readers->list[static_cast<std::size_t>(k)];
        if (--pending[static_cast<std::size_t>(reader)] == 0) ready.push_back(reader);
      }
  }
  const std::size_t runs = (count + kRun - 1) / kRun;
  t.run_last.assign(runs, 0);
  for (std::size_t r = 0; r < count; ++r)
    t.run_last[r / kRun] = std::max(t.run_last[r / kRun], last[r]);
}

// The tables of the nodes in use, by rank; `node_of` gets the node of
// each rank.
void make_sweep_tables(const NodePool& pool, const Sources& sources, SweepTables& t,
                       std::vector<int32_t>& node_of) {
  std::vector<int32_t> rank(static_cast<std::size_t>(pool.capacity), NFX_NO_NODE);
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use) {
      rank[static_cast<std::size_t>(i)] = static_cast<int32_t>(node_of.size());
      node_of.push_back(i);
    }
  const std::size_t count = node_of.size();
  t.count = count;
  // A source that is not a node in use reads the spare record past the
  // last rank, which stays at arrival 0 and is never visited.  A missing
  // operand reads the record after it, so far below every arrival that it
  // neither raises nor deepens anything.
  const int32_t spare = static_cast<int32_t>(count);
  const int32_t none = spare + 1;
  t.arrival.assign(count + 2, 0);
  t.arrival[static_cast<std::size_t>(none)] = std::numeric_limits<int32_t>::min() / 2;
  t.latency.assign(count, 0);
  for (std::vector<int32_t>& operand : t.operand) operand.assign(count, none);
  for (std::size_t r = 0; r < count; ++r) {
    const std::size_t node = static_cast<std::size_t>(node_of[r]);
    const Node& n = pool[node_of[r]];
    t.arrival[r] = n.attributes.arrival;
    t.latency[r] = n.attributes.latency;
    const int32_t inputs = sources.first[node + 1] - sources.first[node];
    for (int32_t k = 0; k < std::min(inputs, 2); ++k) {
      const int32_t source = sources.list[static_cast<std::size_t>(sources.first[node] + k)];
      if (source == NFX_NO_NODE) continue;
      const int32_t at = source >= 0 && source < pool.capacity ? rank[static_cast<std::size_t>(source)]
                                                              : NFX_NO_NODE;
      t.operand[k][r] = at == NFX_NO_NODE ? spare : at;
    }
  }
  const std::size_t runs = (count + kRun - 1) / kRun;
  t.run_kind.assign(runs, 0);
  if (count % kRun != 0) t.run_kind[runs - 1] = kOneByOne;
  for (std::size_t r = 0; r < count; ++r) {
    uint8_t& kind = t.run_kind[r / kRun];
    for (const std::vector<int32_t>& operand : t.operand) {
      const std::size_t source = static_cast<std::size_t>(operand[r]);
      if (source < r && source >= r / kRun * kRun) kind |= kOneByOne;
    }
    if (t.operand[1][r] != none) kind |= kTwoOperands;
  }
  list_readers(t, true, t.later);
  list_readers(t, false, t.earlier);
  find_last_sweeps(t);
  t.active.resize(runs);
  for (std::size_t run = 0; run < runs; ++run) t.active[run] = static_cast<int32_t>(run);
}

}  // namespace

bool nfx_wide_sweeps = true;

// The arrivals are raised in sweeps over the pool in index order, each node
// taking the latest of its first two operands' arrivals plus its own
// latency, until a sweep raises none; a line per sweep tells its raises and
// the depth so far.  While many nodes rise in each sweep, a sweep visits
// every node that may still rise, several at once where that reads what
// visiting them in turn would.  Later, only a node whose operand was raised
// since the node was last visited can rise, so a sweep visits just those
// nodes, still in index order.  Either way the sweeps, their counts and the
// arrivals are those of visiting every node in turn.
void nfx_balance_latencies(Compilation& cc) {
  NodePool& pool = cc.pool;
  const Sources sources = list_sources(pool);
  if (!free_of_cycles(sources, pool.capacity)) reject_cycles(cc);
  cc.max_latency = 0;

  SweepTables t;
  std::vector<int32_t> node_of;
  make_sweep_tables(pool, sources, t, node_of);
  const std::size_t count = t.count;
  const std::size_t words = (count + 63) / 64;

#ifdef FPC_SWEEP_WIDE
  const bool wide = nfx_wide_sweeps && __builtin_cpu_supports("avx2");
#endif
  // The nodes to visit in a sweep of the queued only, as a bit set over the
  // ranks: those an earlier sweep's raises left behind, and those after a
  // node that rose in this one.  A node left out would raise nothing and
  // deepen nothing: no source of it rose since its last visit.
  std::vector<uint64_t> now(words, 0);
  auto queue = [&now](int32_t node) {
    const std::size_t at = static_cast<std::size_t>(node);
    now[at / 64] |= uint64_t{1} << (at % 64);
  };
  // The nodes that rose in the last sweep, by rank.
  std::vector<uint64_t> rose_of(words, 0);
  std::size_t risen = count;  // the first sweep visits every node
  // Fewer risen than one in kQueued: the next sweep visits the queued only.
  constexpr std::size_t kQueued = 16;
  // The runs by their last sweep, and those still among the active runs
  // though past it.
  std::vector<std::size_t> ending(count + 2, 0);
  for (int32_t last : t.run_last)
    if (last >= 0 && static_cast<std::size_t>(last) < ending.size()) ++ending[static_cast<std::size_t>(last)];
  std::size_t past = 0;
  int32_t sweeps = 0;
  int32_t raises;
  do {
    ++sweeps;
    SweepTotals totals{cc.max_latency, 0, 0};
    if (sweeps - 1 < static_cast<int32_t>(ending.size()))
      past += ending[static_cast<std::size_t>(sweeps - 1)];
    if (risen * kQueued >= count) {
      // Visiting a run past its last sweep is idle, not wrong: the runs
      // are dropped once there are enough of them.
      if (past * 16 > t.active.size()) {
        t.active.erase(std::remove_if(t.active.begin(), t.active.end(),
                                      [&t, sweeps](int32_t run) {
                                        return t.run_last[static_cast<std::size_t>(run)] < sweeps;
                                      }),
                       t.active.end());
        past = 0;
      }
      std::fill(rose_of.begin(), rose_of.end(), 0);
#ifdef FPC_SWEEP_WIDE
      if (wide)
        sweep_all_wide(t, rose_of.data(), totals);
      else
#endif
        sweep_all_one_by_one(t, rose_of.data(), totals);
      for (uint64_t bits : rose_of) totals.rose += static_cast<std::size_t>(__builtin_popcountll(bits));
    } else {
      for (std::size_t w = 0; w < words; ++w) {
        uint64_t rose = 0;
        // Read again after each node: a raise may queue a later node of this word.
        while (now[w] != 0) {
          const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(now[w]));
          now[w] &= now[w] - 1;
          if (visit_ranks(t, i, i + 1, totals) == 0) continue;
          rose |= uint64_t{1} << (i % 64);
          ++totals.rose;
          for (int32_t r = t.later.first[i]; r < t.later.first[i + 1]; ++r)
            queue(t.later.list[static_cast<std::size_t>(r)]);
        }
        rose_of[w] = rose;
      }
    }
    raises = totals.raised;
    risen = totals.rose;
    cc.max_latency = totals.deepest;
    cc.out << "  Iterations " << sweeps << " Balances " << raises << " Depth "
           << cc.max_latency << "\n";
    if (risen * kQueued < count) {
      // The next sweep visits the queued only: those before a risen node.
      std::fill(now.begin(), now.end(), 0);
      for (std::size_t w = 0; w < words; ++w)
        for (uint64_t bits = rose_of[w]; bits != 0; bits &= bits - 1) {
          const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
          for (int32_t r = t.earlier.first[i]; r < t.earlier.first[i + 1]; ++r)
            queue(t.earlier.list[static_cast<std::size_t>(r)]);
        }
    }
  } while (raises != 0);

  for (std::size_t r = 0; r < count; ++r) pool[node_of[r]].attributes.arrival = t.arrival[r];
}

void nfx_insert_delays(Compilation& cc) {
  NodePool& pool = cc.pool;
  for (int32_t p = 0; p < pool.capacity; ++p) {
    if (!pool[p].in_use || nfx_is_sink(pool[p])) continue;
    for (std::size_t e = 0; e < pool[p].outputs[0].consumers.size(); ++e) {
      const ConsumerEntry entry = pool[p].outputs[0].consumers[e];
      const Node& c = pool[entry.node];
      const bool output = nfx_is_sink(c);
      const int32_t slack = output ? cc.max_latency - c.attributes.arrival
                                   : c.attributes.arrival - pool[p].attributes.arrival -
                                         c.attributes.latency;
      if (slack == 0) continue;
      const int32_t delay = nfx_insert_node(pool, p, "delay", e, entry.node, entry.input);
      Node& d = pool[delay];
      set_widths(d, output_width(pool[p]));
      d.attributes.core_name = "nfx_delay";
      d.attributes.latency = slack;
      if (output) {
        d.attributes.arrival = cc.max_latency;
        pool[entry.node].attributes.arrival = cc.max_latency;
      } else {
        d.attributes.arrival = pool[p].attributes.arrival + slack;
      }
    }
  }
}

void nfx_remove_redundant_nodes(Compilation& cc) {
  NodePool& pool = cc.pool;

  // A. Conversions of one value into the same form.  Beside the conversion
  // name the target and latency must agree too: a conversion followed by a
  // delay line names the delay as its reader, not the core whose operand
  // form it was made for.
  merge_equal_nodes(
      cc, [&pool](int32_t i) { return inserted(pool[i], "cast"); },
      [&pool](int32_t i) {
        const Node& n = pool[i];
        return MergeKey{n.attributes.core_name, nfx_source(n, 0), n.core.target,
                        n.attributes.latency};
      },
      [&pool](int32_t i) {
        const std::string& type = pool[i].attributes.type;
        return nfx_text_is(type, "XFloat") || nfx_text_is(type, "YDouble") || nfx_text_is(type, "Float") || nfx_text_is(type, "Double");
      },
      [&pool](int32_t i, int32_t j) {
        const Node& a = pool[i];
        const Node& b = pool[j];
        const std::string& type = a.attributes.type;
        const bool complex = nfx_text_is(type, "XFloat") || nfx_text_is(type, "YDouble");
        if (!inserted(b, "cast") || b.attributes.core_name != a.attributes.core_name) return false;
        if (nfx_source(b, 0) != nfx_source(a, 0)) return false;
        if (b.core.target != a.core.target || b.attributes.latency != a.attributes.latency)
          return false;
        return !complex || same_first_consumer_name(pool, a, b);
      },
      true);

  // B. Normalisers of one value into the same form.
  auto normaliser = [&pool](int32_t i) {
    const Node& n = pool[i];
    return n.in_use && !n.variable && !n.attributes.removed &&
           (nfx_text_is(n.attributes.core_name, "nfx_normfp1x") || nfx_text_is(n.attributes.core_name, "nfx_normfp2x"));
  };
  merge_equal_nodes(
      cc, normaliser,
      [&pool](int32_t i) {
        const Node& n = pool[i];
        return MergeKey{n.attributes.core_name, nfx_source(n, 0), n.core.target, 0};
      },
      [](int32_t) { return true; },
      [&pool](int32_t i, int32_t j) {
        const Node& a = pool[i];
        const Node& b = pool[j];
        if (!b.in_use || b.variable || b.attributes.removed) return false;
        if (b.attributes.core_name != a.attributes.core_name) return false;
        return nfx_source(b, 0) == nfx_source(a, 0) && b.core.target == a.core.target;
      },
      false);

  // C. Equal delay lines on one value.
  merge_equal_nodes(
      cc, [&pool](int32_t i) { return inserted(pool[i], "delay"); },
      [&pool](int32_t i) {
        const Node& n = pool[i];
        return MergeKey{std::string(), nfx_source(n, 0), output_width(n),
                        n.attributes.latency};
      },
      [](int32_t) { return true; },
      [&pool](int32_t i, int32_t j) {
        const Node& a = pool[i];
        const Node& b = pool[j];
        if (!inserted(b, "delay") || nfx_source(b, 0) != nfx_source(a, 0)) return false;
        return b.attributes.latency == a.attributes.latency &&
               output_width(b) == output_width(a);
      },
      false);
}

void nfx_assign_bus_attributes(Compilation& cc) {
  NodePool& pool = cc.pool;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    Node& n = pool[i];
    if (!n.in_use || (!nfx_is_datapath_input(n) && !nfx_is_sink(n))) continue;
    uint32_t width = port_width(n.attributes.type);
    if (width == 0) nfx_fatal(cc, cc.out, "Unsupported I/O Type");
    set_widths(n, width);
  }

  const uint32_t xfloat = static_cast<uint32_t>(cc.settings.mantissa_width + 13);
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < pool.capacity; ++i) {
      Node& n = pool[i];
      if (!n.in_use || (input_width(n) != 0 && output_width(n) != 0)) continue;
      uint32_t width = 0;
      int32_t source = nfx_source(n, 0);
      if (source != NFX_NO_NODE) {
        width = output_width(pool[source]);
      } else if (!n.inputs.empty() && n.inputs[0].constant) {
        // A variable assigned a literal has the width of its own type.
        const std::string& type = n.attributes.type;
        width = nfx_text_is(type, "XFloat") ? xfloat : nfx_text_is(type, "YDouble") ? 80 : port_width(type);
      }
      if (width == 0) continue;
      set_widths(n, width);
      changed = true;
    }
  }
}

}  // namespace fpc
