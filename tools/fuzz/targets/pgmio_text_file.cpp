// The text form of programming files that the programming-file stand-in
// reads.  What parses must be written back to a text that parses to the
// same file, and that text must be the writer's own form of it; the reader
// of a path must agree with the parser.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pgmio_text_file.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (4u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    PGMIO_TEXT_FILE file;
    std::string error;
    const bool parsed = pgmio_text_file_parse(text, &file, &error);
    if (!parsed && error.empty())
        std::abort();  // a refusal must say why

    const std::string path = FUZZ_SCRATCH::instance().write("input.txt", data, size);
    PGMIO_TEXT_FILE read;
    std::string read_error;
    if (pgmio_text_file_read(path, &read, &read_error) != parsed)
        std::abort();
    if (!parsed)
        return 0;
    if (!(read == file))
        std::abort();
    if ((file.bits + 7) / 8 != file.data.size() || file.device.empty())
        std::abort();

    const std::string written = pgmio_text_file_format(file);
    PGMIO_TEXT_FILE again;
    if (!pgmio_text_file_parse(written, &again, &error))
        std::abort();  // what was written cannot be read back
    if (!(again == file))
        std::abort();  // the file changed on the way
    if (pgmio_text_file_format(again) != written)
        std::abort();
    return 0;
}
