// timing_model_io: the assignment variable of each board-model enumeration.
// Enumerations 20 to 23 are the near-end (20, 21) and far-end (22, 23)
// measurement voltages, rising (20, 22) and falling (21, 23); 24 is the
// edge those voltages are measured on (variable 1500).
#pragma once

class IOO_UTILS {
 public:
  // The assignment variable of a board-model enumeration; 0 for one that
  // has none.
  static int translate_to_acf_enum(int board_model_enum);
};
