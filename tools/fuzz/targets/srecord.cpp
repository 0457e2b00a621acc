// S-record files of the flash programmer.  What a file gives must survive a
// write and a read unchanged, and the image's regions stay ordered and
// disjoint.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "memarea.h"
#include "scratch_file.h"

namespace {

struct PIECE {
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
    bool operator==(const PIECE &other) const { return address == other.address && bytes == other.bytes; }
};

std::vector<PIECE> pieces(const MEMAREA &image)
{
    std::vector<PIECE> out;
    for (auto it = image.begin(); it != image.end(); ++it) {
        const MEMAREA::SPAN span = *it;
        if (span.length == 0)
            std::abort();
        if (!out.empty()) {
            const PIECE &last = out.back();
            const std::uint64_t last_end = std::uint64_t(last.address) + last.bytes.size();
            if (span.address < last_end)
                std::abort();  // out of order or overlapping
        }
        out.push_back({span.address, std::vector<std::uint8_t>(span.bytes, span.bytes + span.length)});
    }
    return out;
}

// Runs that meet across a page boundary are separate pieces in one image
// and may be too in the other; compare byte runs instead.
std::vector<PIECE> joined(std::vector<PIECE> list)
{
    std::vector<PIECE> out;
    for (PIECE &piece : list) {
        if (!out.empty() && std::uint64_t(out.back().address) + out.back().bytes.size() == piece.address)
            out.back().bytes.insert(out.back().bytes.end(), piece.bytes.begin(), piece.bytes.end());
        else
            out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    FUZZ_SCRATCH &scratch = FUZZ_SCRATCH::instance();
    const std::string path = scratch.write("image.srec", data, size);
    MEMAREA image;
    const int status = image.read_file(path.c_str());
    if (status != MEMAREA::STATUS_VALID && status != MEMAREA::STATUS_INVALID)
        std::abort();
    if (status != MEMAREA::STATUS_VALID)
        return 0;
    const std::vector<PIECE> read = joined(pieces(image));

    const std::string copy = scratch.path("copy.srec");
    if (image.write_file(copy.c_str()) != 0)
        std::abort();
    MEMAREA again;
    if (again.read_file(copy.c_str()) != MEMAREA::STATUS_VALID)
        std::abort();  // what was written cannot be read back
    if (joined(pieces(again)) != read)
        std::abort();  // the data changed on the way
    return 0;
}
