// One generation of the multiplier-accumulator into a scratch directory,
// with its sub-generators by instance name.
#ifndef MULT_ACCUM_BUILT_H
#define MULT_ACCUM_BUILT_H

#include <map>
#include <string>
#include <vector>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "tzl_mrvmult_accum.h"

class BUILT {
public:
    BUILT(const std::string &parameters, const std::vector<std::string> &ports)
    {
        // The first argument passed on is the member gen, so the generator outlives the run and
        // its children can still be asked for their settings afterwards.
        text = generate_top(gen, dir, "mac.v", parameters, ports);
        result = gen.generator_result();
        // Entries that are null or not generators are left out. The map keeps one child per
        // instance name, so a later child with the same name would replace an earlier one.
        for (auto &entry : gen.get_element_registry())
            if (entry.second && entry.second->is_generator()) {
                NBL_GENERATOR *child = static_cast<NBL_GENERATOR *>(entry.second);
                atoms[child->get_instance_name()] = child;
            }
        // Some callers build a refused configuration on purpose; clearing the count keeps its
        // errors from counting towards the next generation.
        NBL_MSG_HANDLER::reset_error_count();
    }

    // The class name of the instance, "" when there is none.
    std::string kind(const std::string &instance) const
    {
        auto it = atoms.find(instance);
        return it == atoms.end() ? std::string() : it->second->get_name();
    }
    // The instances of one class.
    std::vector<NBL_GENERATOR *> of_kind(const std::string &name) const
    {
        std::vector<NBL_GENERATOR *> found;
        for (const auto &entry : atoms)
            if (entry.second->get_name() == name)
                found.push_back(entry.second);
        return found;
    }
    std::string text_of(const std::string &instance, const char *parameter)
    {
        // An unknown instance makes at() throw, so ask kind() first where an instance may be
        // absent.
        return atoms.at(instance)->parameter_string(parameter).get_value(true);
    }
    int number_of(const std::string &instance, const char *parameter)
    {
        return atoms.at(instance)->parameter_integer(parameter).get_value(true);
    }

    hdl_testing::ScratchDir dir;
    TZL_MRVMULT_ACCUM gen;
    std::string text;
    int result = -1;
    // The pointers are taken from gen's element registry and this class deletes none of them; use
    // them only while this object lives.
    std::map<std::string, NBL_GENERATOR *> atoms;
};

#endif
