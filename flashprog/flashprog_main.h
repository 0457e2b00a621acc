// The command line and main flow of quaro2-flash-programmer.
#ifndef FLASHPROG_MAIN_H
#define FLASHPROG_MAIN_H

#include <cstdio>

// One run of the program: parses the command line, opens the processor's
// debug node, checks the System ID and reads, or erases, programs and
// verifies the flash.  Returns the exit status.  The process-wide switches
// start cleared on every call.
int flashprog_main(int argc, char** argv);

// Writes the usage text to the stream; returns 16.
int print_help(FILE* stream);

// SIGINT, SIGTERM and SIGHUP: sets `quit` and ignores later ones of the three.
void sigint_handler(int signal_number);

#endif
