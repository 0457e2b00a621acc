// core_thread: mutexes, sleeping and loading libraries by name.
#pragma once

#include <cstdint>
#include <string>

typedef struct THR_MUTEX_S* THR_MUTEX;

// A mutex that the owning thread may lock again (each lock needs an
// unlock).  Null on failure.
THR_MUTEX thr_mutex_create();
void thr_mutex_destroy(THR_MUTEX mutex);  // null allowed
void thr_mutex_lock(THR_MUTEX mutex);
void thr_mutex_unlock(THR_MUTEX mutex);

// Sleeps through the suite clock (core_gen), so a manual clock makes it
// return at once.
void thr_msleep(std::uint32_t milliseconds);

// Loading libraries by name.  A bare name ("sys_helpview") or a Windows
// file name ("prog_window_ui.dll") is looked up as "lib<name>.so" on the
// library search path; a name with a slash is loaded as given.
typedef struct THR_DRL_S* THR_DRL;
THR_DRL thr_drl_load(const char* name);
void* thr_drl_find_function(THR_DRL library, const char* function);
void thr_drl_unload(THR_DRL library);
// Text of the last load or look-up failure of this thread ("" when none).
const char* thr_drl_get_error();

// Loading the libraries that a library loads by name from the directory
// it was itself loaded from, never from the library search path.
// `address` is any address inside the calling library (one of its own
// functions); the directory is that of the file holding it, "." when the
// loader cannot tell.
std::string thr_drl_directory_of(const void* address);
// The file of the library `name` (a bare name such as "sys_workspace" or a
// Windows file name such as "devset_ui.dll") in that directory:
// "<directory>/lib<name>.so".
std::string thr_drl_file_beside(const void* address, const char* name);
// Loads that file (as thr_drl_load, the error text telling why on failure).
THR_DRL thr_drl_load_beside(const void* address, const char* name);

// Starts a program without a shell: the command line is split at blanks
// (double quotes group, a backslash takes the next character as is), the
// first word is the program, looked up on PATH when it has no slash.  Runs
// in `working_directory` when it is not null or empty.  Returns the
// process id, 0 when the program cannot be started (the reason in
// thr_drl_get_error).  The caller does not wait for it.
int thr_process_create(const char* command_line, const char* working_directory);

// Starting a program with its output captured.  Both standard output and
// standard error of the child go to one pipe that the caller reads without
// blocking; the same rules for the command line and the working directory
// apply as above.
typedef struct THR_PROCESS_S* THR_PROCESS;
typedef struct THR_PIPE_S* THR_PIPE;

// Starts the program.  `output_pipe` and `error_pipe` may point to the same
// variable: either way one pipe carries both streams and is stored in every
// non-null one of them (an error pipe apart from the output pipe is not
// made).  `flags` is reserved (pass 0); `process_id`, when not null,
// receives the child's id.  Returns null when the program cannot be
// started (the reason in thr_drl_get_error), the pipes then stay null.
THR_PROCESS thr_process_create(const char* command_line, const char* working_directory, THR_PIPE* output_pipe,
                               THR_PIPE* error_pipe, int flags, int* process_id);
// Reads what the pipe holds now, at most `size` bytes, into `buffer` and
// stores the count.  Returns 0 when it read one byte or more, 1 when nothing
// is pending (or the writer closed the pipe, the count then 0), -1 on an
// error.
int thr_process_read(THR_PIPE pipe, char* buffer, unsigned size, unsigned* count);
// Asks whether the process has ended, waiting for it when `poll` is 0.
// Returns 0 while it runs, 1 when it has ended (exit code stored; a child
// ended by a signal gives 128 plus the signal number) and -1 when the wait
// fails.  After 1 the handle is released; after -1 the caller closes it.
int thr_process_wait(THR_PROCESS process, int* exit_code, int poll);
// Releases a handle without waiting (the process is not killed).
void thr_process_close_handle(THR_PROCESS process);
void thr_process_close_pipe(THR_PIPE pipe);
