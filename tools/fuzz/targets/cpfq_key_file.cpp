// Key files of the conversion window's encryption dialog: every line is
// read for 128-bit and 256-bit keys.  An accepted entry has a name without
// separators and exactly the key's hexadecimal digits; the entries written
// back as a key file read again as the same entries, in order.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cpfq_key_file.h"
#include "scratch_file.h"

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (std::size_t digits : {std::size_t(32), std::size_t(64)}) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string &line : cpfq_split_key_file_lines(text)) {
            if (line.find('\n') != std::string::npos)
                std::abort();
            std::string name, value;
            const CPFQ_KEY_LINE_RESULT result = cpfq_parse_key_file_line(line, digits, &name, &value);
            const bool entry = result == CPFQ_KEY_LINE_ENTRY || result == CPFQ_KEY_LINE_SHORTENED;
            const bool named = entry || result == CPFQ_KEY_LINE_SHORT || result == CPFQ_KEY_LINE_INVALID;
            if (named == name.empty())
                std::abort();  // a refusal that names the key must have its name, and only then
            if (name.find_first_of(" \t") != std::string::npos)
                std::abort();
            if (!entry) {
                if (!value.empty())
                    std::abort();
                continue;
            }
            if (value.size() != digits)
                std::abort();
            for (char c : value)
                if (!is_hex(c))
                    std::abort();
            entries.emplace_back(name, value);
        }
        const std::vector<std::pair<std::string, std::string>> &kept = entries;
        const std::string written = cpfq_format_key_file(kept);
        std::vector<std::pair<std::string, std::string>> again;
        for (const std::string &line : cpfq_split_key_file_lines(written)) {
            std::string name, value;
            if (cpfq_parse_key_file_line(line, digits, &name, &value) != CPFQ_KEY_LINE_ENTRY)
                std::abort();  // what was written cannot be read back
            again.emplace_back(name, value);
        }
        if (again != kept)
            std::abort();

        const std::string path = FUZZ_SCRATCH::instance().path("keys.key");
        if (!cpfq_write_key_file(path, kept))
            std::abort();
        std::ifstream in(path, std::ios::binary);
        const std::string on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (on_disk != written)
            std::abort();
    }
    return 0;
}
