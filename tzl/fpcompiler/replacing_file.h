// Writing a file whole or not at all.  A file that takes the place of an
// earlier one is written beside it under a temporary name and renamed into
// place only once it is complete, so that a failed or interrupted write
// leaves the earlier file as it was and never a partial one under its name.
// Used by the datapath compiler for its output and by the matrix
// generators' compiler driver for the programs, reports and wrappers it
// writes.
#pragma once

#include <cstddef>
#include <string>

namespace fpc {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Abandons a file that was opened and not committed.
  ~ReplacingFile();

  // Starts the file that is to become `name`.  A symbolic link is followed
  // to the file it ends at, which is replaced while the link stays; a name
  // that is not a regular file (a device, a pipe) is written in place.
  // False when no file can be created (error() tells why).
  bool open(const std::string& name);
  // Appends bytes; false once anything has failed.
  bool write(const void* data, std::size_t size);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Completes the file: flushed to the disk, closed and renamed into place.
  // False when any step failed or failed earlier; the earlier file is then
  // as it was and the temporary one is removed.
  bool commit();
  // Removes the temporary file; the earlier file stays as it was.
  void abandon();

  // errno of the first failure, 0 when there was none.
  int error() const { return error_; }
  // Whether open() succeeded: tells a file that could not be created from
  // one that could not be written whole.
  bool opened() const { return opened_; }

 private:
  void fail(int error);

  int fd_ = -1;
  bool opened_ = false;
  bool in_place_ = false;  // written straight to a device or pipe
  int error_ = 0;
  int slot_ = -1;          // the temporary's slot in the interrupt cleanup
  std::string target_;     // the file that is replaced
  std::string temporary_;  // the file written beside it
};

// Writes `text` as the file `name` (ReplacingFile).  False on failure, with
// errno in *error and whether the file was opened in *opened.
bool replace_file(const std::string& name, const std::string& text, int* error = nullptr,
                  bool* opened = nullptr);

}  // namespace fpc
