// Clock-domain synchronizer of one bit: a register pipeline of DEPTH
// stages (at least two) clocked by clk and cleared at once by reset_n low.
#ifndef TZL_MORVANE_STD_SYNCHRONIZER_H
#define TZL_MORVANE_STD_SYNCHRONIZER_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MORVANE_STD_SYNCHRONIZER : public NBL_GENERATOR {
public:
    TZL_MORVANE_STD_SYNCHRONIZER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int width = 0);
    ~TZL_MORVANE_STD_SYNCHRONIZER() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER DEPTH;

    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT reset_n;
    NBL_PORT_INPUT din;
    NBL_PORT_OUTPUT dout;

private:
    TZL_MORVANE_STD_SYNCHRONIZER(const TZL_MORVANE_STD_SYNCHRONIZER &) = delete;
    TZL_MORVANE_STD_SYNCHRONIZER &operator=(const TZL_MORVANE_STD_SYNCHRONIZER &) = delete;
};

#endif
