// Helpers of the serial-flash interface tests: the message literals as the
// generator posts them, filled and read back with their help ids, and the
// ports a small read-only interface uses.
#ifndef ASMI_SUPPORT_H
#define ASMI_SUPPORT_H

#include <string>
#include <vector>

#include "generator_testing.h"
#include "tzl_mrvasmi_parallel.h"

// A literal ("text/HELP_ID" with %1!s!, %1!d!, %2!d!) filled with args, as
// messages_of(gen, true) reads an error back.
inline std::string posted_error(std::string literal, const std::vector<std::string> &args = {})
{
    for (size_t i = 0; i < args.size(); ++i)
        for (const char *kind : {"!s!", "!d!"}) {
            std::string mark = "%" + std::to_string(i + 1) + kind;
            size_t at = literal.find(mark);
            if (at != std::string::npos)
                literal.replace(at, mark.size(), args[i]);
        }
    return "ERROR: " + literal;
}

// The ports of a plain read interface: every row of a table starts there.
inline std::vector<std::string> read_interface_ports()
{
    return {"clkin", "rden", "addr", "read", "dataout", "busy", "data_valid"};
}

#endif
