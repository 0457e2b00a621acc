// Transceiver calibration controller: parameters, ports, version, the
// choice of model, the simulation model and the helpers that the full
// controller's two halves share.
#include "tzl_mrv_cal.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_integer_values.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrv_cal_netlist.h"
#include "tzl_util.h"

void get_tzl_mrv_cal_version(NBL_VERSION_MAP &versions)
{
    using VERSION_FUNCTION = void (*)(NBL_VERSION_MAP &);
    struct LIBRARY {
        const char *name;
        VERSION_FUNCTION function;
    };
    static const LIBRARY libraries[] = {
        {"tzl_lpm_add_sub", get_tzl_lpm_add_sub_version}, {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_counter", get_tzl_lpm_counter_version}, {"tzl_lpm_mux", get_tzl_lpm_mux_version},
        {"tzl_nbl", get_tzl_nbl_version},
    };
    versions["tzl_mrv_cal"] = TZL_MRV_CAL_BUILD_STAMP;
    for (const LIBRARY &library : libraries)
        if (!versions.count(library.name))
            library.function(versions);
}

TZL_MRV_CAL::TZL_MRV_CAL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_cal", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      SIM_MODEL_MODE(this, "SIM_MODEL_MODE", "TRUE|FALSE", 1),
      ERROR_SIGNALS(this, "ERROR_SIGNALS", "TRUE|FALSE", 1),
      CAL_BBPD_FIRST(this, "CAL_BBPD_FIRST", "TRUE|FALSE", 1),
      NUMBER_OF_CHANNELS(this, "NUMBER_OF_CHANNELS", -1),
      CHANNEL_ADDRESS_WIDTH(this, "CHANNEL_ADDRESS_WIDTH", 1),
      WATCH_LENGTH(this, "WATCH_LENGTH", 100),
      clock(this, "clock", 0),
      reset(this, "reset", 0),
      transceiver_init(this, "transceiver_init", 0),
      busy(this, "busy", 0),
      start(this, "start", 0),
      dprio_busy(this, "dprio_busy", 0),
      dprio_datain(this, "dprio_datain", 16),
      dprio_wren(this, "dprio_wren", 0),
      dprio_rden(this, "dprio_rden", 0),
      dprio_dataout(this, "dprio_dataout", 16),
      dprio_addr(this, "dprio_addr", 16),
      quad_addr(this, "quad_addr", 9),
      retain_addr(this, "retain_addr", 0),
      remap_addr(this, "remap_addr", 12),
      testbuses(this, "testbuses", "NUMBER_OF_CHANNELS*4", ""),
      cal_error(this, "cal_error", "NUMBER_OF_CHANNELS", "")
{
    set_instance_basename("mrv_cal");
    set_vhdl_library("morvane_pm.morvane_pm_components", true);
    set_primitive();
    reset.set_default_port_value(0);
    start.set_default_port_value(0);
    remap_addr.set_default_port_value(0);
    testbuses.set_default_port_value(0);
}

TZL_MRV_CAL::TZL_MRV_CAL(const TZL_MRV_CAL &other)
    : NBL_GENERATOR(other),
      DEVICE_FAMILY(other.DEVICE_FAMILY),
      SIM_MODEL_MODE(other.SIM_MODEL_MODE),
      ERROR_SIGNALS(other.ERROR_SIGNALS),
      CAL_BBPD_FIRST(other.CAL_BBPD_FIRST),
      NUMBER_OF_CHANNELS(other.NUMBER_OF_CHANNELS),
      CHANNEL_ADDRESS_WIDTH(other.CHANNEL_ADDRESS_WIDTH),
      WATCH_LENGTH(other.WATCH_LENGTH),
      clock(other.clock),
      reset(other.reset),
      transceiver_init(other.transceiver_init),
      busy(other.busy),
      start(other.start),
      dprio_busy(other.dprio_busy),
      dprio_datain(other.dprio_datain),
      dprio_wren(other.dprio_wren),
      dprio_rden(other.dprio_rden),
      dprio_dataout(other.dprio_dataout),
      dprio_addr(other.dprio_addr),
      quad_addr(other.quad_addr),
      retain_addr(other.retain_addr),
      remap_addr(other.remap_addr),
      testbuses(other.testbuses),
      cal_error(other.cal_error)
{
}

TZL_MRV_CAL::~TZL_MRV_CAL() = default;

void TZL_MRV_CAL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRV_CAL *copy = new TZL_MRV_CAL(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRV_CAL::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_cal_version(versions); }

void TZL_MRV_CAL::get_inheritable()
{
    // The counter is declared although neither model makes one.
    TZL_LPM_ADD_SUB add_sub(nullptr, nullptr, 0);
    tell_inheritable(add_sub);
    TZL_LPM_COMPARE compare(nullptr, nullptr, 0);
    tell_inheritable(compare);
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
    TZL_LPM_MUX mux(nullptr, nullptr, 0);
    tell_inheritable(mux);
}

void TZL_MRV_CAL::customize_declaration_from_parameters()
{
    if ((!get_parent()) && (!is_full_blackbox_mode()))
        reset_primitive_state();
}

namespace {

// ASCII letters fold to lower case byte by byte; both texts end together.
bool same_text_any_case(const std::string &a, const char *b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == a.size() && (!b[i]);
}

// The largest channel count whose channel numbers all reach the port: the
// quad and channel fields carry eight bits of it.
const int MAX_CHANNELS = 256;
// The sampling window's counter is eight bits wide.
const int MAX_WATCH_LENGTH = 256;

}  // namespace

void TZL_MRV_CAL::rtl_body(std::ostream &out)
{
    // A value that the parameters cannot hold is refused by name before it
    // could read as the default.
    if (tzl_refuse_unheld_integer_values(*this)) {
        dump_hdl(out);
        return;
    }
    const int n = NUMBER_OF_CHANNELS.get_value(true);
    const int w = WATCH_LENGTH.get_value(true);
    (void)CAL_BBPD_FIRST.get_value(true);
    const bool simulation_model = same_text_any_case(SIM_MODEL_MODE.get_value(true), "TRUE");
    if (!simulation_model && get_parent()) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    // The model stands in for the controller: it takes the channel counts
    // that the controller takes.
    bool refused = false;
    if (n == 0 || n > MAX_CHANNELS) {
        nbl_post_error(*this,
                       "In mrv_cal paramodule, the value of NUMBER_OF_CHANNELS parameter is %1!d!, but must be "
                       "between 1 and 256/ETZL_MRV_CAL_NUMBER_OF_CHANNELS_OUT_OF_RANGE",
                       n);
        refused = true;
    }
    if (!simulation_model && (w < 1 || w > MAX_WATCH_LENGTH)) {
        nbl_post_error(*this,
                       "In mrv_cal paramodule, the value of WATCH_LENGTH parameter is %1!d!, but must be "
                       "between 1 and 256/ETZL_MRV_CAL_WATCH_LENGTH_OUT_OF_RANGE",
                       w);
        refused = true;
    }
    // A negative count reads as unassigned and the framework has said so.
    if ((!refused) && n > 0) {
        if (simulation_model)
            build_simulation_model();
        else
            build_controller(n, w);
    }
    dump_hdl(out);
}

void TZL_MRV_CAL::build_simulation_model()
{
    set_morvane_internal_option("PRESERVE_REGISTER=ON");
    NBL_WIRE *sim_activator = new NBL_WIRE(this, "sim_activator", 1, 0);
    NBL_WIRE *busy_sim = new NBL_WIRE(this, "busy_sim", 1, 0);
    busy = *busy_sim;
    NBL_DFFE *p0addr_sim = new NBL_DFFE(this, 1);
    p0addr_sim->power_up = "OFF";
    p0addr_sim->set_dffe_instance_name("p0addr_sim");
    p0addr_sim->clk = clock;
    p0addr_sim->d = 1;
    p0addr_sim->set_morvane_internal_option("PRESERVE_REGISTER=ON");
    *sim_activator = p0addr_sim->q;
    NBL_WIRE *hex0 = new NBL_WIRE(this, "hex0", 4, 0);
    *hex0 = 0;
    NBL_WIRE *next = new NBL_WIRE(this, "sim_counter_next", 4, 0);
    NBL_WIRE *all_ones = new NBL_WIRE(this, "sim_counter_and", 1, 0);
    NBL_WIRE *any_one = new NBL_WIRE(this, "sim_counter_or", 1, 0);
    NBL_DFFE *counter = new NBL_DFFE(this, 4);
    counter->power_up = "OFF";
    counter->set_dffe_instance_name("sim_counter_reg");
    counter->clk = clock;
    // Operands that both make gates are made one a statement, left first:
    // a compiler evaluates the operands of & and | in an order of its own.
    NBL_PORT &active = (!reset) & *sim_activator;
    NBL_PORT &stepping = (p0addr_sim->q | ((!*all_ones) & *any_one)) & *next;
    NBL_PORT &holding = *all_ones & counter->q;
    NBL_PORT &next_count = stepping | holding;
    counter->d = active & next_count;
    *all_ones = counter->q.bitwise_and();
    *any_one = counter->q.bitwise_or();
    TZL_LPM_ADD_SUB *add = new TZL_LPM_ADD_SUB(this, "iname=next_scount_num", 0);
    add->LPM_WIDTH = 4;
    add->ONE_INPUT_IS_CONSTANT = "YES";
    add->LPM_DIRECTION = "ADD";
    add->dataa = counter->q;
    add->datab = 1;
    *next = add->result;
    *busy_sim = p0addr_sim->q & (!*all_ones);
    dprio_wren = 0;
    dprio_rden = 0;
    dprio_dataout = 0;
    dprio_addr = 0;
    quad_addr = 0;
    cal_error = 0;
    retain_addr = 0;
}

void TZL_MRV_CAL::build_controller(int channels, int watch_length)
{
    mrv_cal::NETLIST net(*this, channels, watch_length);
    net.build_front();
    net.build_search_wires();
    net.build_state_wires();
    net.build_control_registers();
    net.build_search_registers();
    net.connect_search();
    net.connect_control();
    net.build_control_arithmetic();
    net.build_search_arithmetic();
    if (cal_error.is_used())
        net.build_error_flags();
}

namespace mrv_cal {

NETLIST::NETLIST(TZL_MRV_CAL &generator, int channels, int watch_length)
    : g(generator), n(channels), cw(tzl_ceil_log2(channels)), w(watch_length)
{
    if (cw == 0)
        cw = 1;
}

NBL_WIRE *NETLIST::wire(const std::string &name, int width) { return new NBL_WIRE(&g, name, width, 0); }

NBL_DFFE *NETLIST::reg(const std::string &name, int width, bool power_up_high)
{
    NBL_DFFE *r = new NBL_DFFE(&g, width);
    r->power_up = power_up_high ? "ON" : "OFF";
    r->set_dffe_instance_name(name);
    r->clk = g.clock;
    return r;
}

NBL_PORT &NETLIST::any(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *result = terms[0];
    for (size_t i = 1; i < terms.size(); ++i)
        result = &(*result | *terms[i]);
    return *result;
}

NBL_PORT &NETLIST::all(const std::vector<NBL_PORT *> &terms)
{
    NBL_PORT *result = terms[0];
    for (size_t i = 1; i < terms.size(); ++i)
        result = &(*result & *terms[i]);
    return *result;
}

NBL_PORT &NETLIST::none_of(const std::vector<int> &codes)
{
    std::vector<NBL_PORT *> terms;
    for (int code : codes)
        terms.push_back(&(!in(code)));
    return all(terms);
}

void NETLIST::set_d(NBL_DFFE *r, NBL_PORT &sum) { r->d = (!g.reset) & sum; }

void NETLIST::set_d(NBL_DFFE *r, NBL_PORT &sum, NBL_PORT &reset_value)
{
    NBL_PORT &on_reset = g.reset & reset_value;
    NBL_PORT &otherwise = (!g.reset) & sum;
    r->d = on_reset | otherwise;
}

TZL_LPM_ADD_SUB *NETLIST::adder(const char *name, int width, const char *constant)
{
    TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(&g, ("iname=" + std::string(name)).c_str(), 0);
    a->LPM_WIDTH = width;
    a->ONE_INPUT_IS_CONSTANT = constant;
    return a;
}

}  // namespace mrv_cal
