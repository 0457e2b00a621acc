/*
 * Runs whole-file writes, whole-file reads, the closing-line check and piecewise replacement
 * against real files and devices. The tests work in Scratch directories, and compare the result,
 * the bytes under the target name and often the exact set of names left, so that a stray temporary
 * shows up as a failure. Cases that may end the process or lower its limits run in a forked child,
 * which reports to the parent through its wait status.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core_fileio_whole.h"
#include "fio_test_files.h"

namespace core_fileio_whole_test {

// A fresh directory of the test's own, removed with all it holds.
class Scratch {
 public:
  // mkdtemp overwrites the X's in place, so it needs a writable buffer. If it fails, m_dir stays
  // empty and the destructor removes nothing.
  Scratch() {
    std::string pattern = std::string(::testing::TempDir()) + "fio_whole_XXXXXX";
    m_dir = ::mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
  }
  ~Scratch() { remove_all(m_dir); }
  std::string at(const std::string& name) const { return m_dir + "/" + name; }
  std::set<std::string> names() const { return fio_test_names_in(m_dir); }

 private:
  static void remove_all(const std::string& path) {
    struct stat status;
    // lstat looks at a link itself, so a link is unlinked and what it points to is not followed.
    // With stat, a link to a directory would have that directory emptied.
    if (path.empty() || ::lstat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
      if (DIR* d = ::opendir(path.c_str())) {
        // The entries go first because rmdir accepts only an empty directory. "." and ".." are
        // skipped, as following them would recurse without end or climb out of the tree.
        while (dirent* e = ::readdir(d))
          if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") remove_all(path + "/" + e->d_name);
        ::closedir(d);
      }
      ::rmdir(path.c_str());
    } else {
      ::unlink(path.c_str());
    }
  }
  std::string m_dir;
};

// The bytes of a regular file ("" for anything else).
std::string contents(const std::string& path) {
  struct stat status;
  // stat follows links, so reading "link.txt" gives the bytes of the file it leads to.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string();
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& text, mode_t mode = 0644) {
  // The unnamed stream is closed at the end of this statement, so the bytes are written before the
  // mode changes. That lets a 0444 file be filled first, and chmod gives the exact mode whatever
  // the umask is.
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

mode_t mode_of(const std::string& path) {
  struct stat status;
  // The mask drops the file-type bits and keeps the permissions with the set-id and sticky bits. A
  // missing file gives 0.
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

mode_t current_umask() {
  // umask can be read only by setting it, so a passing value is set and the earlier one put back
  // at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Each way of writing a file: the result, the reason, what is left under
// the name and beside it.
TEST(CoreFileioWhole, WritesAFileWholeOrLeavesTheEarlierOne) {
  // Root is not held back by permission bits, so the read-only case expects success for root and
  // "Permission denied" for others.
  const bool root = ::geteuid() == 0;
  // Far more than the 4096-byte limit used below, so the write cannot fit and has to fail.
  const std::string big(200000, 'n');
  struct Case {
    const char* what;
    // Prepares the directory; the path to write.
    std::string (*prepare)(const Scratch&);
    std::string bytes;
    rlim_t size_limit;  // 0: none
    bool ok;
    const char* reason;
    // The file read back under the written path, and the names left in the
    // directory.
    std::string left;
    std::set<std::string> names;
  } cases[] = {
      {"new file", [](const Scratch& s) { return s.at("new.txt"); }, "new", 0, true, "", "new", {"new.txt"}},
      {"earlier file replaced", [](const Scratch& s) { put(s.at("a.txt"), "old"); return s.at("a.txt"); }, "new", 0,
       true, "", "new", {"a.txt"}},
      {"a full disk half way", [](const Scratch& s) { put(s.at("a.txt"), "old"); return s.at("a.txt"); }, big, 4096,
       false, "File too large", "old", {"a.txt"}},
      {"a full disk, no earlier file", [](const Scratch& s) { return s.at("a.txt"); }, big, 4096, false,
       "File too large", "", {}},
      {"/dev/full", [](const Scratch&) { return std::string("/dev/full"); }, "new", 0, false,
       "No space left on device", "", {}},
      {"a directory", [](const Scratch& s) { ::mkdir(s.at("d").c_str(), 0755); return s.at("d"); }, "new", 0, false,
       "Is a directory", "", {"d"}},
      {"a missing directory", [](const Scratch& s) { return s.at("none/a.txt"); }, "new", 0, false,
       "No such file or directory", "", {}},
      {"a link to a file",
       [](const Scratch& s) {
         // The link's target is relative and resolves from the link's own directory, so it stays
         // inside the scratch directory.
         put(s.at("real.txt"), "old");
         ::symlink("real.txt", s.at("link.txt").c_str());
         return s.at("link.txt");
       },
       "new", 0, true, "", "new", {"link.txt", "real.txt"}},
      {"a link to nothing yet",
       [](const Scratch& s) {
         ::symlink("real.txt", s.at("link.txt").c_str());
         // real.txt does not exist yet, but is expected among the names afterwards: the write must
         // go through the link and create its target.
         return s.at("link.txt");
       },
       "new", 0, true, "", "new", {"link.txt", "real.txt"}},
      {"a read-only file",
       [](const Scratch& s) { put(s.at("a.txt"), "old", 0444); return s.at("a.txt"); }, "new", 0, root,
       root ? "" : "Permission denied", root ? "new" : "old", {"a.txt"}},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    // The preparation runs before the size limit applies, so the earlier file is in place when the
    // limited write starts.
    const std::string path = c.prepare(scratch);
    std::string reason;
    auto write = [&] { return fio_write_whole_file(path, c.bytes, FIO_WRITE_SHARED, &reason); };
    const bool ok = c.size_limit != 0 ? fio_test_with_full_disk(c.size_limit, write) : write();
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(reason, ok ? std::string() : std::string(c.reason)) << c.what;
    if (path != "/dev/full") {
      EXPECT_EQ(contents(path), c.left) << c.what;
    }
    EXPECT_EQ(scratch.names(), c.names) << c.what;
  }
  // The device node must outlive the failed write. Had a regular file been moved over it, S_ISCHR
  // would be false.
  struct stat status;
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(CoreFileioWhole, PermissionsOfTheWrittenFile) {
  Scratch s;
  const mode_t mask = current_umask();
  ASSERT_TRUE(fio_write_whole_file(s.at("new.txt"), "x"));
  // A new file gets the usual creation mode: with a umask of 022, 0666 becomes 0644.
  EXPECT_EQ(mode_of(s.at("new.txt")), 0666 & ~mask);
  put(s.at("kept.txt"), "old", 0640);
  ASSERT_TRUE(fio_write_whole_file(s.at("kept.txt"), "x"));
  EXPECT_EQ(mode_of(s.at("kept.txt")), 0640u);
  put(s.at("key.txt"), "old", 0644);
  // Owner-only access overrides the mode of the earlier file, 0644 becoming 0600, whereas the
  // default write above keeps 0640.
  ASSERT_TRUE(fio_write_whole_file(s.at("key.txt"), "x", FIO_WRITE_OWNER_ONLY));
  EXPECT_EQ(mode_of(s.at("key.txt")), 0600u);
  ASSERT_TRUE(fio_write_whole_file(s.at("new_key.txt"), "x", FIO_WRITE_OWNER_ONLY));
  EXPECT_EQ(mode_of(s.at("new_key.txt")), 0600u);
  EXPECT_EQ(s.names(), (std::set<std::string>{"new.txt", "kept.txt", "key.txt", "new_key.txt"}));
}

TEST(CoreFileioWhole, ReadsAFileWholeOrRefusesIt) {
  Scratch s;
  put(s.at("a.txt"), "abc");
  ::mkdir(s.at("d").c_str(), 0755);
  struct Case {
    std::string path;
    // The limit is inclusive: the three bytes of a.txt pass with a limit of 3 and are refused with
    // 2.
    std::size_t max;
    FIO_READ_RESULT result;
    const char* reason;
    const char* bytes;  // *bytes after the read (it starts as "before")
  } cases[] = {
      {s.at("a.txt"), 100, FIO_READ_OK, "", "abc"},
      {s.at("a.txt"), 3, FIO_READ_OK, "", "abc"},
      {s.at("a.txt"), 2, FIO_READ_TOO_LARGE, "larger than 2 bytes", "before"},
      {s.at("missing.txt"), 100, FIO_READ_CANNOT_OPEN, "No such file or directory", "before"},
      {s.at("d"), 100, FIO_READ_CANNOT_OPEN, "Is a directory", "before"},
      {"", 100, FIO_READ_CANNOT_OPEN, "No such file or directory", "before"},
      // Opens, and then fails on the first read.
      {"/proc/self/mem", 100, FIO_READ_CANNOT_OPEN, "Input/output error", "before"},
  };
  for (const Case& c : cases) {
    // The preset text shows that a failed read leaves the caller's string untouched.
    std::string bytes = "before", reason;
    EXPECT_EQ(fio_read_whole_file(c.path, &bytes, c.max, &reason), c.result) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

// A generated file counts as complete only when its last bytes are the
// closing line: a file cut short, an empty one, a folder or a device is not.
TEST(CoreFileioWhole, TellsAFileThatEndsWithItsClosingLine) {
  Scratch s;
  put(s.at("whole.v"), "module m;\nendmodule\n//VALID FILE\n");
  put(s.at("cut.v"), "module m;\nendmodule\n//VALID FI");
  put(s.at("short.v"), "FILE\n");
  put(s.at("empty.v"), "");
  ::mkdir(s.at("d").c_str(), 0755);
  // The closing text has 11 bytes and is matched against the end of the file, so the "//" before
  // it does no harm. short.v, with 5 bytes, is shorter than the text itself. /dev/zero never ends,
  // so the answer cannot come from reading up to its end.
  const struct {
    std::string path;
    bool ends;
  } cases[] = {
      {s.at("whole.v"), true}, {s.at("cut.v"), false},   {s.at("short.v"), false}, {s.at("empty.v"), false},
      {s.at("missing.v"), false}, {s.at("d"), false},    {"/dev/zero", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fio_file_ends_with(c.path, "VALID FILE\n"), c.ends) << c.path;
}

// A replacement written in pieces: the earlier file stays until the commit,
// and the first failure is the one reported.
TEST(CoreFileioWhole, AReplacementWrittenInPieces) {
  Scratch s;
  put(s.at("a.txt"), "old");
  {
    FIO_REPLACEMENT file;
    ASSERT_TRUE(file.begin(s.at("a.txt")));
    // rfind with position 0 can match only at the start, so this tests a prefix. For process 42
    // the temporary beside the target begins with ".a.txt.42-".
    EXPECT_EQ(file.write_path().rfind(s.at(".a.txt.") + std::to_string(::getpid()) + "-", 0), 0u)
        << file.write_path();
    ASSERT_TRUE(file.write("n") && file.write(std::string(70000, 'e')) && file.write("w", 1));
    // The pieces written so far must not be visible under the target name.
    EXPECT_EQ(contents(s.at("a.txt")), "old");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(contents(s.at("a.txt")), "n" + std::string(70000, 'e') + "w");
  EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});

  FIO_REPLACEMENT full;
  ASSERT_TRUE(full.begin("/dev/full"));
  // A device is written directly, so its error reaches the first one-byte write.
  EXPECT_TRUE(full.in_place());
  EXPECT_FALSE(full.write("x"));
  EXPECT_FALSE(full.write("y"));
  EXPECT_FALSE(full.commit());
  // The error of the first write is still there after another write and a commit.
  EXPECT_EQ(full.error(), ENOSPC);
}

// SIGINT, SIGTERM and SIGHUP at their default action take an unfinished
// temporary away before the process ends; a program's own handling of them
// stays, and the default action is back once nothing is unfinished.
TEST(CoreFileioWhole, AnInterruptRemovesTheUnfinishedTemporary) {
  Scratch s;
  put(s.at("a.txt"), "old");
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    // The signal is meant to kill its receiver, so a child takes it. Exit code 3 means that the
    // setup failed, 4 that the signal did not end the process. _exit runs no destructors, so the
    // temporary cannot vanish by normal clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FIO_REPLACEMENT file;
      if (!file.begin(s.at("a.txt")) || !file.write("partial")) ::_exit(3);
      ::raise(signal_number);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of the signal itself; a handler that cleaned up and then exited normally
    // would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});
    EXPECT_EQ(contents(s.at("a.txt")), "old");
  }
  // Ignoring SIGTERM before begin stands for a program's own handling, which must still be in
  // force while the file is unfinished.
  void (*earlier)(int) = std::signal(SIGTERM, SIG_IGN);
  {
    FIO_REPLACEMENT file;
    ASSERT_TRUE(file.begin(s.at("a.txt")));
    struct sigaction during;
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &during), 0);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &during), 0);
    EXPECT_NE(during.sa_handler, SIG_DFL);
    // Called while the object is still alive, so its destructor later runs with the temporary
    // already gone.
    fio_remove_unfinished_files();
    EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});
  }
  std::signal(SIGTERM, earlier);
  struct sigaction after;
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

// Past the file-size limit, with SIGXFSZ at its default action (which ends
// the process): the write fails as on a full disk and the earlier file and
// the folder are left as they were.
TEST(CoreFileioWhole, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
  Scratch s;
  put(s.at("a.txt"), "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set explicitly, so that the result does not depend on a setting inherited from the parent.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops, and only in the child. The 4096 bytes written below exceed it.
    limit.rlim_cur = 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    int result = 5;
    {
      FIO_REPLACEMENT file;
      const bool written = file.begin(s.at("a.txt")) && file.write(std::string(4096, 'x')) && file.commit();
      // 0 is the wanted outcome, a failure with EFBIG; 4 means the write went through and 5 that
      // it failed for another reason. The code leaves the block before _exit, so the destructor
      // runs before the parent looks at the names.
      result = written ? 4 : file.error() == EFBIG ? 0 : 5;
    }
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by SIGXFSZ would not count as exited, and would fail here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});
  EXPECT_EQ(contents(s.at("a.txt")), "old");
}

}  // namespace core_fileio_whole_test
