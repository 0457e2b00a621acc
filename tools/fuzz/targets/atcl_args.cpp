// The option parsing of a package command: the first byte picks one of the
// conversion window's 37 commands, the rest is its words (separated by
// blanks or line ends).  Whatever the words, the parse either refuses them
// or leaves every required option given, and the armed script built from a
// good parse reads back, as a Tcl list, into the words it was built from.
#include <tcl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "atcl_args.h"
#include "cpfq_tcl_args_auto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % CPFQ_N_TCL_COMMANDS;
    std::vector<std::string> words{cpfq_tcl_command_name(index)};
    std::string word;
    bool in_word = false;
    for (std::size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == ' ' || c == '\n') {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c != '\0') {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    std::vector<const char *> argv;
    for (const std::string &w : words)
        argv.push_back(w.c_str());

    ATCL_CMD command(cpfq_tcl_command_definition(index));
    ATCL_ARGS args;
    bool answered = false;
    const int status =
        args.process_tcl_command_arguments(&command, &answered, static_cast<int>(argv.size()), argv.data());
    if (answered && status != TCL_OK)
        std::abort();
    if (status != TCL_OK || answered)
        return 0;
    const ATCL_CMD_DEFINITION *d = cpfq_tcl_command_definition(index);
    for (const ATCL_OPTION_DEFINITION *o = d->options; o->option != 0; ++o) {
        bool given = false;
        switch (o->kind) {
        case ATCL_ARG_FLAG: given = args.get_no_arg_option(o->option); break;
        case ATCL_ARG_INT: args.get_int_arg_option(o->option, &given); break;
        case ATCL_ARG_MULT: given = args.get_mult_arg_option(o->option) != nullptr; break;
        default:
            // A text may be given empty: only enumerated words can be told apart.
            given = o->legal_values == nullptr || args.get_enum_arg_option(o->option) != CPFQ_VALUE_NO_VALUE;
            break;
        }
        if (o->optional == 0 && !given)
            std::abort();  // a required option slipped through
    }
    const CPFQ_ARMED_SCRIPT script = cpfq_tcl_armed_script(index, args);
    if (!script.text.empty()) {
        int count = 0;
        const char **split = nullptr;
        if (Tcl_SplitList(nullptr, script.text.c_str(), &count, &split) != TCL_OK)
            std::abort();  // the script is not one clean command line
        const bool same = cpfq_tcl_command_line(std::vector<std::string>(split, split + count)) == script.text;
        Tcl_Free(reinterpret_cast<char *>(split));
        if (!same)
            std::abort();
    }
    return 0;
}
