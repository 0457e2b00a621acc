// Base class of every generator: a parameterized module being generated.
#ifndef NBL_GENERATOR_H
#define NBL_GENERATOR_H

#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "less_c_string.h"
#include "nbl_element.h"
#include "nbl_key_index.h"
#include "nbl_lazy.h"
#include "nbl_parameter.h"

class NBL_PORT;
class NBL_PORT_LOGIC;
class NBL_SIMULATOR;
class NBL_DEVICE_INFO;
class NBL_MSG;
class NBL_MSG_POST;
class NBL_MSG_HANDLER;

typedef std::map<std::string, NBL_ELEMENT *, LESS_KEY> NBL_ELEMENT_MAP;

extern "C" void get_tzl_nbl_version(NBL_VERSION_MAP &versions);

// Build stamp of the framework library.
#define TZL_NBL_BUILD_STAMP "2017:12:04:11:08:08:PN"

class NBL_OPTION_PARAMETERS;
typedef NBL_PARAMETER_STRING NBL_OPTION_PARAMETERS::*NBL_STRING_OPTION;

// The option parameters of a generator, in the order in which they are
// declared; the parameters are elements of the generator that owns the block.
class NBL_OPTION_PARAMETERS {
public:
    explicit NBL_OPTION_PARAMETERS(NBL_GENERATOR *generator);
    NBL_OPTION_PARAMETERS(const NBL_OPTION_PARAMETERS &other) = default;
    NBL_OPTION_PARAMETERS &operator=(const NBL_OPTION_PARAMETERS &) = delete;
    static const int COUNT = 18;
    // The options in declaration order.
    void get_all(NBL_PARAMETER *(&out)[COUNT]);
    // The place of a string option in that order (-1 for none).
    static int index_of(NBL_STRING_OPTION option);

    NBL_PARAMETER_STRING m_tzl_hdl_language;
    NBL_PARAMETER_STRING m_tzl_output_directory;
    NBL_PARAMETER_STRING m_tzl_library_path;
    NBL_PARAMETER_STRING m_tzl_single_output_file;
    NBL_PARAMETER_STRING m_tzl_force_hdl_generation;
    NBL_PARAMETER_STRING m_tzl_file;
    NBL_PARAMETER_INTEGER m_tzl_max_error_messages;
    NBL_PARAMETER_STRING m_tzl_vhdl_wrappers;
    NBL_PARAMETER_STRING m_tzl_eda_planb;
    NBL_PARAMETER_STRING m_tzl_no_vhdl_subdes_concat_wires;
    NBL_PARAMETER_STRING m_tzl_declare_all_connected_ports;
    NBL_PARAMETER_STRING m_tzl_blackbox_list;
    NBL_PARAMETER_STRING m_tzl_auto_blackbox;
    NBL_PARAMETER_STRING m_tzl_throw_exception_on_error;
    NBL_PARAMETER_STRING m_tzl_structural_netlist;
    NBL_PARAMETER_STRING m_tzl_remove_optional_wires;
    NBL_PARAMETER_STRING m_tzl_module_prefix;
    NBL_PARAMETER_STRING m_tzli_instance_name;
};

class NBL_GENERATOR : public NBL_ELEMENT {
public:
    NBL_GENERATOR(NBL_GENERATOR *parent, const char *name, const char *parameter_text,
                  int array_width = 0);
    NBL_GENERATOR(const NBL_GENERATOR &other);
    ~NBL_GENERATOR() override;

    // --- element ---------------------------------------------------------
    bool is_generator() const override { return true; }
    std::string generate_key() override;
    // Appends the text generate_key() gives to out, without a string of its
    // own (the keys of gates and ranges embed their operands' generators).
    void append_generated_key(std::string &out) const;
    std::string get_hierarchical_name() const override;
    static std::string generate_key_base(const std::string &name, const std::string &instance,
                                         int index);

    // --- virtual operations of generator classes ---------------------------
    virtual std::string get_entity_name() const { return m_entity_name; }
    virtual void create_self_copy(NBL_GENERATOR *parent, int, std::string) {}
    virtual void get_version(NBL_VERSION_MAP &) {}
    virtual void get_inheritable() {}
    virtual char *get_xandel_version();
    // The suite version text, kept by the generator for the host.
    const char *get_xandel_version_text();
    virtual void reset_msg_list() const;
    virtual bool move_to_next_msg() const;
    virtual NBL_MSG *get_cur_msg() const;
    virtual std::string generate_primitive_name() { return m_name; }
    virtual void dump_verilog_custom_output(std::ostream &, NBL_GENERATOR *) {}
    virtual void dump_verilog_custom_wires(std::ostream &) {}
    virtual void dump_vhdl_custom_output(std::ostream &, NBL_GENERATOR *) {}
    virtual void dump_vhdl_custom_wires(std::ostream &) {}
    virtual void dump_mhdl_custom_output(std::ostream &, NBL_GENERATOR *) {}
    virtual bool dump_mhdl_custom_wires(std::ostream &, bool value) { return value; }
    virtual bool evaluate_model(NBL_SIMULATOR *) { return false; }
    virtual void initialize_model(NBL_SIMULATOR *) {}
    virtual void initialize_to_simulation_state(NBL_SIMULATOR *) {}
    virtual bool has_sorted_port_list() { return false; }
    virtual void customize_declaration_from_parameters() {}
    virtual int get_custom_vhdl_initial_value(std::string) { return -1; }
    virtual void update_legacy_parameter_values() {}
    // The base writes a wrapper around an instance of the paramodule.
    virtual void rtl_body(std::ostream &out);

    // --- messages --------------------------------------------------------
    void post_messages_on_generator(NBL_MSG_POST *post) const { post_msg(post); }
    void post_warning_messages_on_generator(const std::string &text) const
    {
        post_warning_msg(text.c_str());
    }

    // --- errors, assertions and results ----------------------------------
    void generator_error(const std::string &text, const char *cause, const char *action) const;
    // Literal texts pick the text/cause/action form.
    void generator_error(const char *text, const char *cause, const char *action) const
    {
        generator_error(std::string(text ? text : ""), cause, action);
    }
    void generator_error(const char *place, const std::string &first, const std::string &second) const;
    void generator_warning(const char *place, const std::string &first, const std::string &second) const;
    void generator_info(const char *place, const std::string &first, const std::string &second) const;
    void nbl_assert_check(bool condition, int line, const char *file) const;
    void nbl_msg_assert(bool condition, NBL_MSG_POST *post) const;
    void exit_if_error() const;
    int generator_result();
    bool is_supported() const { return !m_not_supported; }
    void set_has_subdesign_as_not_supported() { m_has_subdesign_not_supported = true; }
    bool has_subdesign_as_not_supported() const { return m_has_subdesign_not_supported; }

    // --- registry ----------------------------------------------------------
    void insert(NBL_ELEMENT *element, const std::string &key);
    void remove(NBL_ELEMENT *element, const std::string &key, bool check_rtl_body);
    // An element of this generator took another name in place (set_name,
    // assignment): its entry, if it holds the one under old_key, moves to
    // the element's key now.
    void element_renamed(NBL_ELEMENT *element, const std::string &old_key);
    void transfer_from_list_to_map();
    NBL_PORT *get_port_object(const std::string &name);
    NBL_ELEMENT *find_port_object(const std::string &key);
    void get_port_objects(NBL_ELEMENT_MAP &out);
    void get_subdesign_generator_objects(NBL_ELEMENT_MAP &out);
    void add_to_nbl_delete_list(NBL_ELEMENT *element);
    void tell_inheritable(NBL_GENERATOR &sub);
    // The registry in key order (pending elements are filed first).
    const NBL_ELEMENT_MAP &get_element_registry();
    // The same for walks that want only ports and generators: the option
    // parameters may be missing from it.
    const NBL_ELEMENT_MAP &get_netlist_registry();
    // The ports of the registry (every element filed first, as for
    // get_element_registry), in key order: a copy of a list kept until a port
    // joins or leaves the registry, so that a writer does not walk the whole
    // registry for them each time.
    std::vector<NBL_PORT *> registered_ports();
    // The same ports without filing the option parameters (which are no
    // ports), for the netlist walks.
    std::vector<NBL_PORT *> netlist_ports();
    // The inputs, outputs, bidirectional ports and wires among the
    // registered ports, in the same order, without the gates, ranges and
    // concatenations. The ports of an array's master (or of an array whose
    // slices were never made) include a range for each slice a connection
    // selects: the writers go through the simple ports once per slice.
    std::vector<NBL_PORT *> registered_simple_ports();
    // The registry's parameters, parameter arrays and simple ports (every
    // element filed first), in key order: what a parameter section or a
    // generic map of an instance reads. The registry of an array's master
    // also holds its slices and a range for each slice a connection selects
    // (that of an array without slices the ranges), and such a section is
    // written for every slice.
    std::vector<NBL_ELEMENT *> registered_declaration_elements();

    // --- parameters ------------------------------------------------------
    bool init_param_list_from_string(const char *text, bool assign_all);
    void initialize_param_list();
    bool assign_value_to_parameter(const std::string &name, const std::string &value);
    bool assign_value_to_array_parameter(const std::string &name, const std::string &value);
    void assign_parameter_values(const char *const *list);
    NBL_PARAMETER *get_parameter_object(const std::string &name);
    NBL_PARAMETER_INTEGER &parameter_integer(const char *name);
    NBL_PARAMETER_STRING &parameter_string(const char *name);
    void parameter_value_has_changed(const std::string &name, const std::string &hierarchical_name,
                                     const std::string &key);
    // A value that was assigned before the connections and held until the
    // parameter's width was known takes effect now: no late assignment.
    void held_parameter_value_applied(const std::string &name, const std::string &key);
    bool parameter_assignments_frozen() const { return m_parameter_assignments_frozen; }
    void set_preserve_parameter_case() { m_preserve_parameter_case = true; }
    void set_dont_preserve_parameter_case() { m_preserve_parameter_case = false; }
    bool preserves_parameter_case() const { return m_preserve_parameter_case; }
    bool check_parameter_is_used_in_parent(const std::string &name);

    // --- inheritance -------------------------------------------------------
    void merge_collected_inheritance_list(NBL_GENERATOR &enclosing);
    void collect_inheritable_parameters(NBL_GENERATOR &enclosing);
    void add_parameter_to_inheritance_list(NBL_PARAMETER &parameter);
    int get_inherited_integer_parameter_value(const std::string &name);
    std::string get_inherited_string_parameter_value(const std::string &name);
    void set_export_all_submodule_parameters(bool value) { m_export_all_submodule_parameters = value; }
    bool exports_all_submodule_parameters() const { return m_export_all_submodule_parameters; }

    // --- host queries ------------------------------------------------------
    char **get_parameter_list();
    char **get_parameter_list_with_values();
    char **get_hidden_parameter_list();
    char **get_port_list();
    bool set_port_to_used(const char *name);
    bool set_port_to_constant_value(const char *text);
    static const char *usage_help() { return ""; }
    const std::map<std::string, std::string, LESS_C_STRING> &get_simulation_only_ports() const
    {
        return m_simulation_only_ports.get();
    }
    const std::map<std::string, std::string, LESS_C_STRING> &get_simulation_only_parameters() const
    {
        return m_simulation_only_parameters.get();
    }

    // --- ports ---------------------------------------------------------------
    NBL_PORT &port(const char *name);
    void made_port_connection(const std::string &port_name);
    int evaluate_port_width_expression(const char *text);
    bool check_expression_for_width_parameters(const std::string &text, std::map<std::string, int> &widths);
    NBL_GENERATOR *get_array_slice(int index);
    bool check_slices_for_port_assignment(const std::string &name, int original_width, int low, int high);
    std::string generate_wire_name(const std::string &a, const std::string &b);
    int get_wire_counter();
    std::string generate_loop_name();
    bool check_wire_name_collision(const std::string &name);

    // --- headers, identity strings, file names, file comparison and resource
    //     counts (nbl_header.cpp, nbl_files.cpp, nbl_resources.cpp) -----------
    // Identity lines: the header line, the version line and the notice.
    virtual std::string dump_header(bool translate_family);
    virtual std::string get_declared_parameter_and_port_list();
    virtual std::string dump_version_header();
    virtual std::string dump_copyright_header();
    virtual std::string dump_copyright_header_legal_text();
    virtual std::string dump_timing_assignments_header();
    std::string get_subdesign_timing_assignments_header(const std::string &name);
    std::string dump_inherited_parameter_header_info(const std::string &name);
    std::string dump_morvane_internal_options_as_string();
    bool has_2d_port();
    // Owned by the generator, valid until the next call.
    const char *get_version_string();

    // Output file names and the options that decide how files are written.
    // Owned by the generator, valid until the name changes.
    const char *get_file_name();
    void set_file_name(const std::string &name);
    void set_full_file_name(const std::string &name);
    // The folder every file of the design goes to, with its separator: the
    // output directory when one is assigned, else the folder of the top
    // level's TZL_FILE (empty for the current folder). Sub-designs and the
    // files written beside a design go there too.
    std::string get_design_directory();
    // A file that goes beside the design a TZL_FILE value names (a table
    // the design reads): the value's file name up to its first "." followed
    // by extension. The name is the one the design gives it, read from the
    // folder the tools run in: the output directory when one is assigned,
    // else the folder the generator runs in, so it keeps the value's own
    // folder only in the second case. The path is where it is written, in
    // the design's folder.
    std::string get_side_file_name(const std::string &file_value, const std::string &extension);
    std::string get_side_file_path(const std::string &side_file_name);
    std::string search_file_paths_for_file(const std::string &name);
    bool generate_single_output_file();
    bool forced_file_generation();
    bool generate_structural_netlist();

    // File status: 0 missing, 1 matches, 2 differs or unreadable, 3 error
    // file of this design, 4 stale version (or instance-name match).
    int check_if_file_matches_current_settings(const std::string &path);
    int are_files_same(const std::string &path, const std::string &header);

    // Resource counts.
    std::string get_subdesign_resc_count(const std::string &module);
    void add_to_subdesign_resc_count_list(const std::string &module, const std::string &text);
    std::string return_resource_count_as_string();
    const std::map<std::string, int, LESS_C_STRING> &get_resource_map() const { return m_resource_map; }

protected:
    void add_to_resource_map(std::map<std::string, int, LESS_C_STRING> &map, const std::string &unit, int count);
    void update_resource_map(const std::string &unit, int count);
    void add_to_lcell_resource_count(int count);
    const std::string &get_append_base_name() const { return m_entity_add_on_name; }

private:
    std::map<std::string, int, LESS_C_STRING> m_resource_map;
    std::string m_resource_text;
    NBL_LAZY<std::map<std::string, std::string, LESS_C_STRING>> m_subdesign_resc_counts;
    std::string m_version_text;

public:
    // (end of headers and files)

    // --- vector parameters and parameter arrays (nbl_vector.cpp,
    //     nbl_param_array.cpp) ------------------------------------------------
    void set_vector_parameter_widths();
    class NBL_PARAMETER_VECTOR &parameter_vector(const char *name);
    class NBL_PARAMETER_ARRAY *get_parameter_array_object(const std::string &name);
    void collect_parameter_array_values(const std::string &name, std::map<int, std::string> &values);
    // Array and vector steps of the parameter text, the inheritance walks and
    // the destructor.
    bool assign_value_to_parameter_array_element(const std::string &name, const std::string &value);
    void assign_value_to_vector_parameter(NBL_PARAMETER &parameter, const std::string &value);
    void merge_collected_inheritance_array_list(NBL_GENERATOR &enclosing);
    void collect_inheritable_parameter_arrays(NBL_GENERATOR &enclosing);
    void release_inherited_parameter_arrays();
    const std::map<std::string, class NBL_PARAMETER_ARRAY *, LESS_C_STRING> &get_inherited_parameter_arrays() const
    {
        return m_inherited_parameter_arrays.get();
    }

protected:
    friend class NBL_PARAMETER_INTEGER_ARRAY;
    void add_parameter_to_inheritance_array_list(class NBL_PARAMETER_ARRAY &array);
    class NBL_PARAMETER_ARRAY *get_inherited_parameter_array_object(const std::string &name);

public:
    // (end of vector parameters and parameter arrays)

    // --- netlist gates and pruning (nbl_logic.cpp, nbl_prune.cpp) ----------
    void prune_optional_wires();
    bool remove_port_driver_for_port(NBL_PORT *port);

protected:
    void modify_auto_sources(NBL_PORT *port);
    void replace_wire_port_driver(NBL_PORT *port);
    NBL_PORT *get_non_auto_wire_driver(NBL_PORT *wire);

public:
    // (end of netlist gates and pruning)

    // --- generation flow and HDL writers (nbl_flow.cpp, nbl_hdl_driver.cpp,
    //     nbl_verilog.cpp) ------------------------------------------------------
    void generate_subdesign(std::ostream &out);
    void dump_hdl(std::ostream &out);
    void dump_hdl_frame(std::ostream &out);
    // The gates written in this generator's body (its own and its
    // sub-designs' at this connection level) whose inline expression would
    // nest deeper than NBL_GATE_NESTING_LIMIT get a wire of their own, cut so
    // that none nests deeper (in VHDL they become generate-loop signals); a
    // body with no such chain is written as before. Run before the sections
    // are written.
    void name_deep_gates();
    // The gates named so in Verilog and MHDL, in the order they are declared
    // and assigned.
    const std::vector<NBL_PORT_LOGIC *> &named_gates() const { return m_named_gates; }
    std::string comment_string();
    static std::string change_to_lower_case(const std::string &text);
    std::string vhdl_constant_literal(NBL_PORT *port);
    std::string verilog_constant_literal(NBL_PORT *port);
    void dump_morvane_internal_options(std::ostream &out, const std::string &target);
    void dump_error_file(std::ostream &out);
    void dump_error_messages(std::ostream &out);
    void dump_resources(std::ostream &out);
    void dump_verilog_module_section(std::ostream &out);
    void dump_verilog_port_section(std::ostream &out);
    void dump_verilog_top_level_parameter_section(std::ostream &out);
    void dump_verilog_variables_section(std::ostream &out);
    void dump_verilog_wires(std::ostream &out, NBL_GENERATOR *parent);
    void dump_verilog_structural_netlist_wires(std::ostream &out, NBL_GENERATOR *parent);
    void dump_verilog_port_connections(std::ostream &out);
    void dump_verilog_subdesign_wire_connections(std::ostream &out, NBL_GENERATOR *parent);
    static bool not_equal_widths(int a, int b);
    // The instance of a generator that writes its own architecture.
    void dump_vhdl_entity_instance(std::ostream &out, NBL_GENERATOR *parent);
    // One instance of entity under label (a slice's bits of the signals
    // inside a generate loop over i when in_loop).
    void dump_vhdl_entity_instance_text(std::ostream &out, NBL_GENERATOR *parent, const std::string &label,
                                        const std::string &entity, bool in_loop);
    void dump_mhdl_connections_for_subdesign_wrapper(std::ostream &out);
    static std::string get_translated_device_family_name(const std::string &name);
    void dump_hdl_generate_subdesigns(std::ostream &out);
    void dump_verilog_subdesign_description(NBL_GENERATOR *parent, std::ostream &out);
    void dump_verilog_default_input_port_connections(std::ostream &out, int slice);
    void dump_verilog_simulation_only_ports(std::ostream &out, bool flag);
    void dump_verilog_structural_netlist_connections(std::ostream &out, NBL_GENERATOR *parent);
    void dump_verilog_parameter_section(std::ostream &out, bool wrapper, int slice);
    void dump_verilog_subdesign_port_wires(std::ostream &out);
    void dump_verilog_subdesign_input_wire_connections(std::ostream &out, NBL_GENERATOR *parent);
    void dump_verilog_output_connections_with_subdesign(NBL_GENERATOR *subdesign, std::ostream &out);
    // (end of generation flow and HDL writers)

    // --- netlist simulation ---
    // When the simulator settles on its stimulus, every generator of the tree
    // takes its simulated state.
    void initialize_generators_based_on_stimulus(NBL_SIMULATOR *simulator);
    // (end of netlist simulation)

    // --- internal options, timing assignments and side files ---
    // (nbl_internal_options.cpp, nbl_timing.cpp, nbl_side_*.cpp)
    typedef std::map<int, class NBL_TIMING_ASSIGNMENT *> NBL_TIMING_MAP;
    void remove_morvane_internal_option(const std::string &option);
    void reset_use_morvane_internal_option() { m_uses_internal_option = false; }
    void add_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment);
    void add_src_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment);
    void remove_timing_assignment(NBL_TIMING_ASSIGNMENT *assignment);
    bool update_timing_assignment_source_strings(NBL_TIMING_ASSIGNMENT *assignment,
                                                 const std::string &generator_name,
                                                 const std::string &old_instance,
                                                 const std::string &new_instance);
    // The assignments kept at this level, and those that end at this generator.
    const NBL_TIMING_MAP &get_timing_assignments() const { return m_timing_assignments.get(); }
    const NBL_TIMING_MAP &get_src_timing_assignments() const { return m_src_timing_assignments.get(); }
    // The seven declaration, simulation and information files of the paramodule.
    bool generate_stub_files();
    void generate_include_file(std::ostream &out);

protected:
    void export_morvane_internal_options_to_parent(NBL_GENERATOR *target);
    void get_primitive_subdesign_morvane_internal_options();
    void add_to_lpm_hint_string(std::string &hint, std::string name, std::string value);
    void generate_timing_assignments();
    void update_src_timing_assignments(const std::string &type, NBL_GENERATOR *replacement);
    void update_src_timing_assignments(const std::string &type, const std::string &node);
    bool timing_assignments_match(const std::string &entity);
    void generate_stub_include_file(std::ostream &out, bool inline_prototype);
    void generate_stub_tdf_file(std::ostream &out);
    void generate_stub_v_bb_file(std::ostream &out, bool simulation);
    void generate_stub_vhdl_component_file(std::ostream &out, bool simulation);
    void generate_stub_xml_file(std::ostream &out);

private:
    friend class NBL_TIMING_ASSIGNMENT;
    // Frees the records this generator owns and drops it from the others.
    void release_timing_assignments();
    void file_timing_assignment(NBL_TIMING_MAP &map, NBL_TIMING_ASSIGNMENT *assignment);
    std::string side_file_base_name() const;
    NBL_LAZY<NBL_TIMING_MAP> m_timing_assignments;
    NBL_LAZY<NBL_TIMING_MAP> m_src_timing_assignments;
    NBL_LAZY<std::set<NBL_TIMING_ASSIGNMENT *>> m_owned_timing_assignments;

public:
    // (end of internal options, timing assignments and side files)

    // --- black boxes, simulation libraries and resource counts
    //     (nbl_blackbox.cpp, nbl_simlib.cpp, nbl_resource_count.cpp) ---
    bool use_tessel_2_tag();
    void reset_blackbox_state();
    virtual bool pm_has_sim_model();
    void dump_verilog_module_section_for_wrapper(std::ostream &out);
    void dump_verilog_port_section_for_wrapper(std::ostream &out);
    void dump_verilog_connections_for_subdesign_wrapper(std::ostream &out);

    // Owned by the generator, valid until the text changes.
    const char *get_simulation_library();
    void collect_simulation_libraries(std::map<std::string, std::string, LESS_C_STRING> &map);
    void add_to_simulation_library_map(std::map<std::string, std::string, LESS_C_STRING> &map,
                                       const std::string &name);
    void dump_simulation_libraries();

    // Owned by the generator, valid until the next call.
    const char *get_resource_count();
    virtual int get_resource_unit(std::string &unit);
    virtual void count_total_subdesign_resources(std::map<std::string, int, LESS_C_STRING> &total);

protected:
    bool is_blackbox_mode();
    bool is_full_blackbox_mode();
    void set_blackbox_state();
    void check_blackbox_list();
    void add_simulation_only_ports_and_parameters();
    void reset_resource_count_mode() { m_resource_count_mode = false; }
    void reset_simulation_library_mode() { m_simulation_library_mode = false; }
    // The GENERIC MAP and PORT MAP of the wrapper's instance.
    void dump_vhdl_parameter_mappings_for_wrapper(std::ostream &out);
    void dump_vhdl_connections_for_wrapper(std::ostream &out);

private:
    void apply_blackbox(bool top);
    void run_counting_generation(std::ostream &out);
    void generate_primitive(std::ostream &out, bool top);
    void collect_own_simulation_libraries();
    NBL_LAZY<std::map<std::string, std::string, LESS_C_STRING>> m_simulation_library_map;
    std::string m_simulation_library_text;
    bool m_simulation_library_taken = false;
    bool m_resource_count_taken = false;

public:
    // (end of black boxes, simulation libraries and resource counts)

    // --- MHDL and Tcl writers (nbl_mhdl*.cpp, nbl_tcl.cpp) ---
    void dump_mhdl_top_level_parameter_section(std::ostream &out);
    void dump_mhdl_subdesign_section(std::ostream &out);
    void dump_mhdl_variables_section(std::ostream &out);
    void dump_mhdl_connections(std::ostream &out);
    void dump_tcl_port_interface(std::ostream &out);
    // Sub-design instances, called on the sub-design with the parent being
    // written (nbl_mhdl_subdesign.cpp).
    void generate_connections_with_subdesign(std::ostream &out, NBL_GENERATOR *parent);
    void dump_mhdl_parameter_section(std::ostream &out, bool with_values);
    bool dump_mhdl_parameter_assignment(std::ostream &out, NBL_PARAMETER *parameter, bool started,
                                        bool with_values);
    void dump_mhdl_bidirectional_wires(std::ostream &out, NBL_GENERATOR *parent);
    std::string get_mhdl_port_extension();
    bool dump_mhdl_custom_wires_for_heterogeneous_arrays(std::ostream &out, bool header);

private:
    bool dump_mhdl_instance_declaration(std::ostream &out, NBL_GENERATOR *writer, bool header);
    void dump_mhdl_driven_statement(std::ostream &out, NBL_GENERATOR *parent, NBL_PORT *port, NBL_PORT *driver);
    void dump_mhdl_bidir_statements(std::ostream &out, NBL_GENERATOR *parent, class NBL_PORT_BIDIR *port);
    void dump_mhdl_slice_inputs(std::ostream &out, NBL_GENERATOR *parent, const std::string &name);

public:
    // (end of MHDL and Tcl writers)

    // --- VHDL writer (nbl_vhdl*.cpp) ---
    // Signal-name map of one architecture (and the type-name map of its
    // component declarations): names compared without regard to case.
    typedef std::map<std::string, std::string, LESS_C_STRING> VHDL_NAME_MAP;
    VHDL_NAME_MAP dump_vhdl_array_type_declarations(std::ostream &out, VHDL_NAME_MAP declared);
    void dump_vhdl_zero_index(std::ostream &out, NBL_PORT *port, NBL_PORT *driver);
    // Library lists: library item to the text its USE clause names
    // (nbl_vhdl_subdesign.cpp).
    VHDL_NAME_MAP get_vhdl_library_list();
    void add_to_vhdl_library_list(VHDL_NAME_MAP &list, const std::string &item, bool keep_full);

protected:
    void dump_vhdl_top_level_parameter_section(std::ostream &out);
    void dump_vhdl_port_section(std::ostream &out);
    void dump_vhdl_generic_section_for_wrapper(std::ostream &out);
    void dump_vhdl_port_section_for_wrapper(std::ostream &out);
    void dump_vhdl_generic_section_for_primitives(std::ostream &out);
    void dump_vhdl_port_section_for_primitives(std::ostream &out);
    void dump_vhdl_variables_and_subdesigns(std::ostream &out, VHDL_NAME_MAP &signals);
    void dump_vhdl_connections(std::ostream &out, VHDL_NAME_MAP &signals);
    // Sub-designs: the component pre-pass, and the signals and statements
    // of an instance, called on the sub-design with the parent being written.
    void exclude_subdesigns_from_having_component_declarations();
    void dump_vhdl_wires(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals);
    void dump_vhdl_subdesign_connection(NBL_GENERATOR *level, std::ostream &out, VHDL_NAME_MAP &signals);

private:
    bool dump_vhdl_generic_sections(std::ostream &out, bool primitive_style);
    void dump_vhdl_port_statement(std::ostream &out, NBL_PORT *port);
    void add_subdesign_vhdl_libraries(VHDL_NAME_MAP &list, NBL_GENERATOR *subdesign);
    void add_custom_vhdl_library(VHDL_NAME_MAP &list, const std::string &library);
    void dump_vhdl_library_clauses(std::ostream &out, const VHDL_NAME_MAP &list);
    void dump_vhdl_component_declarations(std::ostream &out);
    void dump_vhdl_instance_port_signal(std::ostream &out, NBL_PORT *port, bool with_initial_value);
    bool vhdl_input_has_2d_signal(NBL_PORT *port);
    int vhdl_2d_width(NBL_PORT *port);
    bool vhdl_input_reads_own_signal(NBL_PORT *port, NBL_PORT *driver);
    void dump_vhdl_loop_assignment(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *port, NBL_PORT *driver);
    void dump_vhdl_node_assignment(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *node);
    void dump_vhdl_instance(std::ostream &out, NBL_GENERATOR *level);

public:
    // (end of VHDL writer)

    // --- generator arrays and slices (nbl_array*.cpp) ----------------------
    // Slice i of an array, made with all the other slices at the first use.
    NBL_GENERATOR &operator[](int index);
    void assign_parameter_values_to_slice(int index);
    bool check_parent_for_port_assignment(const std::string &name, int unused, int low, int high);
    NBL_PORT *get_port_object_from_slice(int index, const std::string &name);
    // Whether a slice of this array uses its port of port's name (the
    // array's own port is used when one does). The answer is kept per port
    // until the netlist changes (NBL_ELEMENT::m_netlist_changes): a writer
    // asks it for each port of each slice it writes.
    bool slice_uses_port(const NBL_PORT &port);
    // Every class's create_self_copy files its copy as slice index of the master.
    void set_slice_index(int index)
    {
        m_slice_index = index;
        netlist_changed();
    }
    // The inputs of this generator's arrays, assembled from their slices.
    void dump_hdl_group_subdesign_slices(NBL_GENERATOR *level);

protected:
    void create_slices();
    void update_heterogeneous_slices(const std::string &name, const std::string &key);
    void multiply_array_port_widths();
    void group_input_assignments(NBL_GENERATOR *level);
    // Generates the slices that need a module of their own; false when no
    // slice is left to the master's own body.
    bool generate_array_slice_subdesigns(std::ostream &out);
    // Lets every slice of a heterogeneous array settle its declaration.
    void customize_slice_declarations();
    // The module of an array is the module of one slice: while its body is
    // built, its ports have the width of one slice and its slices are not
    // among its sub-designs; afterwards the array is whole again.
    struct NBL_ARRAY_BODY {
        std::vector<std::pair<NBL_PORT *, int>> widths;
        std::vector<NBL_PORT *> marked_used;
        std::vector<std::pair<std::string, NBL_ELEMENT *>> slices;
    };
    NBL_ARRAY_BODY enter_array_body();
    void leave_array_body(const NBL_ARRAY_BODY &state);
    // VHDL of arrays (nbl_array_vhdl.cpp): signals, components and instances.
    void decide_vhdl_unrolled_loop(NBL_GENERATOR *level);
    void dump_vhdl_slice_port_signals(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *port,
                                      VHDL_NAME_MAP &signals);
    void dump_vhdl_wires_for_slice(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals);
    void dump_vhdl_port_section_for_arrays(std::ostream &out);
    void dump_vhdl_generic_section_for_hetero_arrays(std::ostream &out);
    bool dump_vhdl_array_parameter_generics(std::ostream &out, class NBL_PARAMETER_ARRAY *own, bool opened);
    bool dump_vhdl_component_section_for_hetero_arrays(std::ostream &out, VHDL_NAME_MAP &components,
                                                       VHDL_NAME_MAP &types);
    void dump_vhdl_for_loop_for_slices(std::ostream &out, NBL_GENERATOR *level, bool with_inputs,
                                       VHDL_NAME_MAP &signals);
    void dump_vhdl_array_instances(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals);
    // What dump_vhdl_slice_instance reads of the master for every slice.
    struct VHDL_SLICE_INSTANCES {
        std::vector<NBL_PORT *> ports;  // registered_simple_ports()
        std::string header;             // dump_header(false), once header_known
        bool header_known;
    };
    void dump_vhdl_slice_instance(std::ostream &out, NBL_GENERATOR *level, int slice, VHDL_SLICE_INSTANCES &master);
    void dump_vhdl_loop_instance(std::ostream &out, NBL_GENERATOR *level);

public:
    // (end of generator arrays and slices)

    // --- bus interfaces, rule validation and file modes (nbl_quintor.cpp,
    //     nbl_rules.cpp, nbl_file_modes.cpp) ---------------------------------
    // Bus-interface mode: the host names one sub-module and the ports of it
    // that the design uses (option TZL_SUBMODULE_USED_PORTS, "module:p1,p2");
    // those are brought out, the sub-module's other used ports are cut off.
    void set_quintor_interface_mode(bool on);
    bool is_quintor_interface_mode() const { return m_bus_rules.quintor_mode; }
    void update_quintor_interface_connections();
    std::map<std::string, std::string, LESS_C_STRING>
    get_quintor_disconnect_port_list(std::map<std::string, std::string, LESS_C_STRING> used);
    void disconnect_ports_in_list(const std::string &module,
                                  std::map<std::string, NBL_PORT *, LESS_C_STRING> replacements);

    // Rule validation against the paramodule's rules file (element name
    // followed by "_rules.xml").
    bool initialize_validator();
    bool post_errors_from_validator();
    class PM_RANGE_SET get_parameter_range_set_from_validator(const std::string &name);
    int get_parameter_int_value_from_validator(const std::string &name);
    std::string get_parameter_str_value_from_validator(const std::string &name);
    class PM_RANGE_SET get_macro_range_set_from_validator(const std::string &name);
    int get_macro_int_value_from_validator(const std::string &name);
    std::string get_macro_str_value_from_validator(const std::string &name);
    bool set_parameter_value_in_validator(const std::string &name, const std::string &value);
    bool set_parameter_value_in_validator(const std::string &name, int value);

    // The MHDL library wrapper of a black box, written into a file of its
    // own for compiling netlists that other synthesis tools wrote.
    void dump_mhdl_library_wrapper();
    void dump_mhdl_initial_parameter_section(std::ostream &out);
    void dump_mhdl_subdesign_section_for_wysiwyg(std::ostream &out);
    void dump_mhdl_variables_section_for_subdesign_wrapper(std::ostream &out, bool all_parameters);
    void dump_mhdl_connections_for_wysiwyg_wrapper(std::ostream &out);

protected:
    void remove_named_driver_from_port(NBL_PORT *p, const std::string &module, const std::string &port,
                                       NBL_PORT *replacement);
    class PM_RULES_VALIDATOR *get_rules_validator() const { return m_bus_rules.validator; }

private:
    // State of the bus-interface mode and of rule validation, kept apart
    // from the generator's own fields; a generator copy starts without it.
    struct NBL_BUS_RULES_STATE {
        NBL_BUS_RULES_STATE() = default;
        NBL_BUS_RULES_STATE(const NBL_BUS_RULES_STATE &) = delete;
        NBL_BUS_RULES_STATE &operator=(const NBL_BUS_RULES_STATE &) = delete;
        ~NBL_BUS_RULES_STATE();
        bool quintor_mode = false;
        NBL_PARAMETER_STRING *used_ports = nullptr;  // created by the mode, on the delete list
        class PM_RULES_VALIDATOR *validator = nullptr;  // owned
        bool validator_dirty = false;
    };
    void run_validator_on_demand();
    // Append mode: the module-name prefix taken from the TZL_FILE value, and
    // the function header appended to the MHDL file.
    static std::string append_add_on_name_from_file_value(const std::string &value);
    void write_append_function_header();
    // Writes the body into a file of another language than the main output
    // when one is needed (VHDL for a true VHDL parameter array, Verilog where
    // MHDL is not supported); false when the main output is to be written.
    // *written tells whether that file was written whole.
    bool write_separate_language_file(bool *written = nullptr);
    // What a TZL_FILE value names: the file's base name, whether it asks for
    // append mode, and the top-level module name it gives (none in append
    // mode without an entity name). False without a usable value.
    struct FILE_VALUE_NAMES {
        std::string base;
        std::string entity;
        bool append = false;
        bool names_entity = false;
    };
    bool file_value_names(FILE_VALUE_NAMES &names);
    // A module name that the output language cannot hold is refused, never
    // renamed: designs instantiate the module under its name. The top-level
    // generator checks the name its file gives and the names a fixed module
    // prefix makes before anything is written; every generator checks its
    // own name before its file is written. A refused name posts an error and
    // gives false.
    bool top_module_names_are_legal();
    bool module_name_is_legal(const std::string &name, const std::string &origin, int language);

public:
    // (end of bus interfaces, rule validation and file modes)

    // --- naming ------------------------------------------------------------
    const std::string &get_instance_name() const { return m_instance_name; }
    std::string get_subdesign_name();
    int check_list_of_subdesigns(const std::string &name, const std::string &header);
    void register_subdesign_info(NBL_GENERATOR *generator);
    std::string get_subdesign_instance_name(const std::string &entity);
    int generate_unique_timing_id();
    std::string get_hierarchical_instance_name(NBL_GENERATOR *stop, bool with_entity);
    void update_port_name(const std::string &old_name, const std::string &new_name);
    void set_subdesign_instance_name(const std::string &name, bool exact);
    void set_auto_generated_instance_name();
    std::string generate_instance_name(const std::string &base);
    NBL_GENERATOR *get_top_level_parent();
    // The copy the top of the hierarchy keeps of an inherited parameter given
    // there (null when there is none).
    NBL_PARAMETER *inherited_parameter_at_top(const std::string &name)
    {
        return get_top_level_parent()->get_inherited_parameter_object(name);
    }
    bool check_instance_name_collision(const std::string &name);
    void set_instance_basename(const std::string &base) { m_instance_basename = base; }
    const std::string &get_instance_basename() const { return m_instance_basename; }

    // --- flags and small queries -----------------------------------------
    bool is_primitive() const { return m_primitive; }
    void set_primitive() { m_primitive = true; }
    void reset_primitive_state() { m_primitive = false; }
    bool is_in_rtl_body() const { return m_in_rtl_body; }
    bool is_in_update_port_widths() const { return m_processing_port_widths; }
    int get_array_width() const { return m_array_width; }
    bool is_master_array() const { return m_master_array; }
    bool is_heterogeneous_array() const { return m_heterogeneous_array; }
    void set_as_heterogeneous_array();
    bool is_heterogeneous_element() const { return m_heterogeneous_element; }
    void set_as_heterogeneous_element();
    int get_slice_index() const { return m_slice_index; }
    NBL_GENERATOR *get_array_parent() const { return m_array_parent; }
    void set_array_parent(NBL_GENERATOR *parent)
    {
        m_array_parent = parent;
        netlist_changed();
    }
    bool has_unrolled_vhdl_loop() const { return m_unrolled_vhdl_loop; }
    bool generate_include_header() const { return m_need_include_header; }
    bool no_include_declaration() const { return m_no_include_declaration; }
    const std::string &get_external_entity_name() const { return m_entity_name; }
    void set_entity_add_on_name(const std::string &name) { m_entity_add_on_name = name; }
    std::string get_add_on_name() const;
    bool needs_vhdl_component() const { return m_needs_vhdl_component; }
    const std::string &get_vhdl_library() const { return m_vhdl_library; }
    void update_vhdl_library(const std::string &library, bool no_component);
    void set_vhdl_library(const std::string &library, bool no_component) { update_vhdl_library(library, no_component); }
    const std::string &get_custom_vhdl_library() const { return m_custom_vhdl_library; }
    const std::string &get_special_primitive_library() const { return m_special_primitive_library; }
    bool is_vhdl_primitive() const { return m_vhdl_primitive; }
    void set_vhdl_primitive() { m_vhdl_primitive = true; }
    bool uses_custom_verilog_output() const { return m_custom_verilog; }
    bool uses_custom_vhdl_output() const { return m_custom_vhdl; }
    bool uses_custom_mhdl_output() const { return m_custom_mhdl; }
    bool uses_custom_subdesign_insert_mode() const { return m_custom_subdesign_insert; }
    bool uses_custom_output() const;
    bool uses_lower_case_verilog_parameter_values() const { return m_lower_case_verilog_values; }
    bool has_no_vhdl_component_declarations() const { return m_no_vhdl_component_declarations; }
    void set_use_no_vhdl_component_declarations(bool value) { m_no_vhdl_component_declarations = value; }
    void set_has_vhdl_used_port_parameter_only_component() { m_vhdl_used_port_parameter_only = true; }
    bool has_vhdl_used_port_parameter_only_component() const { return m_vhdl_used_port_parameter_only; }
    void set_simulate_mode() { m_simulate_mode = true; }
    NBL_DEVICE_INFO *get_device_info() const { return m_device_info; }
    NBL_SIMULATOR *get_simulator() const { return m_simulator; }
    bool simulator_exists() const { return m_simulator != nullptr; }
    void register_simulator(NBL_SIMULATOR *simulator);
    bool uses_morvane_internal_option() const { return m_uses_internal_option; }
    void set_use_morvane_internal_option() { m_uses_internal_option = true; }
    bool has_morvane_internal_option_assignments() const { return !m_internal_options.empty(); }
    void set_morvane_internal_option(const std::string &option) { m_internal_options.push_back(option); }
    void set_hdl_attribute(const std::string &attribute, bool internal);
    bool has_hdl_attributes() const { return !m_hdl_attributes.empty(); }
    const std::vector<std::string> &get_internal_options() const { return m_internal_options; }
    const std::vector<std::string> &get_hdl_attributes() const { return m_hdl_attributes; }
    bool needs_tessel_tag() const { return m_needs_tessel_tag; }
    static bool is_auto_generated_wire_name(const std::string &name);
    NBL_GENERATOR *current_connection_level();
    bool has_disabled_vhdl_concat_wires();
    bool allow_removal_of_optional_wires();
    bool is_lpm_function() const;
    void set_directory_path(const char *path);
    void set_single_output_file();
    bool generate_file() const { return !m_dont_generate_file; }
    void dont_generate_file() { m_dont_generate_file = true; }
    bool made_port_connection() const { return m_connection_started; }


protected:
    // The framework error for a file that was not written whole: kind
    // (e.g. "File ") + path + " cannot be written.".
    void post_file_write_error(const std::string &path, const std::string &kind = "File ");
    virtual void post_error_msg(const char *text) const;
    virtual void post_warning_msg(const char *text) const;
    virtual void post_info_msg(const char *text) const;
    virtual void post_msg(NBL_MSG_POST *post) const;
    bool check_messages_for_error(std::ostream &) const;

    void set_not_supported();
    void set_instance_name(const std::string &name);
    void set_entity_name(const std::string &name) { m_entity_name = name; }
    void set_in_rtl_body() { m_in_rtl_body = true; }
    void set_out_of_rtl_body() { m_in_rtl_body = false; }
    void set_as_master_array()
    {
        m_master_array = true;
        netlist_changed();
    }
    void set_vhdl_unroll_loop() { m_unrolled_vhdl_loop = true; }
    void set_need_include_header() { m_need_include_header = true; }
    void set_no_include_declaration() { m_no_include_declaration = true; }
    void set_custom_vhdl_library(const std::string &library) { m_custom_vhdl_library = library; }
    void set_special_primitive_library(const std::string &library) { m_special_primitive_library = library; }
    void set_use_custom_verilog_output() { m_custom_verilog = true; }
    void set_use_custom_vhdl_output() { m_custom_vhdl = true; }
    void set_use_custom_mhdl_output() { m_custom_mhdl = true; }
    void set_custom_subdesign_insert_mode() { m_custom_subdesign_insert = true; }
    void disable_custom_output();
    void set_use_lower_case_verilog_parameter_values() { m_lower_case_verilog_values = true; }
    bool use_lpm_type_output() const { return m_lpm_type_output; }
    void disable_lpm_type_output() { m_lpm_type_output = false; }
    bool is_simulate_mode() const { return m_simulate_mode; }
    void set_need_tessel_tag(bool value) { m_needs_tessel_tag = value; }
    bool is_append_mode() const { return m_append_mode; }
    void set_append_mode() { m_append_mode = true; }
    bool has_true_vhdl_parameter_array() const { return m_true_vhdl_parameter_array; }
    void set_has_true_vhdl_parameter_array() { m_true_vhdl_parameter_array = true; }
    bool is_in_resource_count_mode() const { return m_resource_count_mode; }
    void set_resource_count_mode() { m_resource_count_mode = true; }
    bool is_in_simulation_library_mode() const { return m_simulation_library_mode; }
    void set_simulation_library_mode() { m_simulation_library_mode = true; }
    bool uses_external_ostream() const { return m_uses_external_ostream; }
    void set_use_external_ostream() { m_uses_external_ostream = true; }
    bool mhdl_not_supported() const { return m_mhdl_not_supported; }
    void set_mhdl_not_supported() { m_mhdl_not_supported = true; }
    bool is_mhdl_unsupported() const { return m_mhdl_unsupported; }
    void set_mhdl_unsupported(bool value) { m_mhdl_unsupported = value; }
    bool connect_default_input_ports_in_verilog() const { return m_connect_default_inputs_verilog; }
    void set_connect_default_input_ports_in_verilog_for_synthesis() { m_connect_default_inputs_verilog = true; }
    void set_different_output_files();
    std::string get_directory_path();
    void add_simulation_only_port(const std::string &name, const std::string &text);
    void add_simulation_only_parameter(const std::string &name, const std::string &text);
    virtual std::list<std::string> get_sorted_port_list() { return std::list<std::string>(); }
    bool search_list(const std::map<std::string, std::string, LESS_C_STRING> &m, const std::string &name);
    NBL_PARAMETER *get_inherited_parameter_object(const std::string &name);
    void remove_from_list_of_subdesigns(const std::string &name);

    void reset_port_widths();
    void process_port_widths();
    bool is_child_of_subdesign(NBL_PORT *port);
    std::string generate_name_from_value(int value);
    bool is_fixed_prefix_mode();
    std::string get_fixed_prefix_name();
    std::string get_collision_check_directory_path();
    bool check_directory(const std::string &path);
    std::string get_primitive_name();
    void set_subdesign_auto_generated_instance_names();
    bool check_all_required_ports_and_parameters();

    // Only the frame of a generation may freeze the parameters.
    void freeze_parameter_assignments() { m_parameter_assignments_frozen = true; }
    void set_connection_started() { m_connection_started = true; }

private:
    // Generators are written as instances of their classes; these operators
    // keep the netlist gate operators away from generator objects.
    NBL_GENERATOR &operator!();
    NBL_GENERATOR &operator&(NBL_GENERATOR &);
    NBL_GENERATOR &operator^(NBL_GENERATOR &);
    NBL_GENERATOR &operator|(NBL_GENERATOR &);
    NBL_GENERATOR &operator=(const NBL_GENERATOR &);

    void delete_registered_elements();
    static void free_host_list(char **&list);
    void add_reused_resources(const std::string &name);
    void choose_language_from_options();
    void write_header_lines(std::ostream &out);
    void run_rtl_body(std::ostream &out);
    void remove_written_file();
    bool write_file(const std::string &path, int mode, int variant, const std::string &name_in_error);
    void write_bus_width_form(std::ostream &out, NBL_PORT *driver, NBL_PORT *port, bool by_width);
    void report_invalid_driver(NBL_PORT *port, NBL_PORT *driver);
    void close_verilog_instance(std::ostream &out, bool needs_defaults, int slice,
                                NBL_GENERATOR *parameters_of = nullptr);
    bool value_is_writable(NBL_PARAMETER &parameter, const std::string &value);
    void report_invalid_width_parameter(const char *name, NBL_PORT *port);
    void post_error_at_top(const char *text, NBL_MSG_POST *post) const;
    void throw_or_post_error(const std::string &message) const;

    // Registry members come first so that they outlive the option parameters
    // (whose destruction unregisters them).
    bool m_vhdl_used_port_parameter_only;
    bool m_connection_started;
    std::string m_instance_name;
    std::string m_entity_name;
    std::list<NBL_ELEMENT *> m_pending;
    NBL_ELEMENT_MAP m_registry;
    // The registry's keys hashed, for the look-ups of gates and ranges made
    // at every connection; built at the first look-up in a registry of
    // KEY_INDEX_FROM entries or more (a cell's small registry is searched
    // as it is) and kept up to date from then on.
    NBL_KEY_INDEX m_key_index;
    static const size_t KEY_INDEX_FROM = 32;
    // Set while delete_registered_elements() empties the registry: an
    // element leaving it then empties its entry instead of erasing it.
    bool m_tearing_down = false;
    // The entry whose element delete_registered_elements() is deleting.
    NBL_ELEMENT_MAP::value_type *m_dying_entry = nullptr;
    // Elements filed or queued for filing so far (teardown tells by it
    // whether a walk saw new elements arrive).
    size_t m_filings = 0;
    NBL_ELEMENT_MAP::iterator registry_find(const std::string &key);
    // slice_uses_port's answers by port, as of m_slice_use_at.
    std::unordered_map<const NBL_PORT *, bool> m_slice_use;
    uint64_t m_slice_use_at = 0;
    NBL_ELEMENT *find_parameter_element(const std::string &name);
    void registry_erase(NBL_ELEMENT_MAP::iterator entry);
    bool keeps_declaration_lists() const;
    void refresh_kept_lists();
    // The gates name_deep_gates() named, declared and assigned in this order.
    std::vector<NBL_PORT_LOGIC *> m_named_gates;
    // The ports of the registry in key order, valid while m_ports_current;
    // built with them in a generator that keeps_declaration_lists(), the
    // simple ports among them and the elements of
    // registered_declaration_elements().
    std::vector<NBL_PORT *> m_ports;
    std::vector<NBL_PORT *> m_simple_ports;
    std::vector<NBL_ELEMENT *> m_declarations;
    bool m_ports_current = false;
    // An element other than a generator joined, left or changed its entry:
    // the lists are built anew. (An element being destroyed no longer tells
    // its kind, a port from a parameter: only a live generator is known to
    // be in none of the lists.)
    const std::vector<NBL_PORT *> &current_ports();
    void ports_changed(const NBL_ELEMENT *element)
    {
        if (element && !element->is_generator())
            m_ports_current = false;
    }
    // The registry's ports by name and its generators by instance name,
    // folded to lower case and marked with the kind ('P' or 'G'), kept beside
    // it so that a new wire or instance name is checked without walking every
    // element; built at the first such check (m_names_indexed).
    // Each indexed element holds the hash it is indexed under
    // (NBL_ELEMENT::m_name_hash).
    NBL_NAME_INDEX m_names;
    // The index is built at the first check in a registry of NAME_INDEX_FROM
    // elements or more; a smaller registry (a cell's: thousands of them in a
    // wide design) is walked instead.
    static const size_t NAME_INDEX_FROM = 32;
    bool m_names_indexed = false;
    void build_name_index();
    // Empties the index and leaves the registry unindexed.
    void drop_name_index();
    // Files the element at key; the registry then holds the element's key.
    void register_element(std::string key, NBL_ELEMENT *element);
    // Files the pending elements without the option parameters: for the
    // look-ups that only ever want ports or generators.
    void transfer_pending_elements();
    // Files the option parameters, which every generator declares but few
    // are ever asked about: they join the registry on the first look-up that
    // may want a parameter, as if they had been filed at construction.
    void register_option_parameters();
    void index_name(NBL_ELEMENT *element);
    void unindex_name(NBL_ELEMENT *element);
    static uint64_t name_index_key(char kind, const std::string &name);
    static bool is_named(const NBL_ELEMENT *element, char kind, const std::string &name);
    NBL_ELEMENT *first_named(char kind, const std::string &name);
    std::map<std::string, std::string, LESS_C_STRING> m_subdesign_list;
    std::map<std::string, NBL_PARAMETER *, LESS_C_STRING> m_inherited_parameters;
    bool m_custom_verilog;
    bool m_custom_vhdl;
    bool m_custom_mhdl;
    bool m_lower_case_verilog_values;
    bool m_lpm_type_output;
    bool m_dont_generate_file;
    bool m_primitive;
    bool m_in_rtl_body;
    bool m_processing_port_widths;
    int m_array_width;
    bool m_master_array;
    int m_slice_index;
    bool m_heterogeneous_array;
    bool m_heterogeneous_element;
    bool m_unrolled_vhdl_loop;
    bool m_need_include_header;
    bool m_no_include_declaration;
    NBL_GENERATOR *m_array_parent;
    bool m_needs_vhdl_component;
    bool m_parameter_assignments_frozen;
    bool m_not_supported;
    bool m_has_subdesign_not_supported;
    bool m_no_vhdl_component_declarations;
    NBL_MSG_HANDLER *m_msg_handler;
    // Where the option parameters stand in the registry: being built (not
    // filed), waiting to be built and filed, or filed (copies never file them).
    enum OPTION_STATE : unsigned char { OPTIONS_BUILDING, OPTIONS_WAITING, OPTIONS_FILED };
    mutable OPTION_STATE m_option_state;

    // The option parameters, made on first use (see option_parameters()).
    mutable std::unique_ptr<NBL_OPTION_PARAMETERS> m_options;

public:
    // The option parameters every generator declares. Most generators of a
    // wide design (cells, register slices) never look at them, so they are
    // built on the first use, exactly as the constructor would have built them.
    NBL_OPTION_PARAMETERS &option_parameters() const;
    // An option's get_value(true) and is_used(), which leave the options
    // unbuilt when they are not built yet.
    std::string option_value(NBL_STRING_OPTION option);
    bool option_is_used(NBL_STRING_OPTION option);
    bool has_built_options() const { return m_options != nullptr; }

private:
    static void set_option_flags(NBL_PARAMETER &option, int index);
    int unbuilt_option_index(NBL_STRING_OPTION option);

public:

private:
    std::string m_full_file_name;
    std::string m_vhdl_library;
    std::string m_special_primitive_library;
    std::string m_parameter_text;
    bool m_param_list_initialised;
    std::string m_instance_basename;
    std::string m_entity_add_on_name;
    bool m_append_mode;
    bool m_true_vhdl_parameter_array;
    bool m_vhdl_primitive;
    bool m_mhdl_unsupported;
    std::set<NBL_ELEMENT *> m_delete_list;
    NBL_DEVICE_INFO *m_device_info;
    bool m_resource_count_mode;
    bool m_simulation_library_mode;
    int m_instance_counter;
    int m_wire_counter;
    int m_loop_counter;
    bool m_simulate_mode;
    std::vector<std::string> m_internal_options;
    std::vector<std::string> m_hdl_attributes;
    std::string m_custom_vhdl_library;
    bool m_custom_subdesign_insert;
    bool m_connect_default_inputs_verilog;
    bool m_mhdl_not_supported;
    bool m_uses_internal_option;
    bool m_uses_external_ostream;
    NBL_SIMULATOR *m_simulator;
    bool m_preserve_parameter_case;
    bool m_needs_tessel_tag;
    bool m_export_all_submodule_parameters;
    NBL_LAZY<std::map<std::string, class NBL_PARAMETER_ARRAY *, LESS_C_STRING>> m_inherited_parameter_arrays;
    char **m_parameter_list = nullptr;
    char **m_port_list = nullptr;
    char **m_parameter_list_with_values = nullptr;
    char **m_hidden_parameter_list = nullptr;
    NBL_LAZY<std::map<std::string, std::string, LESS_C_STRING>> m_simulation_only_ports;
    NBL_LAZY<std::map<std::string, std::string, LESS_C_STRING>> m_simulation_only_parameters;
    NBL_LAZY<std::map<std::string, NBL_GENERATOR *, LESS_C_STRING>> m_subdesign_info;
    std::string m_xandel_version_text;
    std::string m_written_file;  // the file this generation wrote, if any
    NBL_BUS_RULES_STATE m_bus_rules;
};

#endif
