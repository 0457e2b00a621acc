// A plug-in around the flat test generator.
#include "flat_gen.h"
#include "tzl_plugin.h"

class TZL_TEST_FLAT : public FLAT_GEN {
public:
    TZL_TEST_FLAT(NBL_GENERATOR *parent, const char *text, int) : FLAT_GEN(parent, text) {}
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_test_flat_version(versions); }

    static void get_tzl_test_flat_version(NBL_VERSION_MAP &versions);
};

extern "C" void get_tzl_test_flat_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_test_flat"] = "2026:12:14:09:00:00:PN";
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

void TZL_TEST_FLAT::get_tzl_test_flat_version(NBL_VERSION_MAP &versions)
{
    ::get_tzl_test_flat_version(versions);
}

TZL_GENERATOR_PLUGIN(TZL_TEST_FLAT)
