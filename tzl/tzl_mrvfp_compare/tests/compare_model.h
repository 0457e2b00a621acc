// What the floating-point comparator's outputs give.
#pragma once

#include <string>

#include "fp_reference.h"

namespace compare_model {

namespace fp = hdl_testing::fp;

// The value of one output for an ordered compare.
inline bool output_value(const std::string &name, fp::Order order)
{
    if (name == "unordered")
        return order == fp::Order::unordered;
    if (order == fp::Order::unordered)
        return false;
    if (name == "alb")
        return order == fp::Order::less;
    if (name == "aeb")
        return order == fp::Order::equal;
    if (name == "agb")
        return order == fp::Order::greater;
    if (name == "ageb")
        return order != fp::Order::less;
    if (name == "aleb")
        return order != fp::Order::greater;
    return order != fp::Order::equal;  // aneb
}

}  // namespace compare_model
