// The option parameters of a generator: built on first use, and read without
// being built by the generators that never set or walk them.
#include "nbl_generator.h"

namespace {

struct OPTION_SPEC {
    const char *name;
    const char *values;
    int default_index;
};

// In declaration order; the integer option (TZL_MAX_ERROR_MESSAGES) carries
// its default value instead of an index.
const OPTION_SPEC OPTION_SPECS[NBL_OPTION_PARAMETERS::COUNT] = {
    {"TZL_HDL_LANGUAGE", "MHDL|VHDL|Verilog|TCL", 0},
    {"TZL_OUTPUT_DIRECTORY", ".", 0},
    {"TZL_LIBRARY_PATH", ".", 0},
    {"TZL_SINGLE_OUTPUT_FILE", "ON|OFF", 0},
    {"TZL_FORCE_HDL_GENERATION", "ON|OFF", 1},
    {"TZL_FILE", "", -1},
    {"TZL_MAX_ERROR_MESSAGES", nullptr, 50},
    {"TZL_VHDL_WRAPPERS", "ON|OFF", 1},
    {"TZL_EDA_PLANB", "ON|OFF", 1},
    {"TZL_NO_VHDL_SUBDES_CONCAT_WIRES", "ON|OFF", 1},
    {"TZL_DECLARE_ALL_CONNECTED_PORTS", "ON|OFF", 0},
    {"TZL_BLACKBOX_LIST", "NONE", 0},
    {"TZL_AUTO_BLACKBOX", "ON|OFF|ALL", 1},
    {"TZL_THROW_EXCEPTION_ON_ERROR", "ON|OFF", 1},
    {"TZL_STRUCTURAL_NETLIST", "ON|OFF", 1},
    {"TZL_REMOVE_OPTIONAL_WIRES", "ON|OFF", 0},
    {"TZL_MODULE_PREFIX", "UNUSED", 0},
    {"TZLI_INSTANCE_NAME", "UNUSED", 0},
};

}  // namespace

#define NBL_OPTION_STRING(index) \
    (generator, OPTION_SPECS[index].name, OPTION_SPECS[index].values, OPTION_SPECS[index].default_index)

NBL_OPTION_PARAMETERS::NBL_OPTION_PARAMETERS(NBL_GENERATOR *generator)
    : m_tzl_hdl_language NBL_OPTION_STRING(0), m_tzl_output_directory NBL_OPTION_STRING(1),
      m_tzl_library_path NBL_OPTION_STRING(2), m_tzl_single_output_file NBL_OPTION_STRING(3),
      m_tzl_force_hdl_generation NBL_OPTION_STRING(4), m_tzl_file NBL_OPTION_STRING(5),
      m_tzl_max_error_messages(generator, OPTION_SPECS[6].name, OPTION_SPECS[6].default_index),
      m_tzl_vhdl_wrappers NBL_OPTION_STRING(7), m_tzl_eda_planb NBL_OPTION_STRING(8),
      m_tzl_no_vhdl_subdes_concat_wires NBL_OPTION_STRING(9),
      m_tzl_declare_all_connected_ports NBL_OPTION_STRING(10),
      m_tzl_blackbox_list NBL_OPTION_STRING(11), m_tzl_auto_blackbox NBL_OPTION_STRING(12),
      m_tzl_throw_exception_on_error NBL_OPTION_STRING(13),
      m_tzl_structural_netlist NBL_OPTION_STRING(14),
      m_tzl_remove_optional_wires NBL_OPTION_STRING(15), m_tzl_module_prefix NBL_OPTION_STRING(16),
      m_tzli_instance_name NBL_OPTION_STRING(17)
{
}

#undef NBL_OPTION_STRING

void NBL_OPTION_PARAMETERS::get_all(NBL_PARAMETER *(&out)[COUNT])
{
    NBL_PARAMETER *all[COUNT] = {
        &m_tzl_hdl_language, &m_tzl_output_directory, &m_tzl_library_path,
        &m_tzl_single_output_file, &m_tzl_force_hdl_generation, &m_tzl_file,
        &m_tzl_max_error_messages, &m_tzl_vhdl_wrappers, &m_tzl_eda_planb,
        &m_tzl_no_vhdl_subdes_concat_wires, &m_tzl_declare_all_connected_ports,
        &m_tzl_blackbox_list, &m_tzl_auto_blackbox, &m_tzl_throw_exception_on_error,
        &m_tzl_structural_netlist, &m_tzl_remove_optional_wires, &m_tzl_module_prefix,
        &m_tzli_instance_name,
    };
    for (int i = 0; i < COUNT; ++i)
        out[i] = all[i];
}

int NBL_OPTION_PARAMETERS::index_of(NBL_STRING_OPTION option)
{
    static const NBL_STRING_OPTION strings[COUNT] = {
        &NBL_OPTION_PARAMETERS::m_tzl_hdl_language,
        &NBL_OPTION_PARAMETERS::m_tzl_output_directory,
        &NBL_OPTION_PARAMETERS::m_tzl_library_path,
        &NBL_OPTION_PARAMETERS::m_tzl_single_output_file,
        &NBL_OPTION_PARAMETERS::m_tzl_force_hdl_generation,
        &NBL_OPTION_PARAMETERS::m_tzl_file,
        nullptr,
        &NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers,
        &NBL_OPTION_PARAMETERS::m_tzl_eda_planb,
        &NBL_OPTION_PARAMETERS::m_tzl_no_vhdl_subdes_concat_wires,
        &NBL_OPTION_PARAMETERS::m_tzl_declare_all_connected_ports,
        &NBL_OPTION_PARAMETERS::m_tzl_blackbox_list,
        &NBL_OPTION_PARAMETERS::m_tzl_auto_blackbox,
        &NBL_OPTION_PARAMETERS::m_tzl_throw_exception_on_error,
        &NBL_OPTION_PARAMETERS::m_tzl_structural_netlist,
        &NBL_OPTION_PARAMETERS::m_tzl_remove_optional_wires,
        &NBL_OPTION_PARAMETERS::m_tzl_module_prefix,
        &NBL_OPTION_PARAMETERS::m_tzli_instance_name,
    };
    for (int i = 0; i < COUNT; ++i)
        if (strings[i] == option)
            return i;
    return -1;
}

// Every option is inherit only, except TZL_FILE, which carries no inheritance
// flag at all; none is declared, the first fifteen are hidden, and only four
// count for the hash.
void NBL_GENERATOR::set_option_flags(NBL_PARAMETER &option, int index)
{
    int number = index + 1;
    if (number != 4 && number != 11 && number != 13 && number != 15)
        option.set_not_used_for_hash();
    option.set_as_inherit_only();
    if (number == 6)
        option.m_inherit_only = option.m_inherit_never = option.m_inherit_allowed = false;
    option.set_as_not_included_in_declaration();
    if (number <= 15)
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

// The option to read: the built one, or else a stand-in made as the
// constructor of the options makes it. Until the options are built nobody
// has assigned them, so the stand-in reads as they would; what a read caches
// in the stand-in is found again by the next read.
NBL_PARAMETER_STRING &NBL_GENERATOR::option_for_reading(NBL_STRING_OPTION option,
                                                        std::unique_ptr<NBL_PARAMETER_STRING> &standin)
{
    // The parameter text may assign the option, which builds the options.
    initialize_param_list();
    int index = NBL_OPTION_PARAMETERS::index_of(option);
    if (m_options || index < 0)
        return option_parameters().*option;
    OPTION_STATE state = m_option_state;
    m_option_state = OPTIONS_BUILDING;
    const OPTION_SPEC &spec = OPTION_SPECS[index];
    standin.reset(new NBL_PARAMETER_STRING(this, spec.name, spec.values, spec.default_index));
    m_option_state = state;
    // Never filed, so there is nothing to take back when it goes.
    standin->m_registered = false;
    set_option_flags(*standin, index);
    return *standin;
}

std::string NBL_GENERATOR::option_value(NBL_STRING_OPTION option)
{
    std::unique_ptr<NBL_PARAMETER_STRING> standin;
    return option_for_reading(option, standin).get_value(true);
}

bool NBL_GENERATOR::option_is_used(NBL_STRING_OPTION option)
{
    std::unique_ptr<NBL_PARAMETER_STRING> standin;
    return option_for_reading(option, standin).is_used();
}
