// Multiplier-accumulator: the clock and clear selections of the DSP-atom
// registers, the per-atom usage of clocks and clears, and the logic-cell
// fallback and clocking of the Pendra II multiplier block.
#include "tzl_mrvmult_accum.h"

#include "less_c_string.h"
#include "nbl_device_info.h"

namespace {

using ACCUM = TZL_MRVMULT_ACCUM;
using PARAM = NBL_PARAMETER_STRING ACCUM::*;

struct REGISTER_PARAMETERS {
    PARAM clock;
    PARAM clear;
};

// In the order of ACCUM::ATOM_REGISTER.
const REGISTER_PARAMETERS PARAMETERS[ACCUM::ATOM_REGISTER_COUNT] = {
    {&ACCUM::INPUT_REG_A, &ACCUM::INPUT_ACLR_A},
    {&ACCUM::INPUT_REG_B, &ACCUM::INPUT_ACLR_B},
    {&ACCUM::SIGN_REG_A, &ACCUM::SIGN_ACLR_A},
    {&ACCUM::SIGN_REG_B, &ACCUM::SIGN_ACLR_B},
    {&ACCUM::ACCUM_SLOAD_REG, &ACCUM::ACCUM_SLOAD_ACLR},
    {&ACCUM::ACCUM_ROUND_REG, &ACCUM::ACCUM_ROUND_ACLR},
    {&ACCUM::ACCUM_SATURATION_REG, &ACCUM::ACCUM_SATURATION_ACLR},
    {&ACCUM::MULTIPLIER_REG, &ACCUM::MULTIPLIER_ACLR},
    {&ACCUM::SIGN_PIPELINE_REG_A, &ACCUM::SIGN_PIPELINE_ACLR_A},
    {&ACCUM::SIGN_PIPELINE_REG_B, &ACCUM::SIGN_PIPELINE_ACLR_B},
    {&ACCUM::ACCUM_SLOAD_PIPELINE_REG, &ACCUM::ACCUM_SLOAD_PIPELINE_ACLR},
    {&ACCUM::ACCUM_ROUND_PIPELINE_REG, &ACCUM::ACCUM_ROUND_PIPELINE_ACLR},
    {&ACCUM::ACCUM_SATURATION_PIPELINE_REG, &ACCUM::ACCUM_SATURATION_PIPELINE_ACLR},
    {&ACCUM::OUTPUT_REG, &ACCUM::OUTPUT_ACLR},
    {&ACCUM::ADDNSUB_REG, &ACCUM::ADDNSUB_ACLR},
    {&ACCUM::ADDNSUB_PIPELINE_REG, &ACCUM::ADDNSUB_PIPELINE_ACLR},
    {&ACCUM::MULT_ROUND_REG, &ACCUM::MULT_ROUND_ACLR},
    {&ACCUM::MULT_SATURATION_REG, &ACCUM::MULT_SATURATION_ACLR},
    {&ACCUM::ACCUM_SLOAD_UPPER_DATA_REG, &ACCUM::ACCUM_SLOAD_UPPER_DATA_ACLR},
    {&ACCUM::ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG, &ACCUM::ACCUM_SLOAD_UPPER_DATA_PIPELINE_ACLR},
};

const ACCUM::ATOM_REGISTER FIRST_LEVEL[] = {ACCUM::REG_DATAA, ACCUM::REG_DATAB, ACCUM::REG_SIGNA,
                                            ACCUM::REG_SIGNB, ACCUM::REG_ZEROACC, ACCUM::REG_ACCUM_ROUND,
                                            ACCUM::REG_ACCUM_SATURATION};
const ACCUM::ATOM_REGISTER SECOND_LEVEL[] = {
    ACCUM::REG_MULTIPLIER,       ACCUM::REG_SIGNA_PIPELINE,       ACCUM::REG_SIGNB_PIPELINE,
    ACCUM::REG_ZEROACC_PIPELINE, ACCUM::REG_ACCUM_ROUND_PIPELINE, ACCUM::REG_ACCUM_SATURATION_PIPELINE};

const int FIRST_LEVEL_COUNT = sizeof FIRST_LEVEL / sizeof FIRST_LEVEL[0];
const int SECOND_LEVEL_COUNT = sizeof SECOND_LEVEL / sizeof SECOND_LEVEL[0];

bool is_first_level(ACCUM::ATOM_REGISTER reg) { return reg <= ACCUM::REG_ACCUM_SATURATION; }

bool unused(const std::string &selection) { return nbl_equal_nocase(selection, "unused"); }

// The registers of the multiplier atom that loads the upper accumulator data.
const ACCUM::ATOM_REGISTER MULTSLOAD[] = {ACCUM::REG_ACCUM_SLOAD_UPPER_DATA,
                                          ACCUM::REG_ACCUM_SLOAD_UPPER_DATA_PIPELINE,
                                          ACCUM::REG_SIGNA,
                                          ACCUM::REG_SIGNB,
                                          ACCUM::REG_MULT_ROUND,
                                          ACCUM::REG_MULT_SATURATION};
// The registers of the output atom on every family, then those it has on the
// Brellin-class families only.
const ACCUM::ATOM_REGISTER MULTOUT[] = {ACCUM::REG_ADDNSUB0,          ACCUM::REG_ZEROACC,
                                        ACCUM::REG_OUTPUT,            ACCUM::REG_ADDNSUB0_PIPELINE,
                                        ACCUM::REG_ZEROACC_PIPELINE,  ACCUM::REG_SIGNA_PIPELINE,
                                        ACCUM::REG_SIGNB_PIPELINE,    ACCUM::REG_SIGNA,
                                        ACCUM::REG_SIGNB};
const ACCUM::ATOM_REGISTER MULTOUT_BRELLIN[] = {ACCUM::REG_ACCUM_ROUND,          ACCUM::REG_ACCUM_ROUND_PIPELINE,
                                                ACCUM::REG_ACCUM_SATURATION,     ACCUM::REG_ACCUM_SATURATION_PIPELINE,
                                                ACCUM::REG_MULT_SATURATION,      ACCUM::REG_MULTIPLIER};

}  // namespace

bool TZL_MRVMULT_ACCUM::register_present(ATOM_REGISTER reg)
{
    switch (reg) {
    case REG_SIGNA:
    case REG_SIGNA_PIPELINE:
        return used_signa();
    case REG_SIGNB:
    case REG_SIGNB_PIPELINE:
        return used_signb();
    case REG_ZEROACC:
    case REG_ZEROACC_PIPELINE:
        return accum_sload.is_used();
    case REG_ACCUM_ROUND:
    case REG_ACCUM_ROUND_PIPELINE:
        return accum_round.is_used();
    case REG_ACCUM_SATURATION:
    case REG_ACCUM_SATURATION_PIPELINE:
        return accum_saturation.is_used();
    case REG_ADDNSUB0:
    case REG_ADDNSUB0_PIPELINE:
        return used_addnsub();
    case REG_MULT_ROUND:
        return mult_round.is_used();
    case REG_MULT_SATURATION:
        return mult_saturation.is_used();
    case REG_ACCUM_SLOAD_UPPER_DATA:
    case REG_ACCUM_SLOAD_UPPER_DATA_PIPELINE:
        return accum_sload.is_used() && accum_sload_upper_data.is_used();
    default:
        return true;
    }
}

std::string TZL_MRVMULT_ACCUM::register_clock(ATOM_REGISTER reg)
{
    if (!register_present(reg))
        return "unused";
    return clock_translate((this->*PARAMETERS[reg].clock).get_value(true));
}

std::string TZL_MRVMULT_ACCUM::register_clear(ATOM_REGISTER reg)
{
    if (!register_present(reg) || unused(register_clock(reg)))
        return "unused";
    return clear_translate((this->*PARAMETERS[reg].clear).get_value(true));
}

std::string TZL_MRVMULT_ACCUM::level_selection(const ATOM_REGISTER *level, int count, bool clear)
{
    std::string first;
    for (int i = 0; i < count; ++i) {
        std::string selection = clear ? register_clear(level[i]) : register_clock(level[i]);
        if (!unused(selection))
            return selection;
        if (i == 0)
            first = selection;
    }
    return first;
}

std::string TZL_MRVMULT_ACCUM::gorsk_first_level_register() { return level_selection(FIRST_LEVEL, FIRST_LEVEL_COUNT, false); }
std::string TZL_MRVMULT_ACCUM::gorsk_first_level_clear() { return level_selection(FIRST_LEVEL, FIRST_LEVEL_COUNT, true); }
std::string TZL_MRVMULT_ACCUM::gorsk_second_level_register()
{
    return level_selection(SECOND_LEVEL, SECOND_LEVEL_COUNT, false);
}
std::string TZL_MRVMULT_ACCUM::gorsk_second_level_clear() { return level_selection(SECOND_LEVEL, SECOND_LEVEL_COUNT, true); }

std::string TZL_MRVMULT_ACCUM::translated_clock(ATOM_REGISTER reg)
{
    std::string own = register_clock(reg);
    if (!use_gorsk_dsp() || unused(own))
        return own;
    return is_first_level(reg) ? gorsk_first_level_register() : gorsk_second_level_register();
}

std::string TZL_MRVMULT_ACCUM::translated_clear(ATOM_REGISTER reg)
{
    std::string own = register_clear(reg);
    if (!use_gorsk_dsp() || unused(own))
        return own;
    return is_first_level(reg) ? gorsk_first_level_clear() : gorsk_second_level_clear();
}

bool TZL_MRVMULT_ACCUM::mismatched_accum_sload_upper_data()
{
    const std::string pairs[8][2] = {
        {wys_signa_clock(), wys_accum_sload_upper_data_clock()},
        {wys_signb_clock(), wys_accum_sload_upper_data_clock()},
        {wys_signa_pipeline_clock(), wys_accum_sload_upper_data_pipeline_clock()},
        {wys_signb_pipeline_clock(), wys_accum_sload_upper_data_pipeline_clock()},
        {wys_signa_clear(), wys_accum_sload_upper_data_clear()},
        {wys_signb_clear(), wys_accum_sload_upper_data_clear()},
        {wys_signa_pipeline_clear(), wys_accum_sload_upper_data_pipeline_clear()},
        {wys_signb_pipeline_clear(), wys_accum_sload_upper_data_pipeline_clear()},
    };
    for (const auto &pair : pairs)
        if (!unused(pair[0]) && !unused(pair[1]) && !nbl_equal_nocase(pair[0], pair[1]))
            return true;
    return false;
}

bool TZL_MRVMULT_ACCUM::using_sload_atom()
{
    bool candidate = brellin() && accum_sload.is_used() && accum_sload_upper_data.is_used() &&
                     wys_width_upper_data() <= max_upper_data_width();
    if (width_result() >= width_a() + width_b() + 16)
        return candidate;
    return candidate && !mismatched_accum_sload_upper_data();
}

// --- clock and clear usage per atom -------------------------------------------

bool TZL_MRVMULT_ACCUM::clears_with(ATOM_REGISTER reg, const std::string &index)
{
    return nbl_equal_nocase(register_clear(reg), index) && !unused(register_clock(reg));
}

namespace {

template <size_t N, class TEST> bool any_of(const ACCUM::ATOM_REGISTER (&regs)[N], TEST test)
{
    for (ACCUM::ATOM_REGISTER reg : regs)
        if (test(reg))
            return true;
    return false;
}

}  // namespace

int TZL_MRVMULT_ACCUM::using_clear_mult(const std::string &index)
{
    const ATOM_REGISTER regs[] = {REG_DATAA, REG_DATAB, REG_SIGNA, REG_SIGNB, REG_MULTIPLIER};
    auto clears = [&](ATOM_REGISTER reg) { return clears_with(reg, index); };
    if (any_of(regs, clears))
        return 1;
    if (unused(wys_multiplier_clock()) && EXTRA_MULTIPLIER_LATENCY.get_value(true) >= 1 &&
        nbl_equal_nocase(index, "0"))
        return 1;
    if (!get_device_info()->family_brellin())
        return 0;
    const ATOM_REGISTER brellin_regs[] = {REG_MULT_ROUND, REG_MULT_SATURATION};
    return any_of(brellin_regs, clears) ? 1 : 0;
}

int TZL_MRVMULT_ACCUM::using_clock_mult(const std::string &index)
{
    const std::string clocks[] = {tr_wys_dataa_clock(), tr_wys_datab_clock(), tr_wys_signa_clock(),
                                  tr_wys_signb_clock(), tr_wys_multiplier_clock()};
    for (const std::string &clock : clocks)
        if (nbl_equal_nocase(clock, index))
            return 1;
    if (unused(tr_wys_multiplier_clock()) && EXTRA_MULTIPLIER_LATENCY.get_value(true) > 0 &&
        nbl_equal_nocase(index, "0"))
        return 1;
    if (get_device_info()->family_brellin() &&
        (nbl_equal_nocase(wys_mult_round_clock(), index) || nbl_equal_nocase(wys_mult_saturation_clock(), index)))
        return 1;
    return 0;
}

int TZL_MRVMULT_ACCUM::using_clock_any(const std::string &index)
{
    if (using_clock_mult(index) || using_clock_multout(index))
        return 1;
    return using_sload_atom() && using_clock_multsload(index) ? 1 : 0;
}

int TZL_MRVMULT_ACCUM::using_clock_multsload(const std::string &index)
{
    return any_of(MULTSLOAD, [&](ATOM_REGISTER reg) { return nbl_equal_nocase(register_clock(reg), index); }) ? 1 : 0;
}

int TZL_MRVMULT_ACCUM::using_clear_multsload(const std::string &index)
{
    return any_of(MULTSLOAD, [&](ATOM_REGISTER reg) { return nbl_equal_nocase(register_clear(reg), index); }) ? 1 : 0;
}

int TZL_MRVMULT_ACCUM::using_clock_multout(const std::string &index)
{
    auto clocks = [&](ATOM_REGISTER reg) { return nbl_equal_nocase(register_clock(reg), index); };
    if (any_of(MULTOUT, clocks))
        return 1;
    return get_device_info()->family_brellin() && any_of(MULTOUT_BRELLIN, clocks) ? 1 : 0;
}

int TZL_MRVMULT_ACCUM::using_clear_multout(const std::string &index)
{
    auto clears = [&](ATOM_REGISTER reg) { return clears_with(reg, index); };
    if (any_of(MULTOUT, clears))
        return 1;
    return get_device_info()->family_brellin() && any_of(MULTOUT_BRELLIN, clears) ? 1 : 0;
}

// --- logic-cell fallback and Pendra II clocking -------------------------------

namespace {

// The registers of the Pendra II multiplier block, in the order both
// operations walk them.
const REGISTER_PARAMETERS PENDRAII_REGISTERS[] = {
    {&ACCUM::INPUT_REG_A, &ACCUM::INPUT_ACLR_A},   {&ACCUM::INPUT_REG_B, &ACCUM::INPUT_ACLR_B},
    {&ACCUM::MULTIPLIER_REG, &ACCUM::MULTIPLIER_ACLR}, {&ACCUM::SIGN_REG_A, &ACCUM::SIGN_ACLR_A},
    {&ACCUM::SIGN_REG_B, &ACCUM::SIGN_ACLR_B},
};

}  // namespace

bool TZL_MRVMULT_ACCUM::switch_to_les()
{
    if (use_dsp_block() == 0)
        return false;
    const bool considered[] = {true, true, true, used_signa(), used_signb()};
    std::string reference;
    for (int i = 0; i < 5 && reference.empty(); ++i) {
        if (!considered[i])
            continue;
        std::string clock = (this->*PENDRAII_REGISTERS[i].clock).get_value(true);
        if (!nbl_equal_nocase(clock, s_no_clock))
            reference = clock;
    }
    if (reference.empty())
        return false;
    for (int i = 0; i < 5; ++i) {
        if (!considered[i])
            continue;
        std::string clock = (this->*PENDRAII_REGISTERS[i].clock).get_value(true);
        if (!nbl_equal_nocase(clock, s_no_clock) && !nbl_equal_nocase(clock, reference))
            return true;
    }
    return false;
}

void TZL_MRVMULT_ACCUM::get_pdii_mult_clock_clear_strings(std::string &clock, std::string &clear)
{
    clock.clear();
    clear.clear();
    const bool considered[] = {true, true, true, used_signa(), used_signb()};
    for (int i = 0; i < 5; ++i) {
        if (!considered[i])
            continue;
        std::string value = (this->*PENDRAII_REGISTERS[i].clock).get_value(true);
        if (nbl_equal_nocase(value, s_no_clock))
            continue;
        clock = value;
        std::string clear_value = (this->*PENDRAII_REGISTERS[i].clear).get_value(true);
        if (!nbl_equal_nocase(clear_value, "none"))
            clear = clear_value;
        return;
    }
}

bool TZL_MRVMULT_ACCUM::is_legal_pendraii_clock(const std::string &value)
{
    return nbl_equal_nocase(value, "clock0") || nbl_equal_nocase(value, "unregistered");
}

bool TZL_MRVMULT_ACCUM::is_legal_pendraii_aclr(const std::string &value) { return nbl_equal_nocase(value, "aclr0"); }

bool TZL_MRVMULT_ACCUM::check_more_than_2_aclr()
{
    int count = (aclr0.is_used() ? 1 : 0) + (aclr1.is_used() ? 1 : 0) + (aclr2.is_used() ? 1 : 0) +
                (aclr3.is_used() ? 1 : 0);
    return count > 2;
}

int TZL_MRVMULT_ACCUM::port_index_for_clock(const std::string &value, int line)
{
    const std::string *const clocks[] = {&s_clk0, &s_clk1, &s_clk2, &s_clk3};
    for (int i = 0; i < 4; ++i)
        if (nbl_equal_nocase(value, *clocks[i]))
            return i;
    nbl_assert_check(false, line, "tzl_mrvmult_accum_registers");
    return 3;
}

NBL_PORT_INPUT &TZL_MRVMULT_ACCUM::get_clock_for_parameter(const std::string &value)
{
    NBL_PORT_INPUT *ports[] = {&clock0, &clock1, &clock2, &clock3};
    return *ports[port_index_for_clock(value, __LINE__)];
}

NBL_PORT_INPUT &TZL_MRVMULT_ACCUM::get_enable_for_parameter(const std::string &value)
{
    NBL_PORT_INPUT *ports[] = {&ena0, &ena1, &ena2, &ena3};
    return *ports[port_index_for_clock(value, __LINE__)];
}

NBL_PORT_INPUT &TZL_MRVMULT_ACCUM::get_aclr_for_parameter(const std::string &value)
{
    NBL_PORT_INPUT *ports[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    return *ports[port_index_for_clock(value, __LINE__)];
}
