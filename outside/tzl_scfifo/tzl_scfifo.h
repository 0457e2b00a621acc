// Single-clock FIFO (library cell "mrv_scfifo") of LPM_NUMWORDS words of
// LPM_WIDTH bits; LPM_WIDTHU is the width of its word address, USE_EAB
// ("ON" or "OFF") whether it may sit in embedded memory (no effect in
// simulation). At a rising clock edge:
//   - sclr 1 empties it (q keeps its value);
//   - otherwise rdreq 1 on a FIFO that holds a word removes the oldest
//     word and shows it on q from that edge on (one clock after the
//     request was seen), and wrreq 1 on a FIFO that is not full stores
//     data; both may happen at the same edge. A read of an empty FIFO and
//     a write to a full one change nothing.
// aclr 1 empties it at once and clears q. Models: tests/models/mrv_scfifo.*.
#ifndef TZL_SCFIFO_H
#define TZL_SCFIFO_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_SCFIFO_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_scfifo_version(NBL_VERSION_MAP &versions);

class TZL_SCFIFO : public NBL_GENERATOR {
public:
    TZL_SCFIFO(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_SCFIFO() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_NUMWORDS;
    NBL_PARAMETER_INTEGER LPM_WIDTHU;
    NBL_PARAMETER_STRING USE_EAB;

    NBL_PORT_INPUT data;
    NBL_PORT_INPUT wrreq;
    NBL_PORT_INPUT rdreq;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT q;

private:
    TZL_SCFIFO(const TZL_SCFIFO &) = delete;
    TZL_SCFIFO &operator=(const TZL_SCFIFO &) = delete;
};

#endif
