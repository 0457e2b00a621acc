// The DQS compensation data file: where it is looked for, which section
// and entry a lookup takes, and what it prints when it finds nothing.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvdqs_compensation.h"

namespace test_mrvdqs_compensation {

// Both texts are compared with everything captured from stdout, so the trailing newline counts and
// one extra line would fail a case. NO_GRADE goes with a file where no section matches, NO_DELAY
// with a matching section that yields no usable entry.
const char *const NO_GRADE = "Error: Can't find speed grade!\n";
const char *const NO_DELAY = "Error: Can't find DQS compensation delay!\n";

// A plug-in directory bin/ beside libraries/paramodules/ holding the file.
class CompensationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parents come before children because mkdir makes one level only. The empty bin directory
        // is needed too: the looked-up path goes through bin/.., which the system resolves only if
        // bin exists.
        for (const char *sub : {"/bin", "/libraries", "/libraries/paramodules"})
            ASSERT_EQ(mkdir((m_dir.path() + sub).c_str(), 0755), 0) << sub;
    }
    // The trailing slash is required, since the lookup appends ../libraries/... straight to this
    // text.
    std::string bin() const { return m_dir.path() + "/bin/"; }
    // The table test writes once per case within one fixture, so each text has to replace the one
    // before it.
    void write(const std::string &text) { m_dir.write("libraries/paramodules/devdb_pendraii.dqs", text); }

    struct LOOKUP {
        bool found;
        int main_delay, m_delay;
        std::string printed;
    };
    LOOKUP look_up(const std::string &directory, const char *grade, int key)
    {
        // No data file here holds -7 or -8, so a delay the lookup left alone can be told from one
        // it set to 0.
        LOOKUP l{false, -7, -8, ""};
        ::testing::internal::CaptureStdout();
        // The read has to stand between the start of the capture and the fetching of its text,
        // which also ends the capture before the next case starts one.
        l.found = read_dqs_compensation(directory, grade, key, l.main_delay, l.m_delay);
        l.printed = ::testing::internal::GetCapturedStdout();
        return l;
    }

    hdl_testing::ScratchDir m_dir;
};

TEST_F(CompensationFile, TakesTheEntryOfTheSectionLookedFor)
{
    const std::string LONG(1100, 'x');
    // The entry fills the first 24 characters of a line of 1124, so its three tokens survive a cut
    // at 1023 characters. LONG, in contrast, has nothing to find in any part of it.
    const std::string CUT_ENTRY = "DQS_COMPENSATION 3 1250 " + std::string(1100, 'y');
    // Rules behind the rows: a null grade takes the first section that names a grade, a given one
    // must match by name. The first entry with the key and a value decides, and a value of 0
    // counts as not found even if a later entry has 1250. Text that is no number in the int range
    // reads as 0, so 4294967296 matches key 0, and 99999999999 as a value ends in NO_DELAY. A
    // found main delay without a later "m" entry sets the m delay to 0.
    const struct {
        const char *what;
        std::string file;
        const char *grade;
        int key;
        bool found;
        int main_delay, m_delay;  // -8: the "m" delay keeps its value
        const char *printed;
    } cases[] = {
        {"first section, whatever its grade", "speed_grade 6\nDQS_COMPENSATION 3 1250\n", nullptr, 3, true, 1250, 0,
         ""},
        {"the section of the grade given",
         "speed_grade 6\nDQS_COMPENSATION 3 1250\nspeed_grade 7\nDQS_COMPENSATION 3 1400\n",
         "7", 3, true, 1400, 0, ""},
        {"entry after the next header",
         "speed_grade 6\nDQS_COMPENSATION 2 900\nspeed_grade 7\nDQS_COMPENSATION 3 1250\n",
         nullptr, 3, false, 0, -8, NO_DELAY},
        {"\"m\" section after the entry",
         "speed_grade 6\nDQS_COMPENSATION 3 1250\nspeed_grade m\nDQS_COMPENSATION 3 40\n",
         nullptr, 3, true, 1250, 40, ""},
        {"\"m\" section before the section used",
         "speed_grade m\nDQS_COMPENSATION 3 40\nspeed_grade 6\nDQS_COMPENSATION 3 1250\n",
         "6", 3, true, 1250, 0, ""},
        {"\"m\" entry of value 0", "speed_grade 6\nDQS_COMPENSATION 3 1250\nspeed_grade m\nDQS_COMPENSATION 3 0\n",
         nullptr, 3, true, 1250, 0, ""},
        {"key 07 is key 7", "speed_grade 6\nDQS_COMPENSATION 07 1250\n", nullptr, 7, true, 1250, 0, ""},
        {"tabs separate, further tokens are ignored", "\tspeed_grade\t6 fast\n  DQS_COMPENSATION\t5\t-25 ps\n",
         nullptr, 5, true, -25, 0, ""},
        {"Speed_Grade is no header", "Speed_Grade 6\nDQS_COMPENSATION 3 1250\n", nullptr, 3, false, 0, -8, NO_GRADE},
        {"a header without a grade is not the first section",
         "speed_grade\nDQS_COMPENSATION 3 900\nspeed_grade 6\nDQS_COMPENSATION 3 1250\n", nullptr, 3, true, 1250, 0,
         ""},
        {"a header without a grade ends the section", "speed_grade 6\nspeed_grade\nDQS_COMPENSATION 3 1250\n",
         nullptr, 3, false, 0, -8, NO_DELAY},
        {"no grade of that name", "speed_grade 6\nDQS_COMPENSATION 3 1250\n", "5", 3, false, 0, -8, NO_GRADE},
        {"empty file", "", nullptr, 3, false, 0, -8, NO_GRADE},
        {"entry of value 0", "speed_grade 6\nDQS_COMPENSATION 3 0\nDQS_COMPENSATION 3 1250\n", nullptr, 3, false, 0,
         -8, NO_DELAY},
        {"entry without a value is passed over", "speed_grade 6\nDQS_COMPENSATION 3\nDQS_COMPENSATION 3 1250\n",
         nullptr, 3, true, 1250, 0, ""},
        {"value beyond the int range reads 0", "speed_grade 6\nDQS_COMPENSATION 3 99999999999\n", nullptr, 3, false,
         0, -8, NO_DELAY},
        {"key beyond the int range reads 0", "speed_grade 6\nDQS_COMPENSATION 4294967296 1250\n", nullptr, 0, true,
         1250, 0, ""},
        {"value without digits reads 0", "speed_grade 6\nDQS_COMPENSATION 3 x12\n", nullptr, 3, false, 0, -8,
         NO_DELAY},
        {"a long line ends the reading", "speed_grade 6\n" + LONG + "\nDQS_COMPENSATION 3 1250\n", nullptr, 3, false, 0,
         -8, NO_DELAY},
        {"a long line is looked at up to its cut", "speed_grade 6\n" + CUT_ENTRY + "\nspeed_grade m\n", nullptr, 3,
         true, 1250, 0, ""},
        {"a line of 1023 characters is whole",
         "speed_grade 6\n" + std::string(1023, '#') + "\nDQS_COMPENSATION 3 1250\n", nullptr, 3, true, 1250, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        LOOKUP l = look_up(bin(), c.grade, c.key);
        EXPECT_EQ(l.found, c.found);
        EXPECT_EQ(l.main_delay, c.main_delay);
        EXPECT_EQ(l.m_delay, c.m_delay);
        EXPECT_EQ(l.printed, c.printed);
    }
}

// A missing file, and a folder in the file's place, print the path and
// leave both delays as they were.
TEST_F(CompensationFile, MissingFilePrintsItsPathAndKeepsTheValues)
{
    // The message keeps the bin/../ step as it was joined; the path is not shortened.
    std::string path = bin() + "../libraries/paramodules/devdb_pendraii.dqs";
    // The missing case has to run first, because the folder made in the second pass stays in the
    // fixture's directory.
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "missing");
        if (folder) {
            ASSERT_EQ(mkdir(m_dir.file("libraries/paramodules/devdb_pendraii.dqs").c_str(), 0755), 0);
        }
        // A directory can be opened for reading on POSIX systems, so the folder has to give this
        // message even where the open itself succeeds.
        LOOKUP l = look_up(bin(), nullptr, 3);
        EXPECT_FALSE(l.found);
        EXPECT_EQ(l.main_delay, -7);
        EXPECT_EQ(l.m_delay, -8);
        EXPECT_EQ(l.printed, "Error: Can't access file " + path + "!\n");
    }
}

TEST(CompensationPath, FollowsTheDirectorysSeparator)
{
    // The separator comes from the directory text and not from the platform, so the backslash form
    // is expected on a POSIX host too. An empty directory has no separator to go by and gets
    // forward slashes.
    EXPECT_EQ(tzl_mrvdqs_compensation_file("C:\\tools\\bin64\\"),
              "C:\\tools\\bin64\\..\\libraries\\paramodules\\devdb_pendraii.dqs");
    EXPECT_EQ(tzl_mrvdqs_compensation_file("/opt/tools/bin/"),
              "/opt/tools/bin/../libraries/paramodules/devdb_pendraii.dqs");
    EXPECT_EQ(tzl_mrvdqs_compensation_file(""), "../libraries/paramodules/devdb_pendraii.dqs");

    // The directory ends after the last separator of either kind and keeps it, so a path that
    // mixes both is cut at its final backslash. A name with no separator returns false with an
    // empty directory.
    const struct {
        const char *module;
        bool has_directory;
        const char *directory;
    } modules[] = {
        {"/opt/tools/bin/libtzl_mrvdqs.so", true, "/opt/tools/bin/"},
        {"C:\\tools\\bin64\\tzl_mrvdqs.dll", true, "C:\\tools\\bin64\\"},
        {"C:\\tools/bin64\\x.dll", true, "C:\\tools/bin64\\"},
        {"libtzl_mrvdqs.so", false, ""},
    };
    for (const auto &m : modules) {
        std::string directory;
        EXPECT_EQ(tzl_mrvdqs_module_directory(m.module, directory), m.has_directory) << m.module;
        EXPECT_EQ(directory, m.directory) << m.module;
    }
}

// From a plug-in path: a backslash directory is looked up in its own form;
// a path without a directory fails as a file that cannot be opened (and
// does not read a file relative to the working directory).
TEST(CompensationPath, LookupFromTheModulePath)
{
    hdl_testing::ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("libraries").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("libraries/paramodules").c_str(), 0755), 0);
    // The entry is valid and the last lookup of this test reads it, so the failures before it come
    // from the module path and not from the data.
    dir.write("libraries/paramodules/devdb_pendraii.dqs", "speed_grade 6\nDQS_COMPENSATION 3 1250\n");
    const struct {
        std::string module;
        const char *printed;
    } cases[] = {
        {"C:\\tools\\bin64\\tzl_mrvdqs.dll",
         "Error: Can't access file C:\\tools\\bin64\\..\\libraries\\paramodules\\devdb_pendraii.dqs!\n"},
        {"tzl_mrvdqs.so", "Error: Can't access file ../libraries/paramodules/devdb_pendraii.dqs!\n"},
    };
    for (const auto &c : cases) {
        int main_delay = 55, m_delay = 66;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(read_dqs_compensation_for_module(c.module, nullptr, 3, main_delay, m_delay));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(main_delay, 55);
        EXPECT_EQ(m_delay, 66);
    }
    int main_delay = 0, m_delay = 0;
    // Only now is bin made, as the last path passes through it. The plug-in file itself is never
    // created: the lookup needs the text of its path, not the file.
    ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
    EXPECT_TRUE(read_dqs_compensation_for_module(dir.file("bin/libtzl_mrvdqs.so"), nullptr, 3, main_delay, m_delay));
    EXPECT_EQ(main_delay, 1250);
}

}  // namespace test_mrvdqs_compensation
