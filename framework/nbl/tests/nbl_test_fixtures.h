// Small generators and elements used by the framework tests.
#ifndef NBL_TEST_FIXTURES_H
#define NBL_TEST_FIXTURES_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_msg.h"

// The whole content of a written file ("" when it cannot be read).
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An element whose key is a fixed prefix and its name, to stand in for the
// netlist element kinds in registry tests.
class TEST_ELEMENT : public NBL_ELEMENT {
public:
    TEST_ELEMENT(NBL_GENERATOR *parent, const std::string &name, const std::string &prefix)
        : NBL_ELEMENT(parent, name), m_prefix(prefix) {}
    std::string generate_key() override { return m_prefix + m_name; }

private:
    std::string m_prefix;
};

// A generator with one parameter of each simple kind.
class TEST_GEN : public NBL_GENERATOR {
public:
    TEST_GEN(NBL_GENERATOR *parent, const char *name = "test_gen", const char *text = nullptr,
             int array_width = 0)
        : NBL_GENERATOR(parent, name, text, array_width),
          width(this, "LPM_WIDTH", 8),
          mode(this, "MODE", "ON|OFF", 1),
          family(this, "DEVICE_FAMILY", "", -1) {}

    // Exposes the protected parts the tests drive.
    using NBL_GENERATOR::set_in_rtl_body;
    using NBL_GENERATOR::set_out_of_rtl_body;
    using NBL_GENERATOR::set_not_supported;
    using NBL_GENERATOR::set_instance_name;
    using NBL_GENERATOR::set_entity_name;
    using NBL_GENERATOR::freeze_parameter_assignments;
    using NBL_GENERATOR::set_as_master_array;
    using NBL_GENERATOR::get_directory_path;
    using NBL_GENERATOR::disable_custom_output;
    using NBL_GENERATOR::set_use_custom_verilog_output;
    using NBL_GENERATOR::set_custom_subdesign_insert_mode;

    void get_version(NBL_VERSION_MAP &versions) override
    {
        versions["test_gen_lib"] = "2020:01:01:00:00:00:PN";
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_STRING family;
};

struct STORED_MSG {
    std::string type;
    std::string text;
    std::string help_id;
};

inline std::vector<STORED_MSG> read_messages(const NBL_GENERATOR &gen)
{
    std::vector<STORED_MSG> out;
    gen.reset_msg_list();
    while (gen.move_to_next_msg()) {
        NBL_MSG *msg = gen.get_cur_msg();
        out.push_back({msg->get_msg_type(), msg->get_msg_text() ? msg->get_msg_text() : "",
                       msg->get_msg_help_id() ? msg->get_msg_help_id() : ""});
    }
    return out;
}

// Every stored message as "TYPE: text" lines, for the failure output of a
// check.
inline std::string all_messages(const NBL_GENERATOR &gen)
{
    std::string text;
    for (const STORED_MSG &msg : read_messages(gen))
        text += msg.type + ": " + msg.text + "\n";
    return text;
}

#endif
