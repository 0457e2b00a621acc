// The C interface that every generator plug-in exports.
//
// A plug-in source defines its version function and then writes
//     TZL_GENERATOR_PLUGIN(TZL_LPM_COMPARE)
// once, naming its generator class; the macro emits the 24 exported
// functions, which forward to the generator object behind the handle.
#ifndef TZL_PLUGIN_H
#define TZL_PLUGIN_H

#include "nbl_generator.h"

typedef void *TZL_GENERATOR_HANDLE;

#include <cstring>
#include <iostream>

#include "nbl_msg.h"

namespace tzl_plugin {

// Copies a message text into the host's buffer: the text fits, or it is cut
// to size-1 characters; the buffer always ends with a terminator.
inline void copy_text(const char *text, int size, char *buffer)
{
    if (size <= 0 || !buffer)
        return;
    size_t length = text ? std::strlen(text) : 0;
    size_t room = static_cast<size_t>(size) - 1;
    size_t n = length < room ? length : room;
    if (n)
        std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

inline void generate(NBL_GENERATOR *generator, int &result)
{
    generator->generate_subdesign(std::cout);
    std::cout.flush();
    result = generator->generator_result();
}

inline bool next_message(NBL_GENERATOR *generator, int size, char *buffer)
{
    if (!generator->move_to_next_msg())
        return false;
    NBL_MSG *message = generator->get_cur_msg();
    copy_text(message ? message->get_msg_text() : "", size, buffer);
    return true;
}

// Type and help id read the message at the cursor; before the first or
// after the last message they answer an empty text.
inline void message_type(NBL_GENERATOR *generator, int size, char *buffer)
{
    NBL_MSG *message = generator->get_cur_msg();
    copy_text(message ? message->get_msg_type() : "", size, buffer);
}

inline void message_help_id(NBL_GENERATOR *generator, int size, char *buffer)
{
    NBL_MSG *message = generator->get_cur_msg();
    const char *id = message ? message->get_msg_help_id() : nullptr;
    if (!id) {
        if (size > 0 && buffer)
            buffer[0] = '\0';
        return;
    }
    copy_text(id, size, buffer);
}

// The paramodule name until the flow has named the entity.
inline const char *entity_name(NBL_GENERATOR *generator)
{
    const std::string &entity = generator->get_external_entity_name();
    return entity.empty() ? generator->get_name().c_str() : entity.c_str();
}

}  // namespace tzl_plugin

#define TZL_GENERATOR_PLUGIN(CLASS)                                                                 \
    extern "C" {                                                                                    \
    TZL_GENERATOR_HANDLE tzl_create_generator()                                                     \
    {                                                                                               \
        CLASS *generator = new CLASS(nullptr, "", 0);                                               \
        generator->get_inheritable();                                                               \
        return generator;                                                                           \
    }                                                                                               \
    void tzl_destroy_generator(TZL_GENERATOR_HANDLE handle)                                         \
    {                                                                                               \
        delete static_cast<NBL_GENERATOR *>(handle);                                                \
    }                                                                                               \
    int tzl_generate_hdl(TZL_GENERATOR_HANDLE handle)                                               \
    {                                                                                               \
        int result = 0;                                                                             \
        tzl_plugin::generate(static_cast<NBL_GENERATOR *>(handle), result);                         \
        return result;                                                                              \
    }                                                                                               \
    bool tzl_assign_parameter(TZL_GENERATOR_HANDLE handle, const char *text)                        \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->init_param_list_from_string(text, false);      \
    }                                                                                               \
    bool tzl_mark_port_as_used(TZL_GENERATOR_HANDLE handle, const char *name)                       \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->set_port_to_used(name);                        \
    }                                                                                               \
    bool tzl_set_port_constant_value(TZL_GENERATOR_HANDLE handle, const char *text)                 \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->set_port_to_constant_value(text);              \
    }                                                                                               \
    char **tzl_get_port_list(TZL_GENERATOR_HANDLE handle)                                           \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_port_list();                               \
    }                                                                                               \
    char **tzl_get_parameter_list(TZL_GENERATOR_HANDLE handle)                                      \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_parameter_list();                          \
    }                                                                                               \
    char **tzl_get_parameter_list_with_values(TZL_GENERATOR_HANDLE handle)                          \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_parameter_list_with_values();              \
    }                                                                                               \
    char **tzl_get_hidden_parameter_list(TZL_GENERATOR_HANDLE handle)                               \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_hidden_parameter_list();                   \
    }                                                                                               \
    const char *tzl_get_generated_filename(TZL_GENERATOR_HANDLE handle)                             \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_file_name();                               \
    }                                                                                               \
    const char *tzl_get_version_string(TZL_GENERATOR_HANDLE handle)                                 \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_version_string();                          \
    }                                                                                               \
    const char *tzl_get_xandel_version_string(TZL_GENERATOR_HANDLE handle)                          \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_xandel_version_text();                     \
    }                                                                                               \
    const char *tzl_get_entity_name(TZL_GENERATOR_HANDLE handle)                                    \
    {                                                                                               \
        return tzl_plugin::entity_name(static_cast<NBL_GENERATOR *>(handle));                       \
    }                                                                                               \
    const char *tzl_usage_help() { return NBL_GENERATOR::usage_help(); }                            \
    void tzl_reset_msg_list(TZL_GENERATOR_HANDLE handle)                                            \
    {                                                                                               \
        static_cast<NBL_GENERATOR *>(handle)->reset_msg_list();                                     \
    }                                                                                               \
    bool tzl_get_next_msg_string(TZL_GENERATOR_HANDLE handle, int size, char *buffer)               \
    {                                                                                               \
        return tzl_plugin::next_message(static_cast<NBL_GENERATOR *>(handle), size, buffer);        \
    }                                                                                               \
    void tzl_get_msg_type(TZL_GENERATOR_HANDLE handle, int size, char *buffer)                      \
    {                                                                                               \
        tzl_plugin::message_type(static_cast<NBL_GENERATOR *>(handle), size, buffer);               \
    }                                                                                               \
    void tzl_get_msg_help_id(TZL_GENERATOR_HANDLE handle, int size, char *buffer)                   \
    {                                                                                               \
        tzl_plugin::message_help_id(static_cast<NBL_GENERATOR *>(handle), size, buffer);            \
    }                                                                                               \
    const char *tzl_get_resource_count(TZL_GENERATOR_HANDLE handle)                                 \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_resource_count();                          \
    }                                                                                               \
    const char *tzl_get_simulation_library(TZL_GENERATOR_HANDLE handle)                             \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->get_simulation_library();                      \
    }                                                                                               \
    bool tzl_generate_stub_files(TZL_GENERATOR_HANDLE handle)                                       \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->generate_stub_files();                         \
    }                                                                                               \
    int tzl_check_file_status(TZL_GENERATOR_HANDLE handle, const char *name)                        \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->check_if_file_matches_current_settings(        \
            std::string(name ? name : ""));                                                         \
    }                                                                                               \
    bool tzl_needs_tessel_tag(TZL_GENERATOR_HANDLE handle)                                          \
    {                                                                                               \
        return static_cast<NBL_GENERATOR *>(handle)->needs_tessel_tag();                            \
    }                                                                                               \
    }

#endif
