#include "nbl_ofstream.h"

#include <cstring>
#include <exception>

#include "core_fileio_whole.h"

namespace {

bool is_break_char(char c)
{
    return c == ' ' || c == '\t' || c == '&' || c == ',' || c == '(' || c == ')';
}

} // namespace

// --- NBL_STREAMBUF -----------------------------------------------------------

NBL_STREAMBUF::NBL_STREAMBUF()
    : m_buffer(nullptr), m_capacity(0), m_target(nullptr), m_active(false), m_char_limit(0),
      m_comment_char('\n')
{
    reset_line_state();
}

NBL_STREAMBUF::~NBL_STREAMBUF()
{
    release();
}

char *NBL_STREAMBUF::allocate()
{
    if (!m_buffer) {
        m_buffer = new char[FIRST_BLOCK_SIZE];
        m_capacity = FIRST_BLOCK_SIZE;
    }
    return m_buffer;
}

void NBL_STREAMBUF::grow()
{
    unsigned capacity = m_capacity * 2 < BUFFER_SIZE ? m_capacity * 2 : BUFFER_SIZE;
    char *block = new char[capacity];
    const std::ptrdiff_t pending = pptr() - pbase();
    std::memcpy(block, pbase(), static_cast<size_t>(pending));
    delete[] m_buffer;
    m_buffer = block;
    m_capacity = capacity;
    setp(m_buffer, m_buffer + m_capacity);
    pbump(static_cast<int>(pending));
}

void NBL_STREAMBUF::release()
{
    deactivate();
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}

void NBL_STREAMBUF::activate()
{
    setp(m_buffer, m_buffer ? m_buffer + m_capacity : nullptr);
    m_active = m_buffer != nullptr;
    reset_line_state();
}

void NBL_STREAMBUF::deactivate()
{
    m_active = false;
    setp(nullptr, nullptr);
}

void NBL_STREAMBUF::reset_line_state()
{
    m_column = 0;
    m_line_start = true;
    m_comment_start = false;
    m_in_comment = false;
    m_in_literal = false;
    m_literal_escape = false;
    m_quotes_ignored = false;
    m_previous = 0;
}

// Copies text and inserts a newline before the first break character found
// once the line has passed the character limit. A line that begins with the
// comment character is exempt from the next comment character onwards, and no
// break falls inside a double-quoted string literal (a quote after a doubled
// comment character, or on an exempt line, opens none). In Verilog text a
// backslash escapes the next literal character; in VHDL text (comment
// character '-') it is an ordinary character.
void NBL_STREAMBUF::copy_with_line_breaks(const char *begin, const char *end, std::string &out)
{
    const char comment = m_comment_char;
    const bool has_comment = comment != '\n';
    for (const char *p = begin; p != end; ++p) {
        const char c = *p;
        if (has_comment) {
            if (m_comment_start && c == comment)
                m_in_comment = true;
            if (m_line_start && c == comment)
                m_comment_start = true;
        }
        if (c == '\n') {
            out += c;
            reset_line_state();
            continue;
        }
        m_line_start = false;
        if (m_in_comment) {
            out += c;
            continue;
        }
        ++m_column;
        if (m_column > m_char_limit && !m_in_literal && is_break_char(c)) {
            out += '\n';
            m_column = 1;
        }
        out += c;

        if (m_in_literal) {
            if (m_literal_escape)
                m_literal_escape = false;
            else if (c == '\\' && comment != '-')
                m_literal_escape = true;
            else if (c == '"')
                m_in_literal = false;
        } else if (!m_quotes_ignored) {
            if (c == '"')
                m_in_literal = true;
            else if (has_comment && c == comment && m_previous == comment)
                m_quotes_ignored = true;
        }
        m_previous = c;
    }
}

bool NBL_STREAMBUF::flush_pending()
{
    bool ok = true;
    char *begin = pbase();
    char *end = pptr();
    if (m_target && begin && end > begin) {
        if (m_char_limit == 0) {
            m_target->write(begin, end - begin);
        } else {
            // The column count restarts with every flush.
            m_column = 0;
            std::string out;
            out.reserve((end - begin) + (end - begin) / 64 + 16);
            copy_with_line_breaks(begin, end, out);
            m_target->write(out.data(), static_cast<std::streamsize>(out.size()));
        }
        ok = !m_target->fail();
    }
    if (m_active)
        setp(m_buffer, m_buffer + m_capacity);
    else
        setp(nullptr, nullptr);
    return ok;
}

NBL_STREAMBUF::int_type NBL_STREAMBUF::overflow(int_type c)
{
    if (!m_active || !pptr() || pptr() < m_buffer)
        return traits_type::eof();
    // A block below full size grows; the text goes out only from a full one.
    // A failed write loses the text; the stream learns of it through eof.
    if (m_capacity < BUFFER_SIZE)
        grow();
    else if (!flush_pending())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

NBL_STREAMBUF::int_type NBL_STREAMBUF::underflow()
{
    return 0;
}

int NBL_STREAMBUF::sync()
{
    if (!m_active || !m_target)
        return 0;
    bool ok = flush_pending();
    m_target->flush();
    return ok && !m_target->fail() ? 0 : -1;
}

// --- NBL_OFSTREAM ------------------------------------------------------------

NBL_OFSTREAM::NBL_OFSTREAM()
    : std::ostream(nullptr), m_streambuf(new NBL_STREAMBUF), m_file(), m_replacement(new FIO_REPLACEMENT)
{
}

NBL_OFSTREAM::NBL_OFSTREAM(const char *name, int mode)
    : std::ostream(nullptr), m_streambuf(new NBL_STREAMBUF), m_file(), m_replacement(new FIO_REPLACEMENT)
{
    if (name)
        open(name, mode);
}

NBL_OFSTREAM::~NBL_OFSTREAM()
{
    exceptions(std::ios_base::goodbit);
    // A file left by an exception is not complete: the earlier one stays.
    if (std::uncaught_exceptions() > 0)
        setstate(std::ios_base::badbit);
    if (m_file.is_open())
        close(true);
    rdbuf(nullptr);
    delete m_streambuf;
    m_streambuf = nullptr;
    delete m_replacement;
    m_replacement = nullptr;
}

std::ios_base::openmode NBL_OFSTREAM::convert_open_mode(int mode)
{
    std::ios_base::openmode result = std::ios_base::openmode();
    if (mode & 1)
        result |= std::ios_base::in;
    if (mode & 2)
        result |= std::ios_base::out;
    if (mode & 4)
        result |= std::ios_base::ate;
    if (mode & 8)
        result |= std::ios_base::app;
    if (mode & 16)
        result |= std::ios_base::trunc;
    if (mode & 32)
        result |= std::ios_base::binary;
    return result;
}

void NBL_OFSTREAM::open(const char *name, int mode)
{
    if (m_file.is_open())
        return;
    m_file.clear();
    clear();
    // A new file, and an append, are written beside the file's name; the
    // other modes write into the file itself.
    const bool beside = !(mode & (1 | 4));
    const bool appends = beside && (mode & 8);
    const bool replaces = beside && !appends && (mode & 2);
    if (!name)
        m_file.setstate(std::ios_base::failbit);
    else if (!replaces && !appends)
        m_file.open(name, convert_open_mode(mode));
    else if (appends ? m_replacement->begin_append(name) : m_replacement->begin(name))
        m_file.open(m_replacement->write_path().c_str(), convert_open_mode(mode));
    else
        m_file.setstate(std::ios_base::failbit);
    if (!m_file.is_open())
        m_replacement->abandon();
    if (!m_streambuf)
        m_streambuf = new NBL_STREAMBUF;
    rdbuf(m_streambuf);
    m_streambuf->set_target(&m_file);
    m_streambuf->allocate();
    m_streambuf->activate();
    clear(m_file.rdstate());
}

int NBL_OFSTREAM::is_open() const
{
    return m_file.is_open() ? 1 : 0;
}

void NBL_OFSTREAM::close()
{
    close(false);
}

void NBL_OFSTREAM::close(bool release)
{
    const bool was_open = m_file.is_open();
    if (m_streambuf && rdbuf() == m_streambuf) {
        if (was_open) {
            bool ok = m_streambuf->flush_pending();
            m_file.flush();
            if (!ok || m_file.fail())
                setstate(std::ios_base::badbit);
        }
        m_streambuf->deactivate();
    }
    if (release && m_streambuf)
        m_streambuf->release();
    if (was_open) {
        m_file.close();
        if (m_file.fail())
            setstate(std::ios_base::failbit);
        // The file takes its name only when all of it was written.
        if (fail())
            m_replacement->abandon();
        else if (!m_replacement->commit())
            setstate(std::ios_base::badbit);
    }
}

void NBL_OFSTREAM::discard()
{
    if (!m_file.is_open())
        return;
    // The text not yet handed to the file is dropped with the rest.
    if (m_streambuf && rdbuf() == m_streambuf)
        m_streambuf->deactivate();
    m_file.close();
    m_replacement->abandon();
}

void NBL_OFSTREAM::set_char_limit(unsigned limit)
{
    m_streambuf->set_char_limit(limit);
}

void NBL_OFSTREAM::set_comment_char(char c)
{
    m_streambuf->set_comment_char(c);
}
