// core_fileio: reading a named file whole, and writing or replacing one whole
// so that a failed or interrupted write never leaves a partial file under the
// name.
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

// The replacement of one named file, written beside its place and moved
// onto it only when complete, so that a failed or interrupted run leaves the
// earlier file as it was and never a partial one under its name:
//
//     FIO_REPLACEMENT replacement;
//     if (!replacement.begin(path))             // refused: errno in error()
//         ... report "cannot be created" ...
//     std::ofstream out(replacement.write_path());   // or replacement.write()
//     ... write ...
//     out.close();
//     if (out.fail() || !replacement.commit())  // the earlier file stays
//         ... report "cannot be written" ...
//
// The temporary file is ".<name>.<pid>-<n>.tmp" in the target's folder, the
// part taken from the name shortened where the whole would pass the
// folder's limit of a name (fio_temporary_name).  The destructor removes one
// that was not committed, and so does fio_remove_unfinished_files() when the
// process is interrupted (SIGINT, SIGTERM, SIGHUP).  From the first begin()
// on, SIGXFSZ at its default action is ignored, so that a write past a file
// size limit (ulimit -f) fails with EFBIG and is reported instead of ending
// the process.
class FIO_REPLACEMENT {
 public:
  FIO_REPLACEMENT() = default;
  ~FIO_REPLACEMENT();
  FIO_REPLACEMENT(const FIO_REPLACEMENT&) = delete;
  FIO_REPLACEMENT& operator=(const FIO_REPLACEMENT&) = delete;

  // Prepares the replacement of `path`.  A symbolic link is followed to the
  // (possibly missing) file it ends at, which is replaced while the link
  // stays.  A regular file, or a missing one, is written beside its place:
  // an empty temporary file is created there with the earlier file's owner
  // where allowed and permission bits (the default ones for a new file;
  // owner read and write only for FIO_WRITE_OWNER_ONLY).  Anything else (a
  // device such as /dev/full, a FIFO) is written in place, as is a writable
  // file whose folder takes no new file, being write-protected (not for
  // FIO_WRITE_OWNER_ONLY); a folder without room for the temporary refuses.
  // False, with error() set, for a directory, anything write-protected, or
  // when nothing can be created in the folder.
  bool begin(const std::string& path, FIO_WRITE_ACCESS access = FIO_WRITE_SHARED);
  // Prepares an addition to the end of `path` that is made whole or not at
  // all: as begin(), and then the earlier file's bytes are copied into the
  // temporary file, so that write() (and a stream opened on write_path() in
  // append mode) goes on after them and commit() puts the earlier bytes
  // with the addition in place.  Written in place (a device, a FIFO, a file
  // whose folder takes no new file) the addition goes straight to the
  // target, and abandon() cuts a regular file back to its earlier length.
  // A missing file starts empty.  False, with error() set, as for begin()
  // and when the earlier file cannot be read or copied whole.
  bool begin_append(const std::string& path);
  // Where the text goes: the temporary file, or the target when in place.
  const std::string& write_path() const { return m_write_path; }
  bool in_place() const { return m_temporary.empty(); }
  // Appends bytes to write_path(), which the first call opens (emptied);
  // false, with error() set, once anything has failed.
  bool write(const void* data, std::size_t size);
  bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
  // Closes what write() opened and moves the finished temporary file onto
  // the target.  False, with error() set, when a write, the close or the
  // move failed; the temporary file is removed then.  True when nothing
  // was begun or the file is written in place.
  bool commit();
  // As commit(), but the file takes its name at once even while a group is
  // open: for a file that another program reads during the run.
  bool commit_at_once();
  // Removes the temporary file; the target stays as it was (an addition
  // made in place to a regular file is cut off again).
  void abandon();
  // The errno value of the first step that failed (0 when none did).
  int error() const { return m_error; }

 private:
  void fail(int error);
  // commit(): with_group false moves the file even while a group is open.
  bool finish(bool with_group);

  std::string m_target;
  std::string m_write_path;
  std::string m_temporary;
  int m_fd = -1;
  int m_slot = -1;
  int m_error = 0;
  bool m_append = false;           // write() adds to what write_path() holds
  long long m_earlier_length = -1;  // of a regular file added to in place
};

// A set of replacements that take their names together: while a group is
// open, the commit() of a replacement written beside its place moves nothing
// yet; the group's commit() moves every finished file onto its name at once
// (SIGINT, SIGTERM and SIGHUP held back meanwhile), and a group that ends
// without it removes them all, so that the earlier files stay as they were.
// Until then the files are unfinished ones, which an interrupt takes away.
// A group opened while another is open adds its files to the outer one on
// commit(); without it, it removes only its own.
class FIO_COMMIT_GROUP {
 public:
  FIO_COMMIT_GROUP();
  ~FIO_COMMIT_GROUP();
  FIO_COMMIT_GROUP(const FIO_COMMIT_GROUP&) = delete;
  FIO_COMMIT_GROUP& operator=(const FIO_COMMIT_GROUP&) = delete;

  // Moves the group's files onto their names (an inner group hands them to
  // the outer one); false when a move failed, the files not yet moved then
  // removed.
  bool commit();
  // Removes the group's files; their targets stay as they were.
  void abandon();

 private:
  std::size_t m_first = 0;  // the first of the pending files that are this group's
  bool m_open = false;
};

// Takes back the finished file of `path` that an open group holds: it is
// removed and the target stays as it was. False when no group holds one.
bool fio_withdraw_pending_file(const std::string& path);

// The name of the temporary file of the file called `name` (without its
// folder) for process `pid` and count `count`: ".<name>.<pid>-<count>.tmp",
// where <name> is cut, between whole UTF-8 letters, so that the whole is at
// most `name_max` bytes.
std::string fio_temporary_name(const std::string& name, long pid, unsigned count, std::size_t name_max);

// Removes every temporary file of an unfinished replacement in this
// process.  Only async-signal-safe calls: a program's SIGINT, SIGTERM or
// SIGHUP handler calls it before the program ends.  While a replacement is
// unfinished, one of these signals whose action is the default one does so
// by itself (its handler is put in then and taken out afterwards).
extern "C" void fio_remove_unfinished_files(void);

// From this call on, an exception that nothing catches (an allocation that
// failed where no handler could report it) ends the process with exit
// status 1 instead of an abort: the temporary files of unfinished
// replacements are removed, and one line goes to standard error,
// "<program>: memory ran out while generating <design>; no file was left
// unfinished" for an allocation failure, "<program>: an unexpected error
// stopped the generation of <design>; no file was left unfinished" for any
// other exception, and "<program>: the error \"<text>\" stopped the
// generation of <design>; no file was left unfinished" for an error thrown
// as its text (a C string).  The lines are formed here (cut at 1,000 bytes) without
// any allocation, so that neither this call nor the end needs memory; a
// later call replaces them.
void fio_end_uncaught_exceptions(const char* program, const char* design);

// The line of fio_end_uncaught_exceptions for an allocation failure,
// without its newline, for a program that catches the failure itself.
std::string fio_memory_ran_out_line(const std::string& program, const std::string& design);

// Makes `bytes` the whole content of the file at `path` (FIO_REPLACEMENT):
// a regular file (or a new one) is written beside its place and renamed
// over it only when every byte is written and the file is closed; when
// anything fails that file is removed and the earlier one is left as it
// was.  False on any failure, with the system's
// reason in *reason (when given), e.g. "No space left on device".
bool fio_write_whole_file(const std::string& path, const std::string& bytes,
                          FIO_WRITE_ACCESS permissions = FIO_WRITE_SHARED, std::string* reason = nullptr);

// The path that `path` leads to through its symbolic links: itself when it
// is not a link or does not exist, else the (possibly missing) file at the
// end of the links.
std::string fio_path_through_links(const std::string& path);

// Whether the file at `path` can be read and its last bytes are `tail`
// (a generated file closes with the line that says it is complete).
bool fio_file_ends_with(const std::string& path, const std::string& tail);
