// Sparse byte image of a 32-bit address space, read from and written to
// Motorola S-record files.
#ifndef FLASHPROG_MEMAREA_H
#define FLASHPROG_MEMAREA_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class MEMAREA {
public:
  static constexpr uint32_t PAGE_SIZE = 65536;
  static constexpr uint32_t NO_ENTRY_ADDRESS = 0xFFFFFFFFu;

  // Byte order announced by an S0 record.
  enum { ENDIAN_UNSET = 0, ENDIAN_LITTLE = 1, ENDIAN_BIG = 2 };
  // Status of reading a record or a file.
  enum { STATUS_VALID = 0, STATUS_INVALID = 4, STATUS_OPEN_FAILED = 8 };

  // A run of bytes holding data, inside one page.
  struct REGION {
    uint32_t offset;
    uint32_t size;
  };

  class PAGE {
  public:
    PAGE();
    // Copies the bytes into the page and records the range as holding data.
    // offset + length must not pass the end of the page.
    void insert(uint32_t offset, const uint8_t* bytes, uint32_t length);

    uint8_t data[PAGE_SIZE];
    // Ascending, disjoint and never touching: ranges that meet are joined.
    std::vector<REGION> regions;
  };

  // One file being read or written.
  struct FILEINFO {
    FILE* stream = nullptr;
    unsigned line = 0;
    // Data records (S1 to S3) read or written so far.
    unsigned data_records = 0;
    // Set together with an invalid status when an S0 record marks a file made
    // for another tool set.
    bool incompatible = false;
  };

  // One region as seen by the walk over the image: address, length, bytes.
  struct SPAN {
    uint32_t address;
    uint32_t length;
    const uint8_t* bytes;
  };

  // Walks the regions in address order.
  class const_iterator {
  public:
    SPAN operator*() const;
    const_iterator& operator++();
    bool operator==(const const_iterator& other) const;
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

  private:
    friend class MEMAREA;
    using page_iterator = std::map<uint32_t, std::unique_ptr<PAGE>>::const_iterator;
    const_iterator(page_iterator page, page_iterator end);
    void skip_empty_pages();
    page_iterator m_page;
    page_iterator m_end;
    size_t m_region = 0;
  };

  MEMAREA();
  ~MEMAREA();
  MEMAREA(const MEMAREA&) = delete;
  MEMAREA& operator=(const MEMAREA&) = delete;

  // Stores the bytes.  Returns 0; a range that would run past the end of the
  // 32-bit address space is refused with STATUS_INVALID and stores nothing.
  int insert_data(uint32_t address, const uint8_t* bytes, uint32_t length);

  // The first stored piece inside [address, address + length): its address,
  // length and bytes.  False when the range holds no data.
  bool extract_data(uint32_t address, uint32_t length, uint32_t* out_address,
                    uint32_t* out_length, const uint8_t** out_bytes) const;

  // Adds the records of an S-record file ("-" is standard input): 0, 4 for an
  // invalid line (reported with path and line number), 8 when it cannot be
  // opened or read.
  int read_file(const char* path);
  // Writes the whole image as S-records ("-" is standard output): 0, or 8 when
  // the file cannot be created or written.
  int write_file(const char* path) const;

  // Decodes one line that begins with 'S'.
  int read_s_record(FILEINFO& file, const char* line);
  void write_s_record(FILEINFO& file, int type, uint32_t address, const uint8_t* data,
                      unsigned length) const;
  // Looks at the text of an S0 record.
  int interpret_information(FILEINFO& file, const char* text);

  int get_endian() const { return m_endian; }

  const_iterator begin() const;
  const_iterator end() const;

private:
  // Keyed by page address (a multiple of PAGE_SIZE); a page exists once data
  // was inserted into it.
  std::map<uint32_t, std::unique_ptr<PAGE>> m_pages;
  uint32_t m_entry_address = NO_ENTRY_ADDRESS;
  int m_endian = ENDIAN_UNSET;
};

#endif
