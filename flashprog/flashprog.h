// The block algorithm shared by the flash algorithms: it cuts an image into
// the flash's erase blocks, finds out which blocks already hold the wanted
// bytes, erases and programs only what differs and checks the result.
#ifndef FLASHPROG_H
#define FLASHPROG_H

#include "memarea.h"

#include <cstdint>
#include <memory>
#include <vector>

// What the block algorithm needs from the target access.
class FLASHPROG_ACCESS {
public:
  virtual ~FLASHPROG_ACCESS() = default;
  // Byte order of the processor that reaches the flash.
  virtual bool get_big_endian() const = 0;
};

class FLASHPROG {
public:
  struct ERASE_REGION {
    uint32_t offset; // first block, from the flash base
    uint32_t count;  // number of blocks
    uint32_t size;   // bytes per block
  };

  // One erase block touched by an operation.
  struct BLOCK {
    struct FRAG {
      uint32_t offset; // within the block
      uint32_t size;
      uint32_t checksum; // of the image bytes
      bool erased;       // the target reported the range as all 0xFF
    };
    BLOCK(uint32_t offset_, uint32_t size_) : offset(offset_), size(size_) {}
    uint32_t offset;
    uint32_t size;
    std::vector<FRAG> fragments; // empty: the block is only to be erased
    bool needs_erase = false;
    bool needs_program = false;
    bool checksums_match = false;
    bool erased = false;
    std::unique_ptr<uint8_t[]> buffer;
  };
  typedef std::vector<BLOCK> BLOCK_LIST;

  // Bit of get_flags: the device computes block checksums on the target.
  static constexpr uint32_t FLAG_CHECKSUM = 1;

  explicit FLASHPROG(FLASHPROG_ACCESS* access);
  virtual ~FLASHPROG();
  FLASHPROG(const FLASHPROG&) = delete;
  FLASHPROG& operator=(const FLASHPROG&) = delete;

  // 0 when the device was found and its layout is known.
  virtual int prepare() = 0;
  // Bytes read, or negative.
  virtual int read(uint32_t offset, uint8_t* buffer, uint32_t length) = 0;
  // 0 when the flash holds the data, -1 when it differs or cannot be read.
  virtual int verify(uint32_t offset, const uint8_t* data, uint32_t length);
  virtual uint32_t get_flags() const = 0;
  // Fills checksums_match and erased of every block and erased of every
  // fragment.  Only called when get_flags has FLAG_CHECKSUM.
  virtual void checksum_blocks(BLOCK_LIST& blocks);
  // 0, or a non-zero status.
  virtual int erase_block(uint32_t block_offset) = 0;
  // Bytes programmed, or negative.  data_offset is from the flash base.
  virtual int program_block(uint32_t block_offset, uint32_t data_offset, const uint8_t* data, uint32_t length) = 0;

  // Erases [erase_start, erase_start + erase_size) and programs the image.
  // The image is changed: fills, word padding and kept bytes are added.
  // 0, 4 (programming or a read of nearby bytes failed), 5 (final checksums
  // differ), 8 (does not fit) or the status of the first failed erase.
  int erase_program(uint32_t erase_start, uint32_t erase_size, MEMAREA& image, bool keep_nearby);

  void create_block_list(BLOCK_LIST& list, const MEMAREA& image, uint32_t erase_start, uint32_t erase_end);
  void fill_part_programmed_sectors(MEMAREA& image, uint32_t start, uint32_t end);
  bool fillin(MEMAREA& image, uint32_t offset, uint32_t length, bool erased);
  uint32_t find_block_offset(uint32_t offset, bool upward) const;
  uint32_t calc_region_offsets();
  uint32_t checksum_words(const uint8_t* data, uint32_t length) const;

  uint32_t device_size() const { return m_device_size; }
  const std::vector<ERASE_REGION>& erase_regions() const { return m_regions; }

  bool m_dual_die = false;

protected:
  // A byte range [start, end) from the flash base.
  struct RANGE {
    uint64_t start;
    uint64_t end;
  };
  // Writes back, into each block erased by this run (erased_here) and
  // programmed only up to programmed_to, the bytes of the image outside the
  // ranges the input gave: the bytes kept from the flash.  Runs to its end
  // whatever an interrupt asks.  0, or 4 when a write failed.
  int restore_kept_bytes(const BLOCK_LIST& blocks, const std::vector<bool>& erased_here,
                         const std::vector<uint64_t>& programmed_to, const MEMAREA& image,
                         const std::vector<RANGE>& given);
  // Programs one piece into an erased block, again after an interrupt cut
  // it short.  False when the flash refused it.
  bool restore_piece(const BLOCK& block, uint32_t address, const uint8_t* bytes, uint32_t length,
                     uint32_t* failed_at);
  // Completes every word of the device that holds an image byte.
  bool align_words(MEMAREA& image, bool erased);
  // Reads the bytes of the block that the image does not hold into it.
  bool keep_nearby_bytes(MEMAREA& image, const BLOCK& block, uint64_t& read_total);

  std::vector<ERASE_REGION> m_regions;
  uint32_t m_device_size = 0;
  FLASHPROG_ACCESS* m_flash;
};

#endif
