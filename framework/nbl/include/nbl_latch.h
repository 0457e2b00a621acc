// The framework's level-sensitive latch: Q follows D while ENA is 1 and
// holds while it is 0. Written as an instance of the library entity "latch";
// a width N > 0 makes an array of N latches with N-bit ports.
#ifndef NBL_LATCH_H
#define NBL_LATCH_H

#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_LATCH : public NBL_GENERATOR {
public:
    NBL_LATCH(NBL_GENERATOR *parent, int width = 0);
    NBL_LATCH(const NBL_LATCH &other);
    ~NBL_LATCH() override;

    NBL_LATCH &operator[](int index) { return static_cast<NBL_LATCH &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;
    void set_latch_instance_name(const std::string &name) { set_instance_name(name); }

    NBL_PORT_INPUT ENA;
    NBL_PORT_INPUT D;
    NBL_PORT_OUTPUT Q;

private:
    NBL_LATCH &operator=(const NBL_LATCH &) = delete;
};

#endif
