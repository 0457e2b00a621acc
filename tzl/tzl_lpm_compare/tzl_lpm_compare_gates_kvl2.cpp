// Pipelined comparator of the Korvel II class: the comparison tree of the
// Korvel lineage with wider cells (three bits of each operand per first-level
// cell, six cells combined per later cell), so fewer levels for a width.
#include "tzl_lpm_compare.h"

void TZL_LPM_COMPARE::gates_lpm_compare_kvl2() { build_comparison_tree(3, "tzl_lpm_compare_gates_kvl2"); }
