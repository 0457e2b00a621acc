// DQS generator: parameters and ports, copies, inheritance, version
// inventory, the legacy update and the family dispatch.
#include "tzl_mrvdqs.h"

#include <memory>
#include <vector>

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_brellin_io.h"
#include "tzl_korvel_io.h"
#include "tzl_korveliii.h"
#include "tzl_pendraii_io.h"

// Adds this generator and the libraries it builds on to the inventory. It is both an export and
// the body of get_version, so the two give the same entries.
void get_tzl_mrvdqs_version(NBL_VERSION_MAP &versions)
{
    // Written without a look at the map, so an older stamp under this name is replaced, whereas
    // the libraries below keep an entry that is already there.
    versions["tzl_mrvdqs"] = TZL_MRVDQS_BUILD_STAMP;
    const struct {
        const char *name;
        void (*enter)(NBL_VERSION_MAP &);
    } libraries[] = {
        {"tzl_pendraii", get_tzl_pendraii_version}, {"tzl_nbl", get_tzl_nbl_version},
        {"tzl_korvel", get_tzl_korvel_version},     {"tzl_korvelii", get_tzl_korvelii_version},
        {"tzl_korveliii", get_tzl_korveliii_version},
    };
    // The map is asked again at each step, so a library entered by an earlier function of this
    // same loop is skipped too.
    for (const auto &library : libraries)
        if (!versions.count(library.name))  // the map ignores case
            library.enter(versions);
}

namespace {

// "first|...|last" of the integers from first to last.
std::string integer_list(int first, int last)
{
    // integer_list(-63, 63) gives 127 entries from "-63" to "63". When first is greater than last
    // the loop does not run and the list is empty.
    std::string list;
    for (int i = first; i <= last; ++i)
        list += (i == first ? "" : "|") + std::to_string(i);
    return list;
}

// The constructor passes a position next to each of these lists, so the order of the words counts:
// swapping them would change what 0 and 1 select.
const char *const FALSE_TRUE = "false|true";
const char *const RESET_MODES = "none|clear|preset";

}  // namespace

// The base class is built first and receives the parameter text before any member exists, so
// nothing it does at that point can rely on them. The members then register with this object in
// the order of their declaration in the class. Ports whose width follows the configuration name a
// count parameter, number_of_dqs for per-pin ports and number_of_dqs_controls for the shared
// output controls, so those names must match the parameters declared above them.
TZL_MRVDQS::TZL_MRVDQS(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvdqs", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "KORVEL|KORVELGX|KORVELSL|BRELLIN|KORVELII|PENDRAII", 0),
      dll_phase_shift(this, "dll_phase_shift", "unused", 0), input_frequency(this, "input_frequency", "", -1),
      sim_valid_lock(this, "sim_valid_lock", 1), sim_invalid_lock(this, "sim_invalid_lock", 100000),
      number_of_dqs(this, "number_of_dqs", -1), number_of_dqs_controls(this, "number_of_dqs_controls", 1),
      dqs_open_drain_output(this, "dqs_open_drain_output", FALSE_TRUE, 0),
      dqs_output_async_reset(this, "dqs_output_async_reset", RESET_MODES, 0),
      dqs_output_power_up(this, "dqs_output_power_up", "low|high", 0),
      dqs_output_sync_reset(this, "dqs_output_sync_reset", RESET_MODES, 0),
      tie_off_dqs_output_clock_enable(this, "tie_off_dqs_output_clock_enable", FALSE_TRUE, 0),
      dqs_oe_register_mode(this, "dqs_oe_register_mode", "none|register", 1),
      dqs_oe_async_reset(this, "dqs_oe_async_reset", RESET_MODES, 0),
      dqs_oe_power_up(this, "dqs_oe_power_up", "low|high", 0),
      dqs_oe_sync_reset(this, "dqs_oe_sync_reset", RESET_MODES, 0),
      tie_off_dqs_oe_clock_enable(this, "tie_off_dqs_oe_clock_enable", FALSE_TRUE, 0),
      extend_oe_disable(this, "extend_oe_disable", FALSE_TRUE, 1),
      delay_buffer_mode(this, "delay_buffer_mode", "low|high", 0),
      dll_delay_chain_length(this, "dll_delay_chain_length", 12),
      dqs_delay_chain_length(this, "dqs_delay_chain_length", 3),
      dll_delayctrl_mode(this, "dll_delayctrl_mode", "normal|normal_offset|offset_only|none", 0),
      dll_offsetctrl_mode(this, "dll_offsetctrl_mode", "none|dynamic_add|dynamic_sub|dynamic_addnsub|static", 0),
      dll_static_offset(this, "dll_static_offset", integer_list(-63, 63), 63),
      dll_jitter_reduction(this, "dll_jitter_reduction", FALSE_TRUE, 1),
      dll_use_reset(this, "dll_use_reset", FALSE_TRUE, 0), dll_use_upndnin(this, "dll_use_upndnin", FALSE_TRUE, 0),
      dll_use_upndninclkena(this, "dll_use_upndninclkena", FALSE_TRUE, 0),
      dqsn_mode(this, "dqsn_mode", "none|input|output|bidir", 0),
      dqs_use_dedicated_delayctrlin(this, "dqs_use_dedicated_delayctrlin", FALSE_TRUE, 1),
      dqs_ctrl_latches_enable(this, "dqs_ctrl_latches_enable", FALSE_TRUE, 1),
      dqs_edge_detect_enable(this, "dqs_edge_detect_enable", FALSE_TRUE, 0),
      gated_dqs(this, "gated_dqs", FALSE_TRUE, 0), dqs_delay_requirement(this, "dqs_delay_requirement", "unused", 0),
      dqs_delay_chain_setting(this, "dqs_delay_chain_setting", integer_list(0, 63), 0),
      has_dqs_delay_requirement(this, "has_dqs_delay_requirement", "true|false", 0),
      delay_chain_mode(this, "delay_chain_mode", "static", 0), invert_output(this, "invert_output", FALSE_TRUE, 0),
      inclk(this, "inclk"), oe(this, "oe", "number_of_dqs_controls"), outclk(this, "outclk", "number_of_dqs_controls"),
      outclkena(this, "outclkena", "number_of_dqs_controls"), dqs_areset(this, "dqs_areset", "number_of_dqs_controls"),
      dqs_sreset(this, "dqs_sreset", "number_of_dqs_controls"), dqs_datain_h(this, "dqs_datain_h", "number_of_dqs"),
      dqs_datain_l(this, "dqs_datain_l", "number_of_dqs"), dll_reset(this, "dll_reset"),
      dll_upndnin(this, "dll_upndnin"), dll_upndninclkena(this, "dll_upndninclkena"),
      dll_offset(this, "dll_offset", 6, 0), dll_addnsub(this, "dll_addnsub"),
      dqs_delayctrlin(this, "dqs_delayctrlin", 6, 0), enable_dqs(this, "enable_dqs", "number_of_dqs"),
      dqs_padio(this, "dqs_padio", "number_of_dqs"), dqsn_padio(this, "dqsn_padio", "number_of_dqs"),
      dqinclk(this, "dqinclk", "number_of_dqs"), dqddioinclk(this, "dqddioinclk", "number_of_dqs"),
      dqsundelayedout(this, "dqsundelayedout", "number_of_dqs"), dll_delayctrlout(this, "dll_delayctrlout", 6, 0),
      dll_upndnout(this, "dll_upndnout")
{
    DEVICE_FAMILY.set_as_inherit_only();
    set_need_include_header();
    set_instance_basename("mrvdqs");
    // Resets and clocks default to 0, while the enables oe, outclkena, dll_upndninclkena and
    // enable_dqs default to 1, so that a port left at its default neither holds the path in reset
    // nor switches it off. The inputs outclk, dqs_datain_h and dqs_datain_l get no default here.
    inclk.set_default_port_value(0);
    oe.set_default_port_value(1);
    outclkena.set_default_port_value(1);
    dqs_areset.set_default_port_value(0);
    dqs_sreset.set_default_port_value(0);
    dll_reset.set_default_port_value(0);
    dll_upndnin.set_default_port_value(0);
    dll_upndninclkena.set_default_port_value(1);
    dll_offset.set_default_port_value(0);
    dll_addnsub.set_default_port_value(0);
    dqs_delayctrlin.set_default_port_value(0);
    enable_dqs.set_default_port_value(1);
}

// Each parameter and port is copied by name, so a member added to the class has to be added to
// this list as well or its value will not follow the copy. The settings made in the other
// constructor's body are not repeated; they reach the copy only through the copy constructors of
// the base and the members.
TZL_MRVDQS::TZL_MRVDQS(const TZL_MRVDQS &other)
    : NBL_GENERATOR(other), DEVICE_FAMILY(other.DEVICE_FAMILY), dll_phase_shift(other.dll_phase_shift),
      input_frequency(other.input_frequency), sim_valid_lock(other.sim_valid_lock),
      sim_invalid_lock(other.sim_invalid_lock), number_of_dqs(other.number_of_dqs),
      number_of_dqs_controls(other.number_of_dqs_controls), dqs_open_drain_output(other.dqs_open_drain_output),
      dqs_output_async_reset(other.dqs_output_async_reset), dqs_output_power_up(other.dqs_output_power_up),
      dqs_output_sync_reset(other.dqs_output_sync_reset),
      tie_off_dqs_output_clock_enable(other.tie_off_dqs_output_clock_enable),
      dqs_oe_register_mode(other.dqs_oe_register_mode), dqs_oe_async_reset(other.dqs_oe_async_reset),
      dqs_oe_power_up(other.dqs_oe_power_up), dqs_oe_sync_reset(other.dqs_oe_sync_reset),
      tie_off_dqs_oe_clock_enable(other.tie_off_dqs_oe_clock_enable), extend_oe_disable(other.extend_oe_disable),
      delay_buffer_mode(other.delay_buffer_mode), dll_delay_chain_length(other.dll_delay_chain_length),
      dqs_delay_chain_length(other.dqs_delay_chain_length), dll_delayctrl_mode(other.dll_delayctrl_mode),
      dll_offsetctrl_mode(other.dll_offsetctrl_mode), dll_static_offset(other.dll_static_offset),
      dll_jitter_reduction(other.dll_jitter_reduction), dll_use_reset(other.dll_use_reset),
      dll_use_upndnin(other.dll_use_upndnin), dll_use_upndninclkena(other.dll_use_upndninclkena),
      dqsn_mode(other.dqsn_mode), dqs_use_dedicated_delayctrlin(other.dqs_use_dedicated_delayctrlin),
      dqs_ctrl_latches_enable(other.dqs_ctrl_latches_enable), dqs_edge_detect_enable(other.dqs_edge_detect_enable),
      gated_dqs(other.gated_dqs), dqs_delay_requirement(other.dqs_delay_requirement),
      dqs_delay_chain_setting(other.dqs_delay_chain_setting),
      has_dqs_delay_requirement(other.has_dqs_delay_requirement), delay_chain_mode(other.delay_chain_mode),
      invert_output(other.invert_output), inclk(other.inclk), oe(other.oe), outclk(other.outclk),
      outclkena(other.outclkena), dqs_areset(other.dqs_areset), dqs_sreset(other.dqs_sreset),
      dqs_datain_h(other.dqs_datain_h), dqs_datain_l(other.dqs_datain_l), dll_reset(other.dll_reset),
      dll_upndnin(other.dll_upndnin), dll_upndninclkena(other.dll_upndninclkena), dll_offset(other.dll_offset),
      dll_addnsub(other.dll_addnsub), dqs_delayctrlin(other.dqs_delayctrlin), enable_dqs(other.enable_dqs),
      dqs_padio(other.dqs_padio), dqsn_padio(other.dqsn_padio), dqinclk(other.dqinclk),
      dqddioinclk(other.dqddioinclk), dqsundelayedout(other.dqsundelayedout),
      dll_delayctrlout(other.dll_delayctrlout), dll_upndnout(other.dll_upndnout)
{
}

TZL_MRVDQS::~TZL_MRVDQS() = default;

// Overridden so that an array of this generator is made of this class, which the static_cast in
// operator[] depends on. The slice starts from the constructor's own values: null parameters and a
// count of 0 are passed, and nothing assigned to this object is carried over.
void TZL_MRVDQS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The local pointer is dropped at the end of the function. Afterwards the slice is reached
    // through the parent given to its constructor.
    TZL_MRVDQS *copy = new TZL_MRVDQS(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVDQS::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvdqs_version(versions); }

namespace {

// The temporaries of get_inheritable, destroyed in reverse order of
// construction however the declaration ends.
class TEMPORARIES {
public:
    ~TEMPORARIES()
    {
        // A vector does not promise the order in which it destroys its elements, so the last one
        // made is deleted explicitly first. Deleting through the base pointer works because
        // NBL_GENERATOR has a virtual destructor.
        while (!m_generators.empty()) {
            delete m_generators.back();
            m_generators.pop_back();
        }
    }
    // Builds a generator without a parent, so it does not become a subdesign of the caller. The
    // reference stays valid while later ones are added, since the vector moves only its pointers,
    // and ends with this object.
    template <class CLASS>
    NBL_GENERATOR &make()
    {
        // push_back can throw when it has to grow. Until it has succeeded the unique_ptr still
        // owns the generator and frees it; only then does release leave it to the vector.
        std::unique_ptr<NBL_GENERATOR> made(new CLASS(nullptr, nullptr, 0));
        m_generators.push_back(made.get());
        return *made.release();
    }

private:
    // Owning pointers, in order of construction.
    std::vector<NBL_GENERATOR *> m_generators;
};

}  // namespace

// Announces the parameters of the cell classes used by all the datapaths, whichever family is
// selected. A datapath that starts to use another cell class needs a line here too.
void TZL_MRVDQS::get_inheritable()
{
    // Declared first and kept to the end, so all twelve generators stay alive until the last call
    // has returned, and they are deleted even if one of the calls throws.
    TEMPORARIES temporaries;
    tell_inheritable(temporaries.make<TZL_BRELLIN_DLL>());
    tell_inheritable(temporaries.make<TZL_BRELLIN_IO>());
    tell_inheritable(temporaries.make<TZL_PENDRAII_CLK_DELAY_CTRL>());
    tell_inheritable(temporaries.make<TZL_PENDRAII_CLKCTRL>());
    tell_inheritable(temporaries.make<TZL_PENDRAII_IO>());
    tell_inheritable(temporaries.make<TZL_PENDRAII_LCELL_COMB>());
    tell_inheritable(temporaries.make<TZL_PENDRAIII_CLKCTRL>());
    tell_inheritable(temporaries.make<TZL_KORVEL_DLL>());
    tell_inheritable(temporaries.make<TZL_KORVEL_IO>());
    tell_inheritable(temporaries.make<TZL_KORVELIII_DDIO_OE>());
    tell_inheritable(temporaries.make<TZL_KORVELIII_DDIO_OUT>());
    tell_inheritable(temporaries.make<TZL_KORVELIII_IO_OBUF>());
}

void TZL_MRVDQS::update_legacy_parameter_values()
{
    // Only a parameter nobody assigned is filled in: an assigned "72" stays "72".
    if (!dll_phase_shift.is_used())
        dll_phase_shift = "90";
}

// Picks exactly one datapath or posts one error. The family questions are not exclusive, so their
// order decides: Korvel II is taken by the Brellin branch before the Korvel question is asked. A
// new family has to be placed with this in mind.
void TZL_MRVDQS::rtl_body(std::ostream &out)
{
    NBL_DEVICE_INFO family(this);
    if (family.family_pendraiii()) {
        rtl_body_pendraiii(out);
        return;
    }
    if (family.family_pendraii()) {
        rtl_body_pendraii(out);
        return;
    }
    if (family.family_brellin()) {
        rtl_body_brellin(out);
        return;
    }
    // The second half refuses the first Pendra family even if it also counts as Korvel class. The
    // later Pendra families have already returned above and do not reach this test.
    if (!family.family_korvel() || family.family_pendra()) {
        // The family text fills the gap in the message, as in "not supported for Pendra device
        // family". The return leaves out untouched by this function.
        nbl_post_error(*this, tzl_mrvdqs_msg::UNSUPPORTED_FAMILY, DEVICE_FAMILY.get_value(true).c_str());
        return;
    }
    rtl_body_korvel(out);
}
