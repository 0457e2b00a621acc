// ECC decoder: declaration, parameter and port checks, and the version
// entry.
#include "tzl_mrvecc_decoder.h"

#include "nbl_post_error.h"
#include "tzl_lpm_decode.h"

// The own stamp is written unconditionally, while a library is asked to enter itself only when its
// key is absent, so stamps that are already in the map stay as they are.
extern "C" void get_tzl_mrvecc_decoder_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvecc_decoder"] = TZL_MRVECC_DECODER_BUILD_STAMP;
    if (!versions.count("tzl_lpm_decode"))
        get_tzl_lpm_decode_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRVECC_DECODER::TZL_MRVECC_DECODER(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvecc_decoder", parameters, count),
      width_dataword(this, "width_dataword", 8),
      width_codeword(this, "width_codeword", 8),
      lpm_pipeline(this, "lpm_pipeline", 0),
      device_family(this, "device_family", "", -1),
      data(this, "data", "width_codeword"),
      clock(this, "clock", 0),
      clocken(this, "clocken", 0),
      aclr(this, "aclr", 0),
      q(this, "q", "width_dataword"),
      err_detected(this, "err_detected", 0),
      err_corrected(this, "err_corrected", 0),
      err_fatal(this, "err_fatal", 0),
      syn_e(this, "syn_e", 0)
{
    set_instance_basename("mrvecc_decoder");
    device_family.set_as_inherit_only();
    // Values for ports left unconnected: clocken at 1 keeps the registers enabled, and aclr at 0
    // keeps their clrn high, because the netlist drives clrn with !aclr.
    clock.set_default_port_value(0);
    clocken.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Copies the parameters and ports by name; a member added to the class needs its own entry here,
// since one left out of the list is default-initialised instead of copied.
TZL_MRVECC_DECODER::TZL_MRVECC_DECODER(const TZL_MRVECC_DECODER &other)
    : NBL_GENERATOR(other), width_dataword(other.width_dataword), width_codeword(other.width_codeword),
      lpm_pipeline(other.lpm_pipeline), device_family(other.device_family), data(other.data),
      clock(other.clock), clocken(other.clocken), aclr(other.aclr), q(other.q),
      err_detected(other.err_detected), err_corrected(other.err_corrected), err_fatal(other.err_fatal),
      syn_e(other.syn_e)
{
}

TZL_MRVECC_DECODER::~TZL_MRVECC_DECODER() = default;

void TZL_MRVECC_DECODER::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // Only the parent is passed on, not this object's parameter values. The pointer is neither
    // returned nor kept here.
    TZL_MRVECC_DECODER *copy = new TZL_MRVECC_DECODER(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVECC_DECODER::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvecc_decoder_version(versions); }

void TZL_MRVECC_DECODER::get_inheritable()
{
    // A parentless temporary of the class that build_decoder places: it lives for this call only,
    // long enough to report what it can inherit.
    TZL_LPM_DECODE decoder(nullptr, nullptr, 0);
    tell_inheritable(decoder);
}

int TZL_MRVECC_DECODER::expected_codeword_width(int data_width)
{
    // One data bit already fits r = 2, since 4 is not below 1 + 2 + 1. For 8 data bits r climbs to
    // 4 (8 < 12, but 16 >= 13), giving 13.
    int r = 2;
    while ((1 << r) < data_width + r + 1)
        ++r;
    return data_width + r + 1;
}

int TZL_MRVECC_DECODER::data_position(int i)
{
    // Positions 1 and 2 are check bits; after that every power of two is.
    int position = 2;
    // found is the index of the last data position passed, -1 before the first. For i = 4 the walk
    // counts 3, 5, 6 and 7, skips 8 and stops at 9.
    for (int found = -1; found < i;) {
        ++position;
        if ((position & (position - 1)) != 0)
            ++found;
    }
    return position;
}

// No rule returns early, so one call can post several messages; rtl_body builds no netlist when
// the result is false.
bool TZL_MRVECC_DECODER::perform_error_check()
{
    int u = width_dataword.get_value(true);
    int v = width_codeword.get_value(true);
    int p = lpm_pipeline.get_value(true);
    bool passed = true;
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };

    if (u < 1 || u > 64)
        error("Parameter error : WIDTH_DATAWORD value is %1!d!, which is out of the range from 1 to 64"
              "/ETZL_MRVECC_DECODER_WIDTH_DATAWORD_OUT_OF_RANGE",
              u);
    if (v < 4 || v > 72)
        error("Parameter error : WIDTH_CODEWORD value is %1!d!, which is out of the range from 4 to 72"
              "/ETZL_MRVECC_DECODER_WIDTH_CODEWORD_OUT_OF_RANGE",
              v);
    // The range guard keeps the width search to values it is meant for, so a data width of 0 posts
    // its range error without a mismatch on top. Widths 8 and 12 do mismatch, as 8 asks for 13.
    if (u >= 1 && u <= 64 && v != expected_codeword_width(u))
        error("Parameter error : WIDTH_CODEWORD value is %1!d!, which does not match the expected value for "
              "WIDTH_DATAWORD value of %2!d!/ETZL_MRVECC_DECODER_WIDTH_CODEWORD_MISMATCH",
              v, u);
    // A pipeline deeper than any decoder needs would only make the netlist
    // run away in size.
    if (p < 0 || p > MAX_PIPELINE)
        error("Parameter error : LPM_PIPELINE value is %1!d!, which is invalid!"
              "/ETZL_MRVECC_DECODER_WIDTH_PIPELINE_OUT_OF_RANGE",
              p);
    // A warning bypasses the error helper and leaves passed true, so a pipeline of 3 is still
    // built.
    if (p > 2)
        nbl_post_warning(*this,
                         "Parameter warning : LPM_PIPELINE value is %1!d!, which is > 2! This increases the latency, "
                         "and no optimization in the circuit./WTZL_MRVECC_DECODER_WIDTH_PIPELINE_OUT_OF_RANGE_W",
                         p);
    if (p == 0 && clock.is_used())
        error("Port error : Port clock cannot be used when LPM_PIPELINE is set to 0!"
              "/ETZL_MRVECC_DECODER_INVALID_CLOCK_USAGE");
    else if (p > 0 && !clock.is_used())
        error("Port error : Port clock must be used when LPM_PIPELINE is set to greater than 0!"
              "/ETZL_MRVECC_DECODER_MISSING_CLOCK_USAGE");
    // This rule and the next look at the clock, not at p: with p = 2, no clock and clocken
    // connected, both the missing clock and clocken are reported.
    if (!clock.is_used() && clocken.is_used())
        error("Port error : Port clocken cannot be used when LPM_PIPELINE is set to 0!"
              "/ETZL_MRVECC_DECODER_INVALID_CLOCKEN_USAGE");
    if (!clock.is_used() && aclr.is_used())
        error("Port error : aclr cannot be used when LPM_PIPELINE is set to 0!"
              "/ETZL_MRVECC_DECODER_INVALID_ACLR_USAGE");
    return passed;
}
