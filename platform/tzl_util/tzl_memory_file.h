// Memory-initialization files: a table of equal-width words written to or
// read from a file, with the messages of the last operations kept in three
// lists (errors, warnings, information) for the caller to relay.
//
// File types:
//   TZL_MEMORY_FILE_TYPE_AUTO  chosen from the file name's extension;
//   TZL_MEMORY_FILE_TYPE_HEX   Intel HEX (".hex"): data records of the
//                              words' bytes, most significant byte first,
//                              at byte address word index x bytes per word,
//                              extended linear address records above 64 KiB
//                              and an end-of-file record.
// Words are 1 to 64 bits wide when read, and up to
// TZL_MEMORY_FILE_MAX_WORD_SIZE bits when written (set through
// set_data_word; wider words are kept whole). The radix is kept for the
// caller; the HEX format does not use it.
#ifndef TZL_MEMORY_FILE_H
#define TZL_MEMORY_FILE_H

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

constexpr int TZL_MEMORY_FILE_MAX_WORD_SIZE = 4096;

enum TZL_MEMORY_FILE_TYPE {
    TZL_MEMORY_FILE_TYPE_AUTO = 0,
    TZL_MEMORY_FILE_TYPE_HEX = 1,
};

enum TZL_MEMORY_FILE_RADIX {
    TZL_MEMORY_FILE_RADIX_BIN = 2,
    TZL_MEMORY_FILE_RADIX_OCT = 8,
    TZL_MEMORY_FILE_RADIX_DEC = 10,
    TZL_MEMORY_FILE_RADIX_HEX = 16,
};

class TZL_MEMORY_FILE {
public:
    TZL_MEMORY_FILE();
    virtual ~TZL_MEMORY_FILE();

    void set_file_name(const std::string &name) { m_file_name = name; }
    const std::string &get_file_name() const { return m_file_name; }
    void set_file_type(int type) { m_file_type = type; }
    int get_file_type() const { return m_file_type; }
    void set_radix(int radix) { m_radix = radix; }
    int get_radix() const { return m_radix; }
    void set_memory_radix(int radix) { m_radix = radix; }
    // Changing the word size or the number of words keeps the words that
    // still fit (cut to the new size); new words are 0.
    void set_word_size(int bits);
    int get_word_size() const { return m_word_size; }
    void set_number_of_words(int count);
    int get_number_of_words() const { return static_cast<int>(m_words.size()); }
    // A word outside the table is ignored on writing and reads as 0.
    void set_word(int index, std::uint64_t value);
    std::uint64_t get_word(int index) const;
    // Sets a word from hexadecimal text, most significant digit first, with
    // an optional "0x"; bits above the word size are dropped. The data radix
    // code is accepted for the callers and not used: the text is always
    // hexadecimal. False, leaving the word unchanged, for an index outside
    // the table or any other character.
    bool set_data_word(int index, const std::string &hex_text, int data_radix);
    // The word as hexadecimal text of (word size + 3) / 4 digits, upper case.
    std::string get_data_word(int index) const;

    // Both clear the three message lists first. write_file needs a word size
    // and at least one word; read_file takes the word size set before and
    // makes the table as long as the file's data (a gap reads as 0), at
    // most 2^24 words.
    virtual bool read_file();
    virtual bool write_file();

    // The bytes of the named Intel HEX file by address (the word size is
    // not used), the messages as for read_file; false when the file cannot
    // be read or a record is malformed.
    bool read_intel_hex_bytes(std::map<unsigned long long, unsigned char> *bytes);

    bool has_error_messages() const { return !m_errors.messages.empty(); }
    void reset_error_message_list() { m_errors.next = 0; }
    // The next message, or an empty text when the list is exhausted.
    std::string get_next_error_message() { return m_errors.take(); }
    bool has_warning_messages() const { return !m_warnings.messages.empty(); }
    void reset_warning_message_list() { m_warnings.next = 0; }
    std::string get_next_warning_message() { return m_warnings.take(); }
    bool has_info_messages() const { return !m_infos.messages.empty(); }
    void reset_info_message_list() { m_infos.next = 0; }
    std::string get_next_info_message() { return m_infos.take(); }

protected:
    void add_error_message(const std::string &text) { m_errors.messages.push_back(text); }
    void add_warning_message(const std::string &text) { m_warnings.messages.push_back(text); }
    void add_info_message(const std::string &text) { m_infos.messages.push_back(text); }
    void clear_messages();

private:
    struct MESSAGE_LIST {
        std::vector<std::string> messages;
        size_t next = 0;
        std::string take() { return next < messages.size() ? messages[next++] : std::string(); }
    };

    // The type the name asks for, or TZL_MEMORY_FILE_TYPE_AUTO when neither
    // the setting nor the extension names a known one.
    int resolved_file_type() const;
    bool check_settings(bool for_writing);
    bool write_intel_hex(std::ostream &out);
    bool read_intel_hex(std::istream &in);
    // The whole file as the stream to parse; false, with the error message
    // of a file that cannot be opened, when it cannot be read to its end.
    bool open_whole(std::istringstream &in);
    bool parse_intel_hex(std::istream &in, std::map<unsigned long long, unsigned char> &bytes);
    bool fill_words(const std::map<unsigned long long, unsigned char> &bytes);
    int bytes_per_word() const { return (m_word_size + 7) / 8; }
    std::uint64_t word_mask() const;

    std::string m_file_name;
    int m_file_type;
    int m_radix;
    int m_word_size;
    std::vector<std::uint64_t> m_words;
    // Words over 64 bits: every word's bytes, least significant first (the
    // low 64 bits also stand in m_words); empty for narrower words.
    std::vector<std::vector<unsigned char>> m_wide_words;
    bool wide() const { return m_word_size > 64 && m_word_size <= TZL_MEMORY_FILE_MAX_WORD_SIZE; }
    // Makes m_wide_words match the word size and count, keeping what fits.
    void resize_wide_words();
    MESSAGE_LIST m_errors;
    MESSAGE_LIST m_warnings;
    MESSAGE_LIST m_infos;
};

#endif
