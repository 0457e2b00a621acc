// A file for readers that take a path: one private directory per process,
// removed with its files when the process ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class FUZZ_SCRATCH {
public:
    static FUZZ_SCRATCH &instance()
    {
        static FUZZ_SCRATCH scratch;
        return scratch;
    }

    // Writes the bytes to `name` in the directory; the file's path.
    std::string write(const std::string &name, const std::uint8_t *data, std::size_t size)
    {
        const std::string file = path(name);
        std::FILE *out = std::fopen(file.c_str(), "wb");
        if (out == nullptr)
            std::abort();
        if (size != 0 && std::fwrite(data, 1, size, out) != size)
            std::abort();
        std::fclose(out);
        return file;
    }

    std::string path(const std::string &name)
    {
        const std::string file = m_dir + "/" + name;
        for (const std::string &known : m_files)
            if (known == file)
                return file;
        m_files.push_back(file);
        return file;
    }

private:
    FUZZ_SCRATCH()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/suite_fuzz_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            std::abort();
        m_dir = buffer.data();
    }
    ~FUZZ_SCRATCH()
    {
        for (const std::string &file : m_files)
            std::remove(file.c_str());
        rmdir(m_dir.c_str());
    }

    std::string m_dir;
    std::vector<std::string> m_files;
};
