// RAM configuration search of the memory-based multiplier.
#include "tzl_mrvmemmult_calc.h"

#include <cmath>

#include "nbl_device_info.h"
#include "less_c_string.h"
#include "tzl_util.h"

namespace {

// The longest option row. Shorter rows leave slots over, which the search fills with values that
// lose to a real option.
const int SLOTS = 8;

// One option: 2^k words built of blocks width bits wide at that depth.
struct OPTION {
    int k;
    int width;
};

struct OPTION_ROW {
    OPTION options[SLOTS];
    int count;
};

// The options of each kind of memory block, constant and loadable; the
// loadable rows lose the deepest configuration to the second bank.
const OPTION_ROW LUTRAM_OPTIONS[2] = {
    {{{8, 10}, {7, 10}, {6, 10}, {5, 10}, {4, 10}, {3, 10}, {2, 10}}, 7},
    {{{7, 10}, {6, 10}, {5, 10}, {4, 10}, {3, 10}, {2, 10}}, 6}};
const OPTION_ROW M512_OPTIONS[2] = {{{{5, 18}, {4, 18}, {3, 18}, {2, 18}, {6, 9}}, 5},
                                   {{{4, 18}, {3, 18}, {2, 18}, {5, 9}}, 4}};
const OPTION_ROW M4K_OPTIONS[2] = {
    {{{7, 36}, {6, 36}, {5, 36}, {4, 36}, {3, 36}, {2, 36}, {8, 18}}, 7},
    {{{6, 36}, {5, 36}, {4, 36}, {3, 36}, {2, 36}, {7, 18}}, 6}};
const OPTION_ROW M9K_OPTIONS[2] = {
    {{{8, 36}, {7, 36}, {6, 36}, {5, 36}, {4, 36}, {3, 36}, {2, 36}, {9, 18}}, 8},
    {{{7, 36}, {6, 36}, {5, 36}, {4, 36}, {3, 36}, {2, 36}, {8, 18}}, 7}};
// This kind and the next have a single row, used for constant and loadable coefficients alike.
const OPTION_ROW M20K_OPTIONS = {{{8, 40}, {7, 40}, {6, 40}, {5, 40}, {4, 40}, {3, 40}, {2, 40}, {9, 20}}, 8};
const OPTION_ROW M10K_OPTIONS = {{{7, 40}, {6, 40}, {5, 40}, {4, 40}, {3, 40}, {2, 40}, {8, 20}}, 7};

bool is_block_type(const char *block_type, const char *name)
{
    return block_type && nbl_equal_nocase(block_type, name);
}

// The option row of the first kind of block that the block type and the
// family allow; null when the family has none of them.
const OPTION_ROW *options_for(const char *family, const char *block_type, bool loadable)
{
    const int column = loadable ? 1 : 0;
    const bool small_or_auto = is_block_type(block_type, "SMALL") || is_block_type(block_type, "AUTO");
    if ((is_block_type(block_type, "MLAB") || is_block_type(block_type, "LUTRAM") || small_or_auto) &&
        family_has_lutram(family))
        return &LUTRAM_OPTIONS[column];
    if ((is_block_type(block_type, "M512") || small_or_auto) && family_has_m512(family))
        return &M512_OPTIONS[column];
    // From here on the requested type no longer counts: the first of these kinds that the family
    // has is taken.
    if (family_has_m4k(family))
        return &M4K_OPTIONS[column];
    if (family_has_m8k(family))
        return &M9K_OPTIONS[column];
    if (family_has_m20k(family))
        return &M20K_OPTIONS;
    if (family_has_m10k(family))
        return &M10K_OPTIONS;
    return nullptr;
}

// Rounds up: 8 data bits at k = 3 take 3 clocks. The division is done in float, which holds
// integers exactly up to 2^24.
int ceiling_of(int numerator, int denominator)
{
    return static_cast<int>(std::ceil(static_cast<float>(numerator) / static_cast<float>(denominator)));
}

}  // namespace

void mrvmemmult_calc_coeff(int width_d, int width_c, const char *family, const char *block_type, int *cycles,
                           int *min_latency, int *k, int *blocks, bool loadable)
{
    const char *family_name = family ? family : "";
    const OPTION_ROW *row = options_for(family_name, block_type, loadable);
    int slot_k[SLOTS];
    int slot_cycles[SLOTS];
    int slot_blocks[SLOTS];
    // Slots without an option, and all slots when row is null, get k = 1 with WIDTH_D + WIDTH_C as
    // clocks and blocks. A real option needs fewer blocks, so these values decide the result only
    // when the family has no row.
    for (int i = 0; i < SLOTS; ++i) {
        slot_k[i] = 1;
        slot_cycles[i] = slot_blocks[i] = width_d + width_c;
        if (row && i < row->count) {
            slot_k[i] = row->options[i].k;
            slot_cycles[i] = ceiling_of(width_d, slot_k[i]);
            slot_blocks[i] = ceiling_of(slot_k[i] + width_c, row->options[i].width);
        }
    }
    // Fewest blocks win, then fewest clocks, then the earlier slot. For 8 by 8 bits in constant
    // M4K, k = 7 and k = 8 both need one block, but k = 8 takes one clock instead of two and wins.
    // With a 12-bit coefficient k = 8 needs 20 / 18, so 2 blocks, and k = 7 wins with one.
    int best = 0;
    for (int i = 1; i < SLOTS; ++i) {
        if (slot_blocks[i] < slot_blocks[best] ||
            (slot_blocks[i] == slot_blocks[best] && slot_cycles[i] < slot_cycles[best]))
            best = i;
    }
    *k = slot_k[best];
    *cycles = slot_cycles[best];
    *blocks = slot_blocks[best];
    // A serial result takes 3 clocks to bring the first word out of the RAM and one more for each
    // group of data bits. In the examples above k = 7 gives 5 and k = 8 gives 2.
    if (width_d > *k || *cycles != 1)
        *min_latency = *cycles + 3;
    else
        *min_latency = 2 + tzl_ceil_log2(1);
}

void mrvmemmult_calc(int width_d, int width_c, const char *family, const char *block_type, int *cycles,
                     int *min_latency, int *k, int *blocks)
{
    mrvmemmult_calc_coeff(width_d, width_c, family, block_type, cycles, min_latency, k, blocks, false);
}
