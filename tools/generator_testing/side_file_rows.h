// The folder and name of a table that a generator writes beside its design
// (named after TZL_FILE), for a table of TZL_FILE values with and without an
// output directory, generated through the host as a user runs it from a
// working folder.
#ifndef SIDE_FILE_ROWS_H
#define SIDE_FILE_ROWS_H

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "full_folder.h"
#include "generator_testing.h"
#include "hdl_testing.h"

struct SIDE_FILE_ROW {
    const char *tzl_file;
    const char *output_directory;  // "" when none is given
    const char *design;            // where the design is written, from the working folder
    const char *table;             // where the table is written, from the working folder
    const char *name_in_design;    // the name the design reads the table under
};

// A design reads its table from the folder the tools run in: the output
// directory when one is given, else the working folder. A "." in a folder
// name is no extension.
inline const std::vector<SIDE_FILE_ROW> &side_file_rows()
{
    static const std::vector<SIDE_FILE_ROW> rows = {
        {"x.v", "", "x.v", "x.hex", "x.hex"},
        {"sub/x.v", "", "sub/x.v", "sub/x.hex", "sub/x.hex"},
        {"./sub/x.v", "", "./sub/x.v", "sub/x.hex", "./sub/x.hex"},
        {"a.b/x.v", "", "a.b/x.v", "a.b/x.hex", "a.b/x.hex"},
        {"a.b/x.y.v", "", "a.b/x.y.v", "a.b/x.hex", "a.b/x.hex"},
        {"sub/x.v", "out", "out/x.v", "out/x.hex", "x.hex"},
    };
    return rows;
}

// The .hex files in the working folder and the folders the rows use, by
// their path from the working folder.
inline std::vector<std::string> hex_files_under(const hdl_testing::ScratchDir &dir)
{
    std::vector<std::string> found;
    for (const std::string folder : {"", "sub/", "a.b/", "out/"})
        for (const std::string &name : hdl_testing::names_in(dir.file(folder)))
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".hex") == 0)
                found.push_back(folder + name);
    return found;
}

// Runs the host in dir (with the row's folders made) for plugin with the
// parameters, the row's TZL_FILE and output directory, and the ports;
// checks that the design and the one table are where the row says and that
// the design names the table as the row says. Returns the design's text.
inline std::string check_side_file_row(const std::string &host, const std::string &plugin,
                                       const std::string &parameters, const std::string &ports,
                                       const SIDE_FILE_ROW &row, const hdl_testing::ScratchDir &dir)
{
    for (const char *folder : {"sub", "a.b", "out"})
        EXPECT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0) << folder;
    std::string text = parameters + ",TZL_FILE=" + row.tzl_file;
    if (*row.output_directory)
        text += std::string(",TZL_OUTPUT_DIRECTORY=") + row.output_directory;
    int status = 0;
    const std::string output =
        run_command("cd '" + dir.path() + "' && '" + host + "' '" + plugin + "' '" + text + "' " + ports + " 2>&1",
                    status);
    EXPECT_EQ(status, 0) << output;
    const std::string design = read_text(dir.file(row.design));
    EXPECT_FALSE(design.empty()) << row.design << "\n" << output;
    EXPECT_EQ(hex_files_under(dir), std::vector<std::string>{row.table}) << output;
    EXPECT_NE(design.find('"' + std::string(row.name_in_design) + '"'), std::string::npos) << design;
    return design;
}

#endif
