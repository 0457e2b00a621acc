// Declaring an outside device cell from one member table: the class, its
// construction and its copies, each member once.
//
// A table is a macro MEMBERS(X) listing X(kind, name, a) in declaration
// order, kind one of
//   STRING   a the default text (the cell takes any value)
//   INTEGER  a the default
//   VECTOR   a the width (the default is 0)
//   INPUT    a the width (0: one bit without a range); unconnected reads 0
//   INPUT_HIGH  an INPUT that reads 1 when unconnected
//   OUTPUT   a the width
//   BIDIR    a the width (a pad)
// The cell writes an instance of the library module of the given entity
// name and VHDL library.
#ifndef TZL_OUTSIDE_CELL_H
#define TZL_OUTSIDE_CELL_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"

#define TZL_OUTSIDE_CELL_TYPE_STRING NBL_PARAMETER_STRING
#define TZL_OUTSIDE_CELL_TYPE_INTEGER NBL_PARAMETER_INTEGER
#define TZL_OUTSIDE_CELL_TYPE_VECTOR NBL_PARAMETER_VECTOR
#define TZL_OUTSIDE_CELL_TYPE_INPUT NBL_PORT_INPUT
#define TZL_OUTSIDE_CELL_TYPE_INPUT_HIGH NBL_PORT_INPUT
#define TZL_OUTSIDE_CELL_TYPE_OUTPUT NBL_PORT_OUTPUT
#define TZL_OUTSIDE_CELL_TYPE_BIDIR NBL_PORT_BIDIR
#define TZL_OUTSIDE_CELL_MEMBER(kind, name, a) TZL_OUTSIDE_CELL_TYPE_##kind name;

#define TZL_OUTSIDE_CELL_INIT(kind, name, a) , TZL_OUTSIDE_CELL_INIT_##kind(name, a)
#define TZL_OUTSIDE_CELL_INIT_STRING(name, a) name(this, #name, a, 0)
#define TZL_OUTSIDE_CELL_INIT_INTEGER(name, a) name(this, #name, a)
#define TZL_OUTSIDE_CELL_INIT_VECTOR(name, a) name(this, #name, 0, a)
#define TZL_OUTSIDE_CELL_INIT_INPUT(name, a) name(this, #name, a, 0)
#define TZL_OUTSIDE_CELL_INIT_INPUT_HIGH(name, a) name(this, #name, a, 0)
#define TZL_OUTSIDE_CELL_INIT_OUTPUT(name, a) name(this, #name, a, 0)
#define TZL_OUTSIDE_CELL_INIT_BIDIR(name, a) name(this, #name, a, 0)

#define TZL_OUTSIDE_CELL_SETUP(kind, name, a) TZL_OUTSIDE_CELL_SETUP_##kind(name)
#define TZL_OUTSIDE_CELL_SETUP_STRING(name) name.set_allow_all_values();
#define TZL_OUTSIDE_CELL_SETUP_INTEGER(name)
#define TZL_OUTSIDE_CELL_SETUP_VECTOR(name)
#define TZL_OUTSIDE_CELL_SETUP_INPUT(name) name.set_default_port_value(0);
#define TZL_OUTSIDE_CELL_SETUP_INPUT_HIGH(name) name.set_default_port_value(1);
#define TZL_OUTSIDE_CELL_SETUP_OUTPUT(name)
#define TZL_OUTSIDE_CELL_SETUP_BIDIR(name)

// The class declaration.
#define TZL_OUTSIDE_CELL_CLASS(CLASS, MEMBERS)                                                  \
    class CLASS : public NBL_GENERATOR {                                                       \
    public:                                                                                    \
        CLASS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0); \
        ~CLASS() override;                                                                     \
        void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;    \
        void get_version(NBL_VERSION_MAP &versions) override;                                  \
        std::string get_entity_name() const override                                           \
        {                                                                                      \
            return get_external_entity_name().empty() ? get_name() : get_external_entity_name(); \
        }                                                                                      \
        MEMBERS(TZL_OUTSIDE_CELL_MEMBER)                                                       \
    private:                                                                                   \
        CLASS(const CLASS &) = delete;                                                         \
        CLASS &operator=(const CLASS &) = delete;                                              \
    };

// The definitions: entity and basename of the instance, the VHDL library
// ("library.package"), and the version function of the library.
#define TZL_OUTSIDE_CELL_DEFINITION(CLASS, MEMBERS, ENTITY, BASENAME, VHDL_LIBRARY, VERSION)  \
    CLASS::CLASS(NBL_GENERATOR *parent, const char *parameters, int count)                     \
        : NBL_GENERATOR(parent, ENTITY, parameters, count) MEMBERS(TZL_OUTSIDE_CELL_INIT)      \
    {                                                                                          \
        set_primitive();                                                                       \
        set_vhdl_primitive();                                                                  \
        dont_generate_file();                                                                  \
        disable_lpm_type_output();                                                             \
        update_vhdl_library(VHDL_LIBRARY, true);                                               \
        set_instance_basename(BASENAME);                                                       \
        process_port_widths();                                                                 \
        MEMBERS(TZL_OUTSIDE_CELL_SETUP)                                                        \
    }                                                                                          \
    CLASS::~CLASS() = default;                                                                 \
    void CLASS::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)           \
    {                                                                                          \
        CLASS *cell = new CLASS(parent, nullptr, 0);                                           \
        cell->set_array_parent(parent);                                                        \
        cell->set_slice_index(index);                                                          \
        cell->set_instance_name(name);                                                         \
    }                                                                                          \
    void CLASS::get_version(NBL_VERSION_MAP &versions) { VERSION(versions); }

#endif
