// The side-file driver: the seven declaration, simulation and information
// files of a paramodule, and the declared shape of ports they share.
#include <fstream>

#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_side_files.h"
#include "core_fileio_whole.h"

// Fills the shape that the XML and Verilog side-file writers read for each registry entry, so both
// apply one rule to widths and defaults. A null element, a non-port or a port of another direction
// returns false and leaves out untouched; out.port may be read only after a true result.
bool nbl_side_port(NBL_ELEMENT *element, NBL_SIDE_PORT &out)
{
    if (!element || !element->is_port())
        return false;
    NBL_PORT *port = static_cast<NBL_PORT *>(element);
    const char *width_parameter = nullptr;
    const char *width_2d_parameter = nullptr;
    if (port->is_input()) {
        NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(port);
        out.kind = NBL_SIDE_PORT::INPUT;
        width_parameter = input->get_width_parameter_name();
        width_2d_parameter = input->get_2d_width_parameter_name();
    } else if (port->is_output()) {
        NBL_PORT_OUTPUT *output = static_cast<NBL_PORT_OUTPUT *>(port);
        out.kind = NBL_SIDE_PORT::OUTPUT;
        width_parameter = output->get_width_parameter_name();
        width_2d_parameter = output->get_2d_width_parameter_name();
    } else if (port->is_bidir()) {
        NBL_PORT_BIDIR *bidir = static_cast<NBL_PORT_BIDIR *>(port);
        out.kind = NBL_SIDE_PORT::BIDIR;
        width_parameter = bidir->get_width_parameter_name();
        width_2d_parameter = bidir->get_2d_width_parameter_name();
    } else {
        return false;
    }
    out.port = port;
    out.name = port->get_name();
    // Either name may be null, and a std::string must not be built from a null pointer, so null
    // becomes the empty text that the writers test for.
    out.width_parameter = width_parameter ? width_parameter : "";
    out.width_2d_parameter = width_2d_parameter ? width_2d_parameter : "";
    // Stays ahead of the two width reads below, because the header promises widths computed from
    // the parameters first. For 4 elements of 8 bits, total is 32 and original_width is 8, so
    // out.width ends as 8.
    int total = port->get_width();
    out.width_2d = port->get_2d_width();
    out.original_width = port->get_original_width();
    // The width field of a two-dimensional port is the total of all its
    // elements; its declaration names the width of one element.
    out.width = out.width_2d > 0 ? out.original_width : total;
    out.default_value = port->is_input() ? port->get_default_value() : -1;
    return true;
}

// A declared parameter gives -1 on purpose: the writers then print its name, which the reader of
// the file can resolve. An undeclared one with default 8 gives 8, since its name would mean
// nothing there.
int nbl_side_numeric_width(NBL_GENERATOR *generator, const std::string &name)
{
    if (name.empty())
        return -1;
    NBL_PARAMETER *parameter = generator->get_parameter_object(name);
    if (!parameter || !parameter->is_integer_parameter() || parameter->is_included_in_declaration())
        return -1;
    return static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
}

// The same base names the files, the Verilog module and the LPM_TYPE entry, so these agree as long
// as they all come from here.
std::string NBL_GENERATOR::side_file_base_name() const
{
    std::string entity = get_entity_name();
    return m_primitive && !entity.empty() ? entity : m_name;
}

// The parameters are brought up to date once, before any writer walks the elements. A file that
// fails is reported and the loop goes on to the next, so false means at least one of the seven is
// not in place.
bool NBL_GENERATOR::generate_stub_files()
{
    transfer_from_list_to_map();
    update_legacy_parameter_values();
    customize_declaration_from_parameters();
    std::string base = side_file_base_name();
    std::string directory = get_design_directory();

    // The lambdas capture nothing, which lets them convert to a plain function pointer; the
    // generator therefore arrives as an argument. Each kind ends in a space because the path is
    // appended to it in the message.
    struct SIDE_FILE {
        const char *suffix;
        const char *kind;
        void (*write)(NBL_GENERATOR &, std::ostream &);
    };
    static const SIDE_FILE files[] = {
        {".inc", "MHDL include file ", [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_include_file(o, false); }},
        {".tdf", "MHDL wrapper file ", [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_tdf_file(o); }},
        {"_component.vhd", "VHDL component declaration file ",
         [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_vhdl_component_file(o, false); }},
        {"_sim_component.vhd", "VHDL component declaration file ",
         [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_vhdl_component_file(o, true); }},
        {"_bb.v", "Verilog black_box declaration file ",
         [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_v_bb_file(o, false); }},
        {"_sim.v", "Verilog simulation declaration file ",
         [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_v_bb_file(o, true); }},
        {"_info.xml", "XML information file ", [](NBL_GENERATOR &g, std::ostream &o) { g.generate_stub_xml_file(o); }},
    };
    bool all_opened = true;
    for (const SIDE_FILE &file : files) {
        // The three parts are joined with nothing between them, so the directory has to bring its
        // own trailing separator.
        std::string path = directory + base + file.suffix;
        // Written beside the earlier file, which it replaces only when whole.
        FIO_REPLACEMENT replacement;
        std::ofstream out;
        // A failed begin() leaves the stream closed, so it takes the same error path as a failed
        // open. Binary mode keeps line ends as written on every platform.
        if (replacement.begin(path))
            out.open(replacement.write_path().c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
        if (!out.is_open()) {
            generator_error(std::string(file.kind) + path + " cannot be created.",
                            "The file cannot be created. The file already exists, and is write-protected, or "
                            "there is not enough space.",
                            nullptr);
            all_opened = false;
            continue;
        }
        file.write(*this, out);
        // Closing flushes the buffer, so a full disk may show up only here. The test comes after
        // it, and a failed stream skips commit(), which leaves the earlier file unreplaced.
        out.close();
        if (out.fail() || !replacement.commit()) {
            post_file_write_error(path, file.kind);
            all_opened = false;
        }
    }
    return all_opened;
}
