// The generation flow: from a configured generator to its HDL file.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core_fileio_whole.h"
#include "nbl_body_flag.h"
#include "nbl_generator.h"
#include "nbl_memory_failure.h"
#include "nbl_msg.h"
#include "nbl_ofstream.h"
#include "nbl_vector.h"

namespace {

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Memory held back while a design is generated and given back when an
// allocation fails in it, so that the message of the failure and the end of
// the flow find room.
const size_t MEMORY_RESERVE_SIZE = size_t(1) << 20;
char *g_memory_reserve = nullptr;

// Set when memory ran out in the generation of a file, for the file's writer
// to know why the file was not written whole.
bool g_memory_ran_out = false;

bool g_netlists_abandoned = false;

// The files of a top-level generation's sub-designs that are written apart
// (MHDL, or TZL_SINGLE_OUTPUT_FILE=OFF): those this run created, for a run
// whose files cannot all be written to take away again, and whether one of
// them could not be written. The top-level file reports the failure once,
// under its own name, and is not put in place: a design without all of its
// sub-designs is no valid design.
struct RUN_FILES {
    std::vector<std::string> created;
    bool failed = false;
};
std::map<const NBL_GENERATOR *, RUN_FILES> g_run_files;

// The character at position size - k, or 0 when the text is shorter.
char from_end(const std::string &text, size_t k)
{
    return text.size() >= k ? text[text.size() - k] : '\0';
}

}  // namespace

void nbl_abandon_netlists_after_memory_failure()
{
    g_netlists_abandoned = true;
}

bool nbl_netlists_abandoned_after_memory_failure()
{
    return g_netlists_abandoned;
}

void NBL_GENERATOR::choose_language_from_options()
{
    if (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file)) {
        std::string file = get_file_name();
        std::string language = option_value(&NBL_OPTION_PARAMETERS::m_tzl_hdl_language);
        if ((from_end(file, 4) == '.' && from_end(file, 3) == 'v' && from_end(file, 2) == 'h') ||
            ends_with(file, ".vh") || nbl_equal_nocase(language, "VHDL")) {
            set_gen_language(2);
        } else if ((from_end(file, 3) == '.' && from_end(file, 2) == 'v') || ends_with(file, ".v") ||
                   nbl_equal_nocase(language, "Verilog")) {
            set_gen_language(1);
        } else if (ends_with(file, ".tcl") || nbl_equal_nocase(language, "TCL")) {
            set_gen_language(3);
        } else if (from_end(file, 4) == '.' && from_end(file, 3) == 't' && from_end(file, 2) == 'd') {
            set_gen_language(0);
        } else if (ends_with(file, ".td")) {
            set_gen_language(0);
        } else {
            generator_error("File name " + file + " has illegal file extension.",
                            "The file name has an illegal extension.",
                            "Specify a valid file extension. The  valid file extensions are .vh*(for VHDL), "
                            ".v*(for Verilog) and .td*(for MHDL).");
        }
        std::string value = option_value(&NBL_OPTION_PARAMETERS::m_tzl_file);
        // The modules of an appended design carry the file's base name as
        // prefix, also when an entity name follows the mode (x.vhd:a:top).
        if (ends_with(value, ":a"))
            m_append_mode = true;
        if (m_append_mode)
            m_entity_add_on_name = append_add_on_name_from_file_value(value);
    } else if (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_hdl_language)) {
        std::string language = option_value(&NBL_OPTION_PARAMETERS::m_tzl_hdl_language);
        if (nbl_equal_nocase(language, "VHDL"))
            set_gen_language(2);
        else if (nbl_equal_nocase(language, "Verilog"))
            set_gen_language(1);
        else if (nbl_equal_nocase(language, "TCL"))
            set_gen_language(3);
    }
}

void NBL_GENERATOR::write_header_lines(std::ostream &out)
{
    out << comment_string() << dump_header(false) << "\n";
    out << comment_string() << dump_version_header() << "\n";
    if (is_fixed_prefix_mode() && !m_append_mode)
        out << comment_string() << "TZLI_INSTANCE_NAME=\"" << option_value(&NBL_OPTION_PARAMETERS::m_tzli_instance_name) << "\"\n";
}

void NBL_GENERATOR::run_rtl_body(std::ostream &out)
{
    // The array is made whole again also when an error leaves as an exception.
    struct ARRAY_BODY_GUARD {
        NBL_GENERATOR *generator;
        NBL_ARRAY_BODY state;
        ~ARRAY_BODY_GUARD() { generator->leave_array_body(state); }
    } array_body{this, enter_array_body()};
    NBL_BODY_FLAG_RESET body_end(m_in_rtl_body);
    set_in_rtl_body();
    freeze_parameter_assignments();
    // The reserve is held while a top-level design is generated.
    struct MEMORY_RESERVE_GUARD {
        bool taken = false;
        ~MEMORY_RESERVE_GUARD()
        {
            if (!taken)
                return;
            delete[] g_memory_reserve;
            g_memory_reserve = nullptr;
        }
    } reserve;
    bool memory_ran_out = false;
    try {
        if (!m_parent && !g_memory_reserve) {
            g_memory_reserve = new (std::nothrow) char[MEMORY_RESERVE_SIZE];
            reserve.taken = true;
        }
        rtl_body(out);
    } catch (bool value) {
        set_out_of_rtl_body();
        if (!value)
            dump_error_file(out);
    } catch (const std::bad_alloc &) {
        set_out_of_rtl_body();
        // A sub-design's generation is part of its top's: the top posts the
        // one message.
        nbl_abandon_netlists_after_memory_failure();
        if (m_parent)
            throw;
        memory_ran_out = true;
    }
    set_out_of_rtl_body();
    if (memory_ran_out) {
        // Whatever the stream took is not a whole design: it replaces no
        // earlier file.
        delete[] g_memory_reserve;
        g_memory_reserve = nullptr;
        out.setstate(std::ios_base::badbit);
        g_memory_ran_out = true;
        generator_error("Memory ran out while " + get_hierarchical_name() + " generated the design " +
                            get_entity_name() + ".",
                        "The system gave the generation no more memory: the design needs more than the memory "
                        "or the address space that the process may use. No file was written; an earlier file of "
                        "the name is kept.",
                        "Give the process more memory (a higher limit of its address space), or generate a "
                        "smaller design.");
    }
}

bool NBL_GENERATOR::write_file(const std::string &path, int mode, int variant, const std::string &name_in_error)
{
    struct stat earlier;
    const bool existed = ::lstat(path.c_str(), &earlier) == 0;
    const NBL_GENERATOR *top = m_parent ? get_top_level_parent() : this;
    if (!m_parent)
        g_run_files[this] = RUN_FILES();
    // Whatever way the top level leaves, the record of its run goes.
    struct RUN_FILES_END {
        const NBL_GENERATOR *top;
        ~RUN_FILES_END()
        {
            if (top)
                g_run_files.erase(top);
        }
    } run_end{m_parent ? nullptr : this};
    NBL_OFSTREAM file(path.c_str(), mode);
    if (m_language == 1 || m_language == 2) {
        file.set_char_limit(2048);
        file.set_comment_char(m_language == 1 ? '/' : '-');
    }
    if (!file.is_open() || !file.good()) {
        // A sub-design's file is reported by the top level's (see below).
        if (m_parent && g_run_files.count(top)) {
            g_run_files[top].failed = true;
            return false;
        }
        generator_error("File " + name_in_error + " cannot be created.",
                        "The file cannot be created. The file already exists, and is write-protected, or "
                        "there is not enough space.",
                        nullptr);
        return false;
    }
    if (variant != 0) {
        write_header_lines(file);
        if (variant == 1) {
            file << "\n";
            if (!m_append_mode)
                file << dump_copyright_header() << "\n";
        } else if (variant == 2) {
            file << "\n" << dump_copyright_header() << "\n";
            file << comment_string() << " synthesis VERILOG_INPUT_VERSION VERILOG_2001" << std::endl;
            file << comment_string() << " morvane message_off 10463" << std::endl;
        } else {
            if (m_language == 1 && !m_parent) {
                file << comment_string() << " synthesis VERILOG_INPUT_VERSION VERILOG_2001" << std::endl;
                file << comment_string() << " morvane message_off 10463" << std::endl << std::endl;
            }
            if (!m_append_mode || m_language == 0)
                file << "\n\n" << dump_copyright_header() << "\n\n";
        }
    }
    if (mode == 2)
        m_written_file = path;  // created here; an appended file is not ours
    g_memory_ran_out = false;
    run_rtl_body(file);
    // An appended section that holds no design (the generator does not
    // support its settings, or wrote neither a design nor an error file) is
    // not added: the file the user appends to stays as it was.
    if (mode == 8 && (!is_supported() || (m_dont_generate_file && NBL_MSG_HANDLER::m_error_count == 0))) {
        file.discard();
        return true;
    }
    auto run = g_run_files.find(top);
    const bool sub_design_failed = !m_parent && run != g_run_files.end() && run->second.failed;
    if (sub_design_failed)
        file.discard();
    else {
        if (variant != 0)
            file << comment_string() << (NBL_MSG_HANDLER::m_error_count > 0 ? "ERROR FILE" : "VALID FILE") << "\n";
        file.close();
    }
    // A file that was not written whole did not replace the earlier one
    // (the message of memory that ran out says so already). A sub-design's
    // file is reported by the top level's, which is not written either.
    if (sub_design_failed || file.fail()) {
        if (m_parent && run != g_run_files.end()) {
            if (!g_memory_ran_out)
                run->second.failed = true;
        } else {
            if (!g_memory_ran_out)
                post_file_write_error(path);
            if (run != g_run_files.end())
                for (const std::string &created : run->second.created)
                    std::remove(created.c_str());
        }
        g_memory_ran_out = false;
        return false;
    }
    if (m_parent && mode == 2 && !existed && run != g_run_files.end())
        run->second.created.push_back(path);
    return true;
}

void NBL_GENERATOR::post_file_write_error(const std::string &path, const std::string &kind)
{
    generator_error(kind + path + " cannot be written.",
                    "The file cannot be written whole. There is not enough space, or the file or its folder "
                    "refuses the text.",
                    nullptr);
}

void NBL_GENERATOR::remove_written_file()
{
    if (m_written_file.empty())
        return;
    // A file still waiting for the run's end is taken back (a sub-design's
    // earlier file of the name stays); one that took its name already is
    // removed. The top level's file of the name goes either way: an earlier
    // design is never taken for this one.
    if (!fio_withdraw_pending_file(m_written_file) || !m_parent)
        std::remove(m_written_file.c_str());
    m_written_file.clear();
}

void NBL_GENERATOR::generate_subdesign(std::ostream &out)
{
    if (m_resource_count_mode || m_simulation_library_mode) {
        run_counting_generation(out);
        return;
    }
    bool top = m_parent == nullptr;
    if (top && m_parameter_assignments_frozen) {
        // The netlist of the first generation stays in the object and its
        // parameters are frozen: a second one would write that netlist
        // again whatever was assigned since.
        NBL_MSG_HANDLER::reset_error_count();
        generator_error("The generator " + get_hierarchical_name() +
                            " has generated a design already and cannot generate another.",
                        "A generator object builds its netlist once; parameters assigned after its generation "
                        "are not taken.",
                        "Create a new generator object for each generation.");
        return;
    }
    // Every file of the run (the sub-designs' files, the tables beside the
    // design) takes its name together with the design's own file, or none
    // does: a failed or interrupted run leaves the earlier files whole.
    std::unique_ptr<FIO_COMMIT_GROUP> run_files;
    if (top)
        run_files.reset(new FIO_COMMIT_GROUP);
    if (top)
        set_gen_language(0);
    check_blackbox_list();
    if (m_primitive)
        set_entity_name(get_primitive_name());
    customize_slice_declarations();
    customize_declaration_from_parameters();
    if (m_primitive) {
        generate_primitive(out, top);
        return;
    }
    if (top) {
        // The count starts before the language is chosen, so that an illegal
        // file extension counts as the error it is.
        NBL_MSG_HANDLER::reset_error_count();
        // A vector text that could not be read posted its error when it was
        // assigned, before this count: it counts here, so that the generation
        // does not end as a success after an error, with the value the text
        // left behind. A text still waiting for its width posts its error
        // once it is read.
        transfer_from_list_to_map();
        for (auto &entry : m_registry) {
            NBL_ELEMENT *element = entry.second;
            if (element && element->is_parameter() &&
                static_cast<NBL_PARAMETER *>(element)->is_vector_parameter() &&
                static_cast<NBL_PARAMETER_VECTOR *>(element)->was_assigned_unreadable_text())
                ++NBL_MSG_HANDLER::m_error_count;
        }
        int errors_before = NBL_MSG_HANDLER::m_error_count;
        choose_language_from_options();
        if (m_append_mode && m_language == 0 && (is_fixed_prefix_mode() || m_mhdl_unsupported)) {
            // The design would be written in Verilog, and an MHDL file takes
            // no Verilog module: the user's file is left as it was.
            std::string file = option_value(&NBL_OPTION_PARAMETERS::m_tzl_file);
            file = file.substr(0, file.find(':'));
            generator_error("The design cannot be appended to the MHDL file " + file + ": " +
                                (is_fixed_prefix_mode() ? std::string("the fixed-prefix mode (TZL_MODULE_PREFIX)")
                                                        : get_hierarchical_name()) +
                                " writes its MHDL as Verilog, which an MHDL file cannot hold.",
                            "Only an MHDL design can be appended to an MHDL file.",
                            "Append to a Verilog file (.v) instead, or write the design to a file of its own.");
            return;
        }
        // A file name without a language has no identifier rules to meet.
        if (NBL_MSG_HANDLER::m_error_count == errors_before && !top_module_names_are_legal())
            return;
    }
    bool own_body = generate_array_slice_subdesigns(out);
    if (top)
        update_legacy_parameter_values();
    if (is_fixed_prefix_mode() && m_language == 0)
        set_gen_language(1);
    if (m_mhdl_unsupported && m_language == 0)
        set_gen_language(1);
    set_entity_name(get_subdesign_name());
    if (top) {
        const char *extension = m_language == 1 ? ".v" : m_language == 2 ? ".vhd" : m_language == 3 ? ".tcl" : ".tdf";
        set_file_name(get_entity_name() + extension);
    }
    if (!module_name_is_legal(get_entity_name(), "The generator " + get_hierarchical_name() + " has the module name",
                              m_language))
        return;
    // The design's own file is in place: written now, or an earlier valid
    // file of the same design kept.
    bool design_file_in_place = m_dont_generate_file;
    bool caller_stream_holds_design = false, separate_file_written = false;
    if (own_body && check_all_required_ports_and_parameters() && !m_dont_generate_file &&
        !write_separate_language_file(&separate_file_written)) {
        bool into_given_stream =
            ((generate_single_output_file() || m_append_mode) && m_language != 0 && m_parent) ||
            (m_uses_external_ostream && top);
        if (into_given_stream) {
            out << "\n\n" << comment_string() << dump_header(false) << "\n";
            out << comment_string() << dump_version_header() << "\n";
            if (top && m_uses_external_ostream) {
                if (is_fixed_prefix_mode() && !m_append_mode)
                    out << comment_string() << "TZLI_INSTANCE_NAME=\""
                        << option_value(&NBL_OPTION_PARAMETERS::m_tzli_instance_name) << "\"\n";
                out << "\n\n" << dump_copyright_header() << "\n\n";
            }
            if (out.good()) {
                run_rtl_body(out);
                // The caller's stream holds the design: its files go with it.
                caller_stream_holds_design = top && out.good();
            } else if (!top) {
                // The file's text was refused already (a full disk): its
                // writer names the file once the generation is over, and a
                // sub-design has nothing to add.
            } else {
                generator_error("No valid output file stream exists at level " + get_hierarchical_name(),
                                "In a single output file flow or a selkie flow (for VHDL and Verilog), the "
                                "output file stream is invalid.",
                                "The output file stream has either been closed before the call to dump_hdl "
                                "() function was made, or the output file stream was never created (there "
                                "were problems in the creation of the file stream).");
            }
        } else {
            std::string path;
            int mode = 2;
            std::string name_in_error;
            if (m_append_mode && m_language == 0) {
                path = get_design_directory() + get_entity_name() + ".tdf";
                name_in_error = get_entity_name();
            } else {
                path = get_file_name();
                mode = m_append_mode ? 8 : 2;
                name_in_error = path;
            }
            design_file_in_place = write_file(path, mode, m_language == 3 ? 0 : 3, name_in_error);
            // A sub-design that its custom output writes into its parent's
            // text leaves no file of its own (it would hold a header alone).
            bool custom_output = m_language == 0   ? m_custom_mhdl
                                 : m_language == 1 ? m_custom_verilog
                                 : m_language == 2 ? m_custom_vhdl
                                                   : false;
            bool custom_insert = custom_output && m_custom_subdesign_insert && m_parent;
            if (!is_supported() || custom_insert)
                remove_written_file();
        }
    }
    // The function header declares the design the file beside it holds:
    // none when that file was not written.
    if (m_append_mode && m_language == 0 && is_supported() && top && design_file_in_place)
        write_append_function_header();
    if (run_files && (design_file_in_place || caller_stream_holds_design || separate_file_written) && is_supported() &&
        !run_files->commit())
        post_file_write_error(get_file_name());
    set_out_of_rtl_body();
}
