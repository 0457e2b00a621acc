// Intel HEX memory images: the first byte chooses the word size (1 to 64
// bits), the rest is the file.  A file read without an error message must
// give words that fit the word size; a refused file must say why.
#include <cstdint>
#include <cstdlib>

#include "scratch_file.h"
#include "tzl_memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int bits = data[0] % 64 + 1;
    const std::string path = FUZZ_SCRATCH::instance().write("image.hex", data + 1, size - 1);

    TZL_MEMORY_FILE file;
    file.set_file_name(path);
    file.set_word_size(bits);
    const bool ok = file.read_file();
    if (!ok && !file.has_error_messages())
        std::abort();  // refused without a reason
    if (ok) {
        const std::uint64_t mask = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
        for (int i = 0; i < file.get_number_of_words(); ++i)
            if ((file.get_word(i) & ~mask) != 0)
                std::abort();  // a word wider than the word size
    }
    return 0;
}
