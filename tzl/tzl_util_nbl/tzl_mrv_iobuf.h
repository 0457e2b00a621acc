/*
 * Declares the generator class that stands for one mrv_iobuf instance.
 */
#ifndef TZL_MRV_IOBUF_H
#define TZL_MRV_IOBUF_H

#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

// A bidirectional I/O buffer, placed as an instance of the entity
// "mrv_iobuf".
class TZL_MRV_IOBUF : public NBL_GENERATOR {
public:
    TZL_MRV_IOBUF(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int width = 0);
    ~TZL_MRV_IOBUF() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    // Nothing to gather, because this class builds no inner generator.
    void get_inheritable() override {}

    NBL_PORT_INPUT i;
    NBL_PORT_INPUT oe;
    NBL_PORT_BIDIR io;
    NBL_PORT_OUTPUT o;

private:
    // Copying is barred because the ports are constructed with a pointer to their own generator; a
    // memberwise copy would not rebind them.
    TZL_MRV_IOBUF(const TZL_MRV_IOBUF &) = delete;
    TZL_MRV_IOBUF &operator=(const TZL_MRV_IOBUF &) = delete;
};

#endif
