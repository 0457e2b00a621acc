// The command-line splitter of thr_process_create.
#pragma once

#include <string>
#include <vector>

// Splits a command line into program and arguments: blanks and tabs part
// words, double quotes group blanks into a word (and are dropped), a
// backslash takes the next character as it is.  False for an unbalanced
// quote or a line without words.
bool thr_split_command_line(const char* text, std::vector<std::string>* words);
