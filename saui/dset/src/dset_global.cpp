// FBGA pin-name arithmetic of the pin-location conversion.
#include <cstdlib>
#include <cstring>

#include "core_msg.h"
#include "dset_fbga.h"
#include "dset_msgs.h"

namespace {

// I, O, Q, S, X and Z are skipped; a letter's position plus one is its digit value, 1 to 20.
const char kRowLetters[] = "ABCDEFGHJKLMNPRTUVWY";
constexpr int kRowBase = 20;

}  // namespace

// There is no zero digit: Y is 20 and AA is 1 * 20 + 1 = 21. An empty text gives 0.
int dset_fbga_row_index(const std::string& letters) {
  int row = 0;
  int weight = 1;
  for (auto it = letters.rbegin(); it != letters.rend(); ++it) {
    // strchr would also find the closing null character, so that is ruled out first.
    const char* found = *it != '\0' ? std::strchr(kRowLetters, *it) : nullptr;
    if (found == nullptr)
      MSG_INTERNAL_ERROR::report("Given pin name is not valid FBGA pin name", DSET_MODULE, "dset_global", __LINE__);
    row += static_cast<int>(found - kRowLetters + 1) * weight;
    weight *= kRowBase;
  }
  return row;
}

std::string dset_fbga_row_letters(int row) {
  std::string letters;
  while (row >= 1) {
    // Taking one off first makes 20 end as Y instead of carrying; 21 gives AA.
    const int digit = (row - 1) % kRowBase;
    letters.insert(letters.begin(), kRowLetters[digit]);
    row = (row - 1) / kRowBase;
  }
  return letters;
}

std::string dset_twinmatch_pin_name(int old_rows, int old_columns, int new_rows, int new_columns,
                                    const std::string& pin_name, bool pin_counts_differ) {
  if (!pin_counts_differ) return pin_name;
  const std::size_t digits = pin_name.find_first_of("0123456789");
  const std::string letters = pin_name.substr(0, digits);
  const std::string number = digits == std::string::npos ? std::string() : pin_name.substr(digits);
  // Half the size difference keeps the pin centred: A1 moved from 10 by 10 to 20 by 20 becomes F6.
  const int row = (new_rows - old_rows) / 2 + dset_fbga_row_index(letters);
  const int column = (new_columns - old_columns) / 2 + std::atoi(number.c_str());
  if (row < 1 || row > new_rows || column < 1 || column > new_columns) return "OUTSIDE";
  return dset_fbga_row_letters(row) + std::to_string(column);
}
