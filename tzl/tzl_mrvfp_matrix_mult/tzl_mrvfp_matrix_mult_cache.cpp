// Result cache of the matrix multiplier.
#include "tzl_mrvfp_matrix_mult_cache.h"

#include <strings.h>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"

// Builds the netlist of a banked memory whose banks share one write address and one read address
// and differ only in their write enable. rtl_body makes one read path in real mode or two in
// complex mode, hangs a memory per bank on each path, then gates and registers the words. The
// constructor only declares parameters and ports, so their values have to be set before rtl_body
// reads them. dump_hdl comes last, once the whole netlist stands.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_cache"

using namespace mrvfp_matrix;

TZL_MRVFP_MATRIX_MULT_CACHE::TZL_MRVFP_MATRIX_MULT_CACHE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult_cache", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      CACHESELW(this, "CACHESELW", 6),
      CACHEADDW(this, "CACHEADDW", 8),
      CACHESIZE(this, "CACHESIZE", 192),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      MODE(this, "MODE", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      writemem(this, "writemem", "CACHESELW", ""),
      writeadd(this, "writeadd", "CACHEADDW", ""),
      writedata(this, "writedata", "WIDTH_EXP+WIDTH_MAN+1", ""),
      writedatareal(this, "writedatareal", "WIDTH_EXP+WIDTH_MAN+1", ""),
      writedataimag(this, "writedataimag", "WIDTH_EXP+WIDTH_MAN+1", ""),
      readadd(this, "readadd", "CACHEADDW", ""),
      zerocache(this, "zerocache", "CACHESELW", ""),
      readdata(this, "readdata", "CACHESIZE", ""),
      readdatareal(this, "readdatareal", "CACHESIZE", ""),
      readdataimag(this, "readdataimag", "CACHESIZE", "")
{
    set_instance_basename("mrvfp_matrix_mult_cache");
    // These values stand in for ports left unconnected, so enable at 1 keeps the block running
    // without a driver. Each mode uses only its own data inputs, and the zeros cover the others.
    // zerocache at 0 clears each word read, so a user of the cache has to drive it.
    reset.set_default_port_value(0);
    enable.set_default_port_value(1);
    writemem.set_default_port_value(0);
    writeadd.set_default_port_value(0);
    writedata.set_default_port_value(0);
    writedatareal.set_default_port_value(0);
    writedataimag.set_default_port_value(0);
    readadd.set_default_port_value(0);
    zerocache.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

void TZL_MRVFP_MATRIX_MULT_CACHE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_MULT_CACHE *copy = new TZL_MRVFP_MATRIX_MULT_CACHE(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT_CACHE::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_mrvfp_matrix_mult_version(versions);
}

void TZL_MRVFP_MATRIX_MULT_CACHE::rtl_body(std::ostream &out)
{
    // The extra bit is the sign: 8 + 23 + 1 = 32 for single precision.
    const int w = WIDTH_EXP.get_value(true) + WIDTH_MAN.get_value(true) + 1;
    const int banks = CACHESELW.get_value(true);
    const int aw = CACHEADDW.get_value(true);
    const int size = CACHESIZE.get_value(true);
    // CACHESIZE follows from the other parameters but is passed in separately, so a mismatch is
    // caught here: 6 banks of 32 bits need exactly 192.
    nbl_assert_check(banks >= 1 && aw >= 1 && size == banks * w, __LINE__, SOURCE_NAME);
    const bool complex = strcasecmp(MODE.get_value(true).c_str(), "COMPLEX") == 0;

    // One read path: the banks' read data, gated and registered.
    struct PATH {
        NBL_WIRE *node;
        NBL_DFFE *ff;
        NBL_PORT *data;
        NBL_PORT *out;
    };
    std::vector<PATH> paths;
    if (complex) {
        NBL_WIRE *real = new NBL_WIRE(this, "readdatarealnode", size);
        NBL_WIRE *imag = new NBL_WIRE(this, "readdataimagnode", size);
        paths.push_back({real, make_register(this, sysclk, enable, reset, "readdatarealff", size), &writedatareal,
                         &readdatareal});
        paths.push_back({imag, make_register(this, sysclk, enable, reset, "readdataimagff", size), &writedataimag,
                         &readdataimag});
    } else {
        NBL_WIRE *node = new NBL_WIRE(this, "readdatanode", size);
        paths.push_back({node, make_register(this, sysclk, enable, reset, "readdataff", size), &writedata, &readdata});
    }
    // The second prefix is reached only when there are two paths, that is in complex mode.
    const char *const prefixes[] = {complex ? "rccmmr" : "ccmmr", "iccmmr"};
    for (int j = 0; j < banks; ++j) {
        for (size_t p = 0; p < paths.size(); ++p) {
            // With a single bank the select port is used whole instead of being indexed.
            NBL_PORT &wren = banks == 1 ? static_cast<NBL_PORT &>(writemem) : writemem[j];
            // Bank j owns bits j * w + w - 1 down to j * w; with 32-bit words bank 2 holds bits 95
            // down to 64.
            paths[p].node->range(j * w + w - 1, j * w) =
                make_memory(this, prefixes[p] + std::to_string(j), aw, w, sysclk, enable, wren, writeadd, readadd,
                            *paths[p].data);
        }
    }
    for (int j = 0; j < banks; ++j) {
        NBL_PORT &gate = banks == 1 ? static_cast<NBL_PORT &>(zerocache) : zerocache[j];
        // The gate bit spreads over all w bits, so a bank whose bit is 0 delivers an all-zero
        // word, which is +0.0 and adds nothing to the sum. It acts on the data in front of the
        // register, not on the address.
        for (PATH &path : paths)
            path.ff->d.range(j * w + w - 1, j * w) = path.node->range(j * w + w - 1, j * w) & gate;
    }
    for (int j = 0; j < banks; ++j)
        for (PATH &path : paths)
            path.out->range(j * w + w - 1, j * w) = path.ff->q.range(j * w + w - 1, j * w);

    dump_hdl(out);
}

#undef SOURCE_NAME
