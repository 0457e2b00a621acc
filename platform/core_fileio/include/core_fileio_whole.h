// core_fileio: reading a named file whole, and writing one whole so that a
// failed write never leaves a partial file under the name.
#pragma once

#include <cstddef>
#include <string>

enum FIO_READ_RESULT {
  FIO_READ_OK,
  FIO_READ_CANNOT_OPEN,  // missing, a directory, not readable, or a read error
  FIO_READ_TOO_LARGE,    // more than the bytes allowed
};

// Reads the whole file at `path` into *bytes (up to `max_bytes` of it).  A
// directory, and a file whose reading fails part way, is refused like a
// missing file.  *reason (when given) gets the system's reason of a refusal,
// e.g. "Is a directory"; *bytes is left as it was unless the result is OK.
FIO_READ_RESULT fio_read_whole_file(const std::string& path, std::string* bytes, std::size_t max_bytes,
                                    std::string* reason = nullptr);

enum FIO_WRITE_ACCESS {
  // A new file is readable and writable as the process's umask allows; a
  // file that replaces an earlier one keeps the earlier one's permissions.
  FIO_WRITE_SHARED,
  // Readable and writable by the owner only, whatever was there before.
  FIO_WRITE_OWNER_ONLY,
};

// Makes `bytes` the whole content of the file at `path`.  A regular file (or
// a new one) is written beside its place, as "<name>.XXXXXX" in the same
// directory, and renamed over it only when every byte is written and the
// file is closed; when anything fails that file is removed and the earlier
// one is left as it was.  A symbolic link keeps its link: the file it
// leads to is replaced.  A path that names something other than a regular
// file or a directory (a device such as /dev/full, a pipe) is written in
// place.  A directory is refused.  False on any failure, with the system's
// reason in *reason (when given), e.g. "No space left on device".
bool fio_write_whole_file(const std::string& path, const std::string& bytes,
                          FIO_WRITE_ACCESS permissions = FIO_WRITE_SHARED, std::string* reason = nullptr);

// The path that `path` leads to through its symbolic links: itself when it
// is not a link or does not exist, else the (possibly missing) file at the
// end of the links.
std::string fio_path_through_links(const std::string& path);
