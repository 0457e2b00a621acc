// The declared interface of the PCI Express hard-IP wrapper: every
// parameter and port with its kind, value list, default and width, in
// declaration order, and copies that carry a wrapper's settings.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nbl_port.h"
#include "nbl_vector.h"
#include "pcie_hip_testing.h"
#include "tzl_mrvpcie_hip.h"

namespace test_pcie_hip_declaration {

using pcie_hip_testing::expected_members;

std::string describe(NBL_ELEMENT *e)
{
    if (e->is_parameter()) {
        auto *p = static_cast<NBL_PARAMETER *>(e);
        if (p->is_integer_parameter())
            return "integer " + e->get_name() + " " +
                   std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(p)->get_default_value());
        if (p->is_vector_parameter()) {
            auto *v = static_cast<NBL_PARAMETER_VECTOR *>(p);
            return "vector " + e->get_name() + " " + std::to_string(v->get_width()) + " " +
                   v->get_default_value()->as_bin_string();
        }
        auto *s = static_cast<NBL_PARAMETER_STRING *>(p);
        return "string " + e->get_name() + " [" + s->get_value_list() + "] " + s->get_default_value();
    }
    if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e))
        return "input " + e->get_name() + " " + std::to_string(in->get_original_width()) + " default " +
               std::to_string(in->get_default_value());
    if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e))
        return "output " + e->get_name() + " " + std::to_string(out->get_original_width());
    return "other " + e->get_name();
}

// The wrapper's own members in the order they sit in the object, which is
// the order of their declaration and construction.
std::vector<std::string> declared_members(TZL_MRVPCIE_HIP &gen)
{
    NBL_GENERATOR base(nullptr, "base", "", 0);
    std::set<std::string> framework;
    for (auto &entry : base.get_element_registry())
        framework.insert(entry.first);
    std::vector<NBL_ELEMENT *> members;
    for (auto &entry : gen.get_element_registry())
        if (!framework.count(entry.first))
            members.push_back(entry.second);
    std::sort(members.begin(), members.end());
    std::vector<std::string> all;
    for (NBL_ELEMENT *e : members)
        all.push_back(describe(e));
    return all;
}

TEST(PcieHipDeclaration, DeclaresEveryParameterAndPortInOrder)
{
    TZL_MRVPCIE_HIP gen(nullptr, "", 0);
    std::vector<std::string> expected = expected_members();
    ASSERT_EQ(expected.size(), 383u);
    EXPECT_EQ(declared_members(gen), expected);
    EXPECT_EQ(gen.get_name(), "mrvpcie_hip");
    EXPECT_EQ(gen.get_instance_basename(), "mrvpcie_hip");
}

// A copy carries the source's settings and port marks member by member.
TEST(PcieHipDeclaration, CopyCarriesSettingsAndPortMarks)
{
    TZL_MRVPCIE_HIP source(nullptr, "", 0);
    ASSERT_TRUE(source.init_param_list_from_string(
        "pcie_mode=rp,vendor_id=4660,lane_mask=0b00001111,enable_rx0buf_x8_clk_stealing=true", false));
    ASSERT_TRUE(source.set_port_to_used("txdatavc00"));
    TZL_MRVPCIE_HIP copy(source);
    EXPECT_EQ(copy.pcie_mode.get_value(true), "rp");
    EXPECT_EQ(copy.vendor_id.get_value(true), 4660);
    EXPECT_STREQ(copy.lane_mask.get_value().as_bin_string(), "00001111");
    EXPECT_EQ(copy.enable_rx0buf_x8_clk_stealing.get_value(true), "true");
    EXPECT_EQ(copy.device_id.get_value(true), 1);
    EXPECT_TRUE(copy.txdatavc00.is_used());
    EXPECT_FALSE(copy.txdatavc01.is_used());
}

}  // namespace test_pcie_hip_declaration
