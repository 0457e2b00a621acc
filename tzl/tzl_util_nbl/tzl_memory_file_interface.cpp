/*
 * Reads or writes a memory file through the base class and then hands the messages collected there
 * to a generator as errors, warnings or infos. Both directions end in relay, where the read state
 * given at construction influences the severity. The returned result is that of the base
 * operation, whatever severity its messages were given.
 */
#include "tzl_memory_file_interface.h"

#include <string>

#include "nbl_generator.h"

TZL_MEMORY_FILE_INTERFACE::TZL_MEMORY_FILE_INTERFACE(NBL_GENERATOR *generator, TZL_MEMORY_ERROR_READ_STATE state)
    : m_generator(generator), m_state(state)
{
}

TZL_MEMORY_FILE_INTERFACE::~TZL_MEMORY_FILE_INTERFACE() = default;

bool TZL_MEMORY_FILE_INTERFACE::read_file()
{
    bool result = TZL_MEMORY_FILE::read_file();
    read_messages();
    return result;
}

bool TZL_MEMORY_FILE_INTERFACE::write_file()
{
    bool result = TZL_MEMORY_FILE::write_file();
    // A generation whose file is missing has failed: no read state may turn
    // that into a warning behind a success.
    relay(result && m_state == TZL_MEMORY_ERRORS_AS_WARNINGS);
    return result;
}

void TZL_MEMORY_FILE_INTERFACE::read_messages() { relay(m_state == TZL_MEMORY_ERRORS_AS_WARNINGS); }

// Without a generator nothing is passed on. An empty text ends each loop, so it cannot serve as a
// message. The argument can soften errors only; warnings become errors by m_state alone, after a
// write as well as after a read.
void TZL_MEMORY_FILE_INTERFACE::relay(bool errors_as_warnings)
{
    if (!m_generator)
        return;
    if (has_error_messages()) {
        reset_error_message_list();
        for (std::string text = get_next_error_message(); !text.empty(); text = get_next_error_message()) {
            if (errors_as_warnings)
                m_generator->generator_warning(text.c_str(), "", "");
            else
                m_generator->generator_error(text, "", nullptr);
        }
    }
    if (has_warning_messages()) {
        reset_warning_message_list();
        for (std::string text = get_next_warning_message(); !text.empty(); text = get_next_warning_message()) {
            if (m_state == TZL_MEMORY_WARNINGS_AS_ERRORS)
                m_generator->generator_error(text, "", nullptr);
            else
                m_generator->generator_warning(text.c_str(), "", "");
        }
    }
    if (has_info_messages()) {
        reset_info_message_list();
        for (std::string text = get_next_info_message(); !text.empty(); text = get_next_info_message())
            m_generator->generator_info(text.c_str(), "", "");
    }
}
