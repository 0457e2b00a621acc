/*
 * Finds the assignment variable of a board-model enumeration by searching a fixed table.
 */
#include "timing_model_io.h"

namespace {
// Board-model enumeration -> assignment variable.
const struct {
  int model;
  int variable;
} kVariables[] = {
    {1, 1510},  {2, 1511},  {3, 1512},  {4, 1513},  {5, 1514},  {6, 1515},  {7, 1516},  {8, 1517},
    {9, 1518},  {10, 1519}, {11, 1520}, {12, 1521}, {13, 1522}, {14, 1523}, {15, 1524}, {16, 1525},
    {20, 1501}, {21, 1501}, {22, 1502}, {23, 1502}, {24, 1500}, {27, 1526},
};
}  // namespace

// Rising and falling share a variable, 20 and 21 both giving 1501, so the result cannot be mapped
// back.
int IOO_UTILS::translate_to_acf_enum(int board_model_enum) {
  for (const auto& v : kVariables)
    if (v.model == board_model_enum) return v.variable;
  return 0;
}
