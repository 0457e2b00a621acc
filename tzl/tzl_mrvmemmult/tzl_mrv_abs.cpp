// Registered conditional negation: the negate flag and the family's
// negation circuit.
#include "tzl_mrv_abs.h"

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_korvel.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvmemmult_version.h"
#include "tzl_pendraii.h"

namespace {

const char *const SOURCE = "tzl_mrv_abs";

// The w-bit value with every bit 1, formed by letting 0 - 1 wrap in w bits; for w = 4 it is 15. w
// has to be at least 1, which rtl_body checks first.
MLIB_UINTEGER all_ones(int w)
{
    return MLIB_UINTEGER(0, static_cast<unsigned>(w)) - MLIB_UINTEGER(1, static_cast<unsigned>(w));
}

}  // namespace

TZL_MRV_ABS::TZL_MRV_ABS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_abs", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      data(this, "data", "LPM_WIDTH"),
      sload(this, "sload"),
      sload_data(this, "sload_data", "LPM_WIDTH"),
      abs(this, "abs"),
      clock(this, "clock"),
      clken(this, "clken"),
      aclr(this, "aclr"),
      sign_bit(this, "sign_bit"),
      result(this, "result", "LPM_WIDTH")
{
    set_instance_basename("abs");
    // Values for ports left unconnected: no load, enabled, no clear, and sign_bit at 0, which
    // keeps the negate flag at 0 so that data passes unchanged.
    sload.set_default_port_value(0);
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
    sign_bit.set_default_port_value(0);
}

TZL_MRV_ABS::TZL_MRV_ABS(const TZL_MRV_ABS &other)
    : NBL_GENERATOR(other),
      LPM_WIDTH(other.LPM_WIDTH),
      DEVICE_FAMILY(other.DEVICE_FAMILY),
      data(other.data),
      sload(other.sload),
      sload_data(other.sload_data),
      abs(other.abs),
      clock(other.clock),
      clken(other.clken),
      aclr(other.aclr),
      sign_bit(other.sign_bit),
      result(other.result)
{
}

TZL_MRV_ABS::~TZL_MRV_ABS() = default;

void TZL_MRV_ABS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_ABS *copy = new TZL_MRV_ABS(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRV_ABS::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmemmult_version(versions); }

// The list does not depend on the family, so it names the cells of each branch of rtl_body; a cell
// type added to a branch belongs here too.
void TZL_MRV_ABS::get_inheritable()
{
    tell_temporary<TZL_BRELLIN_LCELL_COMB>(*this, nullptr, 0);
    tell_temporary<TZL_BRELLIN_LCELL_FF>(*this, 0);
    tell_temporary<TZL_PENDRAII_LCELL_COMB>(*this, nullptr, 0);
    tell_temporary<TZL_PENDRAII_LCELL_FF>(*this, 0);
    tell_temporary<TZL_LPM_ADD_SUB>(*this, nullptr, 0);
    tell_temporary<TZL_KORVEL_LCELL>(*this, nullptr, 0);
}

void TZL_MRV_ABS::clocking(NBL_DFFE *reg)
{
    reg->clk = clock;
    if (aclr.is_used())
        reg->clrn = !aclr;
    if (clken.is_used())
        reg->ena = clken;
}

// Ends the branches whose cells hold no register. The load value goes to adata, past the negation,
// so sload_data is not negated.
void TZL_MRV_ABS::result_register(int w, NBL_PORT &value)
{
    NBL_DFFE *reg = new NBL_DFFE(this, w);
    nbl_assert_check(reg != nullptr, __LINE__, SOURCE);
    clocking(reg);
    if (sload.is_used()) {
        reg->sload = sload;
        reg->adata = sload_data;
    }
    reg->d = value;
    result = reg->q;
}

void TZL_MRV_ABS::rtl_body(std::ostream &out)
{
    const int w = LPM_WIDTH.get_value(true);
    // LPM_WIDTH is -1 until it is set. Without at least one bit there are no cells to index, so
    // the design is written with no logic.
    if (w < 1) {
        dump_hdl(out);
        return;
    }
    // The flag is registered, so it acts on the data of the next enabled clock: abs and sign_bit
    // have to arrive one enabled clock before the word they negate. It shares clken and aclr with
    // result, which keeps the two in step.
    NBL_DFFE *flag = new NBL_DFFE(this, 0);
    nbl_assert_check(flag != nullptr, __LINE__, SOURCE);
    flag->set_dffe_instance_name("inv_reg");
    clocking(flag);
    flag->d = abs & sign_bit;
    NBL_PORT &f = flag->q;

    NBL_DEVICE_INFO *family = get_device_info();
    if (family->family_korveliii() || family->family_brellin()) {
        TZL_BRELLIN_LCELL_COMB *cells = new TZL_BRELLIN_LCELL_COMB(this, "iname=abs_cell", w);
        nbl_assert_check(cells != nullptr, __LINE__, SOURCE);
        cells->TRUTH_TABLE = "0x0000CCCC00005A5A";
        cells->lut_a = data;
        cells->lut_b = all_ones(w);
        for (int i = 0; i < w; ++i)
            cells->lut_c[i] = f;
        // Two's complement is inversion plus 1: the carry into bit 0 supplies the 1 when the flag
        // is set. Each further cell takes the carry of the cell below.
        cells->carry_in[0] = f;
        for (int i = 1; i < w; ++i)
            cells->carry_in[i] = cells->carry_out[i - 1];
        result_register(w, cells->sum_out);
    } else if (family->family_pendraiii() || family->family_pendraii()) {
        TZL_PENDRAII_LCELL_COMB *cells =
            new TZL_PENDRAII_LCELL_COMB(this, "SUM_LUTC_INPUT=CIN, iname=abs_cell", w);
        nbl_assert_check(cells != nullptr, __LINE__, SOURCE);
        // The first cell has a table of its own, and nothing drives its carry in. Bit 0 of a
        // number and of its negative are the same, so it depends on no carry.
        cells->TRUTH_TABLE = "0x6AEA";
        (*cells)[0].TRUTH_TABLE = "0xAAAA";
        cells->lut_a = data;
        for (int i = 0; i < w; ++i)
            cells->lut_b[i] = f;
        cells->lut_d = all_ones(w);
        for (int i = 1; i < w; ++i)
            cells->carry_in[i] = cells->carry_out[i - 1];
        result_register(w, cells->comb_out);
    } else if (family->family_korvel()) {
        // The cells hold the result register themselves; the carry into
        // the first cell adds the 1 of the two's complement.
        TZL_KORVEL_LCELL *cells = new TZL_KORVEL_LCELL(this, "", w);
        nbl_assert_check(cells != nullptr, __LINE__, SOURCE);
        cells->SUM_LUTC_INPUT = "CIN";
        cells->SYNCH_MODE = "ON";
        // The top cell has no carry to hand on and is in normal mode; with w = 1 the loop makes no
        // turn and that cell is the only one.
        for (int i = 0; i < w - 1; ++i) {
            (*cells)[i].OPERATION_MODE = "ARITHMETIC";
            (*cells)[i].TRUTH_TABLE = "96E8";
        }
        (*cells)[w - 1].OPERATION_MODE = "NORMAL";
        (*cells)[w - 1].TRUTH_TABLE = "9696";
        cells->clk_in = clock;
        cells->lut_a = data;
        cells->lut_b = 0;
        cells->lut_c = sload_data;
        // async_clear takes aclr as it is, where clrn of the flag register takes it inverted.
        if (aclr.is_used())
            cells->async_clear = aclr;
        if (sload.is_used())
            cells->sync_load = sload;
        if (clken.is_used())
            cells->clock_enable = clken;
        cells->carry_in[0] = f;
        for (int i = 1; i < w; ++i)
            cells->carry_in[i] = cells->carry_out[i - 1];
        for (int i = 0; i < w; ++i)
            cells->operation_in[i] = f;
        result = cells->reg_out;
    } else {
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, "iname=adder", 0);
        nbl_assert_check(adder != nullptr, __LINE__, SOURCE);
        adder->LPM_WIDTH = w;
        adder->LPM_DIRECTION = "ADD";
        // XOR with f inverts the bits when the flag is 1, and cin adds the 1. With w = 4, data
        // 0101 (5) gives 1010 + 1 = 1011 (-5). 1000 (-8) gives 0111 + 1 = 1000, itself, because 8
        // does not fit.
        for (int i = 0; i < w; ++i)
            adder->dataa[i] = data[i] ^ f;
        NBL_WIRE *gnd = new NBL_WIRE(this, "gnd_wire", 0);
        nbl_assert_check(gnd != nullptr, __LINE__, SOURCE);
        *gnd = 0;
        for (int i = 0; i < w; ++i)
            adder->datab[i] = *gnd;
        adder->cin = f;
        result_register(w, adder->result);
    }
    dump_hdl(out);
}
