// FIO_REPLACEMENT: where each kind of target is written, what a commit, an
// abandon and the interrupt remover leave in the folder; reading a file
// whole.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_fileio_whole.h"
#include "full_folder.h"
#include "hdl_testing.h"

namespace {

std::string whole_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

unsigned mode_of(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool is_link(const std::string &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Where each kind of target is written, and what a commit and an abandon
// leave in the folder.
TEST(FileReplacement, WritesBesideARegularFileAndInPlaceOtherwise)
{
    hdl_testing::ScratchDir scratch;
    const std::string earlier = scratch.write("e.v", "earlier\n");
    ASSERT_EQ(::chmod(earlier.c_str(), 0640), 0);

    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(earlier));
        EXPECT_FALSE(replacement.in_place());
        EXPECT_NE(replacement.write_path(), earlier);
        EXPECT_EQ(replacement.write_path().rfind(scratch.path() + "/.e.v.", 0), 0u) << replacement.write_path();
        EXPECT_EQ(mode_of(replacement.write_path()), 0640u);
        write_text(replacement.write_path(), "new\n");
        EXPECT_EQ(whole_text(earlier), "earlier\n");
        ASSERT_TRUE(replacement.commit());
    }
    EXPECT_EQ(whole_text(earlier), "new\n");
    EXPECT_EQ(mode_of(earlier), 0640u);
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>{"e.v"});

    // Abandoned, explicitly or by the destructor: the earlier file stays.
    for (bool explicitly : {true, false}) {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(earlier));
        write_text(replacement.write_path(), "partial");
        if (explicitly)
            replacement.abandon();
    }
    EXPECT_EQ(whole_text(earlier), "new\n");
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>{"e.v"});

    // Another user's file keeps its owner where the program may give it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(earlier.c_str(), 4321, 4322), 0);
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(earlier));
        ASSERT_TRUE(replacement.commit());
        struct stat status;
        ASSERT_EQ(::stat(earlier.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }

    // A link keeps being a link; the file it points to is replaced.
    const std::string target = scratch.write("target.v", "target\n");
    const std::string link = scratch.file("link.v");
    ASSERT_EQ(::symlink("target.v", link.c_str()), 0);
    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(link));
        write_text(replacement.write_path(), "through the link\n");
        ASSERT_TRUE(replacement.commit());
    }
    EXPECT_TRUE(is_link(link));
    EXPECT_EQ(whole_text(target), "through the link\n");

    // A dangling link is kept too: the file it names is written beside its
    // place and created.
    const std::string dangling = scratch.file("dangling.v");
    ASSERT_EQ(::symlink("nowhere.v", dangling.c_str()), 0);
    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(dangling));
        EXPECT_FALSE(replacement.in_place());
        EXPECT_EQ(replacement.write_path().rfind(scratch.path() + "/.nowhere.v.", 0), 0u) << replacement.write_path();
        write_text(replacement.write_path(), "made\n");
        ASSERT_TRUE(replacement.commit());
    }
    EXPECT_TRUE(is_link(dangling));
    EXPECT_EQ(whole_text(scratch.file("nowhere.v")), "made\n");

    // A device and a FIFO are written in place; a new file is written beside
    // its name.
    const std::string fifo = scratch.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {std::string("/dev/null"), fifo}) {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(path)) << path;
        EXPECT_TRUE(replacement.in_place()) << path;
        EXPECT_EQ(replacement.write_path(), path);
        EXPECT_TRUE(replacement.commit());
    }
    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin(scratch.file("fresh.v")));
        EXPECT_FALSE(replacement.in_place());
    }
    EXPECT_FALSE(::access(scratch.file("fresh.v").c_str(), F_OK) == 0);

    // Nothing can be created in a missing folder.
    FIO_REPLACEMENT missing;
    EXPECT_FALSE(missing.begin(scratch.file("no/such/folder.v")));
    EXPECT_EQ(missing.error(), ENOENT);
}

// An addition to the end of a file: written into a copy of it beside its
// place and moved onto it only when committed, so that an abandoned one
// leaves the file as it was; a missing file starts empty; in place (a
// device, or a folder with no room for another file) the addition goes to
// the file itself and an abandoned one is cut off again.
TEST(FileReplacement, AnAdditionIsMadeWholeOrNotAtAll)
{
    hdl_testing::ScratchDir scratch;
    // More than the block the copy is made in.
    const std::string earlier(200000, 'e');
    const std::string path = scratch.write("a.v", earlier);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    for (bool committed : {false, true}) {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin_append(path));
        EXPECT_FALSE(replacement.in_place());
        EXPECT_EQ(whole_text(replacement.write_path()), earlier);
        ASSERT_TRUE(replacement.write(std::string("+write")));
        std::ofstream(replacement.write_path(), std::ios::app) << "+stream\n";
        EXPECT_EQ(whole_text(path), earlier);
        if (committed) {
            ASSERT_TRUE(replacement.commit());
        }
    }
    EXPECT_EQ(whole_text(path), earlier + "+write+stream\n");
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>{"a.v"});

    // Through a link, the file it leads to gains the addition.
    ASSERT_EQ(::symlink("a.v", scratch.file("link.v").c_str()), 0);
    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin_append(scratch.file("link.v")));
        ASSERT_TRUE(replacement.write(std::string("+link")));
        ASSERT_TRUE(replacement.commit());
    }
    EXPECT_TRUE(is_link(scratch.file("link.v")));
    EXPECT_EQ(whole_text(path), earlier + "+write+stream\n+link");

    for (bool committed : {false, true}) {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin_append(scratch.file("new.v")));
        EXPECT_EQ(whole_text(replacement.write_path()), "");
        ASSERT_TRUE(replacement.write(std::string("new\n")));
        if (committed) {
            ASSERT_TRUE(replacement.commit());
        }
    }
    EXPECT_EQ(whole_text(scratch.file("new.v")), "new\n");

    {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin_append("/dev/null"));
        EXPECT_TRUE(replacement.in_place());
        EXPECT_TRUE(replacement.write(std::string("gone")));
        EXPECT_TRUE(replacement.commit());
    }

    // A folder with no room for another file: the file itself takes the
    // addition, and gives it up again when it is abandoned.
    hdl_testing::FullFolder disk(scratch.file("disk"), {{"f.v", "earlier\n"}}, 128, true);
    if (!disk.available())
        GTEST_SKIP() << "no full disk can be made here (" << disk.why() << "): the in-place cases are not tried";
    const std::string full = disk.path() + "/f.v";
    for (bool committed : {false, true}) {
        FIO_REPLACEMENT replacement;
        ASSERT_TRUE(replacement.begin_append(full));
        EXPECT_TRUE(replacement.in_place());
        ASSERT_TRUE(replacement.write(std::string("+more")));
        EXPECT_EQ(whole_text(full), "earlier\n+more");
        if (committed) {
            ASSERT_TRUE(replacement.commit());
        } else {
            replacement.abandon();
        }
        EXPECT_EQ(whole_text(full), committed ? "earlier\n+more" : "earlier\n");
    }
    EXPECT_EQ(disk.names(), std::vector<std::string>{"f.v"});
}

// The remover that an interrupted program calls takes every temporary file
// of an unfinished replacement and nothing else.
TEST(FileReplacement, TheInterruptRemoverTakesOnlyUnfinishedTemporaries)
{
    hdl_testing::ScratchDir scratch;
    const std::string a = scratch.write("a.v", "a\n");
    const std::string b = scratch.write("b.v", "b\n");
    FIO_REPLACEMENT first, second;
    ASSERT_TRUE(first.begin(a));
    ASSERT_TRUE(second.begin(b));
    write_text(second.write_path(), "b2\n");
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(hdl_testing::names_in(scratch.path()).size(), 3u);
    fio_remove_unfinished_files();
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>({"a.v", "b.v"}));
    EXPECT_EQ(whole_text(a), "a\n");
    EXPECT_EQ(whole_text(b), "b2\n");
}

TEST(FileReplacement, AWriteProtectedFileIsNotReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes a write-protected file all the same";
    hdl_testing::ScratchDir scratch;
    const std::string kept = scratch.write("kept.v", "kept\n");
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    FIO_REPLACEMENT replacement;
    EXPECT_FALSE(replacement.begin(kept));
    EXPECT_EQ(replacement.error(), EACCES);
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>{"kept.v"});
}

// A name of `bytes` bytes made of `letter` (one UTF-8 letter of any length)
// and ending in ".v".
std::string long_name(size_t bytes, const std::string &letter)
{
    std::string name;
    while (name.size() + letter.size() + 2 <= bytes)
        name += letter;
    name.append(bytes - 2 - name.size(), 'x');
    return name + ".v";
}

const char *const LETTERS[] = {"c", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x94\x8c"};

// The temporary's name keeps within the folder's limit for any name the
// folder takes, at any process id and count: the part taken from the name
// is cut between whole letters, and the whole name is kept where it fits.
TEST(FileReplacement, ATemporaryNameStaysWithinTheNameLimit)
{
    for (const char *letter : LETTERS) {
        for (size_t bytes : {3u, 200u, 240u, 243u, 250u, 255u}) {
            for (long pid : {1L, 4194304L, 9999999L}) {
                for (unsigned count : {0u, 99u, 4294967295u}) {
                    const std::string name = long_name(bytes, letter);
                    const std::string tail = "." + std::to_string(pid) + "-" + std::to_string(count) + ".tmp";
                    const std::string temporary = fio_temporary_name(name, pid, count, 255);
                    SCOPED_TRACE(name + " " + tail);
                    EXPECT_LE(temporary.size(), 255u);
                    ASSERT_GE(temporary.size(), tail.size() + 1);
                    EXPECT_EQ(temporary[0], '.');
                    EXPECT_EQ(temporary.substr(temporary.size() - tail.size()), tail);
                    const std::string kept = temporary.substr(1, temporary.size() - tail.size() - 1);
                    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
                    if (kept.size() < name.size()) {
                        // Cut before a letter's first byte, where that letter
                        // would not have fitted.
                        const unsigned lead = static_cast<unsigned char>(name[kept.size()]);
                        EXPECT_NE(lead & 0xC0, 0x80u);
                        const size_t next = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                        EXPECT_GT(temporary.size() + next, 255u);
                    } else {
                        EXPECT_EQ(kept, name);
                    }
                }
            }
        }
    }
    // A limit that holds the counts alone leaves none of the name.
    EXPECT_EQ(fio_temporary_name("abc.v", 12, 3, 11), ".a.12-3.tmp");
    EXPECT_EQ(fio_temporary_name("abc.v", 12, 3, 10), "..12-3.tmp");
}

// Files of names up to the limit, in ASCII and in letters of two to four
// bytes, are written beside their place and renamed, with or without an
// earlier file; on a full disk the write fails, the earlier file keeps its
// bytes and nothing is left beside it.
TEST(FileReplacement, ALongNameIsWrittenAsideAndRenamed)
{
    hdl_testing::ScratchDir scratch;
    hdl_testing::FullFolder disk(scratch.file("disk"), {});
    for (const char *letter : LETTERS) {
        for (size_t bytes : {200u, 250u, 255u}) {
            const std::string name = long_name(bytes, letter);
            for (bool earlier : {false, true}) {
                SCOPED_TRACE(name + (earlier ? ", an earlier file" : ", no earlier file"));
                const std::string path = scratch.file(name);
                if (earlier)
                    write_text(path, "earlier\n");
                FIO_REPLACEMENT replacement;
                ASSERT_TRUE(replacement.begin(path)) << std::strerror(replacement.error());
                EXPECT_FALSE(replacement.in_place());
                EXPECT_TRUE(replacement.write("new\n"));
                ASSERT_TRUE(replacement.commit()) << std::strerror(replacement.error());
                EXPECT_EQ(whole_text(path), "new\n");
                ::unlink(path.c_str());
                if (!disk.available())
                    continue;
                const std::string full = disk.path() + "/" + name;
                if (earlier)
                    write_text(full, "");  // an empty earlier file fits on the full disk
                FIO_REPLACEMENT onto_full;
                ASSERT_TRUE(onto_full.begin(full)) << std::strerror(onto_full.error());
                EXPECT_FALSE(onto_full.in_place());
                const std::string text(8192, 'x');
                EXPECT_FALSE(onto_full.write(text) && onto_full.commit());
                onto_full.abandon();
                EXPECT_EQ(onto_full.error(), ENOSPC);
                EXPECT_EQ(disk.names(), earlier ? std::vector<std::string>{name} : std::vector<std::string>{});
                if (earlier) {
                    EXPECT_EQ(whole_text(full), "");
                }
                ::unlink(full.c_str());
            }
        }
    }
    EXPECT_EQ(hdl_testing::names_in(scratch.path()), std::vector<std::string>{"disk"});
    if (!disk.available())
        std::printf("no full disk can be made here (%s): the full-disk rows are not tried\n", disk.why().c_str());
}

TEST(ReadWholeFile, AFolderOrAMissingFileIsRefused)
{
    hdl_testing::ScratchDir scratch;
    std::string text = "left over";
    std::string reason;
    EXPECT_EQ(fio_read_whole_file(scratch.path(), &text, SIZE_MAX, &reason), FIO_READ_CANNOT_OPEN);
    EXPECT_EQ(reason, std::strerror(EISDIR));
    EXPECT_EQ(text, "left over");
    EXPECT_EQ(fio_read_whole_file(scratch.file("absent"), &text, SIZE_MAX, &reason), FIO_READ_CANNOT_OPEN);
    EXPECT_EQ(reason, std::strerror(ENOENT));
    const std::string big(200000, 'x');
    ASSERT_EQ(fio_read_whole_file(scratch.write("big", big), &text, SIZE_MAX), FIO_READ_OK);
    EXPECT_EQ(text, big);
}

}  // namespace
