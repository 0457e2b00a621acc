// The hard IP block's Verilog model, VHDL entity and component package
// declare exactly the block's parameters and ports, of the same kinds and
// widths, and compile in Icarus and GHDL.
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_kzr.h"

namespace test_kzr_models {

// Gives the full path of a file in the models directory, which the build passes in as
// KZR_MODELS_DIR.
std::string model(const std::string &name) { return std::string(KZR_MODELS_DIR) + "/" + name; }

// name -> "string", "integer", "vector W", "input W" or "output W" (W 0 for
// a single bit without a range).
typedef std::map<std::string, std::string> DECLARATIONS;

// Builds the reference map from the live element registry, so the expected set follows the block's
// member list without a second copy of it here.
DECLARATIONS declared_by_block()
{
    TZL_KZR_HSSI_PCIE_HIP block(nullptr, nullptr, 0);
    // A plain generator registers the elements that the block inherits. Names found in both
    // registries are skipped, which leaves what the block itself adds.
    NBL_GENERATOR base(nullptr, "base", "", 0);
    DECLARATIONS all;
    for (auto &entry : block.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (base.get_element_registry().count(entry.first))
            continue;
        if (e->is_parameter()) {
            auto *p = static_cast<NBL_PARAMETER *>(e);
            // The vector test comes first: the other branch knows integer or string alone and
            // would give a vector one of those kinds.
            if (p->is_vector_parameter())
                all[e->get_name()] = "vector " + std::to_string(static_cast<NBL_PARAMETER_VECTOR *>(p)->get_width());
            else
                all[e->get_name()] = p->is_integer_parameter() ? "integer" : "string";
        } else if (auto *in = dynamic_cast<NBL_PORT_INPUT *>(e)) {
            all[e->get_name()] = "input " + std::to_string(in->get_original_width());
        } else if (auto *out = dynamic_cast<NBL_PORT_OUTPUT *>(e)) {
            all[e->get_name()] = "output " + std::to_string(out->get_original_width());
        }
    }
    return all;
}

// Reads lines that start with exactly one tab. The default value tells a parameter's kind: a quote
// gives "string", 16'b0 gives "vector 16" and 4 gives "integer". The sized form must stand before
// the single digit in the pattern, or 16'b0 would match on its 1 and count as an integer.
DECLARATIONS declared_in_verilog(const std::string &text)
{
    DECLARATIONS all;
    std::regex parameter(R"(\n\tparameter (\w+) = ("|(\d+)'b|\d))");
    for (std::sregex_iterator i(text.begin(), text.end(), parameter), e; i != e; ++i) {
        std::string value = (*i)[2];
        all[(*i)[1]] = value == "\"" ? "string" : (*i)[3].matched ? "vector " + (*i)[3].str() : "integer";
    }
    // The width is the upper bound plus one: [7:0] gives 8 and [0:0] gives 1, while a port without
    // a range gives 0. The block's original widths must follow the same convention.
    std::regex port(R"(\n\t(input|output) (\[(\d+):0\] )?(\w+);)");
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        all[(*i)[4]] = (*i)[1].str() + " " + ((*i)[3].matched ? std::to_string(std::stoi((*i)[3]) + 1) : "0");
    return all;
}

// The generics and ports of the first GENERIC ( ... PORT ( ... ) of text.
DECLARATIONS declared_in_vhdl(const std::string &text)
{
    // Both patterns scan all the text handed in, so the caller has to cut off whatever should not
    // be read. Generics are told from ports by the := after the type, ports by IN or OUT before
    // it.
    DECLARATIONS all;
    std::regex generic(R"(\n\t+(\w+) : (STRING|NATURAL|STD_LOGIC_VECTOR\((\d+) DOWNTO 0\)) :=)");
    for (std::sregex_iterator i(text.begin(), text.end(), generic), e; i != e; ++i)
        all[(*i)[1]] = (*i)[2] == "STRING" ? "string"
                       : (*i)[2] == "NATURAL" ? "integer"
                                               : "vector " + std::to_string(std::stoi((*i)[3]) + 1);
    std::regex port(R"(\n\t+(\w+) : (IN|OUT) STD_LOGIC(_VECTOR\((\d+) DOWNTO 0\))?)");
    for (std::sregex_iterator i(text.begin(), text.end(), port), e; i != e; ++i)
        all[(*i)[1]] = std::string((*i)[2] == "IN" ? "input " : "output ") +
                       ((*i)[4].matched ? std::to_string(std::stoi((*i)[4]) + 1) : "0");
    return all;
}

TEST(KzrModels, DeclareWhatTheBlockDeclares)
{
    DECLARATIONS block = declared_by_block();
    // The fixed count guards against a registry read that loses entries together with the models.
    // It has to change whenever a forwarded member is added or removed.
    ASSERT_EQ(block.size(), 367u);
    // Map equality fails on a missing name, an extra name or a differing kind or width.
    EXPECT_EQ(declared_in_verilog(read_text(model("kzr_cells.v"))), block);
    // The text is cut before the architecture so that just the entity's own declarations are
    // compared.
    std::string entity = read_text(model("kzr_cells.vhd"));
    EXPECT_EQ(declared_in_vhdl(entity.substr(0, entity.find("ARCHITECTURE"))), block);
    EXPECT_EQ(declared_in_vhdl(read_text(model("kzr_components.vhd"))), block);
}

TEST(KzrModels, CompileInIcarusAndGhdl)
{
    // Only success of the two tools is asked for here; no output value is compared.
    hdl_testing::ScratchDir dir;
    auto icarus = hdl_testing::run_icarus({model("kzr_cells.v")}, "kzr_hssi_pcie_hip", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    auto ghdl = hdl_testing::run_ghdl({model("kzr_components.vhd"), model("kzr_cells.vhd")}, "kzr_hssi_pcie_hip",
                                      dir.path(), {}, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    EXPECT_TRUE(ghdl.ok) << ghdl.output;
}

// The block writes an instance of the cell under the name it is given.
TEST(KzrModels, BlockIsAnInstanceOfTheCell)
{
    // The parameter string names the instance, and the entity name must still be that of the cell.
    TZL_KZR_HSSI_PCIE_HIP block(nullptr, "iname=hip", 0);
    EXPECT_EQ(block.get_entity_name(), "kzr_hssi_pcie_hip");
    EXPECT_TRUE(block.is_primitive());
    NBL_VERSION_MAP versions;
    block.get_version(versions);
    EXPECT_EQ(versions["tzl_kzr"], TZL_KZR_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

}  // namespace test_kzr_models
