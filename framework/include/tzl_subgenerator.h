// The operations that a plug-in's own sub-generator classes override alike:
// the constructor, destructor, copy under a new parent, the plug-in's
// version entry, the classes told for inheritance and rtl_body.
//
// A class declares them with
//     TZL_SUBGENERATOR_OPERATIONS(CLASS)
// and its source defines all but the constructor and rtl_body with
//     TZL_SUBGENERATOR_DEFINE(CLASS, VERSION_FUNCTION, TOLD...)
// where TOLD lists the classes told for inheritance, in order (it may be
// left empty).
#ifndef TZL_SUBGENERATOR_H
#define TZL_SUBGENERATOR_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "tzl_tell_inheritable.h"

#define TZL_SUBGENERATOR_OPERATIONS(CLASS)                                                   \
    CLASS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0); \
    ~CLASS() override;                                                                       \
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;      \
    void get_version(NBL_VERSION_MAP &versions) override;                                    \
    void get_inheritable() override;                                                         \
    void rtl_body(std::ostream &out) override;

#define TZL_SUBGENERATOR_DEFINE(CLASS, VERSION, ...)                                     \
    CLASS::~CLASS() = default;                                                           \
    void CLASS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)     \
    {                                                                                    \
        CLASS *copy = new CLASS(parent, nullptr, 0);                                     \
        copy->set_array_parent(parent);                                                  \
        copy->set_slice_index(index);                                                    \
        copy->set_instance_name(name);                                                   \
    }                                                                                    \
    void CLASS::get_version(NBL_VERSION_MAP &versions) { VERSION(versions); }            \
    void CLASS::get_inheritable() { tzl_tell_inheritable<__VA_ARGS__>(*this); }

#endif
