// FBGA pin names: row letters followed by a column number ("A1", "AB22").
// Rows are written in bijective base 20 over the letters
// "ABCDEFGHJKLMNPRTUVWY", most significant first.
#pragma once

#include <string>

// Row number of the row letters (upper case only); a letter outside the 20
// is an internal error.
int dset_fbga_row_index(const std::string& letters);
// Row letters of a row number; "" below 1.
std::string dset_fbga_row_letters(int row);
// The pin at the same place of a package of `new_rows` by `new_columns`
// balls centred on one of `old_rows` by `old_columns`; "OUTSIDE" when it
// falls off the new package.  The name is kept when the pin counts do not
// differ.
std::string dset_twinmatch_pin_name(int old_rows, int old_columns, int new_rows, int new_columns,
                                    const std::string& pin_name, bool pin_counts_differ);
