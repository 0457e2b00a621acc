// Libraries that the window loads by name come from the directory that
// holds this library, never from the library search path.
#pragma once

#include <string>

#include "core_thread.h"

// Directory of the loaded prog_convert_ui library (core_thread's thr_drl_directory_of).
std::string cpfq_library_directory();
// File of a library named "sys_helpview" or "devset_cfgdev_ui.dll" in that
// directory ("lib<name>.so").
std::string cpfq_library_file(const char* name);
// Loads the named library from that directory (core_thread's loader; the
// loader's error text tells why on failure).
THR_DRL cpfq_load_library(const char* name);

// The help library, loaded on the first request and kept for the process.
// Its name can be changed (and the kept handle forgotten) for tests.
THR_DRL cpfq_help_library();
void cpfq_help_set_library_name(const char* name);
// Context help of the window's dialogs: shows the topic through the help
// library.  A missing library or entry is an internal error carrying the
// loader's text, reported for the source file named.
void cpfq_show_context_help(const char* topic, const char* source);
// The configuration-device options dialog's library, loaded around each use;
// its name can be changed for tests.
const char* cpfq_cdo_library_name();
void cpfq_cdo_set_library_name(const char* name);
extern const char* const CPFQ_CDO_LIBRARY;  // "devset_cfgdev_ui.dll"

// The programmer window's library with the device dialog of Add Device,
// loaded around each use; its name can be changed for tests.
const char* cpfq_device_dlg_library_name();
void cpfq_device_dlg_set_library_name(const char* name);
extern const char* const CPFQ_DEVICE_DLG_LIBRARY;  // "prog_window_ui.dll"

extern const char* const CPFQ_HELP_LIBRARY;   // "sys_helpview"
extern const char* const CPFQ_HELP_FUNCTION;  // "hlpq_dyn_show_context_impl"
