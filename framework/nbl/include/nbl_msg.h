// Messages of the generator framework: stored messages, messages being posted
// with numbered placeholders, the printf-style writer behind them, the message
// list of a generator with the process-wide error count, and the factory
// object handed to hosts.
#ifndef NBL_MSG_H
#define NBL_MSG_H

#include <cstdarg>
#include <cstddef>
#include <string>

#include "nbl_objlist.h"

// A stored message: plain C strings, held by a message list.
class NBL_MSG : public NBL_COLLECTABLE_OBJECT {
public:
    NBL_MSG();
    NBL_MSG(const NBL_MSG &other);             // copies both strings
    NBL_MSG &operator=(const NBL_MSG &other);
    ~NBL_MSG() override;

    const char *get_msg_text() const { return m_text; }        // may be null
    const char *get_msg_help_id() const { return m_help_id; }  // may be null
    // "ERROR", "WARNING", "INFO", "DEBUG" for types 1 to 4, "" otherwise.
    const char *get_msg_type() const;

    // Replace the string with a copy of the argument (null leaves none).
    void set_msg_text(const char *text);
    void set_msg_help_id(const char *help_id);

protected:
    // Replace both strings with copies; a null argument leaves that string out.
    void create_msg(const char *text, const char *help_id);

    char *m_help_id;
    char *m_text;
    int m_type;  // 1 error, 2 warning, 3 info, 4 debug, 0 unset
};

class NBL_ERROR_MSG : public NBL_MSG {
public:
    NBL_ERROR_MSG() { m_type = 1; }
    static NBL_ERROR_MSG *create_error_msg(const char *text);
};

class NBL_WARNING_MSG : public NBL_MSG {
public:
    NBL_WARNING_MSG() { m_type = 2; }
    static NBL_WARNING_MSG *create_warning_msg(const char *text);
};

class NBL_INFO_MSG : public NBL_MSG {
public:
    NBL_INFO_MSG() { m_type = 3; }
    static NBL_INFO_MSG *create_info_msg(const char *text);
};

// Parameter type of the report hooks of NBL_MSG_POST; carries nothing.
class NBL_MSG_REPORT {
public:
    NBL_MSG_REPORT() {}
    NBL_MSG_REPORT(const NBL_MSG_REPORT &) {}
    NBL_MSG_REPORT &operator=(const NBL_MSG_REPORT &) { return *this; }
};

// A message on its way to a generator. A literal such as
//   "Width %1!d! is too small/EWIDTH_TOO_SMALL"
// is filled with fill_args: the text before the last "/" of the literal is
// formatted, the rest is the help id.
class NBL_MSG_POST {
public:
    explicit NBL_MSG_POST(NBL_MSG_REPORT *report = nullptr);
    NBL_MSG_POST(const NBL_MSG_POST &other);
    NBL_MSG_POST &operator=(const NBL_MSG_POST &other);
    virtual ~NBL_MSG_POST();
    virtual void set_report(NBL_MSG_REPORT *report);
    virtual bool post(NBL_MSG_REPORT *report);

    bool is_error_msg() const { return m_kind == 0; }
    bool is_info_msg() const { return m_kind == 1; }
    bool is_warning_msg() const { return m_kind == 2; }
    bool is_debug_msg() const { return m_kind == 3; }

    const char *get_msg_text() const { return m_text.c_str(); }
    const char *get_msg_help_id() const { return m_help_id.c_str(); }

    // Placeholders: "%" and a number 1 to 99, optionally followed by a printf
    // conversion between exclamation marks ("%2!08x!"); without one the
    // argument is a string. "%%" writes "%", "%0" ends the text. Each argument
    // is one variadic slot; numbers may come in any order and repeat.
    void fill_args(const char *literal, ...);
    void fill_args(const char *literal, va_list args);
    // A literal 0 or nullptr as the only argument would otherwise be taken for
    // an argument cursor; pass it through a typed variable instead.
    void fill_args(const char *literal, std::nullptr_t) = delete;

    // Indexed by kind: "Error", "Info", "Warning", "Debug".
    static const char *const msg_post_type_strings[4];

protected:
    const char *get_type_string() const;

    int m_kind;                 // 0 error, 1 info, 2 warning, 3 debug
    std::string m_text;         // formatted text without the help id
    std::string m_format;       // the literal before its last "/"
    std::string m_arguments;    // each formatted argument followed by a blank
    std::string m_help_id;      // the literal after its last "/"
};

class NBL_MSG_E : public NBL_MSG_POST {
public:
    explicit NBL_MSG_E(NBL_MSG_REPORT *report = nullptr) : NBL_MSG_POST(report) { m_kind = 0; }
};

class NBL_MSG_W : public NBL_MSG_POST {
public:
    explicit NBL_MSG_W(NBL_MSG_REPORT *report = nullptr) : NBL_MSG_POST(report) { m_kind = 2; }
};

class NBL_MSG_I : public NBL_MSG_POST {
public:
    explicit NBL_MSG_I(NBL_MSG_REPORT *report = nullptr) : NBL_MSG_POST(report) { m_kind = 1; }
};

class NBL_MSG_D : public NBL_MSG_POST {
public:
    explicit NBL_MSG_D(NBL_MSG_REPORT *report = nullptr) : NBL_MSG_POST(report) { m_kind = 3; }
    bool set_module(const char *module) { return true; }
};

// Argument of the "Z" conversion: a counted string. The length is in bytes;
// the buffer holds chars, or wchar_t with the "w" (or "l") size prefix.
struct NBL_COUNTED_STRING {
    unsigned short length;
    unsigned short capacity;
    const void *buffer;
};

// Appends the printf-style formatting of `conversion` to `out`, taking the
// arguments from `args` and advancing it. Floating point is always written
// in fixed notation with a point; "%n" writes and stores nothing. Returns the
// number of characters appended. `args` must be a va_list object of the
// caller's own (va_copy a va_list received as a parameter first).
int stl_output(std::string &out, const char *conversion, va_list &args);

// The message list of a generator. Owns the messages it stores.
class NBL_MSG_HANDLER {
public:
    NBL_MSG_HANDLER();
    NBL_MSG_HANDLER(const NBL_MSG_HANDLER &) = delete;
    NBL_MSG_HANDLER &operator=(const NBL_MSG_HANDLER &) = delete;
    virtual ~NBL_MSG_HANDLER();

    void post_error_msg(const char *text);    // counts the error
    void post_warning_msg(const char *text);
    void post_info_msg(const char *text);
    // Takes the post in every case; a debug post is dropped unstored.
    void post_msg(NBL_MSG_POST *post);

    void reset_msg_list();
    bool move_to_next_msg();
    NBL_MSG *get_cur_msg();  // null when the cursor is on no message

    static int get_error_count() { return m_error_count; }
    static void reset_error_count() { m_error_count = 0; }

    // Errors stored by every handler of the process since the last reset.
    static int m_error_count;

private:
    NBL_OBJ_LIST m_msg_list;
    int m_cursor;
};

// Factory of posts for hosts that hold only the exported interface object.
// The number argument of the e/w/i forms is the caller's message number; it
// does not enter the text: placeholders %1, %2, ... take the arguments that
// follow it.
class NBL_INTERFACE {
public:
    virtual NBL_MSG_I *create_nbl_msg_i(const char *format, unsigned long number, ...);
    virtual NBL_MSG_W *create_nbl_msg_w(const char *format, unsigned long number, ...);
    virtual NBL_MSG_E *create_nbl_msg_e(const char *format, unsigned long number, ...);
    virtual NBL_MSG_D *create_nbl_msg_d(const char *format, ...);
};

extern NBL_INTERFACE nbl_msg_interface_export;
extern NBL_INTERFACE *nbl_msg_interface;

#endif
