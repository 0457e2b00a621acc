// Shared helpers of the multiply-add tests: access to the protected and
// private operations, and a description of a generator's declarations.
#ifndef MULT_ADD_TESTING_H
#define MULT_ADD_TESTING_H

#include <map>
#include <set>
#include <string>

#include "nbl_port.h"
#include "tzl_morvane_mult_add.h"
#include "tzl_morvane_mult_add_rtl.h"

// Reaches the front end's legality check and its predicates.
class TZL_MORVANE_MULT_ADD_PROBE {
public:
    // The return value and the posted messages are separate results: true means the configuration
    // is refused, yet a rule can post an error and still leave this false. Callers have to look at
    // both.
    static bool refused(TZL_MORVANE_MULT_ADD &gen) { return gen.ports_parameters_legality_check(); }
    static bool switched_on(TZL_MORVANE_MULT_ADD &gen, NBL_PARAMETER_STRING &p)
    {
        return gen.check_default_no_variable(p);
    }
    static bool coef_mode(TZL_MORVANE_MULT_ADD &gen) { return gen.is_coef_const_used(); }
    static bool natural(TZL_MORVANE_MULT_ADD &gen, NBL_PARAMETER_INTEGER &p) { return gen.natural_checking_has_error(p); }
    static bool clock(TZL_MORVANE_MULT_ADD &gen, NBL_PARAMETER_STRING &p) { return gen.clock_has_error(p); }
    static bool clear(TZL_MORVANE_MULT_ADD &gen, NBL_PARAMETER_STRING &p) { return gen.clear_has_error(p); }
};

// The using-declarations make these inherited members public, so a test can call them on a front
// end it constructs itself, with no forwarding functions.
struct FRONT_PROBE : TZL_MORVANE_MULT_ADD {
    using NBL_GENERATOR::get_inherited_parameter_object;
    using NBL_GENERATOR::is_mhdl_unsupported;
};

struct RTL_PROBE : TZL_MORVANE_MULT_ADD_RTL {
    using NBL_GENERATOR::is_mhdl_unsupported;
};

// name -> "integer default", "string [list] default" or
// "input width default" / "output width", for the elements a generator
// declares beyond the framework's own.
inline std::map<std::string, std::string> declarations_of(NBL_GENERATOR &gen)
{
    // A bare generator supplies the names of the framework's own elements. Matching is by name
    // because each generator registers its own element objects.
    NBL_GENERATOR base(nullptr, "base", "", 0);
    std::set<std::string> own;
    for (auto &entry : base.get_element_registry())
        own.insert(entry.second->get_name());
    std::map<std::string, std::string> all;
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (own.count(e->get_name()))
            continue;
        // The static casts are unchecked, so the kind is tested first; a parameter that is not an
        // integer is treated as a string.
        if (e->is_parameter()) {
            NBL_PARAMETER *p = static_cast<NBL_PARAMETER *>(e);
            if (p->is_integer_parameter()) {
                all[e->get_name()] = "integer " + std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(p)->get_default_value());
            } else {
                auto *s = static_cast<NBL_PARAMETER_STRING *>(p);
                all[e->get_name()] = "string [" + s->get_value_list() + "] " + s->get_default_value();
            }
        } else if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e)) {
            // The width name may be null or empty, and then the numeric width is printed: dataa
            // gives "input WIDTH_A*NUMBER_OF_MULTIPLIERS 0", clock0 gives "input 0 1".
            const char *w = in->get_width_parameter_name();
            all[e->get_name()] = std::string("input ") + (w && *w ? w : std::to_string(in->get_original_width())) +
                                 " " + std::to_string(in->get_default_value());
        } else if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e)) {
            // Outputs get no default in their text. An element that is neither parameter, input
            // nor output is left out of the map.
            const char *w = out->get_width_parameter_name();
            all[e->get_name()] = std::string("output ") + (w && *w ? w : std::to_string(out->get_original_width()));
        }
    }
    return all;
}

#endif
