// The adder/subtractor's pipeline placement: the constant tables, their
// lookups for the selected column and the register stage builders.
#include <cstring>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "tzl_mrvfp_add_sub.h"

namespace {

// The position in thresholds is the column number, so the twelve values must keep the order that
// column_code spells out: N-O-S, N-O-A, N-P-S, N-P-A, N-B-S, N-B-A, then the same six with W.
struct GROUP_ROW {
    const char *name;
    // Smallest PIPELINE at which the group holds a register. 99 lies above the deepest setting of
    // 15, so such a group stays a plain connection. In column 0 the other values are 1 to 14, once
    // each, so each step up to 14 adds one group.
    int thresholds[12];
};

// Rows that share a name must together cover each column exactly once, because the built table is
// searched by name alone and has to yield one set of depths.
struct DEPTH_ROW {
    const char *name;
    const char *columns;  // "all", or column codes separated by ", "
    // Entry 0 belongs to PIPELINE 1, so a lookup subtracts one.
    int depths[15];
};

// The flag does not vary with the depth; build_pipeline_table spreads it over all fifteen
// settings.
struct FLAG_ROW {
    const char *name;
    bool split_when_speed;  // every flag set in the speed columns, none in the area columns
};

// Register groups: the thresholds of the twelve columns.
const GROUP_ROW GROUPS[] = {
    {"dffe1", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"dffe11", {14, 99, 99, 99, 99, 99, 99, 99, 99, 99, 14, 13}},
    {"dffe12", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
    {"dffe13", {9, 9, 10, 9, 9, 9, 9, 9, 9, 10, 9, 9}},
    {"dffe14", {11, 11, 12, 13, 11, 10, 11, 11, 11, 14, 11, 10}},
    {"dffe15", {13, 14, 99, 99, 14, 13, 14, 13, 99, 99, 99, 99}},
    {"dffe2", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {"dffe21", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"dffe22", {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
    {"dffe23", {10, 10, 9, 11, 10, 12, 12, 10, 10, 12, 10, 12}},
    {"dffe24", {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
    {"dffe25", {99, 99, 14, 12, 99, 99, 99, 99, 14, 11, 99, 99}},
    {"dffe26", {99, 99, 99, 14, 99, 99, 99, 99, 99, 99, 99, 99}},
    {"dffe27", {99, 99, 13, 99, 13, 99, 99, 99, 99, 99, 13, 14}},
    {"dffe3", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    {"dffe31", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    {"dffe32", {99, 13, 99, 99, 99, 14, 13, 14, 99, 99, 99, 11}},
    {"dffe33", {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}},
    {"dffe4", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
    {"dffe41", {12, 12, 11, 10, 12, 11, 10, 12, 12, 9, 12, 99}},
    {"dffe42", {99, 99, 99, 99, 99, 99, 99, 99, 13, 13, 99, 99}},
    {"dffe5", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

// Sub-module depths for PIPELINE 1 to 15; a row serves the columns it names.
const DEPTH_ROW DEPTHS[] = {
    {"exp_amb", "all", {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"exp_bma", "all", {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"rbarrel_shift", "N-O-S, W-O-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2}},
    {"rbarrel_shift", "N-O-A, N-B-S, W-O-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2}},
    {"rbarrel_shift", "N-P-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"rbarrel_shift", "N-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    {"rbarrel_shift", "N-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
    {"rbarrel_shift", "W-P-S, W-B-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {"rbarrel_shift", "W-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {"rbarrel_shift", "W-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
    {"man_add_sub", "N-O-S, N-O-A, N-B-S, N-B-A, W-O-S, W-O-A, W-B-S, W-B-A",
     {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"man_add_sub", "N-P-S, W-P-S", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"man_add_sub", "N-P-A", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
    {"man_add_sub", "W-P-A", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
    {"man_2comp_res", "N-O-S, N-O-A, N-B-S, N-B-A, W-O-S, W-O-A, W-B-S, W-B-A",
     {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"man_2comp_res", "N-P-S, W-P-S", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"man_2comp_res", "N-P-A", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
    {"man_2comp_res", "W-P-A", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
    {"exp_adjustment_add_sub", "all", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"exp_adjustment2_add_sub", "all", {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"lbarrel_shift", "N-O-S, N-P-S, N-P-A, N-B-S, W-P-S, W-P-A, W-B-S",
     {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"lbarrel_shift", "N-O-A, W-O-S", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}},
    {"lbarrel_shift", "N-B-A, W-O-A", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"lbarrel_shift", "W-B-A", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
    {"leading_zeroes_cnt", "N-O-S, N-O-A, N-B-S, W-O-A, W-P-S, W-B-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
    {"leading_zeroes_cnt", "N-P-S", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
    {"leading_zeroes_cnt", "N-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2}},
    {"leading_zeroes_cnt", "N-B-A, W-O-S, W-P-A, W-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"man_res_rounding_add_sub", "N-O-S, N-O-A, N-B-S, W-O-A, W-B-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"man_res_rounding_add_sub", "N-P-S, N-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {"man_res_rounding_add_sub", "N-P-A, W-O-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
    {"man_res_rounding_add_sub", "W-P-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2}},
    {"man_res_rounding_add_sub", "W-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2}},
    {"man_res_rounding_add_sub", "W-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"exp_res_rounding_adder", "all", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"trailing_zeros_cnt", "N-O-S, W-O-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2}},
    {"trailing_zeros_cnt", "N-O-A, N-B-S, W-O-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2}},
    {"trailing_zeros_cnt", "N-P-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    {"trailing_zeros_cnt", "N-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
    {"trailing_zeros_cnt", "N-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
    {"trailing_zeros_cnt", "W-P-S, W-B-S", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    {"trailing_zeros_cnt", "W-P-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {"trailing_zeros_cnt", "W-B-A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
    {"sticky_bit_cnt", "all", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"round_2s_comp", "all", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

// Carry-select flags of the adders.
const FLAG_ROW FLAGS[] = {
    {"exp_amb", false},
    {"exp_bma", false},
    {"man_add_sub", true},
    {"man_2comp_res", true},
    {"exp_adjustment_add_sub", false},
    {"exp_adjustment2_add_sub", false},
    {"man_res_rounding_add_sub", true},
    {"exp_res_rounding_adder", false},
    {"sticky_bit_cnt", false},
    {"round_2s_comp", true},
};

// The code of a column, "N-O-S" to "W-B-A".
std::string column_code(int column)
{
    static const char *const families = "OPB";
    std::string code = column >= 6 ? "W-" : "N-";
    // Neighbouring columns share a letter and parity picks the suffix. Column 9 gives W, then (9 %
    // 6) / 2 = 1 for P, then A because it is odd: W-P-A. The range is not checked here, and only 0
    // to 11 have table entries.
    code += families[(column % 6) / 2];
    code += column % 2 ? "-A" : "-S";
    return code;
}

bool serves(const DEPTH_ROW &row, const std::string &code)
{
    if (std::strcmp(row.columns, "all") == 0)
        return true;
    std::string columns = row.columns;
    // A hit counts only as a whole list entry: it starts the text or follows a space, and it ends
    // the text or precedes a comma. In "N-O-S, W-O-A" the code W-O-A is found at 7, behind the
    // space at 6, and ends at 12, the length. A list without the space after its commas would lose
    // its later entries.
    for (size_t at = columns.find(code); at != std::string::npos; at = columns.find(code, at + 1))
        if ((at == 0 || columns[at - 1] == ' ') &&
            (at + code.size() == columns.size() || columns[at + code.size()] == ','))
            return true;
    return false;
}

// Goes with the line number into the assertion checks below to tell where one failed.
const char *const SOURCE = "tzl_mrvfp_add_sub";

}  // namespace

// Fills the three lookup tables for the current column and area setting. It must run before
// pipeline_reg, module_reg and module_opt, which know only these tables, and again after a change
// to the column or to area_optimized.
void TZL_MRVFP_ADD_SUB::build_pipeline_table()
{
    const int c = column();
    const std::string code = column_code(c);
    // Emptied first, since a second run would otherwise leave the entries of the previous column
    // in place.
    pipeline_reg_table.clear();
    module_reg_table.clear();
    module_opt_table.clear();
    for (const GROUP_ROW &row : GROUPS)
        pipeline_reg_table.insert({row.name, {row.name, row.thresholds[c]}});
    for (const DEPTH_ROW &row : DEPTHS)
        if (serves(row, code))
            module_reg_table.insert({row.name, {row.name, std::vector<int>(row.depths, row.depths + 15)}});
    bool speed = area_optimized == 0;
    // With area_optimized at 0 a row marked true gives fifteen true flags; with another value
    // every row gives fifteen false ones.
    for (const FLAG_ROW &row : FLAGS)
        module_opt_table.insert({row.name, {row.name, std::vector<bool>(15, row.split_when_speed && speed)}});
}

// A group is registered once PIPELINE reaches its threshold: dffe11 in column 0 has 14, so it is
// absent at 13 and present at 14. PIPELINE 0 registers no group, as the lowest threshold is 1.
bool TZL_MRVFP_ADD_SUB::pipeline_reg(const std::string &group, int pipeline)
{
    auto found = pipeline_reg_table.find(group);
    nbl_assert_check(found != pipeline_reg_table.end(), __LINE__, SOURCE);
    // The search result is tested again so that an unknown group yields false, and the end
    // iterator is not read, if the check above returns.
    return found != pipeline_reg_table.end() && pipeline >= found->second.threshold;
}

// Register depth inside one sub-module. For rbarrel_shift in column N-O-S, PIPELINE 13 reads entry
// 12 and gives 2, while PIPELINE 10 reads entry 9 and gives 0.
int TZL_MRVFP_ADD_SUB::module_reg(const std::string &name, int pipeline)
{
    auto found = module_reg_table.find(name);
    // Unlike pipeline_reg, this lookup needs a PIPELINE of 1 to 15, because the value becomes an
    // index; 0 fails the check.
    bool valid = found != module_reg_table.end() && pipeline >= 1 && pipeline <= 15;
    nbl_assert_check(valid, __LINE__, SOURCE);
    return valid ? found->second.depths[static_cast<size_t>(pipeline - 1)] : 0;
}

bool TZL_MRVFP_ADD_SUB::module_opt(const std::string &name, int pipeline)
{
    auto found = module_opt_table.find(name);
    bool valid = found != module_opt_table.end() && pipeline >= 1 && pipeline <= 15;
    nbl_assert_check(valid, __LINE__, SOURCE);
    // The short circuit keeps the index from being formed for an unknown name or a depth out of
    // range; the answer is then false.
    return valid && found->second.split[static_cast<size_t>(pipeline - 1)];
}

// Wires only the control inputs; the caller still has to drive d and read q.
NBL_DFFE *TZL_MRVFP_ADD_SUB::stage_register(const std::string &name, int width)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    reg->set_dffe_instance_name(name);
    reg->clk = clock;
    reg->ena = clk_en;
    // The register's clear input takes the inverse of aclr, so a high aclr drives clrn low.
    reg->clrn = !aclr;
    return reg;
}

// Joins in to out through a register or directly, depending on the group's threshold, so callers
// can place every possible stage without testing the depth themselves.
void TZL_MRVFP_ADD_SUB::connect_pipeline(const std::string &name, const std::string &group, int pipeline,
                                         NBL_WIRE *in, NBL_WIRE *out, int width)
{
    // Looked up ahead of the pointer test, so an unknown group is checked even when a wire is
    // missing.
    bool present = pipeline_reg(group, pipeline);
    nbl_assert_check(in != nullptr && out != nullptr, __LINE__, SOURCE);
    if (!in || !out)
        return;
    // Below the threshold no register is created and the signal passes with no added delay.
    if (!present) {
        *out = *in;
        return;
    }
    // The instance name joins both parts, so name "sign" with group "dffe1" becomes "sign_dffe1".
    // Two calls with the same pair would ask for the same instance name.
    NBL_DFFE *reg = stage_register(name + "_" + group, width);
    reg->d = *in;
    *out = reg->q;
}

// Passes width 0 for a single node, where the bus form hands on the caller's width.
void TZL_MRVFP_ADD_SUB::connect_pipeline_node(const std::string &name, const std::string &group, int pipeline,
                                              NBL_WIRE *in, NBL_WIRE *out)
{
    connect_pipeline(name, group, pipeline, in, out, 0);
}

void TZL_MRVFP_ADD_SUB::connect_pipeline_bus(const std::string &name, const std::string &group, int pipeline,
                                             NBL_WIRE *in, NBL_WIRE *out, int width)
{
    connect_pipeline(name, group, pipeline, in, out, width);
}
