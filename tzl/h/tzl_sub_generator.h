// The operations that a plug-in's own sub-generator classes override alike:
// the constructor and destructor, the copy made as a slice of an instance
// array, the plug-in's version entry, the classes told for inheritance and
// the netlist.
//
// A class declares them with
//     TZL_SUB_GENERATOR_OPERATIONS(CLASS)
// and its source defines the destructor, the copy and the version entry with
//     TZL_SUB_GENERATOR_DEFINE(CLASS, VERSION_FUNCTION)
// leaving the constructor, get_inheritable and rtl_body to the class.
#ifndef TZL_SUB_GENERATOR_H
#define TZL_SUB_GENERATOR_H

#include <ostream>
#include <string>

#include "nbl_generator.h"

#define TZL_SUB_GENERATOR_OPERATIONS(CLASS)                                                  \
    CLASS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);  \
    ~CLASS() override;                                                                        \
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;       \
    void get_version(NBL_VERSION_MAP &versions) override;                                     \
    void get_inheritable() override;                                                          \
    void rtl_body(std::ostream &out) override;

#define TZL_SUB_GENERATOR_DEFINE(CLASS, VERSION_FUNCTION)                                    \
    CLASS::~CLASS() = default;                                                                \
    void CLASS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)          \
    {                                                                                         \
        CLASS *copy = new CLASS(parent, nullptr, 0);                                          \
        copy->set_array_parent(parent);                                                       \
        copy->set_slice_index(index);                                                         \
        copy->set_instance_name(name);                                                        \
    }                                                                                         \
    void CLASS::get_version(NBL_VERSION_MAP &versions) { VERSION_FUNCTION(versions); }

#endif
