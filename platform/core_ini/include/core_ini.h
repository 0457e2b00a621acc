// core_ini: the suite's settings.
//
// Named settings ("switches" and values) come from the ini file and from
// settings made at run time; names compare without regard to case.  A
// switch is on for "on", "true", "yes" or "1" and off for "off", "false",
// "no" or "0" (any case); any other text, or no setting, gives the caller's
// default.  Numbered user settings are integers kept in the user ini file.
#pragma once

#include <string>

bool cfg_is_on(const char* name, bool default_value = false);
int cfg_get_int_value(const char* name, int default_value = 0);
// Text of a named setting, or `default_value` when it is not set.
std::string cfg_get_value(const char* name, const char* default_value = "");
void cfg_set_value(const char* name, const char* value);
void cfg_remove_value(const char* name);

// The ini file: "name = value" lines, "#" or ";" start a comment line.
// Reading replaces the settings that came from the file before; settings
// made with cfg_set_value win over the file.  Without a file path set,
// reading finds nothing and succeeds.
void cfg_set_ini_file_path(const char* path);
bool cfg_read_ini_file();

// Numbered user settings.  An unset number reads as 0, and as the default
// for cfg_user_ini_is_on (any non-zero value is on).
int cfg_get_user_ini_int_value(int number);
bool cfg_user_ini_is_on(int number, bool default_value = false);
void cfg_set_user_ini_int_value(int number, int value);
// The user ini file: "number = value" lines.  Writing without a path set
// does nothing and succeeds.
void cfg_set_user_ini_file_path(const char* path);
bool cfg_read_user_ini_file();
bool cfg_write_user_ini_file();

// Forgets every setting and both paths (tests).
void cfg_reset_all();
