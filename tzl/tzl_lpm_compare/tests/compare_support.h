// Generation of comparators into scratch directories, and the reference
// model of the six relations.
#ifndef COMPARE_SUPPORT_H
#define COMPARE_SUPPORT_H

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"

inline std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool file_exists(const std::string &path) { return std::ifstream(path).good(); }

// The word after the first occurrence of key ("module", "ENTITY").
inline std::string word_after(const std::string &text, const std::string &key)
{
    size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    std::istringstream rest(text.substr(at + key.size()));
    std::string word;
    rest >> word;
    return word;
}

// Generates gen as a top-level design into file (in dir) after the
// parameter text, with the given ports marked used; returns the text
// written (empty when no file was written).
inline std::string generate_top(NBL_GENERATOR &gen, const hdl_testing::ScratchDir &dir, const std::string &file,
                                const std::string &parameters, const std::vector<std::string> &ports)
{
    NBL_MSG_HANDLER::reset_error_count();
    std::string text = "TZL_OUTPUT_DIRECTORY=" + dir.path() + "/,TZL_FILE=" + file;
    if (!parameters.empty())
        text += "," + parameters;
    EXPECT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    for (const std::string &port : ports)
        EXPECT_TRUE(gen.set_port_to_used(port.c_str())) << port;
    gen.generate_subdesign(std::cout);
    return read_text(dir.file(file));
}

// Every message of the generator as "TYPE: text".
inline std::vector<std::string> messages_of(NBL_GENERATOR &gen)
{
    std::vector<std::string> all;
    gen.reset_msg_list();
    while (gen.move_to_next_msg()) {
        NBL_MSG *m = gen.get_cur_msg();
        all.push_back(std::string(m->get_msg_type()) + ": " + m->get_msg_text());
    }
    return all;
}

// The relations in the order alb, aeb, agb, ageb, aneb, aleb, for operands
// of 1 to 64 bits. Flipping the sign bits turns a two's-complement order into
// the unsigned one.
inline std::vector<hdl_testing::Bits> relations(std::uint64_t a, std::uint64_t b, int width, bool sign)
{
    std::uint64_t flip = sign ? std::uint64_t(1) << (width - 1) : 0;
    std::uint64_t x = a ^ flip, y = b ^ flip;
    using hdl_testing::Bits;
    return {Bits(1, x < y), Bits(1, x == y), Bits(1, x > y), Bits(1, x >= y), Bits(1, x != y), Bits(1, x <= y)};
}

#endif
