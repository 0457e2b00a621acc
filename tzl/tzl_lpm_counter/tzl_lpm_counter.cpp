// Counter: declaration, parameter checks, the predicates the family builders
// share, the choice of implementation and the version entry.
#include "tzl_lpm_counter.h"

#include <limits>

#include "tzl_integer_values.h"
#include "tzl_util.h"

#include "nbl_device_info.h"
#include "nbl_post_error.h"
#include "tzl_korvel.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_decode.h"
#include "tzl_pendraii.h"

// The counter's own stamp goes in first. Each component is then asked for its entries only while
// its key is missing, so one already collected through another generator is not collected again.
extern "C" void get_tzl_lpm_counter_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_counter"] = TZL_LPM_COUNTER_BUILD_STAMP;
    // The map compares its keys without regard to case.
    if (!versions.count("tzl_pendraii"))
        get_tzl_pendraii_version(versions);
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_lpm_compare"))
        get_tzl_lpm_compare_version(versions);
    if (!versions.count("tzl_lpm_decode"))
        get_tzl_lpm_decode_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_korvel"))
        get_tzl_korvel_version(versions);
    if (!versions.count("tzl_korvelii"))
        get_tzl_korvelii_version(versions);
}

TZL_LPM_COUNTER::TZL_LPM_COUNTER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_counter", parameters, count),
      lpm_width(this, "LPM_WIDTH", -1),
      lpm_modulus(this, "LPM_MODULUS", 0),
      lpm_svalue(this, "LPM_SVALUE", 0),
      lpm_avalue(this, "LPM_AVALUE", 0),
      lpm_pvalue(this, "LPM_PVALUE", 0),
      lpm_direction(this, "LPM_DIRECTION", "DEFAULT|UNUSED|UP|DOWN", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      cnt_en(this, "cnt_en"),
      updown(this, "updown"),
      data(this, "data", "LPM_WIDTH"),
      cin(this, "cin"),
      sclr(this, "sclr"),
      sset(this, "sset"),
      sload(this, "sload"),
      aclr(this, "aclr"),
      aset(this, "aset"),
      aload(this, "aload"),
      q(this, "q", "LPM_WIDTH"),
      cout(this, "cout"),
      eq(this, "eq", 16),
      lpm_port_updown(this, "LPM_PORT_UPDOWN", "PORT_USED|PORT_UNUSED|PORT_CONNECTIVITY", 2)
{
    // These defaults give an unconnected port its meaning: enables, cin and updown at 1, data and
    // the clear, set and load controls at 0. Together they describe a counter that steps up on
    // every clock.
    clk_en.set_default_port_value(1);
    cnt_en.set_default_port_value(1);
    updown.set_default_port_value(1);
    data.set_default_port_value(0);
    cin.set_default_port_value(1);
    sclr.set_default_port_value(0);
    sset.set_default_port_value(0);
    sload.set_default_port_value(0);
    aclr.set_default_port_value(0);
    aset.set_default_port_value(0);
    aload.set_default_port_value(0);
    lpm_svalue.set_output_as_string_parameter();
    lpm_avalue.set_output_as_string_parameter();
    lpm_pvalue.set_output_as_string_parameter();
    // The values may be negative (two's complement of the width) and, for
    // a counter wider than 31 bits, wider than an int; a negative modulus is
    // no modulus.
    for (NBL_PARAMETER_INTEGER *value : {&lpm_svalue, &lpm_avalue, &lpm_pvalue, &lpm_modulus})
        value->set_accepts_negative_values();
    // lpm_pvalue and lpm_modulus are left out because the code reads them as ints through
    // get_internal_value(); error_checking() refuses a wide value in either.
    lpm_svalue.set_accepts_wide_values();
    lpm_avalue.set_accepts_wide_values();
    DEVICE_FAMILY.set_as_inherit_only();
    update_vhdl_library("lpm.lpm_components", true);
    set_instance_basename("cntr");
}

// A member left out of this list would be default-constructed instead of copied, so a new
// parameter or port has to be added here as well as in the other constructor.
TZL_LPM_COUNTER::TZL_LPM_COUNTER(const TZL_LPM_COUNTER &other)
    : NBL_GENERATOR(other), lpm_width(other.lpm_width), lpm_modulus(other.lpm_modulus),
      lpm_svalue(other.lpm_svalue), lpm_avalue(other.lpm_avalue), lpm_pvalue(other.lpm_pvalue),
      lpm_direction(other.lpm_direction), DEVICE_FAMILY(other.DEVICE_FAMILY), clock(other.clock),
      clk_en(other.clk_en), cnt_en(other.cnt_en), updown(other.updown), data(other.data), cin(other.cin),
      sclr(other.sclr), sset(other.sset), sload(other.sload), aclr(other.aclr), aset(other.aset),
      aload(other.aload), q(other.q), cout(other.cout), eq(other.eq), lpm_port_updown(other.lpm_port_updown)
{
}

TZL_LPM_COUNTER::~TZL_LPM_COUNTER() = default;

// The new counter starts from the constructor's defaults, not from this counter's parameter
// values. Only the slice index, the array parent and the name are set here, and this function
// keeps no pointer to it.
void TZL_LPM_COUNTER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_COUNTER *copy = new TZL_LPM_COUNTER(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_LPM_COUNTER::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_counter_version(versions); }

// The helpers live only for this call: each is built without a parent, so that it is not tied to
// this counter, is handed once to tell_inheritable() and is deleted at the end, in reverse order
// of creation.
void TZL_LPM_COUNTER::get_inheritable()
{
    TZL_BRELLIN_LCELL_COMB *brellin_comb = new TZL_BRELLIN_LCELL_COMB(nullptr, nullptr, 0);
    tell_inheritable(*brellin_comb);
    TZL_BRELLIN_LCELL_FF *brellin_ff = new TZL_BRELLIN_LCELL_FF(nullptr, 0);
    tell_inheritable(*brellin_ff);
    TZL_PENDRAII_LCELL_COMB *pendra_comb = new TZL_PENDRAII_LCELL_COMB(nullptr, nullptr, 0);
    tell_inheritable(*pendra_comb);
    TZL_PENDRAII_LCELL_FF *pendra_ff = new TZL_PENDRAII_LCELL_FF(nullptr, 0);
    tell_inheritable(*pendra_ff);
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(nullptr, nullptr, 0);
    tell_inheritable(*compare);
    TZL_LPM_DECODE *decode = new TZL_LPM_DECODE(nullptr, nullptr, 0);
    tell_inheritable(*decode);
    TZL_KORVEL_LCELL *korvel = new TZL_KORVEL_LCELL(nullptr, "", 0);
    tell_inheritable(*korvel);
    delete korvel;
    delete decode;
    delete compare;
    delete adder;
    delete pendra_ff;
    delete pendra_comb;
    delete brellin_ff;
    delete brellin_comb;
}

// ---------------------------------------------------------------------------
// Parameters and predicates

bool TZL_LPM_COUNTER::used_updown()
{
    // PORT_USED decides for the port even when nothing is connected to it. PORT_CONNECTIVITY
    // follows the actual connection, and any other setting ignores updown even if it is connected.
    if (lpm_port_updown.comparenocase("PORT_USED"))
        return true;
    if (lpm_port_updown.comparenocase("PORT_CONNECTIVITY"))
        return updown.is_used();
    return false;
}

void TZL_LPM_COUNTER::customize_declaration_from_parameters()
{
    // An explicit setting or a connected updown port is left as it is. Only when both are absent
    // is the setting pinned to PORT_UNUSED, for which used_updown() answers false.
    if (!lpm_port_updown.is_used() && !updown.is_used())
        lpm_port_updown.safely_change_value("PORT_UNUSED");
}

// The index is reduced modulo 32 because shifting a 32-bit value by 32 or more is undefined in
// C++. The mask therefore repeats: i = 35 gives the mask of bit 3, which is 8.
unsigned TZL_LPM_COUNTER::get_bit_mask(unsigned i) { return 1u << (i % 32u); }

bool TZL_LPM_COUNTER::get_bit_value(unsigned value, unsigned i) { return (value & get_bit_mask(i)) != 0; }

int TZL_LPM_COUNTER::bit_count(int value)
{
    // For 7 next is 8 and the result is 3; for 8 next is 9 and the result is 4. For -1 next is 0
    // and the result is 0, while every other negative value gives 32. The 64-bit type is needed
    // because k can reach 32, where a 32-bit shift is undefined.
    unsigned long long next = static_cast<unsigned>(value) + 1u;  // wraps for -1
    int k = 0;
    while ((1ull << k) < next)
        ++k;
    return k;
}

int TZL_LPM_COUNTER::bit_count(long long value)
{
    // Values inside the int range go to the int version, so both overloads agree there, including
    // the 0 for -1.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return bit_count(static_cast<int>(value));
    if (value < 0)
        return 64;
    // This looks for the smallest k with 2^k above the value, without forming value + 1, which
    // could overflow. 2^32 gives 33. The stop at 63 keeps the signed shift in range; the largest
    // long long also gives 63.
    int k = 0;
    while (k < 63 && (1ll << k) <= value)
        ++k;
    return k;
}

// A 1 in lpm_pvalue marks a bit that a builder stores inverted when it keeps the power-up pattern:
// a register holding 0 then reads as 1 at the output.
bool TZL_LPM_COUNTER::bit_is_inverted(unsigned i) const
{
    return get_bit_value(static_cast<unsigned>(lpm_pvalue.get_internal_value(false)), i);
}

bool TZL_LPM_COUNTER::direction_is_down() { return lpm_direction.comparenocase("DOWN"); }

// Builders ask this, not lpm_modulus.is_used(), to decide on wrap logic. With a width of 4,
// modulus 10 needs 4 bits and counts as non-trivial; modulus 16 needs 5 and does not, because the
// counter wraps there by itself. Zero and negative values also mean no wrap logic.
bool TZL_LPM_COUNTER::non_trivial_modulus()
{
    if (!lpm_modulus.is_used())
        return false;
    int m = lpm_modulus.get_internal_value(false);
    return m > 0 && bit_count(m) <= lpm_width.get_internal_value(false);
}

// An unused direction parameter means up. Without updown, only DOWN makes this false, and the
// builders then tie their direction net to 0.
bool TZL_LPM_COUNTER::capable_of_up()
{
    if (used_updown() || !lpm_direction.is_used())
        return true;
    return lpm_direction.comparenocase("UP") || lpm_direction.comparenocase("UNUSED") ||
           lpm_direction.comparenocase("DEFAULT");
}

bool TZL_LPM_COUNTER::capable_of_down() { return used_updown() || direction_is_down(); }

bool TZL_LPM_COUNTER::down_modulus() { return capable_of_down() && non_trivial_modulus(); }

// Only a count up is compared with the last value of the modulus. A count down finds its wrap at
// the end of the carry chain instead, so it needs no comparator.
bool TZL_LPM_COUNTER::need_equality_check() { return capable_of_up() && non_trivial_modulus(); }

// A modulus needs the top carry even when cout is not connected, because the same signal triggers
// the wrap load.
bool TZL_LPM_COUNTER::need_high_cout() { return non_trivial_modulus() || cout.is_used(); }

int TZL_LPM_COUNTER::post_count() { return non_trivial_modulus() || cout.is_used() ? 1 : 0; }

int TZL_LPM_COUNTER::pre_count() { return cin.is_used() ? 1 : 0; }

bool TZL_LPM_COUNTER::need_low_starter() { return cin.is_used(); }

bool TZL_LPM_COUNTER::need_async_set() { return aset.is_used(); }

bool TZL_LPM_COUNTER::need_sync_set() { return sset.is_used(); }

bool TZL_LPM_COUNTER::trivial_avalue() { return !lpm_avalue.is_used(); }

bool TZL_LPM_COUNTER::trivial_svalue() { return !lpm_svalue.is_used(); }

// The top carry takes one stage beyond the last bit. With a width of 4 and cout used, stages 0 to
// 3 each have a successor and stage 4 is the last; without cout or a modulus, stage 3 is the last.
bool TZL_LPM_COUNTER::need_more_stages(int i) { return i + 1 < lpm_width.get_internal_value(false) + post_count(); }

bool TZL_LPM_COUNTER::need_big_asynch_circuit()
{
    bool modulus = non_trivial_modulus();
    bool direction = used_updown();
    // With both aset and aclr in use, the answer is already yes if a load is used, or if any two
    // of sset, updown and a modulus occur together.
    if (aset.is_used() && aclr.is_used() &&
        (aload.is_used() || sload.is_used() || (sset.is_used() && modulus) || (sset.is_used() && direction) ||
         (direction && modulus)))
        return true;
    if (!aload.is_used())
        return false;
    // From here on aload is in use. Together with aset it is enough by itself; sset needs updown,
    // cnt_en or a modulus beside it, and updown without sset needs a modulus.
    if (aset.is_used())
        return true;
    if (sset.is_used() && (direction || cnt_en.is_used()))
        return true;
    if (!modulus)
        return false;
    if (sset.is_used())
        return true;
    return direction;
}

MLIB_UINTEGER TZL_LPM_COUNTER::ones_unit_lpm_width()
{
    int w = lpm_width.get_internal_value(false);
    // Subtracting 1 from a zero of the given width wraps to all ones: a width of 4 gives 15. A
    // width below 1 is taken as 1, so a value of no bits is never made.
    MLIB_UINTEGER value(0, static_cast<unsigned>(w > 0 ? w : 1));
    value -= 1u;
    return value;
}

long long TZL_LPM_COUNTER::given_value(NBL_PARAMETER_INTEGER &value)
{
    return value.has_wide_value() ? value.get_wide_value() : value.get_internal_value(false);
}

// The all-ones value only supplies the width; every bit of it is overwritten. With a width of 4,
// -3 becomes 1101. From bit 64 on the sign is repeated, since shifting a 64-bit value that far is
// undefined.
MLIB_UINTEGER TZL_LPM_COUNTER::width_bits(NBL_PARAMETER_INTEGER &value)
{
    MLIB_UINTEGER bits = ones_unit_lpm_width();
    long long v = given_value(value);
    auto u = static_cast<unsigned long long>(v);
    for (unsigned i = 0; i < bits.width(); ++i)
        bits.set_bit(static_cast<int>(i), i < 64 ? static_cast<unsigned>((u >> i) & 1u) : (v < 0 ? 1u : 0u));
    return bits;
}

MLIB_UINTEGER TZL_LPM_COUNTER::avalue_actual()
{
    // Without aset, or without a value for it, the set value is all ones. svalue_actual() applies
    // the same rule to sset.
    if (aset.is_used() && lpm_avalue.is_used())
        return width_bits(lpm_avalue);
    return ones_unit_lpm_width();
}

MLIB_UINTEGER TZL_LPM_COUNTER::svalue_actual()
{
    if (sset.is_used() && lpm_svalue.is_used())
        return width_bits(lpm_svalue);
    return ones_unit_lpm_width();
}

int TZL_LPM_COUNTER::const_val(const MLIB_UINTEGER &value, int i)
{
    // A position outside the value reads as 0, so a caller may ask for a stage above the top bit.
    if (i < 0 || static_cast<unsigned>(i) >= value.width())
        return 0;
    return value.bit(static_cast<unsigned>(i)) ? 1 : 0;
}

// The result is a 32-bit 0 or 1, not a one-bit value. When aset is unused avalue_actual() is all
// ones, so this gives 1 for every bit inside the width.
MLIB_UINTEGER TZL_LPM_COUNTER::const_aval(int i)
{
    MLIB_UINTEGER value = avalue_actual();
    return MLIB_UINTEGER(!value.is_zero() && const_val(value, i) ? 1u : 0u, 32);
}

MLIB_UINTEGER TZL_LPM_COUNTER::const_sval(int i)
{
    MLIB_UINTEGER value = svalue_actual();
    return MLIB_UINTEGER(!value.is_zero() && const_val(value, i) ? 1u : 0u, 32);
}

// aset has to be tested as well, because const_aval() gives 1 inside the width even when there is
// no asynchronous set.
bool TZL_LPM_COUNTER::insert_pushback(int i) { return aset.is_used() && !const_aval(i).is_zero(); }

bool TZL_LPM_COUNTER::has_custom_code()
{
    // sclr, sset, aclr, updown and a modulus do not rule the text out; a counter using only those
    // can still be written behaviourally.
    return NBL_ELEMENT::m_language == 1 && !cin.is_used() && !cout.is_used() && !sload.is_used() &&
           !aload.is_used() && !aset.is_used() && !eq.is_used();
}

// ---------------------------------------------------------------------------
// Checks

bool TZL_LPM_COUNTER::error_checking()
{
    // The flag lets later checks run after a failed one, so a single call can post several errors.
    bool failed = false;
    if (!clock.is_used()) {
        nbl_post_error(*this, "CLOCK port is not connected/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_NO_CLOCK_PORT");
        failed = true;
    }
    // DEFAULT is the only direction setting accepted beside updown. UNUSED is refused too when it
    // is given explicitly.
    if (lpm_direction.is_used() && used_updown() && !lpm_direction.comparenocase("DEFAULT")) {
        nbl_post_error(*this, "UPDOWN port is connected and LPM_DIRECTION parameter is used"
                              "/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_UPDOWN_LPM_DIRECTION_CONFLICT");
        failed = true;
    }
    // w is read before it is known to be given, so every later comparison with it first tests
    // lpm_width.is_used().
    int w = lpm_width.get_internal_value(false);
    if (!lpm_width.is_used()) {
        nbl_post_error(*this, "LPM_WIDTH parameter is not used/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_NO_LPM_WIDTH");
        failed = true;
    } else if (w < 1) {
        nbl_post_error(*this, "LPM_WIDTH parameter should be set to positive integer value"
                              "/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_ERROR");
        failed = true;
    } else if (w > 65536) {
        // Far beyond what any device holds; the builders make cells per bit.
        nbl_post_error(*this,
                       "LPM_WIDTH parameter value is %1!d!. It should not be greater than 65536"
                       "/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_WIDTH_LIMIT_ERROR",
                       w);
        failed = true;
    }
    // The value is formatted as text, not as a number, because lpm_avalue may be wider than the
    // int that the numeric format takes.
    static const char *const AVALUE_RANGE =
        "LPM_AVALUE input value is %1!s!. It should be less than 2^LPM_WIDTH or less than LPM_MODULUS(if used). "
        "Behavior of counter is not defined./ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_AVALUE_RANGE_ERROR";
    int m = lpm_modulus.get_internal_value(false);
    // A value as given is shown as given, also beyond the int range.
    auto text_of = [](const NBL_PARAMETER_INTEGER &value) { return tzl_integer_value_text(value); };
    if (lpm_avalue.is_used() && aset.is_used()) {
        long long a = given_value(lpm_avalue);
        std::string shown = text_of(lpm_avalue);
        // Below 0 the value would load as its two's complement, which is
        // never a count of a modulus.
        if (lpm_modulus.is_used()) {
            // With a modulus of 10 the values 0 to 9 pass and 10 is refused. A modulus of 0 sets
            // no limit here.
            if (m != 0 && (a >= m || a < 0)) {
                nbl_post_error(*this, AVALUE_RANGE, shown.c_str());
                failed = true;
            }
        } else if (lpm_width.is_used() && (bit_count(a) > w || lpm_avalue.wide_value_overflows())) {
            // With a width of 4, 15 needs 4 bits and passes, while 16 needs 5 and ends here. -1
            // counts as 0 bits and passes; it loads as all ones.
            nbl_post_error(*this, AVALUE_RANGE, shown.c_str());
            return false;
        }
    }
    // The synchronous set value fits the width the same way.
    if (lpm_svalue.is_used() && sset.is_used() && lpm_width.is_used() &&
        (bit_count(given_value(lpm_svalue)) > w || lpm_svalue.wide_value_overflows())) {
        nbl_post_error(*this,
                       "LPM_SVALUE input value is %1!s!. It should be less than 2^LPM_WIDTH. Behavior of counter "
                       "is not defined./ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_SVALUE_RANGE_ERROR",
                       text_of(lpm_svalue).c_str());
        failed = true;
    }
    // So does the power-up pattern: bits above the width would be lost.
    if (lpm_pvalue.is_used() && lpm_width.is_used() && !lpm_pvalue.has_wide_value() &&
        bit_count(given_value(lpm_pvalue)) > w) {
        // A wide lpm_pvalue does not get here. The integer range check below reports it, so one
        // bad value does not produce two messages.
        nbl_post_error(*this,
                       "LPM_PVALUE input value is %1!s!. It should be less than 2^LPM_WIDTH. Behavior of counter "
                       "is not defined./ETZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_PVALUE_RANGE_ERROR",
                       text_of(lpm_pvalue).c_str());
        failed = true;
    }
    // The modulus and the power-up pattern are read as ints: a value beyond
    // that range is refused rather than cut.
    for (NBL_PARAMETER_INTEGER *value : {&lpm_modulus, &lpm_pvalue})
        if (value->is_used() && value->has_wide_value()) {
            std::string text = text_of(*value);
            nbl_post_error(*this,
                           "%1!s! input value is %2!s!. It should lie within the range of a 32-bit integer"
                           "/ETZL_LPM_COUNTER_TZL_LPM_COUNTER_VALUE_BEYOND_INTEGER_ERROR",
                           value->get_name().c_str(), text.c_str());
            failed = true;
        }
    // Warnings are posted only for a counter that will be built, so any error ends the checks
    // here.
    if (failed)
        return false;
    // With a width of 4, modulus 17 is warned about and 16 is not, since 16 is the natural wrap.
    // In both cases non_trivial_modulus() is false and the counter runs over its full range.
    if (lpm_width.is_used() && lpm_modulus.is_used() && (m < 0 || tzl_ceil_log2(m) > w))
        nbl_post_warning(*this,
                         "LPM_MODULUS input value is %1!d!. It should be within the range of 1 to 2^%2!d!. "
                         "Assume no modulus input/WTZL_LPM_COUNTER_TZL_LPM_COUNTER_LPM_MODULUS_RANGE_WARNING",
                         m, w);
    if (aload.is_used() && !data.is_used())
        nbl_post_warning(*this, "The data port is not connected or grounded when ALOAD is used"
                                "/WTZL_LPM_COUNTER_TZL_LPM_COUNTER_NO_DATA_WITH_ALOAD");
    if (sload.is_used() && !data.is_used())
        nbl_post_warning(*this, "The data port is not connected or grounded when SLOAD is used"
                                "/WTZL_LPM_COUNTER_TZL_LPM_COUNTER_NO_DATA_WITH_SLOAD");
    // Warnings do not fail the checks; the builders go on with the counter as described.
    return true;
}

// ---------------------------------------------------------------------------
// Implementation

void TZL_LPM_COUNTER::rtl_body(std::ostream &out)
{
    NBL_DEVICE_INFO *family = get_device_info();
    // Blackbox mode disables every family builder below, so such a counter is either written as
    // behavioural text or reported as not supported.
    bool blackbox = is_blackbox_mode();
    // The first family test that answers true picks the builder, so the order of the tests matters
    // for a device that answers to more than one.
    if (family->family_korveliii() && !blackbox) {
        korveliii_lpm_counter();
    } else if (family->family_pendraiii() && !blackbox) {
        pendraiii_lpm_counter();
    } else if (family->family_brellin() && !blackbox) {
        brellin_lpm_counter();
    } else if (family->family_pendraii() && !blackbox) {
        pendraii_lpm_counter();
    } else if (family->family_korvel() && !blackbox) {
        korvel_lpm_counter();
    } else if (has_custom_code()) {
        // The behavioural text takes the values as the cell netlists do: one
        // the width cannot hold is refused, not cut to the width.
        if (!error_checking()) {
            // The dump also runs for refused parameters, as it does after a builder that returned
            // early. Returning here keeps the custom output modes from being switched on.
            dump_hdl(out);
            return;
        }
        set_custom_subdesign_insert_mode();
        set_use_custom_verilog_output();
        // The text reads updown whenever the direction follows it; a port
        // left unconnected is then declared with its default.
        bool updown_declared = used_updown() && !updown.is_used();
        if (updown_declared)
            updown.set_port_used();
        // A counter without a parent is a module of its own, so q is marked as used and connected
        // even if the caller did not ask for it. Under a parent, no separate file is generated.
        if (!m_parent) {
            q.set_port_used();
            made_port_connection("q");
        } else {
            dont_generate_file();
        }
    } else {
        // This is reached when no builder took the counter and it uses something the text cannot
        // express, such as cin, cout, a load, aset or eq, or when the language is not Verilog.
        set_not_supported();
    }
    dump_hdl(out);
}
