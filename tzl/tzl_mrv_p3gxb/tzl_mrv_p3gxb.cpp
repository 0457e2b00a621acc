// Transceiver block generator: construction, family check, inheritance,
// version inventory and copies.
#include "tzl_mrv_p3gxb.h"

#include <memory>
#include <vector>

#include "less_c_string.h"
#include "nbl_device_info.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_integer_values.h"
#include "tzl_lpm_decode.h"
#include "tzl_mossik.h"
#include "tzl_mrvpll.h"
#include "tzl_mrv_p3gxb_netlist.h"
#include "tzl_mrv_p3gxb_settings.h"

// Constructs the transceiver block from its macro-listed members and runs its generation. Control
// enters at rtl_body, which checks the family first, then integer values, width factors and
// channel widths, then derives the settings, checks counts and atom widths, and builds the netlist
// last. A failed step stops the ones after it, but the HDL is dumped in either case. Defaults for
// free texts and unconnected inputs are set in the constructor, so the checks read them already in
// place.
void get_tzl_mrv_p3gxb_version(NBL_VERSION_MAP &versions)
{
    using VERSION_FUNCTION = void (*)(NBL_VERSION_MAP &);
    struct LIBRARY {
        const char *name;
        VERSION_FUNCTION function;
    };
    static const LIBRARY libraries[] = {
        {"tzl_mrvpll", get_tzl_mrvpll_version},
        {"tzl_lpm_decode", get_tzl_lpm_decode_version},
        {"tzl_nbl", get_tzl_nbl_version},
        {"tzl_mossik", get_tzl_mossik_version},
    };
    versions["tzl_mrv_p3gxb"] = TZL_MRV_P3GXB_BUILD_STAMP;
    // A name already in the map is skipped, so an entry that an earlier call put there is neither
    // requested again nor overwritten by this loop.
    for (const LIBRARY &library : libraries)
        if (!versions.count(library.name))
            library.function(versions);
}

// The leading comma lets the member list follow the base class initializer directly. Token pasting
// on kind selects the form: kind INTEGER with name n and value a becomes ", n(this, "n", a)", and
// b is dropped.
#define TZL_MRV_P3GXB_INIT(kind, name, a, b) , TZL_MRV_P3GXB_INIT_##kind(name, a, b)
#define TZL_MRV_P3GXB_INIT_INTEGER(name, a, b) name(this, #name, a)
#define TZL_MRV_P3GXB_INIT_STRING(name, a, b) name(this, #name, a, b)
#define TZL_MRV_P3GXB_INIT_INPUT(name, a, b) name(this, #name, a, b)
#define TZL_MRV_P3GXB_INIT_OUTPUT(name, a, b) name(this, #name, a, b)
// Ignores kind and both values, since a copy takes its state from the member of the same name in
// other.
#define TZL_MRV_P3GXB_COPY(kind, name, a, b) , name(other.name)

// What an unconnected input reads: all zeros, all ones or high impedance.
enum { UNCONNECTED_GND = 0, UNCONNECTED_VCC = 1, UNCONNECTED_Z = 2 };

// Integers, strings and outputs expand to nothing, so the list can run as plain statements in the
// constructor body and leaves one if statement per input.
#define TZL_MRV_P3GXB_UNCONNECTED(kind, name, a, b) TZL_MRV_P3GXB_UNCONNECTED_##kind(name)
#define TZL_MRV_P3GXB_UNCONNECTED_INTEGER(name)
#define TZL_MRV_P3GXB_UNCONNECTED_STRING(name)
#define TZL_MRV_P3GXB_UNCONNECTED_OUTPUT(name)
#define TZL_MRV_P3GXB_UNCONNECTED_INPUT(name) \
    if (&name != &pll_inclk) \
        name.set_default_port_value(unconnected_value(#name));

namespace {

// Matches the member's name as text, produced by #name. A port renamed in the member list must be
// renamed here too, or it falls through to the zero default without a message.
int unconnected_value(const std::string &input)
{
    if (input == "fixedclk_fast" || input == "rx_phfifordenable")
        return UNCONNECTED_VCC;
    if (input == "reconfig_togxb" || input == "rx_datain")
        return UNCONNECTED_Z;
    return UNCONNECTED_GND;
}

} // namespace

TZL_MRV_P3GXB::TZL_MRV_P3GXB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_p3gxb", parameters, count) TZL_MRV_P3GXB_MEMBERS(TZL_MRV_P3GXB_INIT)
{
    set_instance_basename("mrv_p3gxb");
    device_family.set_as_inherit_only();

    // The table holds references, so the loop below changes the members themselves and not copies
    // of them.
    struct FREE_TEXT {
        NBL_PARAMETER_STRING &parameter;
        const char *default_value;
    } free_texts[] = {
        {top_module_name, "DPRIO_ONLY"}, {rx_rate_match_pattern1, "0"}, {rx_rate_match_pattern2, "0"},
        {rx_align_pattern, "0000000"},   {rx_byte_order_pattern, "0"},  {rx_byte_order_pad_pattern, "0"},
        {rx_deskew_pattern, "0"},
    };
    for (FREE_TEXT &text : free_texts) {
        text.parameter.update_default_value(text.default_value);
        text.parameter.set_allow_all_values();
    }

    // Every input but pll_inclk, which must be connected, in declaration order.
    TZL_MRV_P3GXB_MEMBERS(TZL_MRV_P3GXB_UNCONNECTED)

    starting_channel_number.set_as_parameterized();
}

// Members are copied through the same list that declares them, so one added to the list needs no
// change here.
TZL_MRV_P3GXB::TZL_MRV_P3GXB(const TZL_MRV_P3GXB &other)
    : NBL_GENERATOR(other) TZL_MRV_P3GXB_MEMBERS(TZL_MRV_P3GXB_COPY)
{
}

TZL_MRV_P3GXB::~TZL_MRV_P3GXB() = default;

void TZL_MRV_P3GXB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The slice must be of this very class, because operator[] casts what the base returns to it
    // without a test. It starts with no parameter text, and its index, array parent and name are
    // set afterwards. The slice is neither returned nor deleted here.
    TZL_MRV_P3GXB *slice = new TZL_MRV_P3GXB(parent, nullptr, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void TZL_MRV_P3GXB::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrv_p3gxb_version(versions); }

namespace {

// The temporaries of get_inheritable, destroyed in reverse order of
// construction however the declaration ends.
class TEMPORARIES {
public:
    ~TEMPORARIES()
    {
        // A vector of raw pointers would not delete its objects. Taking them from the back removes
        // the last one built first.
        while (!m_generators.empty()) {
            delete m_generators.back();
            m_generators.pop_back();
        }
    }
    template <class CLASS>
    NBL_GENERATOR &make()
    {
        // The unique_ptr owns the object while push_back may throw. Only once the vector holds the
        // pointer is it released, and release cannot throw, so there is no leak and no double
        // delete.
        std::unique_ptr<NBL_GENERATOR> made(new CLASS(nullptr, nullptr, 0));
        m_generators.push_back(made.get());
        return *made.release();
    }

private:
    std::vector<NBL_GENERATOR *> m_generators;
};

} // namespace

void TZL_MRV_P3GXB::get_inheritable()
{
    // Holds the helper generators until the function returns, so a reference given to
    // tell_inheritable stays valid during the later calls as well.
    TEMPORARIES temporaries;
    tell_inheritable(temporaries.make<TZL_MRVPLL>());
    tell_inheritable(temporaries.make<TZL_LPM_DECODE>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_CALIBRATION_BLOCK>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_CMU>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_RX_PCS>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_RX_PMA>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_TX_PCS>());
    tell_inheritable(temporaries.make<TZL_MOSSIK_HSSI_TX_PMA>());
}

bool TZL_MRV_P3GXB::perform_error_check()
{
    // Taken before the family is read, because that read may itself post an error; the comparison
    // further down tells whether it did.
    const int errors_before = NBL_MSG_HANDLER::get_error_count();
    std::string family = device_family.get_value(true);
    if (family_pendraiiigx(family.c_str()))
        return true;
    // Inside a parent that gives no family the framework has said so
    // already; at top level a family never assigned, or assigned an empty
    // text, reads as the framework's "UNUSED".
    if (NBL_MSG_HANDLER::get_error_count() != errors_before)
        return false;
    // The comparison ignores case, so "unused" also counts as no value and gets the missing-family
    // message, not the illegal-value one.
    if (!device_family.is_used() || nbl_equal_nocase(family, "UNUSED"))
        nbl_post_error(*this,
                       "Parameter device_family has no value: the transceiver block serves the "
                       "Pendra III GX, Pendra III GL and Pendra IV families"
                       "/ETZL_MRV_P3GXB_DEVICE_FAMILY_MISSING");
    else
        nbl_post_error(*this,
                       "Illegal value (%1!s!) for device_family: the transceiver block serves the "
                       "Pendra III GX, Pendra III GL and Pendra IV families"
                       "/ETZL_MRV_P3GXB_ILLEGAL_DEVICE_FAMILY",
                       family.c_str());
    return false;
}

bool TZL_MRV_P3GXB::check_width_factors()
{
    // The channel widths are divided by these factors.
    bool good = true;
    // The loop goes on after a zero, so one run reports both factors.
    for (NBL_PARAMETER_INTEGER *factor : {&tx_dwidth_factor, &rx_dwidth_factor})
        if (factor->get_value(true) == 0) {
            NBL_MSG_E *message = new NBL_MSG_E;
            message->fill_args("Parameter %1!s! must be a positive integer, but it is 0"
                               "/ETZL_MRV_P3GXB_DWIDTH_FACTOR_ZERO",
                               factor->get_name().c_str());
            post_msg(message);
            good = false;
        }
    return good;
}

bool TZL_MRV_P3GXB::check_channel_widths()
{
    // Far beyond any device. Below it every bit index of a channel's field
    // (channel times width, plus the width) is an int.
    const long long widest_port = 65536;
    // Held as long long so that the products below are formed in 64 bits: 70000 channels times
    // 40000 is 2800000000, beyond a 32-bit int.
    const long long channels = number_of_channels.get_value(true);
    bool good = true;
    for (NBL_PARAMETER_INTEGER *width : {&tx_channel_width, &rx_channel_width, &tx_dwidth_factor, &rx_dwidth_factor,
                                         &rx_word_aligner_num_byte, &tx_datainfull_width, &rx_dataoutfull_width}) {
        // The limit itself passes: 1024 channels of 64 bits make 65536, while 1025 make 65600 and
        // are refused. Zero and negative products pass as well; the lower bounds are tested in
        // p3gxb_check_counts and p3gxb_check_atom_widths.
        if (channels * width->get_value(true) <= widest_port)
            continue;
        NBL_MSG_E *message = new NBL_MSG_E;
        message->fill_args("Parameter %1!s! value %2!d! times number_of_channels value %3!d! must not be greater "
                           "than %4!d!/ETZL_MRV_P3GXB_CHANNEL_WIDTH_EXCEEDS_LIMIT",
                           width->get_name().c_str(), width->get_value(true), static_cast<int>(channels),
                           static_cast<int>(widest_port));
        post_msg(message);
        good = false;
    }
    return good;
}

void TZL_MRV_P3GXB::rtl_body(std::ostream &out)
{
    if (!perform_error_check()) {
        // Nothing is connected, so nothing has settled the port widths
        // from their expressions yet; the error file still declares the
        // ports at their widths.
        process_port_widths();
    } else if (!tzl_refuse_unheld_integer_values(*this) && check_width_factors() && check_channel_widths()) {
        P3GXB_SETTINGS settings = p3gxb_derive_settings(*this);
        // The counts come first, and a failure there skips the atom widths, so one run may not
        // show every error.
        if (p3gxb_check_counts(*this, settings) && p3gxb_check_atom_widths(*this, settings)) {
            // The netlist object is gone before dump_hdl runs, so whatever it builds has to be
            // reachable from the generator by then.
            P3GXB_NETLIST netlist(*this, settings);
            netlist.build();
        }
    }
    dump_hdl(out);
}
