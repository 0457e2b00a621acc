// Buffered output stream for generated HDL files, with optional breaking of
// long lines.
#ifndef NBL_OFSTREAM_H
#define NBL_OFSTREAM_H

#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

class FIO_REPLACEMENT;

// Stream buffer that collects text in one large block and hands it to a file
// stream when the block is full, on sync and on close. With a character limit
// the text is copied with line breaks inserted after the limit (see flush).
// The block starts small and doubles up to BUFFER_SIZE as text arrives; only a
// full BUFFER_SIZE block is handed on, so a small file costs a small block.
class NBL_STREAMBUF : public std::streambuf {
public:
    static const unsigned BUFFER_SIZE = 0x80000;
    static const unsigned FIRST_BLOCK_SIZE = 0x2000;

    NBL_STREAMBUF();
    ~NBL_STREAMBUF() override;

    // Allocates the block when none is held; returns it.
    char *allocate();
    // Size of the block held now (0 when none).
    unsigned get_capacity() const { return m_capacity; }
    // Frees the block (the put area is emptied first).
    void release();
    void set_target(std::ofstream *target) { m_target = target; }
    // Sets the put area to the whole block and marks the buffer active; a new
    // file starts at the beginning of a line.
    void activate();
    // Marks the buffer inactive and empties the put area; later writes fail.
    void deactivate();
    bool is_active() const { return m_active; }
    const char *get_buffer() const { return m_buffer; }

    // Writes the pending text to the target and empties the put area. Returns
    // false when the target failed the write.
    bool flush_pending();

    void set_char_limit(unsigned limit) { m_char_limit = limit; }
    unsigned get_char_limit() const { return m_char_limit; }
    void set_comment_char(char c) { m_comment_char = c; }
    char get_comment_char() const { return m_comment_char; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;

private:
    NBL_STREAMBUF(const NBL_STREAMBUF &);
    NBL_STREAMBUF &operator=(const NBL_STREAMBUF &);

    void reset_line_state();
    // Moves the pending text into a block of twice the size (at most
    // BUFFER_SIZE).
    void grow();
    void copy_with_line_breaks(const char *begin, const char *end, std::string &out);

    char *m_buffer;
    unsigned m_capacity;
    std::ofstream *m_target;
    bool m_active;
    unsigned m_char_limit;
    char m_comment_char;

    // State of the current output line. The column count starts afresh with
    // every flush; the rest describes the line itself and therefore lasts
    // until its newline, even across flushes.
    unsigned m_column;
    bool m_line_start;
    bool m_comment_start;
    bool m_in_comment;
    bool m_in_literal;       // inside a double-quoted string literal
    bool m_literal_escape;   // previous literal character was a backslash
    bool m_quotes_ignored;   // a trailing comment began; quotes count no more
    char m_previous;         // previous character of the line, 0 at line start
};

// Output stream over an NBL_STREAMBUF and the file it writes. Open modes are
// given as numbers: 1 input, 2 output (new file), 4 at end, 8 append, 16
// truncate, 32 binary. A new file that replaces an earlier one is written
// beside it and takes its name on close only when all of it was written; a
// stream that failed, or one destroyed while an exception passes, leaves the
// earlier file as it was. An append is written into a copy of the file in
// the same way, so that the file holds either all of the added text or none
// of it. The other modes (input, at end) write in place.
class NBL_OFSTREAM : public std::ostream {
public:
    NBL_OFSTREAM();
    explicit NBL_OFSTREAM(const char *name, int mode = 2);
    ~NBL_OFSTREAM() override;

    void open(const char *name, int mode = 2);
    int is_open() const;
    void close();
    void close(bool release);
    // Closes the file without what was written to it since it was opened:
    // a new file is not made, an earlier one stays as it was.
    void discard();

    void set_char_limit(unsigned limit);
    void set_comment_char(char c);

    NBL_STREAMBUF *get_streambuf() const { return m_streambuf; }

    static std::ios_base::openmode convert_open_mode(int mode);

private:
    NBL_OFSTREAM(const NBL_OFSTREAM &);
    NBL_OFSTREAM &operator=(const NBL_OFSTREAM &);

    NBL_STREAMBUF *m_streambuf;
    std::ofstream m_file;
    FIO_REPLACEMENT *m_replacement;
};

#endif
