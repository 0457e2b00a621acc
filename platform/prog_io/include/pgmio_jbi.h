// Services of the programming-file library for STAPL byte-code programs:
// the compressed-array codec, the note table and small text helpers.
//
// Compressed array data (what jbi_uncompress reads):
//   bytes 0-3   the uncompressed length L, in jbi_get_dword order;
//   then blocks, each starting with a header byte h:
//     h < 0x80  a literal block: the next h + 1 bytes are copied as they are;
//     h >= 0x80 a run: the one next byte is repeated (h - 0x80) + 2 times.
//   Decoding stops when L bytes are out, the output room is full or the
//   input ends; a block that does not fit in what is left of the input or
//   of the output ends the decoding before it.  The same codec serves both
//   format versions.
//
// Note table: the header word at offset 8 (format version 1) or 16
// (format version 2) gives the note table's offset; the note count is the
// header's note count.  Entry i (8 bytes at table + 8 i) holds the offsets
// of the note's key and of its value text in the string table (32-bit
// big-endian each).
#pragma once

#include <cstddef>
#include <cstdint>

class PGMIO_JBI_JTAG {
 public:
  // Decodes `in` (`in_length` bytes, starting with the 4-byte length) into
  // `out` (room for `out_length` bytes); returns the number of bytes
  // written.  `version` is the program's format version (0 or 1).
  static std::uint32_t jbi_uncompress(const std::uint8_t* in, std::uint32_t in_length, std::uint8_t* out,
                                      std::uint32_t out_length, int version);

  // Looks note `key` up (without regard to case) in the program's note
  // table and copies its value text into `value` (room for `value_length`
  // bytes, always terminated).  With `offset` given, the search starts at
  // entry *offset, and on success *offset is the entry after the one found.
  // Returns 0 found, 4 not present,
  // 2 a header that is not a program's, 11 a table or text outside the
  // program.
  static int jbi_get_note(const std::uint8_t* program, std::int32_t program_length, std::int32_t* offset,
                          const char* key, char* value, std::int32_t value_length);
};

// Four bytes to a 32-bit value and back: bit i of the value is bit i mod 8
// of byte i div 8.
std::uint32_t jbi_get_dword(const std::uint8_t* buffer);
void jbi_make_dword(std::uint8_t* buffer, std::uint32_t value);

// Decimal text: an optional sign, then digits; reading stops at the first
// other character; the value wraps like a 32-bit integer.
std::int32_t jbi_atol(const char* text);
// Writes `value` in decimal into `buffer` (room for at least 12 bytes).
void jbi_ltoa(char* buffer, std::int32_t value);
std::size_t jbi_strlen(const char* text);
// Copies at most `count` characters and always terminates `to` (room for
// count + 1 bytes).
void jbi_strncpy(char* to, const char* from, std::size_t count);
// Compares without regard to ASCII case: < 0, 0 or > 0.
int jbi_stricmp(const char* left, const char* right);
