// Generation of dividers into scratch directories, the reference model of
// both remainder rules, and a walk over the generated tree.
#ifndef DIVIDE_SUPPORT_H
#define DIVIDE_SUPPORT_H

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "tzl_lpm_divide.h"

// The sub-generator of gen with that instance name, or null.
inline NBL_GENERATOR *child(NBL_GENERATOR &gen, const std::string &instance)
{
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (e && e->is_generator() && static_cast<NBL_GENERATOR *>(e)->get_instance_name() == instance)
            return static_cast<NBL_GENERATOR *>(e);
    }
    return nullptr;
}

// One divider setting: representations and remainder rule.
struct DIVISION {
    bool numer_signed;
    bool denom_signed;
    bool remainder_positive;
};

// Quotient and remainder of n / d as the divider delivers them, cut to the
// port widths; nothing is defined for d = 0.
inline void reference_division(const DIVISION &k, std::uint64_t numer, std::uint64_t denom, int widthn,
                               int widthd, std::uint64_t &quotient, std::uint64_t &remain)
{
    auto value = [](std::uint64_t x, int width, bool sign) -> std::int64_t {
        if (sign && ((x >> (width - 1)) & 1))
            return static_cast<std::int64_t>(x) - (std::int64_t(1) << width);
        return static_cast<std::int64_t>(x);
    };
    std::int64_t n = value(numer, widthn, k.numer_signed);
    std::int64_t d = value(denom, widthd, k.denom_signed);
    std::int64_t q = n / d;  // truncated toward zero
    std::int64_t r = n - q * d;
    bool positive = k.remainder_positive || (!k.numer_signed && !k.denom_signed);
    if (positive && r < 0) {
        q += d > 0 ? -1 : 1;
        r += d > 0 ? d : -d;
    }
    quotient = static_cast<std::uint64_t>(q) & ((std::uint64_t(1) << widthn) - 1);
    remain = static_cast<std::uint64_t>(r) & ((std::uint64_t(1) << widthd) - 1);
}

// One top-level divider to write: the file, the parameter text and the
// ports marked used.
struct GENERATION {
    std::string file;
    std::string parameters;
    std::vector<std::string> ports;
};

// Writes each divider through the host program and the plug-in, all at
// once, since a wide divider takes a while to build and simulate; the
// result is empty when every divider was written without error, else the
// host's account of what went wrong.
inline std::string generate_in_parallel(const std::string &dir, const std::vector<GENERATION> &jobs)
{
    std::string script;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const GENERATION &job = jobs[i];
        std::string log = dir + "/" + job.file + ".log";
        script += "( '" + std::string(HOST_PROGRAM) + "' '" + DIVIDE_PLUGIN + "' '" + job.parameters +
                  ",TZL_OUTPUT_DIRECTORY=" + dir + "/,TZL_FILE=" + job.file + "'";
        for (const std::string &port : job.ports)
            script += " " + port;
        script += " > '" + log + "' 2>&1; echo $? > '" + log + ".status' ) &\n";
    }
    script += "wait\n";
    std::ofstream(dir + "/generate.sh") << script;
    int status = std::system(("sh '" + dir + "/generate.sh'").c_str());
    std::string failures;
    if (status != 0)
        failures += "the generation script ended with status " + std::to_string(status) + "\n";
    for (const GENERATION &job : jobs) {
        std::string log = dir + "/" + job.file + ".log";
        if (read_text(log + ".status") != "0\n")
            failures += job.file + " (" + job.parameters + "):\n" + read_text(log);
    }
    return failures;
}

#endif
