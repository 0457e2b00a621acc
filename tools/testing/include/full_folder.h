// A folder on a small file system of its own that has no room left, for the
// tests of writes that run out of space. The file system is a tmpfs mounted
// in a private mount namespace of the test process (its children, such as a
// host program the test runs, see it too); where the machine does not give
// that right, available() is false and why() says what was refused.
#ifndef HDL_TESTING_FULL_FOLDER_H
#define HDL_TESTING_FULL_FOLDER_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace hdl_testing {

class FullFolder {
 public:
  // Mounts the file system (size_kb kilobytes) on `path`, writes the
  // earlier files (name, text) into it and fills the rest of its room.
  // With no_new_file the file system has no room for another file either
  // (no inode is left), so that a file can be written only in place.
  FullFolder(const std::string& path, const std::vector<std::pair<std::string, std::string>>& earlier,
             unsigned size_kb = 128, bool no_new_file = false)
      : path_(path) {
    ::mkdir(path.c_str(), 0777);
    if (!private_namespace()) return;
    std::string options = "size=" + std::to_string(size_kb) + "k";
    // The folder itself, the earlier files and the filler.
    if (no_new_file) options += ",nr_inodes=" + std::to_string(earlier.size() + 2);
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    for (const auto& file : earlier)
      if (!write_all(path + "/" + file.first, file.second)) {
        why_ = "the earlier file " + file.first + " does not fit";
        return;
      }
    // The filler takes every block that is left.
    int fd = ::open((path + "/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      why_ = std::string("cannot fill the file system: ") + std::strerror(errno);
      return;
    }
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    for (size_t size = 2048; size > 0; size /= 2)
      while (::write(fd, block.data(), size) > 0) {
      }
    ::close(fd);
    available_ = true;
  }
  ~FullFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  bool available() const { return available_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }
  // The names in the folder other than the filler, sorted.
  std::vector<std::string> names() const;

 private:
  bool private_namespace() {
    static int state = 0;  // 0 not tried, 1 done, 2 refused
    static std::string refused;
    if (state == 0) {
      if (::unshare(CLONE_NEWNS) != 0) {
        refused = std::string("no private mount namespace (unshare -m): ") + std::strerror(errno);
      } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refused = std::string("cannot make the mounts private: ") + std::strerror(errno);
      }
      state = refused.empty() ? 1 : 2;
    }
    why_ = refused;
    return state == 1;
  }
  static bool write_all(const std::string& file, const std::string& text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
  }

  std::string path_;
  std::string why_;
  bool mounted_ = false;
  bool available_ = false;
};

std::vector<std::string> names_in(const std::string& folder);

}  // namespace hdl_testing

#include <dirent.h>

#include <algorithm>

// The names in a folder, sorted, but for a full folder's filler: a
// temporary file left behind shows here.
inline std::vector<std::string> hdl_testing::names_in(const std::string& folder) {
  std::vector<std::string> result;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != ".." && name != ".filler") result.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(result.begin(), result.end());
  return result;
}

inline std::vector<std::string> hdl_testing::FullFolder::names() const { return names_in(path_); }

#endif
