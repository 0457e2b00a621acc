// RAM configuration search of the memory-based constant multiplier: how
// many data bits address the table of multiples (k), how many clocks a
// result takes, how many memory blocks the table needs and the minimum
// latency from data to result, for a family and a block type.
#ifndef TZL_MRVMEMMULT_CALC_H
#define TZL_MRVMEMMULT_CALC_H

extern "C" {
// Constant coefficient: the table holds 2^k words.
void mrvmemmult_calc(int width_d, int width_c, const char *family, const char *block_type, int *cycles,
                     int *min_latency, int *k, int *blocks);
// loadable selects the smaller tables that leave room for the second bank
// of a coefficient loaded at run time.
void mrvmemmult_calc_coeff(int width_d, int width_c, const char *family, const char *block_type, int *cycles,
                           int *min_latency, int *k, int *blocks, bool loadable);
}

#endif
