// Memory that runs out: every generating program ends with one line that
// says so and names the design, and the status 1, never an abort; the
// earlier file of the name keeps its bytes, and nothing is left beside it.
// The programs run with an allocator preloaded (failing_new.cpp) that fails
// one allocation, or every one from some point on, at points spread over
// the whole run: in the flow's netlist builder, in the writing of the file,
// and where not even the message can be formatted.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

// The allocations to fail: the Nth alone, and the Nth with all after it,
// for N from the first allocation of the process to past the end of a
// small generation.
std::vector<std::string> failing_points()
{
    std::vector<std::string> points;
    for (long n = 1; n <= (1L << 15); n *= 2)
        points.push_back(std::to_string(n));
    for (long n = 1; n <= 20000; n *= 3)
        points.push_back(std::to_string(n) + "+");
    return points;
}

// Runs `program` with `args` in `dir`, the failing allocator preloaded.
RUN run_failing(const std::string &program, const std::vector<std::string> &args, const std::string &dir,
                const std::string &point)
{
    return run_in_child(dir, [&] {
        setenv("LD_PRELOAD", FAILING_NEW_LIBRARY, 1);
        // The preloaded library comes before the sanitizer's runtime; the
        // netlist that an allocation failure leaves is not taken apart.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        setenv("TZL_TEST_FAILING_NEW", point.c_str(), 1);
        std::string path = HOST_PROGRAM;
        path = path.substr(0, path.rfind('/'));
        if (const char *inherited = getenv("PATH"))
            path += std::string(":") + inherited;
        setenv("PATH", path.c_str(), 1);
        std::vector<char *> argv = {const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
    });
}

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && name != ".stdout" && name != ".stderr")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct MEMORY_ROW {
    const char *name;
    std::string program;
    std::vector<std::string> args;
    std::string file;                 // the file the run writes, in its folder
    std::string tail;                 // how that file ends when it is whole
    std::vector<std::string> inputs;  // other files of the folder (name, text pairs)
    std::string flow_message;         // what the flow says, where the failure is in the generation
    std::string own_line;             // the program's line where it is anywhere else
};

const char PROGRAM[] = "float a, b, c, y;\nvoid main() {\ny = a * b + c;\n}\n";
const char FLOW_CAUSE[] =
    " CAUSE : The system gave the generation no more memory: the design needs more than the memory or the "
    "address space that the process may use. No file was written; an earlier file of the name is kept. "
    "ACTION : Give the process more memory (a higher limit of its address space), or generate a smaller design.";

std::vector<MEMORY_ROW> memory_rows()
{
    const std::string counter = "LPM_WIDTH=64,DEVICE_FAMILY=Korvel,TZL_FILE=k.v";
    return {
        {"Host", HOST_PROGRAM, {"tzl_lpm_counter", counter, "clock", "q"}, "k.v", "VALID FILE\n", {},
         "ERROR: NBL_INTERNAL_ERROR: Memory ran out while lpm_counter generated the design k." + std::string(FLOW_CAUSE),
         "tzl_host: memory ran out while generating tzl_lpm_counter \"" + counter +
             "\"; no file was left unfinished\n"},
        {"Compiler", COMPILER_PROGRAM, {"prog.c"}, "prog.vhd", "\nEND GEN;\n\n", {"prog.c", PROGRAM}, "",
         "tzl_mrvfpc: memory ran out while generating the datapath of prog.c; no file was left unfinished\n"},
        {"WideSum", WIDE_SUM_PROGRAM, {"."}, "wide_sum.v", "VALID FILE\n", {},
         "NBL_INTERNAL_ERROR: Memory ran out while wide_sum generated the design wide_sum." + std::string(FLOW_CAUSE),
         "tzl_padd_wide_sum: memory ran out while generating ./wide_sum.v; no file was left unfinished\n"},
        {"WideFlow", WIDE_FLOW_PROGRAM, {"."}, "flow32.v", "VALID FILE\n", {},
         "NBL_INTERNAL_ERROR: Memory ran out while sld_ela_trigger_flow_mgr generated the design flow32." +
             std::string(FLOW_CAUSE),
         "tzl_flow_mgr_wide_flow: memory ran out while generating ./flow32.v; no file was left unfinished\n"},
    };
}

class MemoryRunsOut : public testing::TestWithParam<MEMORY_ROW> {};

void PrintTo(const MEMORY_ROW &row, std::ostream *os) { *os << row.name; }

// At every failing point: status 1, the flow's message (on the program's
// output, or its error output where it prints the messages there) or the
// program's own last line, the earlier file's bytes, no other file; with no
// earlier file, none is left.
TEST_P(MemoryRunsOut, EndsWithOneLineAndKeepsTheEarlierFile)
{
    const MEMORY_ROW &row = GetParam();
    const std::string earlier = "// the earlier design, kept\n";
    int flow_messages = 0;
    for (bool with_earlier : {true, false}) {
        for (const std::string &point : failing_points()) {
            SCOPED_TRACE(row.name + std::string(" failing at ") + point +
                         (with_earlier ? ", an earlier file" : ", no earlier file"));
            hdl_testing::ScratchDir dir;
            std::vector<std::string> expected_names = {row.file};
            for (size_t k = 0; k + 1 < row.inputs.size(); k += 2) {
                dir.write(row.inputs[k], row.inputs[k + 1]);
                expected_names.push_back(row.inputs[k]);
            }
            if (with_earlier)
                dir.write(row.file, earlier);
            else
                expected_names.erase(expected_names.begin());
            std::sort(expected_names.begin(), expected_names.end());
            RUN r = run_failing(row.program, row.args, dir.path(), point);
            EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
            if (r.status == 0) {
                // The failing point lies past the end of the run.
                EXPECT_TRUE(ends_with(read_file(dir.file(row.file)), row.tail));
                continue;
            }
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            const bool by_flow = !row.flow_message.empty() && (r.out + r.err).find(row.flow_message + "\n") !=
                                                                   std::string::npos;
            flow_messages += by_flow;
            EXPECT_TRUE(by_flow || ends_with(r.err, row.own_line)) << r.out << r.err;
            // Memory that runs out once the file is whole and in its place
            // (while the messages are printed) leaves the new file.
            const std::string left = read_file(dir.file(row.file));
            const bool whole = ends_with(left, row.tail);
            if (with_earlier && !whole) {
                EXPECT_EQ(left, earlier);
            }
            if (!with_earlier && whole)
                expected_names = names_in(dir.path());
            EXPECT_EQ(names_in(dir.path()), expected_names);
        }
    }
    // The points reach into the generation, where the flow posts the error.
    if (!row.flow_message.empty()) {
        EXPECT_GT(flow_messages, 0);
    }
}

std::string memory_row_name(const testing::TestParamInfo<MEMORY_ROW> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Programs, MemoryRunsOut, testing::ValuesIn(memory_rows()), memory_row_name);

// An MHDL design appended to a file (x.tdf:a) whose generation runs out of
// memory: its function header is not added, since the design's own file
// was not written; the file keeps its bytes and no other file is left.
TEST(MemoryRunsOutInAnAppend, DeclaresNoDesignThatWasNotWritten)
{
    const std::string earlier = "-- earlier\n";
    const std::vector<std::string> args = {"tzl_lpm_counter", "LPM_WIDTH=64,DEVICE_FAMILY=Korvel,TZL_FILE=x.tdf:a",
                                           "clock", "q"};
    int flow_messages = 0;
    for (const std::string &point : failing_points()) {
        SCOPED_TRACE("failing at " + point);
        hdl_testing::ScratchDir dir;
        dir.write("x.tdf", earlier);
        RUN r = run_failing(HOST_PROGRAM, args, dir.path(), point);
        if (r.status == 0)
            continue;  // past the end of the run, or past the design's file
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        if (r.out.find("Memory ran out while") == std::string::npos)
            continue;
        ++flow_messages;
        EXPECT_EQ(read_file(dir.file("x.tdf")), earlier) << r.out;
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"x.tdf"}) << r.out;
    }
    EXPECT_GT(flow_messages, 0);
}

}  // namespace
