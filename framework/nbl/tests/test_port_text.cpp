/*
 * Checks how port names are written in VHDL: reserved words gain the prefix a_ whatever their
 * letter case, other names pass unchanged, and an attribute statement must use the renamed text.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "nbl_port.h"
#include "nbl_test_fixtures.h"

namespace {

TEST(PortText, VhdlReservedWordsAreRenamed)
{
    // The word must match as a whole: inx starts with in and stays as it is.
    struct { const char *name; const char *vhdl; } cases[] = {
        {"in", "a_in"}, {"OUT", "a_OUT"}, {"abs", "a_abs"}, {"Signal", "a_Signal"}, {"end", "a_end"},
        {"port", "a_port"}, {"xnor", "a_xnor"}, {"output", "output"}, {"data", "data"}, {"inx", "inx"},
    };
    for (auto &c : cases) {
        NBL_PORT_INPUT port(nullptr, c.name);
        EXPECT_EQ(port.get_vhdl_name(), c.vhdl) << c.name;
    }
}

TEST(PortText, AttributesNameTheRenamedPort)
{
    TEST_GEN gen(nullptr);
    NBL_PORT_OUTPUT port(&gen, "signal", 1);
    port.set_morvane_internal_option("KEEP ON");
    NBL_ELEMENT::m_language = 2;
    std::ostringstream out;
    port.dump_morvane_internal_options(out);
    // The language is static state, so it is put back before the check.
    NBL_ELEMENT::m_language = 1;
    EXPECT_EQ(out.str(), "\t ATTRIBUTE MORVANE_ATTRIBUTE OF a_signal : SIGNAL IS \"KEEP ON\";\n");
}

}  // namespace
