// Posting an error or a warning on a generator in one call: the literal,
// such as
//   "Width %1!d! is too small/EWIDTH_TOO_SMALL",
// is filled with the arguments that follow it (see NBL_MSG_POST::fill_args)
// and the post handed to the generator's message list.
#ifndef NBL_POST_ERROR_H
#define NBL_POST_ERROR_H

#include <type_traits>

#include "nbl_generator.h"
#include "nbl_msg.h"

// Each argument fills one variadic slot of the literal as it is: pass C
// strings (c_str()), numbers and pointers, never a class object.
template <typename POST, typename... ARGS>
void nbl_post_message(const NBL_GENERATOR &gen, const char *literal, ARGS... args)
{
    static_assert((std::is_trivially_copyable<ARGS>::value && ...),
                  "message arguments go through a variadic list: pass C strings and numbers");
    POST *message = new POST;
    message->fill_args(literal, args...);
    gen.post_messages_on_generator(message);  // takes the message over
}

template <typename... ARGS>
void nbl_post_error(const NBL_GENERATOR &gen, const char *literal, ARGS... args)
{
    nbl_post_message<NBL_MSG_E>(gen, literal, args...);
}

template <typename... ARGS>
void nbl_post_warning(const NBL_GENERATOR &gen, const char *literal, ARGS... args)
{
    nbl_post_message<NBL_MSG_W>(gen, literal, args...);
}

#endif
