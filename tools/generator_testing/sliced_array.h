// A top-level design that holds an array of generators of one class and
// connects every slice on its own, as a generator's author does who wires
// the slices apart: bits [i*w+w-1 : i*w] of each top port go to the port of
// slice i, and a shared port (a clock) goes to every slice whole. The slices
// take the parameter text given and the top's DEVICE_FAMILY. With `whole`
// the array's ports take the top's ports as they are (no slice is made by
// the top, and no port is shared).
#ifndef SLICED_ARRAY_H
#define SLICED_ARRAY_H

#include <ostream>
#include <string>
#include <vector>

#include "hdl_testing.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_range.h"

struct SLICED_PORT {
    const char *name;
    int width;  // of the slice's port; 0 for a scalar
    bool input;
    bool shared = false;  // one top port for every slice
};

template <typename T> class SLICED_ARRAY_TOP : public NBL_GENERATOR {
public:
    SLICED_ARRAY_TOP(const std::string &parameters, const std::vector<SLICED_PORT> &ports, int slices = 2,
                     bool whole = false)
        : NBL_GENERATOR(nullptr, "sliced_top", ""), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          m_parameters(parameters), m_ports(ports), m_slices(slices), m_whole(whole)
    {
        for (const SLICED_PORT &port : m_ports) {
            const int width = port.shared ? port.width : slices * (port.width ? port.width : 1);
            if (port.input)
                m_top.push_back(new NBL_PORT_INPUT(this, port.name, width));
            else
                m_top.push_back(new NBL_PORT_OUTPUT(this, port.name, width));
        }
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        T *array = new T(this, ("iname=slices," + m_parameters).c_str(), m_slices);
        for (size_t k = 0; m_whole && k < m_ports.size(); ++k) {
            NBL_PORT *own = array->get_port_object(m_ports[k].name);
            if (own && m_ports[k].input)
                *own = *m_top[k];
            else if (own)
                *m_top[k] = *own;
        }
        for (int i = 0; i < m_slices && !m_whole; ++i) {
            NBL_GENERATOR &slice = (*array)[i];
            for (size_t k = 0; k < m_ports.size(); ++k) {
                const SLICED_PORT &port = m_ports[k];
                NBL_PORT *own = slice.get_port_object(port.name);
                if (!own)
                    continue;  // reported by the look-up
                const int width = port.width ? port.width : 1;
                if (port.shared)
                    *own = *m_top[k];
                else if (port.input)
                    *own = m_top[k]->range(i * width + width - 1, i * width);
                else
                    m_top[k]->range(i * width + width - 1, i * width) = *own;
            }
        }
        dump_hdl(out);
    }

    std::vector<std::string> port_names() const
    {
        std::vector<std::string> names;
        for (const SLICED_PORT &port : m_ports)
            names.push_back(port.name);
        return names;
    }

    // The slices' family, which they inherit.
    NBL_PARAMETER_STRING DEVICE_FAMILY;

private:
    std::string m_parameters;
    std::vector<SLICED_PORT> m_ports;
    int m_slices;
    bool m_whole;
    std::vector<NBL_PORT *> m_top;
};

// The check of the sliced top from the check of one unit: every input and
// output of `one` is `slices` times as wide (slice i in bits i), each slice
// computes as the unit does, on its own vectors; the unit's corner cases
// are applied to slice 0 while the others take later ones. Held ports, the
// clock and the latency are the unit's, shared by every slice.
inline hdl_testing::OperatorTest sliced_test(const hdl_testing::OperatorTest &one, int slices)
{
    using hdl_testing::Bits;
    hdl_testing::OperatorTest t = one;
    t.design.top = "sliced_top";
    for (std::vector<hdl_testing::Port> *ports : {&t.design.inputs, &t.design.outputs})
        for (hdl_testing::Port &port : *ports)
            port = hdl_testing::Port::vec(port.name, port.width * static_cast<unsigned>(slices));
    // Slice i of a value: its bits [i*w+w-1 : i*w], most significant first.
    auto part = [slices](const Bits &value, int i) {
        const size_t w = value.str().size() / static_cast<size_t>(slices);
        return Bits::parse(value.str().substr(static_cast<size_t>(slices - 1 - i) * w, w));
    };
    auto join = [](const std::vector<Bits> &parts) {
        std::string digits;
        for (size_t i = parts.size(); i-- > 0;)
            digits += parts[i].str();
        return Bits::parse(digits);
    };
    const hdl_testing::Model unit = one.model;
    t.model = [unit, slices, part, join](const std::vector<Bits> &in) {
        std::vector<std::vector<Bits>> outputs;  // per slice
        for (int i = 0; i < slices; ++i) {
            std::vector<Bits> own;
            for (const Bits &value : in)
                own.push_back(part(value, i));
            outputs.push_back(unit(own));
        }
        std::vector<Bits> result;
        for (size_t k = 0; k < outputs[0].size(); ++k) {
            std::vector<Bits> parts;
            for (int i = 0; i < slices; ++i)
                parts.push_back(outputs[static_cast<size_t>(i)][k]);
            result.push_back(join(parts));
        }
        return result;
    };
    t.corner_cases.clear();
    const size_t n = one.corner_cases.size();
    for (size_t c = 0; c < n; ++c) {
        std::vector<Bits> vector;
        for (size_t input = 0; input < one.design.inputs.size(); ++input) {
            std::vector<Bits> parts;
            for (int i = 0; i < slices; ++i)
                parts.push_back(one.corner_cases[(c + static_cast<size_t>(i) * 7) % n][input]);
            vector.push_back(join(parts));
        }
        t.corner_cases.push_back(vector);
    }
    return t;
}

#endif
