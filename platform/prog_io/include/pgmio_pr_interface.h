// Partial-reconfiguration outputs: a partial-masked SRAM object file from a
// mask settings file and an SRAM object file, the bitstream of a filled
// conversion, and merged mask or partial-masked files.
#pragma once

#include <vector>

#include "core_fileio.h"

class PGMIO_CCF;

// Extension kinds of the merged files.
enum PGMIO_PR_MERGE_KIND {
  PGMIO_PR_MERGE_MSF = 0,
  PGMIO_PR_MERGE_PMSF = 1,
};

class PGMIO_PR_INTERFACE {
 public:
  // Each records its call and answers false when scripted so, when an
  // input cannot be read or the output cannot be written.
  static bool pgmio_pr_generate_pmsf(const FIO_PATH& msf, const FIO_PATH& sof, const FIO_PATH& output);
  static bool process_pr_commands(PGMIO_CCF* configuration);
  static bool merge_pr_files(const std::vector<FIO_PATH>& inputs, const FIO_PATH& output, PGMIO_PR_MERGE_KIND kind);
};
