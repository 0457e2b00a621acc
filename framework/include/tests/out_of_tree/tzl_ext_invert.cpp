// An inverter of WIDTH bits, as a plug-in written outside the suite.
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "tzl_plugin.h"

extern "C" void get_tzl_ext_invert_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_ext_invert"] = "2026:12:16:04:00:00:PN";
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

class TZL_EXT_INVERT : public NBL_GENERATOR {
public:
    TZL_EXT_INVERT(NBL_GENERATOR *parent, const char *text, int)
        : NBL_GENERATOR(parent, "tzl_ext_invert", text), width(this, "WIDTH", 4),
          data(this, "data", "WIDTH"), result(this, "result", "WIDTH")
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_ext_invert_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        result = ~data;
        dump_hdl(out);
    }

    NBL_PARAMETER_INTEGER width;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
};

TZL_GENERATOR_PLUGIN(TZL_EXT_INVERT)
