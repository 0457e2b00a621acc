// The option parameters of a generator: built on first use, and read without
// being built by the generators that never set or walk them.
#include "nbl_generator.h"

#include <string>
#include <vector>

// Every option once, in declaration order: member, name, value list, default
// index, inheritance, whether it counts for the hash, whether it is hidden.
// The integer option (TZL_MAX_ERROR_MESSAGES) has no value list and carries
// its default value instead of an index. FIRST takes the first row, NEXT the
// others.
#define NBL_OPTION_TABLE(FIRST, NEXT)                                                                                      \
    FIRST(m_tzl_hdl_language, "TZL_HDL_LANGUAGE", "MHDL|VHDL|Verilog|TCL", 0, INHERIT_ONLY, NO_HASH, HIDDEN)               \
    NEXT(m_tzl_output_directory, "TZL_OUTPUT_DIRECTORY", ".", 0, INHERIT_ONLY, NO_HASH, HIDDEN)                            \
    NEXT(m_tzl_library_path, "TZL_LIBRARY_PATH", ".", 0, INHERIT_ONLY, NO_HASH, HIDDEN)                                    \
    NEXT(m_tzl_single_output_file, "TZL_SINGLE_OUTPUT_FILE", "ON|OFF", 0, INHERIT_ONLY, HASH, HIDDEN)                      \
    NEXT(m_tzl_force_hdl_generation, "TZL_FORCE_HDL_GENERATION", "ON|OFF", 1, INHERIT_ONLY, NO_HASH, HIDDEN)               \
    NEXT(m_tzl_file, "TZL_FILE", "", -1, NO_INHERIT_FLAG, NO_HASH, HIDDEN)                                                 \
    NEXT(m_tzl_max_error_messages, "TZL_MAX_ERROR_MESSAGES", nullptr, 50, INHERIT_ONLY, NO_HASH, HIDDEN)                   \
    NEXT(m_tzl_vhdl_wrappers, "TZL_VHDL_WRAPPERS", "ON|OFF", 1, INHERIT_ONLY, NO_HASH, HIDDEN)                             \
    NEXT(m_tzl_eda_planb, "TZL_EDA_PLANB", "ON|OFF", 1, INHERIT_ONLY, NO_HASH, HIDDEN)                                     \
    NEXT(m_tzl_no_vhdl_subdes_concat_wires, "TZL_NO_VHDL_SUBDES_CONCAT_WIRES", "ON|OFF", 1, INHERIT_ONLY, NO_HASH, HIDDEN) \
    NEXT(m_tzl_declare_all_connected_ports, "TZL_DECLARE_ALL_CONNECTED_PORTS", "ON|OFF", 0, INHERIT_ONLY, HASH, HIDDEN)    \
    NEXT(m_tzl_blackbox_list, "TZL_BLACKBOX_LIST", "NONE", 0, INHERIT_ONLY, NO_HASH, HIDDEN)                               \
    NEXT(m_tzl_auto_blackbox, "TZL_AUTO_BLACKBOX", "ON|OFF|ALL", 1, INHERIT_ONLY, HASH, HIDDEN)                            \
    NEXT(m_tzl_throw_exception_on_error, "TZL_THROW_EXCEPTION_ON_ERROR", "ON|OFF", 1, INHERIT_ONLY, NO_HASH, HIDDEN)       \
    NEXT(m_tzl_structural_netlist, "TZL_STRUCTURAL_NETLIST", "ON|OFF", 1, INHERIT_ONLY, HASH, HIDDEN)                      \
    NEXT(m_tzl_remove_optional_wires, "TZL_REMOVE_OPTIONAL_WIRES", "ON|OFF", 0, INHERIT_ONLY, NO_HASH, SHOWN)              \
    NEXT(m_tzl_module_prefix, "TZL_MODULE_PREFIX", "UNUSED", 0, INHERIT_ONLY, NO_HASH, SHOWN)                              \
    NEXT(m_tzli_instance_name, "TZLI_INSTANCE_NAME", "UNUSED", 0, INHERIT_ONLY, NO_HASH, SHOWN)

namespace {

// The inheritance flags of an option: every option is inherit only, except
// the one that carries no inheritance flag at all (TZL_FILE).
struct OPTION_INHERITANCE {
    bool only;
    bool never;
    bool allowed;
};
const OPTION_INHERITANCE INHERIT_ONLY = {true, false, false};
const OPTION_INHERITANCE NO_INHERIT_FLAG = {false, false, false};

// Whether an option counts for the generator's hash.
enum OPTION_HASH { HASH, NO_HASH };
// Whether an option is a hidden parameter.
enum OPTION_VISIBILITY { HIDDEN, SHOWN };

struct OPTION_ROW {
    const char *name;
    const char *values;
    int default_index;
    OPTION_INHERITANCE inheritance;
    OPTION_HASH hash;
    OPTION_VISIBILITY visibility;
};

#define NBL_OPTION_ROW(member, name, values, default_index, inheritance, hash, visibility) \
    {name, values, default_index, inheritance, hash, visibility},
const OPTION_ROW OPTION_ROWS[] = {NBL_OPTION_TABLE(NBL_OPTION_ROW, NBL_OPTION_ROW)};
#undef NBL_OPTION_ROW
static_assert(sizeof OPTION_ROWS / sizeof OPTION_ROWS[0] == NBL_OPTION_PARAMETERS::COUNT,
              "one table row per option");

// The option parameter a table row makes, as its member's type wants it.
template <class OPTION>
OPTION make_option(NBL_GENERATOR *generator, const char *name, const char *values, int default_index);

template <>
NBL_PARAMETER_STRING make_option(NBL_GENERATOR *generator, const char *name, const char *values, int default_index)
{
    return NBL_PARAMETER_STRING(generator, name, values, default_index);
}

template <>
NBL_PARAMETER_INTEGER make_option(NBL_GENERATOR *generator, const char *name, const char *, int default_value)
{
    return NBL_PARAMETER_INTEGER(generator, name, default_value);
}

// The names and value lists of the options as texts, made once: unbuilt
// options are read from them.
struct OPTION_TEXTS {
    std::string name;
    std::string values;
};

const OPTION_TEXTS &option_texts(int index)
{
    static const std::vector<OPTION_TEXTS> texts = [] {
        std::vector<OPTION_TEXTS> made;
        for (const OPTION_ROW &row : OPTION_ROWS)
            made.push_back({row.name, row.values ? row.values : ""});
        return made;
    }();
    return texts[index];
}

// A string option's member, or none for the integer option.
NBL_STRING_OPTION string_option(NBL_STRING_OPTION option) { return option; }
NBL_STRING_OPTION string_option(NBL_PARAMETER_INTEGER NBL_OPTION_PARAMETERS::*) { return nullptr; }

}  // namespace

// Each option is made in place (the returned parameter is never copied), so
// it files itself with the generator as a member would.
#define NBL_OPTION_INIT(member, name, values, default_index, inheritance, hash, visibility) \
    member(make_option<decltype(member)>(generator, name, values, default_index))
#define NBL_OPTION_INIT_NEXT(member, name, values, default_index, inheritance, hash, visibility) \
    , NBL_OPTION_INIT(member, name, values, default_index, inheritance, hash, visibility)

NBL_OPTION_PARAMETERS::NBL_OPTION_PARAMETERS(NBL_GENERATOR *generator)
    : NBL_OPTION_TABLE(NBL_OPTION_INIT, NBL_OPTION_INIT_NEXT)
{
}

#undef NBL_OPTION_INIT_NEXT
#undef NBL_OPTION_INIT

void NBL_OPTION_PARAMETERS::get_all(NBL_PARAMETER *(&out)[COUNT])
{
#define NBL_OPTION_ADDRESS(member, name, values, default_index, inheritance, hash, visibility) &member,
    NBL_PARAMETER *all[COUNT] = {NBL_OPTION_TABLE(NBL_OPTION_ADDRESS, NBL_OPTION_ADDRESS)};
#undef NBL_OPTION_ADDRESS
    for (int i = 0; i < COUNT; ++i)
        out[i] = all[i];
}

int NBL_OPTION_PARAMETERS::index_of(NBL_STRING_OPTION option)
{
#define NBL_OPTION_MEMBER(member, name, values, default_index, inheritance, hash, visibility) \
    string_option(&NBL_OPTION_PARAMETERS::member),
    static const NBL_STRING_OPTION strings[COUNT] = {NBL_OPTION_TABLE(NBL_OPTION_MEMBER, NBL_OPTION_MEMBER)};
#undef NBL_OPTION_MEMBER
    for (int i = 0; i < COUNT; ++i)
        if (strings[i] == option)
            return i;
    return -1;
}

// The flags of the option at `index` as its table row gives them; no option
// is declared.
void NBL_GENERATOR::set_option_flags(NBL_PARAMETER &option, int index)
{
    const OPTION_ROW &row = OPTION_ROWS[index];
    if (row.hash == NO_HASH)
        option.set_not_used_for_hash();
    option.m_inherit_only = row.inheritance.only;
    option.m_inherit_never = row.inheritance.never;
    option.m_inherit_allowed = row.inheritance.allowed;
    option.set_as_not_included_in_declaration();
    if (row.visibility == HIDDEN)
        option.set_as_hidden_parameter();
}

NBL_OPTION_PARAMETERS &NBL_GENERATOR::option_parameters() const
{
    if (m_options)
        return *m_options;
    // The generator files the options itself (register_option_parameters),
    // and takes them even inside rtl_body: they are part of every generator.
    OPTION_STATE state = m_option_state;
    m_option_state = OPTIONS_BUILDING;
    m_options.reset(new NBL_OPTION_PARAMETERS(const_cast<NBL_GENERATOR *>(this)));
    m_option_state = state;
    NBL_PARAMETER *options[NBL_OPTION_PARAMETERS::COUNT];
    m_options->get_all(options);
    for (int i = 0; i < NBL_OPTION_PARAMETERS::COUNT; ++i)
        set_option_flags(*options[i], i);
    return *m_options;
}

// The place of a string option that is still unbuilt, or -1 when the option
// is to be read from the built options.
int NBL_GENERATOR::unbuilt_option_index(NBL_STRING_OPTION option)
{
    // The parameter text may assign the option, which builds the options.
    initialize_param_list();
    return m_options ? -1 : NBL_OPTION_PARAMETERS::index_of(option);
}

// Until the options are built nobody has assigned them: an unbuilt option
// reads as the option the constructor makes, with the flags set_option_flags
// gives it (no value of its own, nothing exposed, aliases stripped).
std::string NBL_GENERATOR::option_value(NBL_STRING_OPTION option)
{
    int index = unbuilt_option_index(option);
    if (index < 0)
        return (option_parameters().*option).get_value(true);
    const OPTION_TEXTS &texts = option_texts(index);
    const OPTION_ROW &row = OPTION_ROWS[index];
    const int no_value_index = -1;
    const bool strip_aliases = true;
    const bool report = true;
    return NBL_PARAMETER_STRING::read_value(this, texts.name, texts.values, no_value_index, row.default_index,
                                            row.inheritance.only, row.inheritance.never, strip_aliases, report);
}

// An option nobody assigned is used when an enclosing generator uses it.
bool NBL_GENERATOR::option_is_used(NBL_STRING_OPTION option)
{
    int index = unbuilt_option_index(option);
    if (index < 0)
        return (option_parameters().*option).is_used();
    return check_parameter_is_used_in_parent(option_texts(index).name);
}
