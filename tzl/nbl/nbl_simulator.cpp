#include "nbl_simulator.h"

NBL_SIMULATOR::NBL_SIMULATOR(NBL_GENERATOR *generator, NBL_SIMULATOR *parent)
    : m_generator(generator), m_parent(parent)
{
}

NBL_SIMULATOR::~NBL_SIMULATOR() {}
