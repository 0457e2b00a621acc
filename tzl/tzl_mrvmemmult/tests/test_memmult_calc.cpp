// The RAM configuration search, through the functions the plug-in exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tzl_mrvmemmult_calc.h"

namespace {

struct CALC_CASE {
    const char *family;
    const char *block_type;
    int width_d;
    int width_c;
    bool loadable;
    int k;
    int cycles;
    int blocks;
    int min_latency;
};

// Korvel V has LUTRAM and M20K, Korvel M512 and M4K, Pendra II M4K, Korvel
// III LUTRAM and M9K, Quillo V LUTRAM and M10K, Dovra7000A none.
const CALC_CASE CASES[] = {
    // No memory block: every slot empty.
    {"Dovra7000A", "AUTO", 8, 8, false, 1, 16, 16, 19},
    {"Dovra7000A", "M4K", 3, 2, true, 1, 5, 5, 8},
    // LUTRAM for AUTO, SMALL and MLAB: the shallowest table needs one block.
    {"Korvel V", "AUTO", 8, 8, false, 2, 4, 1, 7},
    {"Korvel V", "small", 8, 8, false, 2, 4, 1, 7},
    {"Korvel V", "MLAB", 8, 8, false, 2, 4, 1, 7},
    {"Korvel V", "lutram", 8, 8, false, 2, 4, 1, 7},
    // One clock: the whole data word addresses the table.
    {"Korvel V", "AUTO", 8, 2, false, 8, 1, 1, 2},
    {"Korvel V", "AUTO", 8, 2, true, 7, 2, 1, 5},
    // "MLAB(LUTRAM)" and types that match no row fall to the family's block;
    // the 9:20 slot ties with 8:40 and the earlier one stays.
    {"Korvel V", "MLAB(LUTRAM)", 8, 8, false, 8, 1, 1, 2},
    {"Korvel V", "M512", 8, 8, false, 8, 1, 1, 2},
    {"Korvel V", "MEDIUM", 8, 8, true, 8, 1, 1, 2},
    // M512 before M4K for AUTO; k = 4 ties with k = 5 and loses.
    {"Korvel", "AUTO", 12, 10, false, 5, 3, 1, 6},
    {"Korvel", "AUTO", 12, 10, true, 4, 3, 1, 6},
    {"Korvel", "M4K", 12, 10, false, 7, 2, 1, 5},
    {"Pendra II", "M512", 12, 10, false, 7, 2, 1, 5},
    {"Pendra II", "AUTO", 12, 10, true, 6, 2, 1, 5},
    // M9K: the 9:18 slot needs two blocks.
    {"Korvel III", "M9K", 16, 16, false, 8, 2, 1, 5},
    {"Korvel III", "M9K", 16, 16, true, 7, 3, 1, 6},
    // M10K: the 8:20 slot reads eight data bits in one clock, and ties with
    // 7:40 on nine bits.
    {"Quillo V", "M10K", 8, 8, false, 8, 1, 1, 2},
    {"Quillo V", "M10K", 9, 8, false, 7, 2, 1, 5},
};

}  // namespace

TEST(MemmultCalc, ConfigurationTable)
{
    for (const CALC_CASE &c : CASES) {
        SCOPED_TRACE(std::string(c.family) + " " + c.block_type + " WD=" + std::to_string(c.width_d) +
                     " WC=" + std::to_string(c.width_c) + (c.loadable ? " loadable" : " constant"));
        int cycles = -7, latency = -7, k = -7, blocks = -7;
        mrvmemmult_calc_coeff(c.width_d, c.width_c, c.family, c.block_type, &cycles, &latency, &k, &blocks,
                              c.loadable);
        EXPECT_EQ(k, c.k);
        EXPECT_EQ(cycles, c.cycles);
        EXPECT_EQ(blocks, c.blocks);
        EXPECT_EQ(latency, c.min_latency);
        if (!c.loadable) {
            int cycles2 = -7, latency2 = -7, k2 = -7, blocks2 = -7;
            mrvmemmult_calc(c.width_d, c.width_c, c.family, c.block_type, &cycles2, &latency2, &k2, &blocks2);
            EXPECT_EQ(k2, k);
            EXPECT_EQ(cycles2, cycles);
            EXPECT_EQ(blocks2, blocks);
            EXPECT_EQ(latency2, latency);
        }
    }
}

TEST(MemmultCalc, FunctionsAreExportedByTheLibrary)
{
    void *library = dlopen(MEMMULT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "mrvmemmult_calc"), nullptr);
    EXPECT_NE(dlsym(library, "mrvmemmult_calc_coeff"), nullptr);
    dlclose(library);
}
