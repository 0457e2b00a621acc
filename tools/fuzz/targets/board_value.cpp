// The reader of board values (typed into the board-trace table and read
// back from stored assignments): a text is either illegal or a value of a
// known kind with a finite number; letter case does not matter; a legal
// value writes out as a text that reads back as the same value.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "timing_model_in.h"

namespace {

bool close(double a, double b) {
  return std::fabs(a - b) <= 1e-5 * std::fmax(std::fabs(a), std::fabs(b)) + 1e-300;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) return 0;
  const SIN_VALUE value = SIN_VALUE_UTILS::translate(text.c_str());
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const SIN_VALUE shouted = SIN_VALUE_UTILS::translate(upper.c_str());
  if (shouted.get_kind() != value.get_kind()) std::abort();
  if (value.get_kind() == -1) {
    if (!value.stringify().empty()) std::abort();
    return 0;
  }
  if (value.get_kind() < 0 || value.get_kind() > 7) std::abort();
  if (!std::isfinite(value.get_number())) std::abort();
  if (!close(shouted.get_number(), value.get_number())) std::abort();
  const std::string written = value.stringify();
  if (written.empty()) std::abort();
  const SIN_VALUE back = SIN_VALUE_UTILS::translate(written.c_str());
  if (back.get_kind() != value.get_kind() || !close(back.get_number(), value.get_number())) std::abort();
  return 0;
}
