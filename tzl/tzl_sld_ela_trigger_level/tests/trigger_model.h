// Cycle-exact reference of a trigger condition: what the module generated
// for a tree computes on "trigger", cycle by cycle, for given contents of
// the configuration chain and a default bitstream.  Written from the
// description of the circuit, not from the generator.
#ifndef TRIGGER_MODEL_H
#define TRIGGER_MODEL_H

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sld_trigtree.h"

using BITS = std::vector<bool>;  // bit 0 first

class TRIGGER_MODEL {
public:
    // chain: the register bits in chain order (position 0 is the bit next
    // to "setup_bit_in"); shorter than the chain counts as zeros.
    TRIGGER_MODEL(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream, const BITS &chain);
    ~TRIGGER_MODEL();

    // Number of configuration bits the tree puts on the chain.
    int chain_length() const { return m_positions; }
    // "trigger" in a cycle with these inputs (before the clock edge that
    // ends the cycle); then the edge.
    bool step(const BITS &data_in, bool clrn);

    struct NODE;

private:
    std::unique_ptr<NODE> build(SCI_ADVANCED_TRIGGER_BASE *node);
    // Takes the next n positions; answers the first.
    int take(int n);

    std::string m_bitstream;
    BITS m_chain;
    int m_positions = 0;
    std::unique_ptr<NODE> m_root;
    std::vector<NODE *> m_all;
};

// Random trees over data_in of the given width: every expression node kind,
// one-bit and wide (up to 70-bit) operands, signed and unsigned comparisons,
// every operation code and delays 0 to 2.  The event counter only when
// with_counter is set.
std::unique_ptr<SCI_ADVANCED_TRIGGER_OUTPUT> random_trigger_tree(std::mt19937 &rng, int data_width,
                                                                bool with_counter);

#endif
