// Loadable shift register of one register bank: on each enabled rising
// clock edge it clears (sclr), sets (sset, to LPM_SVALUE when that is set,
// else all ones), loads data (load) or shifts by SHIFT_DISTANCE places
// toward the top ("LEFT") or the bottom ("RIGHT"), taking shiftin (or,
// unused, copies of the top bit for "SIGNED", else zeros) into the freed
// places; sclr wins over sset, sset over load and shifting. aclr clears and
// aset sets (to LPM_AVALUE when that is set) at once, aclr winning.
// shiftout is the bits that the next shift pushes out. A distance above the
// width is an error, and the register is then built with a distance of 1.
#ifndef TZL_MRVSHIFTREG_H
#define TZL_MRVSHIFTREG_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_MRVSHIFTREG : public NBL_GENERATOR {
public:
    TZL_MRVSHIFTREG(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVSHIFTREG(const TZL_MRVSHIFTREG &other);
    ~TZL_MRVSHIFTREG() override;

    TZL_MRVSHIFTREG &operator[](int index)
    {
        return static_cast<TZL_MRVSHIFTREG &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_STRING LPM_DIRECTION;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_INTEGER SHIFT_DISTANCE;
    NBL_PARAMETER_INTEGER LPM_AVALUE;
    NBL_PARAMETER_INTEGER LPM_SVALUE;

    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT shiftin;
    NBL_PORT_INPUT load;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT sset;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT aset;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT shiftout;

private:
    TZL_MRVSHIFTREG &operator=(const TZL_MRVSHIFTREG &) = delete;
};

#endif
