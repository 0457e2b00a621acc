// Result cache of the matrix multiplier: CACHESELW banks one word wide
// that hold the partial dot products of the segments of one AA row, one
// word per BB column. The sequencer writes a result into the banks its
// write mask selects and reads all banks at one address; each word read is
// gated by its bit of zerocache and registered once more before it goes to
// the six-input adder.
#ifndef TZL_MRVFP_MATRIX_MULT_CACHE_H
#define TZL_MRVFP_MATRIX_MULT_CACHE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVFP_MATRIX_MULT_CACHE : public NBL_GENERATOR {
public:
    TZL_MRVFP_MATRIX_MULT_CACHE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_MATRIX_MULT_CACHE(const TZL_MRVFP_MATRIX_MULT_CACHE &other) = default;
    ~TZL_MRVFP_MATRIX_MULT_CACHE() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER CACHESELW;
    NBL_PARAMETER_INTEGER CACHEADDW;
    NBL_PARAMETER_INTEGER CACHESIZE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING MODE;

    NBL_PORT_INPUT sysclk;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT reset;
    NBL_PORT_INPUT writemem;
    NBL_PORT_INPUT writeadd;
    NBL_PORT_INPUT writedata;
    NBL_PORT_INPUT writedatareal;
    NBL_PORT_INPUT writedataimag;
    NBL_PORT_INPUT readadd;
    NBL_PORT_INPUT zerocache;
    NBL_PORT_OUTPUT readdata;
    NBL_PORT_OUTPUT readdatareal;
    NBL_PORT_OUTPUT readdataimag;

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_MRVFP_MATRIX_MULT_CACHE &operator=(const TZL_MRVFP_MATRIX_MULT_CACHE &) = delete;
};

#endif
