// The constant coefficient text of the memory-based multiplier, held at a
// coefficient width taken from the first byte, and the table it fills.
#include <cstdint>
#include <string>

#include "tzl_mrvmemmult_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int width_c = 1 + data[0] % 40;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    MLIB_SINTEGER exact;
    if (!mrvmemmult_parse_coefficient(text, exact))
        return 0;
    bool out_of_range = false;
    const MLIB_SINTEGER held = mrvmemmult_hold_coefficient(exact, width_c, out_of_range);
    MRVMEMMULT_TABLE_SHAPE shape;
    shape.single_cycle = (data[0] & 0x40) != 0;
    shape.signed_data = (data[0] & 0x80) != 0;
    shape.bits_per_cycle = 1 + data[0] % 4;
    shape.width_c = width_c;
    shape.product_width = shape.bits_per_cycle + width_c;
    mrvmemmult_table_words(shape, held);
    return 0;
}
