// The DQS compensation data file: the first byte chooses the key (-2 to
// 61), the second the grade (none, "6" or "m"), the rest is the file. A
// lookup that succeeds has a delay; one that fails on a file that exists
// has set the delay to 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tzl_mrvdqs_compensation.h"

namespace {

// bin/ beside libraries/paramodules/ in a private directory, removed at exit.
class TREE {
public:
    TREE()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/suite_fuzz_dqs_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            std::abort();
        m_root = buffer.data();
        for (const char *sub : {"/bin", "/libraries", "/libraries/paramodules"})
            if (mkdir((m_root + sub).c_str(), 0700) != 0)
                std::abort();
    }
    ~TREE()
    {
        std::remove(file().c_str());
        for (const char *sub : {"/libraries/paramodules", "/libraries", "/bin", ""})
            rmdir((m_root + sub).c_str());
    }
    std::string bin() const { return m_root + "/bin/"; }
    std::string file() const { return m_root + "/libraries/paramodules/devdb_pendraii.dqs"; }

private:
    std::string m_root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TREE tree;
    if (size < 2)
        return 0;
    const int key = data[0] % 64 - 2;
    const char *const grades[] = {nullptr, "6", "m"};
    const char *grade = grades[data[1] % 3];
    std::FILE *out = std::fopen(tree.file().c_str(), "wb");
    if (out == nullptr)
        std::abort();
    if (size > 2 && std::fwrite(data + 2, 1, size - 2, out) != size - 2)
        std::abort();
    std::fclose(out);

    int main_delay = 12345, m_delay = 54321;
    const bool found = read_dqs_compensation(tree.bin(), grade, key, main_delay, m_delay);
    if (found && main_delay == 0)
        std::abort();  // an entry of value 0 counts as none
    if (!found && main_delay != 0)
        std::abort();  // the file exists: a failure sets the delay to 0
    if (!found && m_delay != 54321)
        std::abort();  // the "m" delay is only set after a success
    return 0;
}
