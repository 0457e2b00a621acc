// Netlist simulator of one generator, with one child simulator per
// sub-generator.
#ifndef NBL_SIMULATOR_H
#define NBL_SIMULATOR_H

class NBL_GENERATOR;

class NBL_SIMULATOR {
public:
    NBL_SIMULATOR(NBL_GENERATOR *generator, NBL_SIMULATOR *parent);
    virtual ~NBL_SIMULATOR();

    NBL_GENERATOR *get_generator() const { return m_generator; }
    NBL_SIMULATOR *get_parent_simulator() const { return m_parent; }

private:
    NBL_SIMULATOR(const NBL_SIMULATOR &) = delete;
    NBL_SIMULATOR &operator=(const NBL_SIMULATOR &) = delete;

    NBL_GENERATOR *m_generator;
    NBL_SIMULATOR *m_parent;
};

#endif
