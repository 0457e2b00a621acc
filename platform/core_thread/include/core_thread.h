// core_thread: mutexes, sleeping and loading libraries by name.
#pragma once

#include <cstdint>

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

// Starts a program without a shell: the command line is split at blanks
// (double quotes group, a backslash takes the next character as is), the
// first word is the program, looked up on PATH when it has no slash.  Runs
// in `working_directory` when it is not null or empty.  Returns the
// process id, 0 when the program cannot be started (the reason in
// thr_drl_get_error).  The caller does not wait for it.
int thr_process_create(const char* command_line, const char* working_directory);
