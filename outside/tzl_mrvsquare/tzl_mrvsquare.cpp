// Squarer: parameters, ports, version, checks and the multiplier that
// computes the square.
#include "tzl_mrvsquare.h"

#include "less_c_string.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_mult.h"

// Wraps one TZL_LPM_MULT as a squarer by feeding data to both of its factors and taking a slice of
// the product. rtl_body drives the work: check reads the parameters and posts the errors, build
// places and connects the multiplier only when check passed, and dump_hdl runs in either case.
// build relies on the ranges that check has established.
void get_tzl_mrvsquare_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvsquare"] = TZL_MRVSQUARE_BUILD_STAMP;
    // An entry that is already in the map is left alone. tzl_nbl is tested after the multiplier's
    // call, which may have entered it.
    if (!versions.count("tzl_lpm_mult"))
        get_tzl_lpm_mult_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRVSQUARE::TZL_MRVSQUARE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvsquare", parameters, count),
      WIDTH_DATA(this, "WIDTH_DATA", -1),
      WIDTH_RESULT(this, "WIDTH_RESULT", -1),
      PIPELINE(this, "PIPELINE", 0),
      REPRESENTATION(this, "REPRESENTATION", "UNSIGNED", 0),
      RESULT_ALIGNMENT(this, "RESULT_ALIGNMENT", "MSB|LSB", 0),
      data(this, "data", "WIDTH_DATA"), clock(this, "clock"), ena(this, "ena"), aclr(this, "aclr"),
      result(this, "result", "WIDTH_RESULT")
{
    set_instance_basename("mrvsquare");
    // With these values an unconnected ena leaves the registers running and an unconnected aclr
    // never clears them.
    clock.set_default_port_value(0);
    ena.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_MRVSQUARE::~TZL_MRVSQUARE() = default;

void TZL_MRVSQUARE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVSQUARE *copy = new TZL_MRVSQUARE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVSQUARE::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvsquare_version(versions); }

void TZL_MRVSQUARE::get_inheritable()
{
    TZL_LPM_MULT mult(nullptr, nullptr, 0);
    tell_inheritable(mult);
}

bool TZL_MRVSQUARE::check()
{
    bool passed = true;
    // Records the failure and goes on, so one run can report several wrong parameters.
    auto error = [&](const char *literal, int value) {
        nbl_post_error(*this, literal, value);
        passed = false;
    };
    const int w = WIDTH_DATA.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int p = PIPELINE.get_value(true);
    // The product is twice as wide as the data, hence half of the multiplier's limit. The message
    // spells the bound as 512 and must follow a change of the constant. WIDTH_RESULT is judged
    // only once w is valid, because its upper bound is 2 * w.
    if (w < 1 || w > TZL_LPM_MULT_MAX_WIDTH / 2)
        error("The value of the WIDTH_DATA parameter is %1!d!, but must be between 1 and 512/ETZL_MRVSQUARE_WIDTH_DATA",
              w);
    else if (r < 1 || r > 2 * w)
        error("The value of the WIDTH_RESULT parameter is %1!d!, but must be between 1 and twice WIDTH_DATA"
              "/ETZL_MRVSQUARE_WIDTH_RESULT",
              r);
    if (p < 0 || p > TZL_LPM_MULT_MAX_PIPELINE)
        error("The value of the PIPELINE parameter is %1!d!, which is not supported/ETZL_MRVSQUARE_PIPELINE", p);
    if (p > 0 && !clock.is_used())
        error("The clock port must be connected when PIPELINE is %1!d!/ETZL_MRVSQUARE_CLOCK_NOT_CONNECTED", p);
    if (!nbl_equal_nocase(REPRESENTATION.get_value(true), "UNSIGNED"))
        error("Only the UNSIGNED value of the REPRESENTATION parameter is supported/ETZL_MRVSQUARE_REPRESENTATION", 0);
    return passed;
}

void TZL_MRVSQUARE::build()
{
    const int w = WIDTH_DATA.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int p = PIPELINE.get_value(true);
    TZL_LPM_MULT *mult = new TZL_LPM_MULT(this, "iname=square_mult", 0);
    mult->LPM_WIDTHA = w;
    mult->LPM_WIDTHB = w;
    mult->LPM_WIDTHP = 2 * w;
    mult->LPM_REPRESENTATION = "UNSIGNED";
    // Without stages the multiplier's pipeline, clock, enable and clear stay unset, which is why
    // check asks for a clock only when PIPELINE is above 0.
    if (p > 0) {
        mult->LPM_PIPELINE = p;
        mult->clock = clock;
        mult->clken = ena;
        mult->aclr = aclr;
    }
    mult->dataa = data;
    mult->datab = data;
    // For w = 12 and r = 10, LSB takes product bits 9 to 0 and MSB takes bits 23 to 14. With r = 2
    // * w both give the whole product.
    if (nbl_equal_nocase(RESULT_ALIGNMENT.get_value(true), "LSB"))
        result = mult->result.range(r - 1, 0);
    else
        result = mult->result.range(2 * w - 1, 2 * w - r);
}

void TZL_MRVSQUARE::rtl_body(std::ostream &out)
{
    if (check())
        build();
    dump_hdl(out);
}
