// A register pipeline: delays a bus by DELAY clock cycles through a chain of
// register stages with a common clock, clock enable, asynchronous clear and
// preset; the synchronous clear gates the input of every stage.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// WIDTH and DELAY and connect the ports; the member order below is part of
// the class's interface.
#ifndef TZL_DFFPIPE_H
#define TZL_DFFPIPE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_DFFPIPE : public NBL_GENERATOR {
public:
    TZL_DFFPIPE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int width = 0);
    ~TZL_DFFPIPE() override;

    TZL_DFFPIPE &operator[](int index) { return static_cast<TZL_DFFPIPE &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER DELAY;

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT d;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT clrn;
    NBL_PORT_INPUT prn;
    NBL_PORT_INPUT sclr;
    NBL_PORT_OUTPUT q;

private:
    TZL_DFFPIPE(const TZL_DFFPIPE &) = delete;
    TZL_DFFPIPE &operator=(const TZL_DFFPIPE &) = delete;
};

#endif
