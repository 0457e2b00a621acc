// An output file written beside the one it replaces and moved into its place
// only when it is complete, so that a full disk or a failed close never
// leaves a half-written file under the name, nor destroys the earlier one.
#ifndef FLASHPROG_REPLACING_FILE_H
#define FLASHPROG_REPLACING_FILE_H

#include <cstdio>
#include <string>

class REPLACING_FILE {
public:
  // Creates the new file beside `path` (same folder, the name followed by
  // ".XXXXXX"), with the earlier file's permissions and owner or, for a new
  // name, those that a plain create would give; an earlier file that this
  // process may not write is not replaced (stream() is null).  A symbolic link is followed: the file it
  // names is replaced and the link stays.  A name that exists and is no
  // regular file (a device such as /dev/full, a pipe) is opened and written
  // in place.  stream() is null when nothing could be created.
  explicit REPLACING_FILE(const char* path);
  // An uncommitted file is closed and removed; the earlier one stays.
  ~REPLACING_FILE();
  REPLACING_FILE(const REPLACING_FILE&) = delete;
  REPLACING_FILE& operator=(const REPLACING_FILE&) = delete;

  FILE* stream() const { return m_stream; }

  // Flushes and closes the file and moves it into place.  False when a
  // write, the flush, the close or the move failed: the new file is removed
  // and the earlier one is as it was.  Called once.
  bool commit();

private:
  void discard();

  FILE* m_stream = nullptr;
  std::string m_target;     // the name that receives the file
  std::string m_temporary;  // the file being written, empty when in place
};

#endif
