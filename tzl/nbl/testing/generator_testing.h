// Helpers that the tests of generator plug-ins and generator class
// libraries share: reading written files, generating a generator as a
// top-level design into a scratch directory, and reading its messages back.
#ifndef GENERATOR_TESTING_H
#define GENERATOR_TESTING_H

#include <dirent.h>
#include <sys/wait.h>

#include <cstdio>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

// The 24 functions of the plug-in interface.
inline std::vector<std::string> plugin_interface_exports()
{
    return {"tzl_assign_parameter", "tzl_check_file_status", "tzl_create_generator", "tzl_destroy_generator",
            "tzl_generate_hdl", "tzl_generate_stub_files", "tzl_get_entity_name", "tzl_get_generated_filename",
            "tzl_get_hidden_parameter_list", "tzl_get_msg_help_id", "tzl_get_msg_type", "tzl_get_next_msg_string",
            "tzl_get_parameter_list", "tzl_get_parameter_list_with_values", "tzl_get_port_list",
            "tzl_get_resource_count", "tzl_get_simulation_library", "tzl_get_version_string",
            "tzl_get_xandel_version_string", "tzl_mark_port_as_used", "tzl_needs_tessel_tag", "tzl_reset_msg_list",
            "tzl_set_port_constant_value", "tzl_usage_help"};
}

// The whole content of a file ("" when it cannot be read).
inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool file_exists(const std::string &path) { return std::ifstream(path).good(); }

// The files of dir whose names end in extension, sorted.
inline std::vector<std::string> files_with(const std::string &dir, const std::string &extension)
{
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                files.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs command through the shell and returns what it printed on its
// standard output; status is its exit code, or -1 when it did not exit.
inline std::string run_command(const std::string &command, int &status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    int code = pclose(pipe);
    status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

// Generates gen as a top-level design into file (in dir) after the
// parameter text, with the given ports marked used; returns the text
// written (empty when no file was written).
inline std::string generate_top(NBL_GENERATOR &gen, const std::string &dir, const std::string &file,
                                const std::string &parameters, const std::vector<std::string> &ports)
{
    NBL_MSG_HANDLER::reset_error_count();
    std::string text = "TZL_OUTPUT_DIRECTORY=" + dir + "/,TZL_FILE=" + file;
    if (!parameters.empty())
        text += "," + parameters;
    EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    for (const std::string &port : ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    gen.generate_subdesign(std::cout);
    return read_text(dir + "/" + file);
}

inline std::string generate_top(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                const std::string &parameters, const std::vector<std::string> &ports)
{
    return generate_top(gen, dir.path(), file, parameters, ports);
}

// Every message of the generator as "TYPE: text", or "TYPE: text/help id"
// when with_help_id is set.
inline std::vector<std::string> messages_of(NBL_GENERATOR &gen, bool with_help_id = false)
{
    std::vector<std::string> all;
    gen.reset_msg_list();
    while (gen.move_to_next_msg()) {
        NBL_MSG *m = gen.get_cur_msg();
        std::string line = std::string(m->get_msg_type()) + ": " + m->get_msg_text();
        if (with_help_id)
            line += std::string("/") + (m->get_msg_help_id() ? m->get_msg_help_id() : "");
        all.push_back(line);
    }
    return all;
}

#endif
