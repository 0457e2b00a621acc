// Generator messages, framework errors, assertions, results and versions.
#include <cstring>

#include "core_version.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "tzl_util.h"

// Messages climb from a generator through its parents to the top-level one, which hands them to
// its message handler. Errors also pass a limit there, while warnings and infos do not. Framework
// errors, assertions and the exit check end in these posting calls or leave with an exception: a
// char array when the throw option is ON, or a plain false inside rtl_body. The error count
// belongs to the handler class, not to one generator, so the limit, the exit check and the result
// code all see errors posted by other generators. The version functions at the end stand apart.
static const char *const LIMIT_TEXT = "Too many error messages. Message Limit Exceeded ";

// ---------------------------------------------------------------------------
// Posting: every message travels to the top-level generator.

void NBL_GENERATOR::post_error_at_top(const char *text, NBL_MSG_POST *post) const
{
    // Reading the option may first parse the parameter text, which changes the generator, so the
    // const is cast away here.
    NBL_GENERATOR *self = const_cast<NBL_GENERATOR *>(this);
    self->initialize_param_list();
    // Read without reporting: a missing limit would otherwise post an error
    // about itself, endlessly.  A missing or negative limit would hide every
    // error from the count and the result; it is taken as 0 so that the
    // first error still shows.
    int limit = option_parameters().m_tzl_max_error_messages.get_internal_value(false);
    if (limit < 0)
        limit = 0;
    // With a limit of 50, errors that meet a count of 0 to 49 are posted, one that meets 50 is
    // replaced by the limit text, and later ones are dropped without a trace.
    int count = NBL_MSG_HANDLER::m_error_count;
    if (count == limit) {
        // This function owns post: it deletes it on both paths that do not post it, and otherwise
        // passes it to the handler. Deleting a null post, as plain text errors bring, does
        // nothing.
        delete post;
        std::string message = LIMIT_TEXT + tzl_int_to_string(limit);
        m_msg_handler->post_error_msg(message.c_str());
        // The flag tested is that of the top-level generator, as the callers have climbed there.
        // The throw comes after the limit text is posted, so the reason for stopping is on record.
        if (m_in_rtl_body)
            throw false;
        return;
    }
    if (count < limit) {
        if (post)
            m_msg_handler->post_msg(post);
        else
            m_msg_handler->post_error_msg(text);
        return;
    }
    delete post;
}

void NBL_GENERATOR::post_error_msg(const char *text) const
{
    if (m_parent) {
        m_parent->post_error_msg(text);
        return;
    }
    post_error_at_top(text, nullptr);
}

void NBL_GENERATOR::post_warning_msg(const char *text) const
{
    if (m_parent) {
        m_parent->post_warning_msg(text);
        return;
    }
    m_msg_handler->post_warning_msg(text);
}

void NBL_GENERATOR::post_info_msg(const char *text) const
{
    if (m_parent) {
        m_parent->post_info_msg(text);
        return;
    }
    m_msg_handler->post_info_msg(text);
}

void NBL_GENERATOR::post_msg(NBL_MSG_POST *post) const
{
    if (m_parent) {
        m_parent->post_msg(post);
        return;
    }
    // A null post is accepted and ignored, but this is found out only at the top.
    if (!post)
        return;
    if (!post->is_error_msg()) {
        m_msg_handler->post_msg(post);
        return;
    }
    // Errors take the same limited path as plain text, with the post in place of the text.
    post_error_at_top(nullptr, post);
}

void NBL_GENERATOR::reset_msg_list() const
{
    m_msg_handler->reset_msg_list();
}

bool NBL_GENERATOR::move_to_next_msg() const
{
    return m_msg_handler->move_to_next_msg();
}

NBL_MSG *NBL_GENERATOR::get_cur_msg() const
{
    return m_msg_handler->get_cur_msg();
}

bool NBL_GENERATOR::check_messages_for_error(std::ostream &) const
{
    return NBL_MSG_HANDLER::m_error_count > 0;
}

// ---------------------------------------------------------------------------
// Framework errors

void NBL_GENERATOR::throw_or_post_error(const std::string &message) const
{
    NBL_GENERATOR *self = const_cast<NBL_GENERATOR *>(this);
    // With the option ON the message is not posted and not counted; it leaves as a heap array
    // instead. The local string dies while the stack unwinds, so its characters are copied, and
    // whoever catches the char pointer has to release it with delete[].
    if (nbl_equal_nocase(self->option_value(&NBL_OPTION_PARAMETERS::m_tzl_throw_exception_on_error), "ON")) {
        char *thrown = new char[message.size() + 1];
        std::memcpy(thrown, message.c_str(), message.size() + 1);
        throw thrown;
    }
    post_error_msg(message.c_str());
}

void NBL_GENERATOR::generator_error(const std::string &text, const char *cause,
                                    const char *action) const
{
    // Cause and action are both optional: either may be null, and the action is added even when
    // there is no cause.
    std::string message = "NBL_INTERNAL_ERROR: " + text;
    if (cause) {
        message += " CAUSE : ";
        message += cause;
        if (action) {
            message += " ACTION : ";
            message += action;
        }
    } else if (action) {
        message += " ACTION : ";
        message += action;
    }
    throw_or_post_error(message);
}

void NBL_GENERATOR::generator_error(const char *place, const std::string &first,
                                    const std::string &second) const
{
    throw_or_post_error(std::string("NBL_INTERNAL_ERROR: (") + (place ? place : "") + ") " + first +
                        " " + second);
}

void NBL_GENERATOR::generator_warning(const char *place, const std::string &first,
                                      const std::string &second) const
{
    std::string message =
        std::string("NBL_INTERNAL_WARNING: (") + (place ? place : "") + ") " + first + " " + second;
    post_warning_msg(message.c_str());
}

void NBL_GENERATOR::generator_info(const char *place, const std::string &first,
                                   const std::string &second) const
{
    std::string message =
        std::string("NBL_INTERNAL_INFO: (") + (place ? place : "") + ") " + first + " " + second;
    post_info_msg(message.c_str());
}

void NBL_GENERATOR::nbl_assert_check(bool condition, int line, const char *file) const
{
    if (condition)
        return;
    std::string location = std::string(file ? file : "") + ":" + tzl_int_to_string(line);
    if (m_in_rtl_body) {
        // With the throw option ON this call already leaves with a char array, so the false below
        // is thrown only when the error was posted.
        generator_error("Assertion failure inside rtl_body at " + location,
                        "The condition in NBL_ASSERT () failed.", nullptr);
        throw false;
    }
    generator_error("Assertion failure outside rtl_body at " + location,
                    "The condition in NBL_ASSERT () failed.", nullptr);
}

void NBL_GENERATOR::nbl_msg_assert(bool condition, NBL_MSG_POST *post) const
{
    // The sense is the reverse of nbl_assert_check: the message goes out when the condition holds.
    if (condition)
        post_msg(post);
}

void NBL_GENERATOR::exit_if_error() const
{
    if (NBL_MSG_HANDLER::m_error_count <= 0)
        return;
    // The false unwinds rtl_body. Outside it nothing is thrown, and the caller goes on after an
    // info message.
    if (m_in_rtl_body)
        throw false;
    generator_info(" Wrong use of 'exit if error:' command : this can only be used inside the rtl_body",
                   get_hierarchical_name(), "");
}

int NBL_GENERATOR::generator_result()
{
    // The order ranks the outcomes: an unsupported design returns 2 even if errors were counted as
    // well, and errors give 1 only when neither support flag is set.
    if (m_not_supported)
        return 2;
    if (m_has_subdesign_not_supported)
        return 3;
    if (NBL_MSG_HANDLER::m_error_count > 0)
        return 1;
    return 0;
}

void NBL_GENERATOR::set_not_supported()
{
    m_not_supported = true;
    m_dont_generate_file = true;
    NBL_GENERATOR *top = m_parent ? m_parent->get_top_level_parent() : this;
    // The list entry is removed under the current entity name, so this must come before
    // m_entity_name is overwritten below.
    top->remove_from_list_of_subdesigns(get_entity_name());
    top->set_has_subdesign_as_not_supported();
    m_entity_name = m_name;
}

// ---------------------------------------------------------------------------
// Versions

extern "C" void get_tzl_nbl_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP;
}

char *NBL_GENERATOR::get_xandel_version()
{
    std::string text = "Version " + ver_get_version() + " " + ver_get_build_number_string() + " " +
                       ver_get_build_date();
    // The caller owns this array and must release it with delete[], as get_xandel_version_text
    // does.
    char *result = new char[text.size() + 1];
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

const char *NBL_GENERATOR::get_xandel_version_text()
{
    char *text = get_xandel_version();
    // The text is kept in a member, so the returned pointer holds until the next call or the end
    // of the generator.
    m_xandel_version_text = text ? text : "";
    delete[] text;
    return m_xandel_version_text.c_str();
}
