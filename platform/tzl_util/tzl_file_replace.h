// Writing a file whole beside the one it replaces, and reading a file whole.
//
// A program that replaces a file writes the new text under a temporary name
// in the same folder and moves it onto the file's name only when the text is
// complete, so that a failed or interrupted run leaves the earlier file as it
// was and never a partial one under its name:
//
//     TZL_FILE_REPLACEMENT replacement;
//     if (!replacement.begin(path))            // refused: errno-style reason
//         ... report "cannot be created", replacement.error() ...
//     std::ofstream out(replacement.write_path());
//     ... write ...
//     out.close();
//     if (out.fail() || !replacement.commit())  // the earlier file stays
//         ... report "cannot be written" ...
//
// The destructor removes a temporary file that was not committed.
#ifndef TZL_FILE_REPLACE_H
#define TZL_FILE_REPLACE_H

#include <string>

class TZL_FILE_REPLACEMENT {
public:
    TZL_FILE_REPLACEMENT() = default;
    ~TZL_FILE_REPLACEMENT();
    TZL_FILE_REPLACEMENT(const TZL_FILE_REPLACEMENT &) = delete;
    TZL_FILE_REPLACEMENT &operator=(const TZL_FILE_REPLACEMENT &) = delete;

    // Prepares the replacement of `path`. A regular file (also one reached
    // through a symbolic link, which is kept) or a missing one is written
    // beside its target: an empty temporary file is created there with the
    // earlier file's owner where allowed and permission bits (or the default
    // ones for a new file).
    // Anything else (a device such as /dev/full, a FIFO) is written in place,
    // as is a writable file whose folder takes no new file. False, with
    // error() set, when an earlier file is write-protected or nothing can be
    // created in the folder; write_path() is then the path itself.
    bool begin(const std::string &path);
    // Where the text goes: the temporary file, or the path when in place.
    const std::string &write_path() const { return m_write_path; }
    bool in_place() const { return m_temporary.empty(); }
    // Moves the finished temporary file onto the target. False, with error()
    // set, when that fails; the temporary file is removed then.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();
    // The errno value of the step that failed (0 when none did).
    int error() const { return m_error; }

private:
    std::string m_target;
    std::string m_write_path;
    std::string m_temporary;
    int m_slot = -1;
    int m_error = 0;
};

// Removes every temporary file of an unfinished replacement in this process.
// Only async-signal-safe calls: a program's SIGINT or SIGTERM handler calls it
// before the program ends.
extern "C" void tzl_remove_unfinished_files(void);

// Reads the whole file into `text`. False, with `error` set to an errno
// value, when the file cannot be opened, is a directory, or cannot be read
// to its end.
bool tzl_read_whole_file(const std::string &path, std::string &text, int &error);

#endif
