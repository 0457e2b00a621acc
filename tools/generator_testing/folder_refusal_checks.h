// The checks that the benchmark's generator programs share: what each does
// with a folder it cannot write into, and its usage.
#ifndef FOLDER_REFUSAL_CHECKS_H
#define FOLDER_REFUSAL_CHECKS_H

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "folder_program_runs.h"
#include "generator_testing.h"
#include "hdl_testing.h"

// Folders a benchmark program cannot write into, and its usage (--help, -h):
// each run names the file it could not write on standard error and ends
// with a status other than 0, after the generator's messages; what was there
// is left as it was.
inline void check_folder_refusals_and_usage(const std::string &program, const std::string &file_name)
{
    const std::string program_name = program.substr(program.find_last_of('/') + 1);
    hdl_testing::ScratchDir dir;
    const std::string plain = dir.file("plain.txt");
    {
        std::ofstream(plain) << "earlier\n";
    }
    for (const char *name : {"read-only", "small", "a, b c"})
        std::filesystem::create_directory(dir.file(name));
    struct Case {
        const char *name;
        std::string folder;  // the argument
        folder_program_runs::Cover cover;
        bool written;  // the file is written whole, status 0
    };
    const Case cases[] = {
        {"missing folder", dir.file("missing"), {}, false},
        {"read-only folder", dir.file("read-only"), {dir.file("read-only"), true, ""}, false},
        {"full disk", dir.file("small"), {dir.file("small"), false, "8k"}, false},
        {"a file given as the folder", plain, {}, false},
        {"/dev/full", "/dev/full", {}, false},
        {"a comma and blanks in the folder's name", dir.file("a, b c"), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const folder_program_runs::Run r = folder_program_runs::run(program, {c.folder}, dir.path(), c.cover);
        if (!r.skipped.empty()) {
            std::cout << c.name << ": not run: " << r.skipped << "\n";
            continue;
        }
        const std::string file = c.folder + "/" + file_name;
        EXPECT_EQ(r.out, "");
        if (c.written) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(read_text(file).find("//VALID FILE"), std::string::npos);
            continue;
        }
        EXPECT_NE(r.status, 0) << r.err;
        const std::string named = program_name + ": could not write " + file + "\n";
        const bool ends_named =
            r.err.size() >= named.size() && r.err.compare(r.err.size() - named.size(), named.size(), named) == 0;
        EXPECT_TRUE(ends_named) << "the last line names the file: " << r.err;
        if (c.cover.folder.empty() || c.cover.read_only) {
            EXPECT_GT(r.err.size(), named.size()) << "the generator's messages come first";
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    EXPECT_EQ(read_text(plain), "earlier\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    for (const char *help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const folder_program_runs::Run r = folder_program_runs::run(program, {help}, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: " + program_name + " ", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(std::filesystem::exists(dir.file(help))) << "no folder of that name";
    }
}

#endif
