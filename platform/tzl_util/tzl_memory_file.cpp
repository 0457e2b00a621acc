/*
 * Converts a table of equal-width words to Intel HEX text and back, collecting messages on the
 * way. Writing checks the settings, lays all words out as one byte stream, cuts it into records
 * and puts the finished text in place of the earlier file. Reading loads the whole text, parses
 * its records into a map from address to byte, and then packs the map into words. The low 64 bits
 * of each word stand in m_words, and words over 64 bits also have their full bytes in
 * m_wide_words, so whatever changes one must keep the other in step. The word size has to be set
 * before words are stored, because each store is masked to it.
 */
#include "tzl_memory_file.h"
#include "core_fileio_whole.h"

#include <cstdint>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The byte count of a record is written as two hex digits, so this can't exceed 255.
const int HEX_RECORD_BYTES = 16;

// The length test comes first because the subtraction in the index is unsigned and would wrap for
// a short text. The casts keep bytes above 127 from reaching tolower as negative values, which is
// undefined.
bool ends_with_nocase(const std::string &text, const std::string &tail)
{
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

void put_hex_byte(std::ostream &out, unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    out << digits[(value >> 4) & 0xF] << digits[value & 0xF];
}

// One record: ":" count address type data checksum.
void put_record(std::ostream &out, unsigned address, unsigned type, const std::vector<unsigned char> &data)
{
    // The sum covers the count, both address bytes, the type and the data. The last byte is its
    // two's complement, so that all bytes of a record add up to 0 modulo 256. The end record has
    // the sum 1 and so the checksum 0xFF: ":00000001FF".
    unsigned sum = static_cast<unsigned>(data.size()) + ((address >> 8) & 0xFF) + (address & 0xFF) + type;
    out << ':';
    put_hex_byte(out, static_cast<unsigned>(data.size()));
    put_hex_byte(out, (address >> 8) & 0xFF);
    put_hex_byte(out, address & 0xFF);
    put_hex_byte(out, type);
    for (unsigned char byte : data) {
        put_hex_byte(out, byte);
        sum += byte;
    }
    // The outer mask matters when the low byte of the sum is 0: 0x100 - 0 would not fit in one
    // byte and has to become 00.
    put_hex_byte(out, (0x100 - (sum & 0xFF)) & 0xFF);
    out << '\n';
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string line_text(const std::string &file, int line)
{
    return "line " + std::to_string(line) + " of memory initialization file " + file;
}

}  // namespace

// The word size starts at 0, for which the mask is 0: words set before set_word_size are stored as
// 0, and both reading and writing are refused.
TZL_MEMORY_FILE::TZL_MEMORY_FILE()
    : m_file_type(TZL_MEMORY_FILE_TYPE_AUTO), m_radix(TZL_MEMORY_FILE_RADIX_HEX), m_word_size(0)
{
}

TZL_MEMORY_FILE::~TZL_MEMORY_FILE() = default;

// The mask of the low m_word_size bits, for example 0xFFF for 12. Sizes of 64 and more are handled
// apart, since shifting a 64-bit value by 64 or more is undefined.
std::uint64_t TZL_MEMORY_FILE::word_mask() const
{
    if (m_word_size >= 64)
        return ~std::uint64_t(0);
    if (m_word_size <= 0)
        return 0;
    return (std::uint64_t(1) << m_word_size) - 1;
}

void TZL_MEMORY_FILE::set_word_size(int bits)
{
    // The new size is stored first, as word_mask() and resize_wide_words() both work from it.
    // Going from 8 to 4 bits turns 0xAB into 0xB, and a later increase doesn't bring the lost bits
    // back.
    m_word_size = bits;
    std::uint64_t mask = word_mask();
    for (std::uint64_t &word : m_words)
        word &= mask;
    resize_wide_words();
}

void TZL_MEMORY_FILE::set_number_of_words(int count)
{
    // The sign is tested before the cast, because a negative count would otherwise become a huge
    // size.
    m_words.resize(count > 0 ? static_cast<size_t>(count) : 0, 0);
    resize_wide_words();
}

void TZL_MEMORY_FILE::resize_wide_words()
{
    if (!wide()) {
        m_wide_words.clear();
        return;
    }
    const size_t bytes = static_cast<size_t>(bytes_per_word());
    const unsigned top_bits = static_cast<unsigned>(m_word_size % 8);
    // An empty byte table means the words were narrow until now, or that there were none, so their
    // bytes must be taken from m_words. Otherwise the existing bytes are kept, and entries added
    // by the resize start as zeros, as the new words in m_words do.
    const bool fresh = m_wide_words.empty();
    m_wide_words.resize(m_words.size());
    for (size_t i = 0; i < m_wide_words.size(); ++i) {
        std::vector<unsigned char> &word = m_wide_words[i];
        if (word.empty() && fresh)
            for (int b = 0; b < 8; ++b)
                word.push_back(static_cast<unsigned char>((m_words[i] >> (8 * b)) & 0xFF));
        // Bytes stand least significant first, so resizing drops or adds at the top end. For 70
        // bits there are 9 bytes, and the mask 0x3F keeps the 6 used bits of the last one.
        word.resize(bytes, 0);
        if (top_bits)
            word.back() &= static_cast<unsigned char>((1u << top_bits) - 1);
    }
}

void TZL_MEMORY_FILE::set_word(int index, std::uint64_t value)
{
    if (index < 0 || static_cast<size_t>(index) >= m_words.size())
        return;
    m_words[static_cast<size_t>(index)] = value & word_mask();
    if (wide()) {
        std::vector<unsigned char> &word = m_wide_words[static_cast<size_t>(index)];
        // The value covers only the low 8 bytes, so the rest is cleared to leave nothing of the
        // earlier word. A wide word has at least 9 bytes, which keeps the index in range and means
        // the value can't reach a partly used top byte.
        std::fill(word.begin(), word.end(), 0);
        for (int b = 0; b < 8; ++b)
            word[static_cast<size_t>(b)] = static_cast<unsigned char>((value >> (8 * b)) & 0xFF);
    }
}

bool TZL_MEMORY_FILE::set_data_word(int index, const std::string &hex_text, int)
{
    if (index < 0 || static_cast<size_t>(index) >= m_words.size())
        return false;
    size_t start = hex_text.size() >= 2 && hex_text[0] == '0' && (hex_text[1] == 'x' || hex_text[1] == 'X') ? 2 : 0;
    // Rejects an empty text as well as a bare "0x".
    if (start == hex_text.size())
        return false;
    // All digits are checked and collected before the table is touched, so a bad character leaves
    // the word unchanged. "1F" gives the digits 15 and 1, and digit k then belongs at bit 4 * k.
    std::vector<unsigned char> digits;  // least significant first
    for (size_t i = hex_text.size(); i > start; --i) {
        int d = hex_digit(hex_text[i - 1]);
        if (d < 0)
            return false;
        digits.push_back(static_cast<unsigned char>(d));
    }
    std::uint64_t low = 0;
    for (size_t k = 0; k < digits.size() && k < 16; ++k)
        low |= static_cast<std::uint64_t>(digits[k]) << (4 * k);
    m_words[static_cast<size_t>(index)] = low & word_mask();
    if (wide()) {
        std::vector<unsigned char> &word = m_wide_words[static_cast<size_t>(index)];
        std::fill(word.begin(), word.end(), 0);
        // Two digits share a byte: an even k fills the low half and an odd k the high half. Digits
        // beyond the word's bytes are dropped here, and the mask below trims the top byte.
        for (size_t k = 0; k < digits.size() && k / 2 < word.size(); ++k)
            word[k / 2] |= static_cast<unsigned char>(digits[k] << (4 * (k % 2)));
        if (m_word_size % 8)
            word.back() &= static_cast<unsigned char>((1u << (m_word_size % 8)) - 1);
    }
    return true;
}

std::string TZL_MEMORY_FILE::get_data_word(int index) const
{
    static const char hex[] = "0123456789ABCDEF";
    if (m_word_size < 1 || m_word_size > TZL_MEMORY_FILE_MAX_WORD_SIZE)
        return std::string();
    // Rounds up to whole digits: 12 bits give 3 digits and 65 bits give 17. Leading zeros are
    // kept, and an index outside the table gives the full number of zeros, "000" for 12 bits.
    int count = (m_word_size + 3) / 4;
    std::string text;
    bool inside = index >= 0 && static_cast<size_t>(index) < m_words.size();
    for (int k = count - 1; k >= 0; --k) {
        unsigned digit = 0;
        if (inside && wide())
            digit = (m_wide_words[static_cast<size_t>(index)][static_cast<size_t>(k / 2)] >> (4 * (k % 2))) & 0xF;
        else if (inside && k < 16)
            digit = static_cast<unsigned>((m_words[static_cast<size_t>(index)] >> (4 * k)) & 0xF);
        text.push_back(hex[digit]);
    }
    return text;
}

std::uint64_t TZL_MEMORY_FILE::get_word(int index) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_words.size())
        return m_words[static_cast<size_t>(index)];
    return 0;
}

// Replacing the lists also resets their read positions, so the next message taken is the first new
// one.
void TZL_MEMORY_FILE::clear_messages()
{
    m_errors = MESSAGE_LIST();
    m_warnings = MESSAGE_LIST();
    m_infos = MESSAGE_LIST();
}

int TZL_MEMORY_FILE::resolved_file_type() const
{
    if (m_file_type == TZL_MEMORY_FILE_TYPE_HEX)
        return TZL_MEMORY_FILE_TYPE_HEX;
    if (m_file_type == TZL_MEMORY_FILE_TYPE_AUTO && ends_with_nocase(m_file_name, ".hex"))
        return TZL_MEMORY_FILE_TYPE_HEX;
    // Any other type setting, and AUTO with another extension, ends here; check_settings() takes
    // this result as unsupported. The extension counts only under AUTO.
    return TZL_MEMORY_FILE_TYPE_AUTO;
}

bool TZL_MEMORY_FILE::check_settings(bool for_writing)
{
    // The checks don't stop at the first failure, so the caller gets all the messages at once.
    bool ok = true;
    if (m_file_name.empty()) {
        add_error_message("No memory initialization file name is given");
        ok = false;
    } else if (resolved_file_type() == TZL_MEMORY_FILE_TYPE_AUTO) {
        add_error_message("Memory initialization file " + m_file_name + " has an unsupported file type");
        ok = false;
    }
    // Reading stops at 64 bits because fill_words() builds each word in a single 64-bit value.
    const int largest = for_writing ? TZL_MEMORY_FILE_MAX_WORD_SIZE : 64;
    if (m_word_size < 1 || m_word_size > largest) {
        add_error_message("Word size " + std::to_string(m_word_size) +
                          " of memory initialization file is outside the range 1 to " + std::to_string(largest));
        ok = false;
    }
    if (for_writing && m_words.empty()) {
        add_error_message("Memory initialization file " + m_file_name + " has no words to write");
        ok = false;
    }
    return ok;
}

bool TZL_MEMORY_FILE::write_file()
{
    clear_messages();
    if (!check_settings(true))
        return false;
    // Written beside an earlier file, which it replaces only when whole: a
    // failed write leaves the earlier file as it was and no partial one.
    FIO_REPLACEMENT replacement;
    std::ofstream out;
    // A refused begin() leaves the stream closed, so the one test below covers both that and a
    // failed open. Binary mode keeps the line ends as written.
    if (replacement.begin(m_file_name))
        out.open(replacement.write_path(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) {
        add_error_message("Can't open memory initialization file " + m_file_name + " for writing");
        return false;
    }
    bool ok = write_intel_hex(out);
    // Closing flushes the buffered text, so a late failure such as a full disk shows up only after
    // it. The test of fail() therefore follows the close, and commit() runs last, only when
    // everything before it succeeded.
    out.close();
    if (!ok || out.fail() || !replacement.commit()) {
        add_error_message("Can't write memory initialization file " + m_file_name);
        return false;
    }
    return true;
}

bool TZL_MEMORY_FILE::write_intel_hex(std::ostream &out)
{
    const int width = bytes_per_word();
    const unsigned long long total = static_cast<unsigned long long>(m_words.size()) * width;
    // Exactly 2^32 bytes still fit, as the last address is then 0xFFFFFFFF. This limit also keeps
    // the upper address half within the two bytes of its record.
    if (total > 0x100000000ULL) {
        add_error_message("Memory initialization file " + m_file_name +
                          " holds more data than a HEX file can address");
        return false;
    }
    // The byte stream: every word most significant byte first.
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(total));
    if (wide()) {
        // Wide words are stored least significant byte first, so they are walked backwards to
        // match the order of the narrow branch.
        for (const std::vector<unsigned char> &word : m_wide_words)
            bytes.insert(bytes.end(), word.rbegin(), word.rend());
    } else {
        for (std::uint64_t word : m_words)
            for (int b = width - 1; b >= 0; --b)
                bytes.push_back(static_cast<unsigned char>((word >> (8 * b)) & 0xFF));
    }

    // The upper address half counts as 0 until a record says otherwise, so the first 64 KiB need
    // no address record. At address 0x10000 it becomes 1 and ":020000040001F9" is written ahead of
    // the data.
    unsigned upper = 0;
    for (size_t at = 0; at < bytes.size();) {
        unsigned long long address = at;
        if ((address >> 16) != upper) {
            upper = static_cast<unsigned>(address >> 16);
            put_record(out, 0, 4, {static_cast<unsigned char>(upper >> 8), static_cast<unsigned char>(upper)});
        }
        // A record never crosses a 64 KiB boundary.
        size_t room = 0x10000 - static_cast<size_t>(address & 0xFFFF);
        // With 16-byte records starting at 0 the boundary is always met exactly. The room limit
        // matters once the record size no longer divides 64 KiB.
        size_t count = std::min<size_t>({static_cast<size_t>(HEX_RECORD_BYTES), bytes.size() - at, room});
        put_record(out, static_cast<unsigned>(address & 0xFFFF), 0,
                   std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + count));
        at += count;
    }
    put_record(out, 0, 1, {});
    // A failed stream stays failed, so this single test covers all the records put before it.
    return static_cast<bool>(out);
}

bool TZL_MEMORY_FILE::read_file()
{
    clear_messages();
    if (!check_settings(false))
        return false;
    // A folder, or a file that cannot be read to its end, is refused like a
    // missing one.
    std::istringstream in;
    if (!open_whole(in))
        return false;
    return read_intel_hex(in);
}

// Neither the type nor the word size is checked here. The map is cleared only once the file has
// been read, and after a malformed record it holds the bytes of the records before it.
bool TZL_MEMORY_FILE::read_intel_hex_bytes(std::map<unsigned long long, unsigned char> *bytes)
{
    clear_messages();
    std::istringstream in;
    if (!open_whole(in))
        return false;
    bytes->clear();
    return parse_intel_hex(in, *bytes);
}

bool TZL_MEMORY_FILE::open_whole(std::istringstream &in)
{
    std::string text;
    if (fio_read_whole_file(m_file_name, &text, SIZE_MAX) != FIO_READ_OK) {
        add_error_message("Can't open memory initialization file " + m_file_name + " for reading");
        return false;
    }
    in.str(text);
    return true;
}

bool TZL_MEMORY_FILE::read_intel_hex(std::istream &in)
{
    std::map<unsigned long long, unsigned char> bytes;
    if (!parse_intel_hex(in, bytes))
        return false;
    return fill_words(bytes);
}

bool TZL_MEMORY_FILE::parse_intel_hex(std::istream &in, std::map<unsigned long long, unsigned char> &bytes)
{
    // The base set by an address record applies to all data records up to the next address record.
    unsigned long long base = 0;
    bool ended = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty())
            continue;
        // Blank lines after the end record pass silently; the first line with text gives one
        // warning and ends the parse.
        if (ended) {
            add_warning_message("Text after the end-of-file record is ignored at " + line_text(m_file_name, number));
            break;
        }
        // The shortest record is the colon plus five bytes (count, two address bytes, type,
        // checksum), hence 11 characters. An even number of digits also keeps line[i + 1] below in
        // range.
        if (line[0] != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0) {
            add_error_message("Invalid record at " + line_text(m_file_name, number));
            return false;
        }
        std::vector<unsigned> record;
        for (size_t i = 1; i < line.size(); i += 2) {
            int high = hex_digit(line[i]);
            int low = hex_digit(line[i + 1]);
            if (high < 0 || low < 0) {
                add_error_message("Invalid hexadecimal digit at " + line_text(m_file_name, number));
                return false;
            }
            record.push_back(static_cast<unsigned>(high * 16 + low));
        }
        unsigned count = record[0];
        // This match makes the later accesses to record[4 + i] valid for all i below the count.
        if (record.size() != count + 5) {
            add_error_message("Record length does not match its byte count at " + line_text(m_file_name, number));
            return false;
        }
        unsigned sum = 0;
        for (unsigned value : record)
            sum += value;
        // The checksum byte is part of the sum, so an intact record adds up to 0 in its low byte:
        // 0x01 + 0xFF = 0x100 for the end record.
        if ((sum & 0xFF) != 0) {
            add_error_message("Checksum error at " + line_text(m_file_name, number));
            return false;
        }
        unsigned address = (record[1] << 8) | record[2];
        unsigned type = record[3];
        switch (type) {
        case 0:
            for (unsigned i = 0; i < count; ++i) {
                // Addresses wrap within the 64 KiB segment, as the format says.
                unsigned long long at = base + ((address + i) & 0xFFFF);
                if (bytes.count(at) && bytes[at] != record[4 + i])
                    add_warning_message("Address " + std::to_string(at) + " is given twice at " +
                                        line_text(m_file_name, number));
                // The last value given for an address wins. Repeating the same value brings no
                // warning.
                bytes[at] = static_cast<unsigned char>(record[4 + i]);
            }
            break;
        case 1:
            ended = true;
            break;
        case 2:
        case 4:
            if (count != 2) {
                add_error_message("Invalid address record at " + line_text(m_file_name, number));
                return false;
            }
            // Type 2 holds a segment in units of 16 bytes and type 4 the upper 16 address bits:
            // 0x1000 in the first and 0x0001 in the second both give the base 0x10000.
            base = type == 2 ? static_cast<unsigned long long>((record[4] << 8) | record[5]) << 4
                             : static_cast<unsigned long long>((record[4] << 8) | record[5]) << 16;
            break;
        case 3:
        case 5:
            break;  // start addresses mean nothing for a memory
        default:
            add_error_message("Unknown record type at " + line_text(m_file_name, number));
            return false;
        }
    }
    if (!ended)
        add_warning_message("Memory initialization file " + m_file_name + " has no end-of-file record");
    return true;
}

bool TZL_MEMORY_FILE::fill_words(const std::map<unsigned long long, unsigned char> &bytes)
{

    // The division below needs a width of at least 1, which check_settings() ensures on the way
    // through read_file().
    const int width = bytes_per_word();
    // The map is ordered, so its last key is the highest address. With 2 bytes per word and a
    // highest address of 4, the total is 5, which brings the warning and rounds up to 3 words. No
    // data at all gives an empty table and still succeeds.
    unsigned long long total = bytes.empty() ? 0 : bytes.rbegin()->first + 1;
    if (total % width != 0)
        add_warning_message("Memory initialization file " + m_file_name +
                            " ends inside a word; the missing bytes read as 0");
    unsigned long long count = (total + width - 1) / width;
    // An address record can put one byte far beyond the rest of a small
    // file; a memory deeper than any device holds (2^24 words) is refused
    // instead of allocated and filled, which for a 40-byte file took a
    // gigabyte and many seconds.
    const unsigned long long most_words = 1ULL << 24;
    if (count > most_words) {
        add_error_message("Memory initialization file " + m_file_name + " holds too many words");
        return false;
    }
    // The table is replaced only here, after parsing and the size check, so a refused file leaves
    // the earlier words in place.
    m_words.assign(static_cast<size_t>(count), 0);
    bool cut = false;
    for (const auto &entry : bytes) {
        size_t word = static_cast<size_t>(entry.first / width);
        // The first byte of a word is its most significant one: at 2 bytes per word, address 2
        // goes to word 1 shifted by 8, and address 3 to the same word shifted by 0.
        int shift = 8 * (width - 1 - static_cast<int>(entry.first % width));
        m_words[word] |= static_cast<std::uint64_t>(entry.second) << shift;
    }
    for (std::uint64_t &word : m_words) {
        // Tested before the mask is applied, as the surplus bits are gone afterwards. For 12-bit
        // words the bytes F1 23 give 0xF123, which is cut to 0x123; however many words are cut,
        // there is one warning.
        if (word & ~word_mask())
            cut = true;
        word &= word_mask();
    }
    if (cut)
        add_warning_message("Memory initialization file " + m_file_name +
                            " holds values wider than the word size; the upper bits are ignored");
    return true;
}
