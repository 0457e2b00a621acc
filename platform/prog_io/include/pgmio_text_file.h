// A short text form of a programming file, read by the stand-in's file
// readers for a path that no test scripted, and written by its writers:
//
//   PGMIO-TEXT 1
//   device KFX30
//   update 0x04
//   capabilities 0x0000003F
//   key 00112233445566778899AABBCCDDEEFF
//   iv 0F0E0D0C
//   die 2
//   bits 20
//   place 0 -1 0 0x00000000 0 3
//   data 01 A2 0F
//
// The first line names the form.  Then one keyword and its value a line, in
// any order: "device" once (required), "update", "capabilities", "key",
// "iv", "die" and "bits" at most once, "data" any number of times (the
// bytes of all data lines in order), "place" any number of times: where a
// part of the data came from in a conversion (page, lane, position, address
// of its first byte, offset and length in the data; page -1 for HEX data,
// lane -1 outside lanes).  Empty lines and lines beginning with
// "#" are skipped; a line may end in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bits of `update`: the file holds an image for remote update (0x04) or
// local update (0x02).
constexpr std::uint32_t PGMIO_UPDATE_REMOTE = 0x04;
constexpr std::uint32_t PGMIO_UPDATE_LOCAL = 0x02;
// Capability bit: the file is a partial-reconfiguration image.
constexpr std::uint32_t PGMIO_CAPABILITY_PR_IMAGE = 0x100;
// Capability bit: the file is an image for configuration via protocol (CvP)
// over PCIe.
constexpr std::uint32_t PGMIO_CAPABILITY_CVP_PCIE = 0x200;

// Capability bit: the partial-reconfiguration regions of the design overlap
// vertically.
constexpr std::uint32_t PGMIO_CAPABILITY_PR_REGIONS_OVERLAP = 0x400;
// Capability bit: the design's hard processor system has its I/O
// configuration (IOCSR) data in the file, so that the I/O can be
// configured on its own.
constexpr std::uint32_t PGMIO_CAPABILITY_HPS_IOCSR = 0x800;

// What a programming file says of itself besides its data.
struct PGMIO_FILE_TRAITS {
  std::uint32_t update_bits = 0;
  // Capability bits of the design in the file (PGMIO_CAPABILITY_PR_IMAGE;
  // the meaning of the others is the reader's caller's).
  std::uint32_t capabilities = 0;
  std::string key;  // hexadecimal digits, an even number (64 at most); "" none
  std::string iv;   // likewise
  std::uint32_t die = 0;  // 0 to 255
  bool operator==(const PGMIO_FILE_TRAITS& o) const {
    return update_bits == o.update_bits && capabilities == o.capabilities && key == o.key && iv == o.iv &&
           die == o.die;
  }
};

// One "place" line: page and lane -1 to 255, position 0 to 65535, the
// address "0x" and 1 to 8 hexadecimal digits, offset and length decimal
// and inside the data.
struct PGMIO_TEXT_PLACE {
  int page = 0;
  int lane = -1;
  int position = 0;
  std::uint32_t address = 0;
  std::uint64_t offset = 0;
  std::uint64_t bytes = 0;
  bool operator==(const PGMIO_TEXT_PLACE& o) const {
    return page == o.page && lane == o.lane && position == o.position && address == o.address &&
           offset == o.offset && bytes == o.bytes;
  }
};

struct PGMIO_TEXT_FILE {
  std::string device;  // 1 to 63 of letters, digits, '_', '-', '.'
  PGMIO_FILE_TRAITS traits;
  std::vector<std::uint8_t> data;  // 1 MiB at most
  // Bits of the data that count: 8 x bytes unless a "bits" line gives it;
  // it must need exactly the bytes given.
  std::uint64_t bits = 0;
  std::vector<PGMIO_TEXT_PLACE> places;
  bool operator==(const PGMIO_TEXT_FILE& o) const {
    return device == o.device && traits == o.traits && data == o.data && bits == o.bits && places == o.places;
  }
};

// Parses the text; false with the reason (and the line number) in *error.
bool pgmio_text_file_parse(const std::string& text, PGMIO_TEXT_FILE* file, std::string* error);
// Reads the file at `path`; false when it cannot be read or parsed (a
// directory, like a missing file: "cannot open <path>").
bool pgmio_text_file_read(const std::string& path, PGMIO_TEXT_FILE* file, std::string* error);
// The text of a file (data 16 bytes a line; "bits" only when it differs
// from 8 x bytes; empty key and iv, update 0, capabilities 0 and die 0 left
// out).  Parsing it gives the file back.
std::string pgmio_text_file_format(const PGMIO_TEXT_FILE& file);
// Writes the text of the file to `path`, whole or not at all: an earlier
// file is replaced only once the new one is complete (core_fileio_whole.h).
bool pgmio_text_file_write(const std::string& path, const PGMIO_TEXT_FILE& file);
