#include "nbl_device_info.h"

#include "less_c_string.h"
#include "nbl_generator.h"

namespace {

typedef unsigned long long ROW_SET;

constexpr ROW_SET row(NBL_FAMILY_ROW r)
{
    return 1ULL << r;
}

static_assert(NBL_FAMILY_ROW_COUNT <= 64, "row sets hold one bit per family row");

constexpr ROW_SET ROWS_DRUMLOW = row(NBL_FAMILY_DOVRA_II) | row(NBL_FAMILY_DOVRA_V);
constexpr ROW_SET ROWS_PENDRA = row(NBL_FAMILY_PENDRA);
constexpr ROW_SET ROWS_WENDREL = row(NBL_FAMILY_KORVEL_GX);
constexpr ROW_SET ROWS_KORVEL_SELLAN = row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_IS_SELLAN = row(NBL_FAMILY_SELLAN_II) | row(NBL_FAMILY_SELLAN_III) |
    row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_BRELLIN = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_II) |
    row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_KORVEL_II_GX) |
    row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) |
    row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_KORVEL = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_II) |
    row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) |
    row(NBL_FAMILY_DOVRA_II) | row(NBL_FAMILY_DOVRA_V) | row(NBL_FAMILY_KORVEL_GX) |
    row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL_III) |
    row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V) | row(NBL_FAMILY_KORVEL) |
    row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HALDEN = row(NBL_FAMILY_HALDEN);
constexpr ROW_SET ROWS_TAMSK6000 = row(NBL_FAMILY_TAMSK6000);
constexpr ROW_SET ROWS_TAMSK8000 = row(NBL_FAMILY_TAMSK8000);
constexpr ROW_SET ROWS_TAMSK10K = row(NBL_FAMILY_TAMSK10K);
constexpr ROW_SET ROWS_TAMSK10KE = row(NBL_FAMILY_TAMSK10KE);
constexpr ROW_SET ROWS_ORVO20K = row(NBL_FAMILY_ORVO20K);
constexpr ROW_SET ROWS_ORVO20KE = row(NBL_FAMILY_ORVO20KE);
constexpr ROW_SET ROWS_ORVOII = row(NBL_FAMILY_ORVOII);
constexpr ROW_SET ROWS_TAMSK = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_II) |
    row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) |
    row(NBL_FAMILY_DOVRA_II) | row(NBL_FAMILY_DOVRA_V) | row(NBL_FAMILY_KORVEL_GX) |
    row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL_III) |
    row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V) | row(NBL_FAMILY_KORVEL) |
    row(NBL_FAMILY_TAMSK6000) | row(NBL_FAMILY_TAMSK8000) | row(NBL_FAMILY_TAMSK10K) |
    row(NBL_FAMILY_TAMSK10KE) | row(NBL_FAMILY_ORVO20K) | row(NBL_FAMILY_ORVO20KE) |
    row(NBL_FAMILY_ORVOII) | row(NBL_FAMILY_HALDEN) | row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_DSP_HAS_TWO_LEVEL_REG = row(NBL_FAMILY_PENDRA_II) |
    row(NBL_FAMILY_PENDRA_III_LS) | row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) |
    row(NBL_FAMILY_PENDRA_IV_GX) | row(NBL_FAMILY_DOVRA_10_FPGA);
constexpr ROW_SET ROWS_SELLANII = row(NBL_FAMILY_SELLAN_II);
constexpr ROW_SET ROWS_KORVELIIGX = row(NBL_FAMILY_QUILLO_GX) | row(NBL_FAMILY_KORVEL_II_GX);
constexpr ROW_SET ROWS_KORVELIII = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_II_GX) |
    row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_QUILLO_V) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_KORVELIV = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_II_GX) |
    row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_QUILLO_V) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_KORVEL_IV) |
    row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_KORVELV = row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_QUILLOVGZ = row(NBL_FAMILY_QUILLO_V_GZ);
constexpr ROW_SET ROWS_QUILLOV = row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_V);
constexpr ROW_SET ROWS_CRALLOW = row(NBL_FAMILY_DOVRA_10_FPGA);
constexpr ROW_SET ROWS_PENDRAIII = row(NBL_FAMILY_PENDRA_III_LS) | row(NBL_FAMILY_PENDRA_III) |
    row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) | row(NBL_FAMILY_DOVRA_10_FPGA);
constexpr ROW_SET ROWS_PENDRAIIIGX = row(NBL_FAMILY_PENDRA_IV_GX);
constexpr ROW_SET ROWS_QUILLOII = row(NBL_FAMILY_QUILLO_II_GX);
constexpr ROW_SET ROWS_DOVRAV = row(NBL_FAMILY_DOVRA_V);
constexpr ROW_SET ROWS_HAS_DSP_BLOCK = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_II) | row(NBL_FAMILY_SELLAN_III) |
    row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) | row(NBL_FAMILY_KORVEL_GX) |
    row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL_III) |
    row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V) | row(NBL_FAMILY_KORVEL) |
    row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HAS_CASCADE = row(NBL_FAMILY_TAMSK6000) | row(NBL_FAMILY_TAMSK8000) |
    row(NBL_FAMILY_TAMSK10K) | row(NBL_FAMILY_TAMSK10KE) | row(NBL_FAMILY_ORVO20K) |
    row(NBL_FAMILY_ORVO20KE) | row(NBL_FAMILY_ORVOII);
constexpr ROW_SET ROWS_HAS_DUAL_PORT_EAB = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_II) |
    row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) |
    row(NBL_FAMILY_KORVEL_GX) | row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V) |
    row(NBL_FAMILY_KORVEL) | row(NBL_FAMILY_TAMSK10KE) | row(NBL_FAMILY_ORVO20K) |
    row(NBL_FAMILY_ORVO20KE) | row(NBL_FAMILY_ORVOII) | row(NBL_FAMILY_HALDEN) |
    row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HAS_EAB = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_II) |
    row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) |
    row(NBL_FAMILY_KORVEL_GX) | row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V) |
    row(NBL_FAMILY_KORVEL) | row(NBL_FAMILY_TAMSK10K) | row(NBL_FAMILY_TAMSK10KE) |
    row(NBL_FAMILY_ORVO20K) | row(NBL_FAMILY_ORVO20KE) | row(NBL_FAMILY_ORVOII) |
    row(NBL_FAMILY_HALDEN) | row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HAS_LUTRAM = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_II_GX) |
    row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_QUILLO_V) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_HAS_M512 = row(NBL_FAMILY_QUILLO_GX) | row(NBL_FAMILY_KORVEL_GX) |
    row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL) |
    row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HAS_M4K = row(NBL_FAMILY_QUILLO_GX) | row(NBL_FAMILY_PENDRA_II) |
    row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_II) | row(NBL_FAMILY_KORVEL_GX) |
    row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL);
constexpr ROW_SET ROWS_HAS_M8K = row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) |
    row(NBL_FAMILY_PENDRA_III_LS) | row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) |
    row(NBL_FAMILY_PENDRA_IV_GX) | row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) |
    row(NBL_FAMILY_DOVRA_10_FPGA) | row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV);
constexpr ROW_SET ROWS_HAS_M20K = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_HAS_GRANDRAM = row(NBL_FAMILY_QUILLO_GX) | row(NBL_FAMILY_QUILLO_II_GZ) |
    row(NBL_FAMILY_SELLAN_II) | row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) |
    row(NBL_FAMILY_KORVEL_GX) | row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL) |
    row(NBL_FAMILY_KORVELSL);
constexpr ROW_SET ROWS_HAS_ASMI = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_PENDRA) | row(NBL_FAMILY_SELLAN_III) |
    row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_KORVEL_II_GX) | row(NBL_FAMILY_KORVEL_II) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_HAS_MORVANE_MULT_ADD_FLOW = row(NBL_FAMILY_QUILLO_10) |
    row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_V) |
    row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_SEMBLOR = row(NBL_FAMILY_QUILLO_10);
constexpr ROW_SET ROWS_BASE_KORVELIII = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_II_GX) |
    row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) | row(NBL_FAMILY_QUILLO_V) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_III) | row(NBL_FAMILY_SELLAN_IV) |
    row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) | row(NBL_FAMILY_KORVEL_V);
constexpr ROW_SET ROWS_COUNTS_REGISTERS = row(NBL_FAMILY_QUILLO_10) | row(NBL_FAMILY_QUILLO_GX) |
    row(NBL_FAMILY_QUILLO_II_GX) | row(NBL_FAMILY_QUILLO_II_GZ) | row(NBL_FAMILY_QUILLO_V_GZ) |
    row(NBL_FAMILY_QUILLO_V) | row(NBL_FAMILY_PENDRA_II) | row(NBL_FAMILY_PENDRA_III_LS) |
    row(NBL_FAMILY_PENDRA_III) | row(NBL_FAMILY_PENDRA_IV_E) | row(NBL_FAMILY_PENDRA_IV_GX) |
    row(NBL_FAMILY_PENDRA_V) | row(NBL_FAMILY_SELLAN_II) | row(NBL_FAMILY_SELLAN_III) |
    row(NBL_FAMILY_SELLAN_IV) | row(NBL_FAMILY_DOVRA_10_FPGA) | row(NBL_FAMILY_KORVEL_II_GX) |
    row(NBL_FAMILY_KORVEL_II) | row(NBL_FAMILY_KORVEL_III) | row(NBL_FAMILY_KORVEL_IV) |
    row(NBL_FAMILY_KORVEL_V);

bool accepted_by(ROW_SET rows, const char *family)
{
    int r = nbl_family_row_of(family);
    return r >= 0 && (rows & row(static_cast<NBL_FAMILY_ROW>(r))) != 0;
}

} // namespace

bool family_drumlow(const char *family)
{
    return accepted_by(ROWS_DRUMLOW, family);
}

bool family_dovraii(const char *family)
{
    return accepted_by(ROWS_DRUMLOW, family);
}

bool family_pendra(const char *family)
{
    return accepted_by(ROWS_PENDRA, family);
}

bool family_wendrel(const char *family)
{
    return accepted_by(ROWS_WENDREL, family);
}

bool family_korvel_sellan(const char *family)
{
    return accepted_by(ROWS_KORVEL_SELLAN, family);
}

bool family_is_sellan(const char *family)
{
    return accepted_by(ROWS_IS_SELLAN, family);
}

bool family_brellin(const char *family)
{
    return accepted_by(ROWS_BRELLIN, family);
}

bool family_korvel(const char *family)
{
    return accepted_by(ROWS_KORVEL, family);
}

bool family_halden(const char *family)
{
    return accepted_by(ROWS_HALDEN, family);
}

bool family_tamsk6000(const char *family)
{
    return accepted_by(ROWS_TAMSK6000, family);
}

bool family_tamsk8000(const char *family)
{
    return accepted_by(ROWS_TAMSK8000, family);
}

bool family_tamsk10k(const char *family)
{
    return accepted_by(ROWS_TAMSK10K, family);
}

bool family_tamsk10ke(const char *family)
{
    return accepted_by(ROWS_TAMSK10KE, family);
}

bool family_orvo20k(const char *family)
{
    return accepted_by(ROWS_ORVO20K, family);
}

bool family_orvo20ke(const char *family)
{
    return accepted_by(ROWS_ORVO20KE, family);
}

bool family_orvoii(const char *family)
{
    return accepted_by(ROWS_ORVOII, family);
}

bool family_tamsk(const char *family)
{
    return accepted_by(ROWS_TAMSK, family);
}

bool family_dsp_has_two_level_reg(const char *family)
{
    return accepted_by(ROWS_DSP_HAS_TWO_LEVEL_REG, family);
}

bool family_pendraii(const char *family)
{
    return accepted_by(ROWS_DSP_HAS_TWO_LEVEL_REG, family);
}

bool family_sellanii(const char *family)
{
    return accepted_by(ROWS_SELLANII, family);
}

bool family_cobbin(const char *family)
{
    return accepted_by(ROWS_SELLANII, family);
}

bool family_korveliigx(const char *family)
{
    return accepted_by(ROWS_KORVELIIGX, family);
}

bool family_korveliii(const char *family)
{
    return accepted_by(ROWS_KORVELIII, family);
}

bool family_dsp_korveliii(const char *family)
{
    return accepted_by(ROWS_KORVELIII, family);
}

bool family_korveliv(const char *family)
{
    return accepted_by(ROWS_KORVELIV, family);
}

bool family_name_is_korveliv(const char *family)
{
    return !family || nbl_family_row_accepts(NBL_FAMILY_KORVEL_IV, family);
}

bool family_korvelv(const char *family)
{
    return accepted_by(ROWS_KORVELV, family);
}

bool family_quillovgz(const char *family)
{
    return accepted_by(ROWS_QUILLOVGZ, family);
}

bool family_quillov(const char *family)
{
    return accepted_by(ROWS_QUILLOV, family);
}

bool family_has_m10k(const char *family)
{
    return accepted_by(ROWS_QUILLOV, family);
}

bool family_crallow(const char *family)
{
    return accepted_by(ROWS_CRALLOW, family);
}

bool family_pendraiii(const char *family)
{
    return accepted_by(ROWS_PENDRAIII, family);
}

bool family_pendraiiigx(const char *family)
{
    return accepted_by(ROWS_PENDRAIIIGX, family);
}

bool family_quilloii(const char *family)
{
    return accepted_by(ROWS_QUILLOII, family);
}

bool family_dovrav(const char *family)
{
    return accepted_by(ROWS_DOVRAV, family);
}

bool family_has_dsp_block(const char *family)
{
    return accepted_by(ROWS_HAS_DSP_BLOCK, family);
}

bool family_has_cascade(const char *family)
{
    return accepted_by(ROWS_HAS_CASCADE, family);
}

bool family_has_dual_port_eab(const char *family)
{
    return accepted_by(ROWS_HAS_DUAL_PORT_EAB, family);
}

bool family_has_eab(const char *family)
{
    return accepted_by(ROWS_HAS_EAB, family);
}

bool family_has_lutram(const char *family)
{
    return accepted_by(ROWS_HAS_LUTRAM, family);
}

bool family_has_m512(const char *family)
{
    return accepted_by(ROWS_HAS_M512, family);
}

bool family_has_m4k(const char *family)
{
    return accepted_by(ROWS_HAS_M4K, family);
}

bool family_has_m8k(const char *family)
{
    return accepted_by(ROWS_HAS_M8K, family);
}

bool family_has_m20k(const char *family)
{
    return accepted_by(ROWS_HAS_M20K, family);
}

bool family_has_grandram(const char *family)
{
    return accepted_by(ROWS_HAS_GRANDRAM, family);
}

bool family_has_asmi(const char *family)
{
    return accepted_by(ROWS_HAS_ASMI, family);
}

bool family_has_morvane_mult_add_flow(const char *family)
{
    return accepted_by(ROWS_HAS_MORVANE_MULT_ADD_FLOW, family);
}

bool family_semblor(const char *family)
{
    return accepted_by(ROWS_SEMBLOR, family);
}

bool family_is_mrvmult_add_eol(const char *family)
{
    return accepted_by(ROWS_SEMBLOR, family);
}

bool family_base_korveliii(const char *family)
{
    return accepted_by(ROWS_BASE_KORVELIII, family);
}

bool family_counts_registers(const char *family)
{
    return accepted_by(ROWS_COUNTS_REGISTERS, family);
}

NBL_DEVICE_INFO::NBL_DEVICE_INFO(NBL_GENERATOR *generator, const char *family)
    : m_generator(generator), m_family(family ? family : ""), m_has_family(family != nullptr)
{
}

void NBL_DEVICE_INFO::set_family_name(const char *family)
{
    m_has_family = family != nullptr;
    m_family = family ? family : "";
}

bool NBL_DEVICE_INFO::family_in(ROW_SET rows) const
{
    if (m_has_family)
        return accepted_by(rows, m_family.c_str());
    if (!m_generator)
        return false;
    std::string family = m_generator->parameter_string("DEVICE_FAMILY").get_value(true);
    return accepted_by(rows, family.c_str());
}

bool NBL_DEVICE_INFO::family_drumlow() const
{
    return family_in(ROWS_DRUMLOW);
}

bool NBL_DEVICE_INFO::family_dovraii() const
{
    return family_in(ROWS_DRUMLOW);
}

bool NBL_DEVICE_INFO::family_pendra() const
{
    return family_in(ROWS_PENDRA);
}

bool NBL_DEVICE_INFO::family_wendrel() const
{
    return family_in(ROWS_WENDREL);
}

bool NBL_DEVICE_INFO::family_korvel_sellan() const
{
    return family_in(ROWS_KORVEL_SELLAN);
}

bool NBL_DEVICE_INFO::family_is_sellan() const
{
    return family_in(ROWS_IS_SELLAN);
}

bool NBL_DEVICE_INFO::family_brellin() const
{
    return family_in(ROWS_BRELLIN);
}

bool NBL_DEVICE_INFO::family_korvel() const
{
    return family_in(ROWS_KORVEL);
}

bool NBL_DEVICE_INFO::family_halden() const
{
    return family_in(ROWS_HALDEN);
}

bool NBL_DEVICE_INFO::family_tamsk6000() const
{
    return family_in(ROWS_TAMSK6000);
}

bool NBL_DEVICE_INFO::family_tamsk8000() const
{
    return family_in(ROWS_TAMSK8000);
}

bool NBL_DEVICE_INFO::family_tamsk10k() const
{
    return family_in(ROWS_TAMSK10K);
}

bool NBL_DEVICE_INFO::family_tamsk10ke() const
{
    return family_in(ROWS_TAMSK10KE);
}

bool NBL_DEVICE_INFO::family_orvo20k() const
{
    return family_in(ROWS_ORVO20K);
}

bool NBL_DEVICE_INFO::family_orvo20ke() const
{
    return family_in(ROWS_ORVO20KE);
}

bool NBL_DEVICE_INFO::family_orvoii() const
{
    return family_in(ROWS_ORVOII);
}

bool NBL_DEVICE_INFO::family_tamsk() const
{
    return family_in(ROWS_TAMSK);
}

bool NBL_DEVICE_INFO::family_dsp_has_two_level_reg() const
{
    return family_in(ROWS_DSP_HAS_TWO_LEVEL_REG);
}

bool NBL_DEVICE_INFO::family_pendraii() const
{
    return family_in(ROWS_DSP_HAS_TWO_LEVEL_REG);
}

bool NBL_DEVICE_INFO::family_sellanii() const
{
    return family_in(ROWS_SELLANII);
}

bool NBL_DEVICE_INFO::family_cobbin() const
{
    return family_in(ROWS_SELLANII);
}

bool NBL_DEVICE_INFO::family_korveliigx() const
{
    return family_in(ROWS_KORVELIIGX);
}

bool NBL_DEVICE_INFO::family_korveliii() const
{
    return family_in(ROWS_KORVELIII);
}

bool NBL_DEVICE_INFO::family_dsp_korveliii() const
{
    return family_in(ROWS_KORVELIII);
}

bool NBL_DEVICE_INFO::family_korveliv() const
{
    return family_in(ROWS_KORVELIV);
}

bool NBL_DEVICE_INFO::family_korvelv() const
{
    return family_in(ROWS_KORVELV);
}

bool NBL_DEVICE_INFO::family_quillovgz() const
{
    return family_in(ROWS_QUILLOVGZ);
}

bool NBL_DEVICE_INFO::family_quillov() const
{
    return family_in(ROWS_QUILLOV);
}

bool NBL_DEVICE_INFO::family_has_m10k() const
{
    return family_in(ROWS_QUILLOV);
}

bool NBL_DEVICE_INFO::family_crallow() const
{
    return family_in(ROWS_CRALLOW);
}

bool NBL_DEVICE_INFO::family_pendraiii() const
{
    return family_in(ROWS_PENDRAIII);
}

bool NBL_DEVICE_INFO::family_pendraiiigx() const
{
    return family_in(ROWS_PENDRAIIIGX);
}

bool NBL_DEVICE_INFO::family_quilloii() const
{
    return family_in(ROWS_QUILLOII);
}

bool NBL_DEVICE_INFO::family_dovrav() const
{
    return family_in(ROWS_DOVRAV);
}

bool NBL_DEVICE_INFO::family_has_dsp_block() const
{
    return family_in(ROWS_HAS_DSP_BLOCK);
}

bool NBL_DEVICE_INFO::family_has_cascade() const
{
    return family_in(ROWS_HAS_CASCADE);
}

bool NBL_DEVICE_INFO::family_has_dual_port_eab() const
{
    return family_in(ROWS_HAS_DUAL_PORT_EAB);
}

bool NBL_DEVICE_INFO::family_has_eab() const
{
    return family_in(ROWS_HAS_EAB);
}

bool NBL_DEVICE_INFO::family_has_lutram() const
{
    return family_in(ROWS_HAS_LUTRAM);
}

bool NBL_DEVICE_INFO::family_has_m512() const
{
    return family_in(ROWS_HAS_M512);
}

bool NBL_DEVICE_INFO::family_has_m4k() const
{
    return family_in(ROWS_HAS_M4K);
}

bool NBL_DEVICE_INFO::family_has_m8k() const
{
    return family_in(ROWS_HAS_M8K);
}

bool NBL_DEVICE_INFO::family_has_m20k() const
{
    return family_in(ROWS_HAS_M20K);
}

bool NBL_DEVICE_INFO::family_has_grandram() const
{
    return family_in(ROWS_HAS_GRANDRAM);
}

bool NBL_DEVICE_INFO::family_has_asmi() const
{
    return family_in(ROWS_HAS_ASMI);
}

bool NBL_DEVICE_INFO::family_has_morvane_mult_add_flow() const
{
    return family_in(ROWS_HAS_MORVANE_MULT_ADD_FLOW);
}

bool NBL_DEVICE_INFO::family_semblor() const
{
    return family_in(ROWS_SEMBLOR);
}

bool NBL_DEVICE_INFO::family_is_mrvmult_add_eol() const
{
    return family_in(ROWS_SEMBLOR);
}

bool NBL_DEVICE_INFO::family_base_korveliii() const
{
    return family_in(ROWS_BASE_KORVELIII);
}

bool NBL_DEVICE_INFO::use_cascade_chains() const
{
    if (!family_has_cascade() || !m_generator)
        return false;
    NBL_GENERATOR &g = *m_generator;
    return nbl_equal_nocase(g.parameter_string("CASCADE_CHAIN").get_value(true), "MANUAL") &&
           nbl_equal_nocase(g.parameter_string("IGNORE_CASCADE_BUFFERS").get_value(true), "OFF") &&
           NBL_ELEMENT::m_language == 0;
}

bool NBL_DEVICE_INFO::use_carry_chains() const
{
    if (!m_generator)
        return false;
    NBL_GENERATOR &g = *m_generator;
    return nbl_equal_nocase(g.parameter_string("IGNORE_CARRY_BUFFERS").get_value(true), "OFF") &&
           !nbl_equal_nocase(g.parameter_string("CARRY_CHAIN").get_value(true), "IGNORE");
}
