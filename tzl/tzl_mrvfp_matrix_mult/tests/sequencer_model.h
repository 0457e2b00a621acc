// Cycle models of the multiplier's control: the multiply-loop state
// machine and the sequencer around it, register by register, as the
// control tests and the whole-multiplier simulations check them.
#pragma once

#include <strings.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "store_bench.h"

namespace sequencer_model {

// The one-hot states of the loop, as the test sees them.
struct LoopModel {
    // Length of the chain of load states. It must be at least 1, because clock() writes next[0]
    // and reads chain.back().
    int loads;
    bool s00 = true, s40 = false, s30 = false;
    std::vector<bool> chain;

    explicit LoopModel(int n) : loads(n), chain(static_cast<size_t>(n), false) {}

    // Works out the next states from the old ones and then stores them together, as registers on a
    // common edge do. One state stays hot: s00 waits for calc, the chain runs through to s30, and
    // s30 leaves on clear_bb for either a new chain or s40.
    void clock(bool calc, bool clear_bb, bool last_aa)
    {
        std::vector<bool> next(chain.size(), false);
        next[0] = (s00 && calc) || (s30 && clear_bb && !last_aa);
        for (size_t k = 1; k < chain.size(); ++k)
            next[k] = chain[k - 1];
        const bool n00 = (s00 && !calc) || s40;
        const bool n30 = chain.back() || (s30 && !clear_bb);
        const bool n40 = s30 && clear_bb && last_aa;
        s00 = n00;
        s30 = n30;
        s40 = n40;
        chain = next;
    }

    // ready, clearreadaa, increadaa, latchaa, loadreadbb, increadbb
    std::string outputs() const
    {
        // Increadaa and latchaa are high in the load states, loadreadbb in the last of them and
        // increadbb in s30.
        bool any = false;
        for (bool b : chain)
            any = any || b;
        auto bit = [](bool b) { return b ? "1" : "0"; };
        return std::string(bit(s00)) + " " + bit(s40) + " " + bit(any) + " " + bit(any) + " " + bit(chain.back()) +
               " " + bit(s30);
    }
};

// One parameter set for the sequencer. The fields are filled by position, so their order must
// match the initialisers in the test.
struct CtlCase {
    const char *name;
    const char *mode;
    int rows, columnsaa, columnsbb, blocks, vectorsize, awa, awb, csw, caw, lt, lb;
    bool stalls;
};

// The sequencer's registers and delay lines, clock by clock.
struct SequencerModel {
    CtlCase k;
    // Declared before loop, whose constructor takes n; members are initialised in this order.
    int n, s;
    long long p;
    LoopModel loop;
    unsigned latch = 0, countaa = 0, readaa = 0, bank = 0, startbb = 0, countbb = 0, readbb = 0, cachesel = 0,
             cachewradd = 0, cacherdadd = 0, startreadcache = 0;
    std::deque<unsigned> sel_line, wr_line, rd_line, valid_line, done_line;

    // With 16 columns, 4 rows, vector size 8 and 2 blocks in normal mode, n = 8/4 = 2, s = 16/8 =
    // 2 and p = 4*16/8 = 8 passes. Latencies 5 and 4 give lines of 7 and 14 entries.
    explicit SequencerModel(const CtlCase &c)
        : k(c), n(strcasecmp(c.mode, "complex") == 0 ? c.vectorsize / c.blocks : c.vectorsize / (2 * c.blocks)),
          s(c.columnsaa / c.vectorsize), p(static_cast<long long>(c.rows) * c.columnsaa / c.vectorsize), loop(n),
          sel_line(static_cast<size_t>(c.lt + 2), 0), wr_line(static_cast<size_t>(c.lt + 2), 0),
          rd_line(static_cast<size_t>(c.lt + 2), 0), valid_line(static_cast<size_t>(c.lt + c.lb + 5), 0),
          done_line(static_cast<size_t>(c.lt + c.lb + 5), 0)
    {
    }

    // mask(3) is 7. The width must stay below the bits of an unsigned, or the shift is undefined.
    static unsigned mask(int bits) { return (1u << bits) - 1; }
    bool any_load() const
    {
        for (bool b : loop.chain)
            if (b)
                return true;
        return false;
    }
    // For 3 columns this holds at count 2, so s30 lasts three clocks.
    bool clearcountbb() const { return countbb == (static_cast<unsigned>(k.columnsbb - 1) & mask(k.awb)); }
    bool lastreadaa() const { return countaa == (static_cast<unsigned>(p) & mask(k.awa)); }

    // Samples the loop state and the comparisons before a register changes, and clocks the loop
    // last with those samples.
    void clock(bool calc)
    {
        const bool clr = loop.s40, inc_aa = any_load(), load = loop.chain.back(), inc_bb = loop.s30;
        const bool clearcount = clearcountbb(), clearstart = startbb == static_cast<unsigned>(s);
        const bool zerostart = startbb == 0;
        const unsigned padded = static_cast<unsigned>(k.columnsbb - 1) & mask(std::min(k.caw, k.awb));
        const bool clearcacherd = cacherdadd == padded;
        auto shift = [](std::deque<unsigned> &line, unsigned in) {
            line.push_front(in);
            line.pop_back();
        };
        // The lines take the old register values, so an output trails its register by the length
        // of its line.
        shift(sel_line, cachesel);
        shift(wr_line, cachewradd);
        shift(rd_line, cacherdadd);
        shift(valid_line, startreadcache);
        shift(done_line, loop.s00 ? 1u : 0u);
        const bool last_aa = lastreadaa();
        latch = ((latch << 1) | (inc_aa ? 1u : 0u)) & 3u;
        countaa = clr ? 0 : (load ? (countaa + 1) & mask(k.awa) : countaa);
        readaa = clr ? 0 : (inc_aa ? (readaa + 1) & mask(k.awa) : readaa);
        bank = clr ? bank ^ 1u : bank;
        // readbb loads the segment number from before the increment.
        const unsigned old_start = startbb;
        countbb = (load || clearcount) ? 0 : (inc_bb ? (countbb + 1) & mask(k.awb) : countbb);
        startbb = load ? (startbb + 1) & mask(k.awb) : (clearstart ? 0 : startbb);
        // Steps by s within a pass: with s = 2, segment 0 reads 0, 2, 4 and segment 1 reads 1, 3,
        // 5.
        readbb = load ? old_start
                      : (clearcount ? 0 : (inc_bb ? (readbb + static_cast<unsigned>(s)) & mask(k.awb) : readbb));
        // A one enters at the first segment: 001, 010, 101, 010 for s = 2 and three bits.
        cachesel = load ? ((cachesel << 1) | (zerostart ? 1u : 0u)) & mask(k.csw) : cachesel;
        cachewradd = load ? 0 : (cachewradd + 1) & mask(k.caw);
        const unsigned old_startread = startreadcache;
        startreadcache = (clearstart || (!clearcacherd && startreadcache)) ? 1 : 0;
        // Uses the old startreadcache, so the address starts moving one clock after the flag
        // rises.
        cacherdadd = clearcacherd ? 0 : (old_startread ? (cacherdadd + 1) & mask(k.caw) : cacherdadd);
        loop.clock(calc, clearcount, last_aa);
    }

    // The three outputs that leave the whole multiplier.
    bool ready() const { return loop.s00; }
    bool outvalid() const { return valid_line.back() != 0; }
    bool done() const { return done_line.back() != 0; }

    std::string outputs() const
    {
        using store_bench::hex;
        const unsigned zero = mask(s) & mask(k.csw);
        auto bit = [](unsigned b) { return b ? std::string("1") : std::string("0"); };
        // The bank is the top address bit: bank 1 with readaa 3 in 5 bits prints 13 in hex.
        return bit(loop.s00) + " " + hex((bank << (k.awa - 1)) | (readaa & mask(k.awa - 1)), k.awa) + " " +
               bit((latch >> 1) & 1u) + " " + hex((bank << (k.awb - 1)) | (readbb & mask(k.awb - 1)), k.awb) + " " +
               hex(sel_line.back(), k.csw) + " " + hex(wr_line.back(), k.caw) + " " + hex(rd_line.back(), k.caw) +
               " " + bit(valid_line.back()) + " " + hex(zero, k.csw) + " " + bit(done_line.back());
    }
};

}  // namespace sequencer_model
