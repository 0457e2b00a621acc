// The Properties button's switches, read from the suite's settings on the
// first use in a process and kept.
#pragma once

#include <cstdint>

// "pgmw_show_encryption_dlg": every SOF and PMSF file opens the encryption
// dialog.  "pgmw_enable_key2": the second key is always offered.
bool cpfq_show_encryption_dialog_switch();
bool cpfq_enable_key2_switch();
// Reads the switches again on their next use (tests that change them).
void cpfq_forget_properties_switches();
// Key length in bits of the devices of a family (0 when none is known).
std::uint32_t cpfq_key_bits_of_family(std::uint32_t family);
