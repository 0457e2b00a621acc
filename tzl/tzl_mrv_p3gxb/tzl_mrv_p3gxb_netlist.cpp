// Transceiver block netlist: the internal wires, the tie-off of the spare
// quad resets, the split of the reconfiguration input, the fixed clock's
// divider and synchronizer, the order of the stages and the calibration
// blocks.
#include "tzl_mrv_p3gxb_netlist.h"

#include <climits>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mossik.h"
#include "tzl_mrv_p3gxb.h"
#include "tzl_util.h"

#define TZL_MRV_P3GXB_WIRE_INIT(name, width) , name(make_wire(#name, width))

P3GXB_NETLIST::P3GXB_NETLIST(TZL_MRV_P3GXB &gen, P3GXB_SETTINGS &settings)
    : g(gen), s(settings), nch(settings.number_of_channels), nq(settings.number_of_quads),
      cpq(settings.channels_per_quad),
      slots(1LL * settings.channels_per_quad * settings.number_of_quads) TZL_MRV_P3GXB_WIRES(TZL_MRV_P3GXB_WIRE_INIT),
      m_rx_pll_base(settings.number_of_quads), m_fixedclk_budget(settings.number_of_channels)
{
}

NBL_WIRE &P3GXB_NETLIST::make_wire(const char *name, long long width)
{
    const int bits = width > INT_MAX ? INT_MAX : static_cast<int>(width);
    // The reconfiguration-disable wire takes a name of the framework's own.
    if (std::string(name) == "cent_unit_dpriodisableout")
        return *new NBL_WIRE(&g, g.generate_wire_name(name, ""), bits, 0);
    return *new NBL_WIRE(&g, name, bits, 0);
}

NBL_PORT_OUTPUT_RANGE &P3GXB_NETLIST::slots_of(NBL_PORT &w, int q, int n)
{
    return w.range(n * cpq * (q + 1) - 1, n * cpq * q);
}

void P3GXB_NETLIST::build()
{
    p3gxb_convert_pll_factors(g, s);
    tie_spare_quad_resets();
    split_reconfig_input();
    fixed_clock_divider();
    for (int q = 0; q < nq; ++q) {
        quad_plls(q);
        fixed_clock_feed(q);
        clock_management_unit(q);
    }
    transmit_channels();
    receive_channels();
    calibration_blocks();
    tie_outputs_without_source();
}

#define TZL_MRV_P3GXB_TIE_OUTPUT(kind, name, a, b) TZL_MRV_P3GXB_TIE_OUTPUT_##kind(name)
#define TZL_MRV_P3GXB_TIE_OUTPUT_INTEGER(name)
#define TZL_MRV_P3GXB_TIE_OUTPUT_STRING(name)
#define TZL_MRV_P3GXB_TIE_OUTPUT_INPUT(name)
#define TZL_MRV_P3GXB_TIE_OUTPUT_OUTPUT(name) \
    if (g.name.is_used() && !g.name.check_port_has_valid_driver()) \
        g.name = 0;

void P3GXB_NETLIST::tie_outputs_without_source()
{
    // A port that some bits drive has a driver: the framework reports the
    // bits left over.
    TZL_MRV_P3GXB_MEMBERS(TZL_MRV_P3GXB_TIE_OUTPUT)
}

void P3GXB_NETLIST::tie_spare_quad_resets()
{
    // The clock management unit of quad q drives bit q.
    if (nq < nch)
        cent_unit_quadresetout.range(nch - 1, nq) = 0;
}

void P3GXB_NETLIST::split_reconfig_input()
{
    if (!g.reconfig_togxb.is_used() || !s.dprio_enabled) {
        // Nothing reports a calibration in progress. The flag gates the
        // receive channels' analog reset and lock inputs, which an undriven
        // wire would leave unknown.
        reconfig_togxb_busy = 0;
        return;
    }
    reconfig_togxb_in = g.reconfig_togxb[0];
    reconfig_togxb_disable = g.reconfig_togxb[1];
    reconfig_togxb_load = g.reconfig_togxb[2];
    if (p3gxb_is(s.reconfig_calibration, "true"))
        reconfig_togxb_busy = g.reconfig_togxb[3];
    else
        reconfig_togxb_busy = 0;
}

bool P3GXB_NETLIST::fixed_clock_gated() const
{
    return g.fixedclk.is_used() && p3gxb_is(s.reconfig_calibration, "true") && s.has_rx();
}

void P3GXB_NETLIST::fixed_clock_divider()
{
    if (!fixed_clock_gated())
        return;
    g.set_morvane_internal_option("suppress_da_rule_internal=c104");

    // The calibration busy flag, synchronized on the falling edge of the
    // fixed clock: fixedclk_sel follows fixedclk_enable one cycle later.
    NBL_DFFE *busy = new NBL_DFFE(&g, 2);
    busy->set_dffe_instance_name("reconfig_togxb_busy_reg");
    busy->clk = ~g.fixedclk;
    busy->d[0] = reconfig_togxb_busy;
    busy->d[1] = busy->q[0];
    fixedclk_enable = busy->q[0];
    fixedclk_sel = busy->q[1];

    // Half the fixed clock's frequency.
    NBL_DFFE *divider = new NBL_DFFE(&g, 1);
    divider->set_dffe_instance_name("fixedclk_div");
    divider->clk = g.fixedclk;
    divider->d = ~fixedclk_div_in;
    fixedclk_div_in = divider->q;
}

void P3GXB_NETLIST::calibration_blocks()
{
    if (!p3gxb_is(s.use_calibration_block, "true"))
        return;
    for (int q = 0; q < nq; ++q) {
        auto *block = new TZL_MOSSIK_HSSI_CALIBRATION_BLOCK(&g, ("iname=cal_blk" + tzl_int_to_string(q)).c_str(), 0);
        block->clk = g.cal_blk_clk;
        block->powerdown = g.cal_blk_powerdown;
        nonusertocmu_out[q] = block->nonusertocmu;
    }
}
