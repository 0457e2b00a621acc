// The DQS compensation data file devdb_pendraii.dqs, in the paramodule
// library directory beside the plug-ins' directory. Each line is split into
// tokens at blanks, tabs and newlines, and only its first three tokens
// count (compared exactly):
//   speed_grade GRADE            starts the section of GRADE (a header
//                                without a grade names none, but still ends
//                                the section before it)
//   DQS_COMPENSATION KEY VALUE   the delay for KEY in the current section
// Anything else is ignored. Numbers are decimal integers (optional sign,
// then digits up to the first other character); a token without digits,
// or a number beyond the int range, reads as 0, and a value of 0 counts as
// no value. A line longer than 1023 characters is looked at up to there,
// and the reading ends with it.
//
// The lookup reports its failures on standard output, not as messages.
#ifndef TZL_MRVDQS_COMPENSATION_H
#define TZL_MRVDQS_COMPENSATION_H

#include <string>

// The data file's path for a directory that ends in a path separator: a
// directory written with backslashes (one not ending in "/") gets the
// backslash form, one ending in "/" (or an empty one) the slash form.
std::string tzl_mrvdqs_compensation_file(const std::string &directory);

// Looks key up in the section of grade (nullptr: the first section that
// names a grade), then in the next "m" section after the entry found:
// - file not opened: prints "Error: Can't access file PATH!", both delays
//   keep their values, false;
// - no section: prints "Error: Can't find speed grade!", main delay 0,
//   false;
// - no entry (or its value 0) before the next section: prints "Error:
//   Can't find DQS compensation delay!", main delay 0, false;
// - else the main delay, the "m" delay (0 when there is none) and true.
bool read_dqs_compensation(const std::string &directory, const char *grade, int key, int &main_delay,
                           int &m_delay);

// The directory of a module path: up to and including its last "/" or
// "\"; false when the path holds neither.
bool tzl_mrvdqs_module_directory(const std::string &module_path, std::string &directory);

// The lookup from the plug-in file's path; a path without a directory fails
// as a file that cannot be opened.
bool read_dqs_compensation_for_module(const std::string &module_path, const char *grade, int key,
                                      int &main_delay, int &m_delay);

#endif
