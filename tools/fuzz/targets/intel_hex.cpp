// Intel HEX memory images: the first byte chooses the word size (1 to 64
// bits), the rest is the file.  A file read without an error message must
// give words that fit the word size; a refused file must say why.  The
// conversion stand-in's HEX reader reads the same file: when it takes it,
// its blocks are ascending runs of consecutive addresses inside 32 bits,
// each inside its 64 KiB segment's numbering; a refusal says why.
#include <cstdint>
#include <cstdlib>

#include "pgmio_hex_reader.h"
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

    PGMIO_HEX_READER reader;
    reader.set_file(path.c_str());
    if (!reader.read_hex_file(0)) {
        if (reader.get_errors().empty())
            std::abort();  // refused without a reason
        return 0;
    }
    std::uint64_t next = 0;
    std::uint32_t lowest = 0xFFFFFFFFu;
    for (const PGMIO_HEX_BLOCK &block : reader.get_blocks()) {
        if (block.data.empty() || (block.base & 0xFFFFu) != 0 || block.start > 0xFFFFu)
            std::abort();
        const std::uint64_t address = static_cast<std::uint64_t>(block.base) + block.start;
        if (address < next || (next != 0 && address == next))
            std::abort();  // blocks overlap, touch or go backwards
        next = address + block.data.size();
        if (next > 0x100000000ull)
            std::abort();  // data beyond 32 bits
        if (block.address() < lowest)
            lowest = block.address();
    }
    if (reader.get_lowest_address() != lowest)
        std::abort();
    return 0;
}
