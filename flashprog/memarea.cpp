#include "memarea.h"

#include "flashprog_globals.h"
#include "core_fileio_whole.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr uint64_t ADDRESS_SPACE_END = uint64_t{1} << 32;

// Longest record: "S", the type, and 256 bytes as hex digits (514 characters).
constexpr unsigned MAX_RECORD_BYTES = 256;
// Characters kept of one input line; a longer line is invalid in any case.
constexpr size_t LINE_LIMIT = 4096;
// Longest record that write_s_record produces (count byte value).
constexpr unsigned MAX_WRITTEN_COUNT = 39;
// Data bytes per written record; records never cross a multiple of this.
constexpr uint32_t WRITE_RECORD_SPAN = 32;

// Address bytes per record type S0..S9; 0 marks a type that is not accepted.
// S6 is the count record with a 24-bit count, written in place of S5 by
// tools that give a file more than 65,535 data records.
constexpr unsigned ADDRESS_LENGTH[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

int hex_value(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads one physical line without its newline.  Lines longer than `limit`
// characters are consumed in full but reported as too long instead of being
// split into pieces that would each be read as a line of their own.  Returns
// false at end of file when nothing was read.
bool read_line(FILE* stream, std::string& line, size_t limit, bool& too_long)
{
  line.clear();
  too_long = false;
  int c;
  bool any = false;
  while ((c = std::getc(stream)) != EOF) {
    any = true;
    if (c == '\n')
      break;
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      too_long = true;
  }
  return any;
}

void strip_trailing_space(std::string& line)
{
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
    line.pop_back();
}

} // namespace

// ---------------------------------------------------------------------------
// PAGE

MEMAREA::PAGE::PAGE()
{
  std::memset(data, 0, sizeof data);
}

void MEMAREA::PAGE::insert(uint32_t offset, const uint8_t* bytes, uint32_t length)
{
  FLASHPROG_REQUIRE(offset <= PAGE_SIZE && length <= PAGE_SIZE - offset);
  if (length == 0)
    return;
  std::memmove(data + offset, bytes, length);

  // Join the new range with every region it meets or overlaps, so that the
  // list stays ascending and each byte belongs to exactly one region.  For a
  // range inserted into a gap this extends the region it touches at either
  // end (joining both when it fills the gap exactly) or adds a region of its
  // own in address order.
  uint32_t start = offset;
  uint32_t end = offset + length;
  auto first = std::find_if(regions.begin(), regions.end(),
                            [start](const REGION& r) { return r.offset + r.size >= start; });
  auto last = first;
  while (last != regions.end() && last->offset <= end) {
    start = std::min(start, last->offset);
    end = std::max(end, last->offset + last->size);
    ++last;
  }
  const REGION joined{start, end - start};
  if (first == last) {
    regions.insert(first, joined);
  } else {
    *first = joined;
    regions.erase(first + 1, last);
  }
}

// ---------------------------------------------------------------------------
// Region walk

MEMAREA::const_iterator::const_iterator(page_iterator page, page_iterator end)
    : m_page(page), m_end(end)
{
  skip_empty_pages();
}

void MEMAREA::const_iterator::skip_empty_pages()
{
  while (m_page != m_end && m_region >= m_page->second->regions.size()) {
    ++m_page;
    m_region = 0;
  }
}

MEMAREA::SPAN MEMAREA::const_iterator::operator*() const
{
  const PAGE& page = *m_page->second;
  const REGION& region = page.regions[m_region];
  return SPAN{m_page->first + region.offset, region.size, page.data + region.offset};
}

MEMAREA::const_iterator& MEMAREA::const_iterator::operator++()
{
  ++m_region;
  skip_empty_pages();
  return *this;
}

bool MEMAREA::const_iterator::operator==(const const_iterator& other) const
{
  if (m_page == m_end || other.m_page == other.m_end)
    return (m_page == m_end) == (other.m_page == other.m_end);
  return m_page == other.m_page && m_region == other.m_region;
}

MEMAREA::const_iterator MEMAREA::begin() const
{
  return const_iterator(m_pages.begin(), m_pages.end());
}

MEMAREA::const_iterator MEMAREA::end() const
{
  return const_iterator(m_pages.end(), m_pages.end());
}

// ---------------------------------------------------------------------------
// Image

MEMAREA::MEMAREA() = default;
MEMAREA::~MEMAREA() = default;

int MEMAREA::insert_data(uint32_t address, const uint8_t* bytes, uint32_t length)
{
  if (length == 0)
    return STATUS_VALID;
  if (uint64_t{address} + length > ADDRESS_SPACE_END)
    return STATUS_INVALID;

  // Stored from the last page back to the first.
  uint64_t piece_end = uint64_t{address} + length;
  while (piece_end > address) {
    const uint64_t piece_start = std::max<uint64_t>(address, (piece_end - 1) & ~uint64_t{PAGE_SIZE - 1});
    const uint32_t page_address = static_cast<uint32_t>(piece_start) & ~(PAGE_SIZE - 1);
    std::unique_ptr<PAGE>& page = m_pages[page_address];
    if (!page)
      page = std::make_unique<PAGE>();
    page->insert(static_cast<uint32_t>(piece_start - page_address), bytes + (piece_start - address),
                 static_cast<uint32_t>(piece_end - piece_start));
    piece_end = piece_start;
  }
  return STATUS_VALID;
}

bool MEMAREA::extract_data(uint32_t address, uint32_t length, uint32_t* out_address,
                           uint32_t* out_length, const uint8_t** out_bytes) const
{
  if (length == 0)
    return false;
  const uint64_t limit = uint64_t{address} + length;
  for (auto it = m_pages.lower_bound(address & ~(PAGE_SIZE - 1)); it != m_pages.end(); ++it) {
    const PAGE& page = *it->second;
    for (const REGION& region : page.regions) {
      const uint64_t region_start = uint64_t{it->first} + region.offset;
      const uint64_t region_end = region_start + region.size;
      if (region_end <= address)
        continue;
      if (region_start >= limit)
        return false;
      const uint64_t piece_start = std::max<uint64_t>(region_start, address);
      const uint64_t piece_end = std::min(region_end, limit);
      *out_address = static_cast<uint32_t>(piece_start);
      *out_length = static_cast<uint32_t>(piece_end - piece_start);
      *out_bytes = page.data + (piece_start - it->first);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Reading S-records

int MEMAREA::read_file(const char* path)
{
  const bool use_stdin = std::strcmp(path, "-") == 0;
  FILEINFO file;
  file.stream = use_stdin ? stdin : std::fopen(path, "r");
  // A directory is no input file, though it opens like one.
  struct stat file_status;
  if (!use_stdin && file.stream != nullptr &&
      (fstat(fileno(file.stream), &file_status) != 0 || S_ISDIR(file_status.st_mode))) {
    std::fclose(file.stream);
    file.stream = nullptr;
  }
  if (file.stream == nullptr) {
    std::fprintf(stderr, "%s: Unable to open input file\n", path);
    return STATUS_OPEN_FAILED;
  }

  int status = STATUS_VALID;
  std::string line;
  bool too_long = false;
  while (read_line(file.stream, line, LINE_LIMIT, too_long)) {
    ++file.line;
    strip_trailing_space(line);
    if (too_long && !line.empty()) {
      status = STATUS_INVALID;
    } else if (line.empty() || line[0] == '#') {
      continue;
    } else if (line[0] != 'S' || line.find('\0') != std::string::npos) {
      status = STATUS_INVALID;
    } else {
      status = read_s_record(file, line.c_str());
    }
    if (status != STATUS_VALID) {
      std::fprintf(stderr, "%s:%u: %s\n", path, file.line,
                   file.incompatible ? "Incompatible file - please regenerate using current tools"
                                     : "Not a valid S-Record");
      break;
    }
  }

  // A read error (a directory given as the file, a failing disk) must not
  // pass for a shorter file: the data that was not read would be missing
  // from the image without a word.
  if (status == STATUS_VALID && std::ferror(file.stream)) {
    std::fprintf(stderr, "%s: Unable to open input file\n", path);
    status = STATUS_OPEN_FAILED;
  }
  if (!use_stdin)
    std::fclose(file.stream);
  return status;
}

int MEMAREA::read_s_record(FILEINFO& file, const char* line)
{
  const size_t length = std::strlen(line);
  if (length < 2 || line[0] != 'S' || !std::isdigit(static_cast<unsigned char>(line[1])))
    return STATUS_INVALID;
  const int type = line[1] - '0';
  const unsigned address_length = ADDRESS_LENGTH[type];
  if (address_length == 0)
    return STATUS_INVALID;

  // Hex digit pairs; the byte count is checked against the line's own length
  // before anything is decoded.
  const char* digits = line + 2;
  const size_t digit_count = length - 2;
  if (digit_count == 0 || digit_count % 2 != 0 || digit_count / 2 > MAX_RECORD_BYTES)
    return STATUS_INVALID;
  const unsigned byte_count = static_cast<unsigned>(digit_count / 2);
  uint8_t bytes[MAX_RECORD_BYTES];
  unsigned sum = 0;
  for (unsigned i = 0; i < byte_count; ++i) {
    const int high = hex_value(digits[2 * i]);
    const int low = hex_value(digits[2 * i + 1]);
    if (high < 0 || low < 0)
      return STATUS_INVALID;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
    sum += bytes[i];
  }
  if ((sum & 0xFF) != 0xFF || bytes[0] != byte_count - 1)
    return STATUS_INVALID;
  // Count byte, address, at least the checksum.
  if (byte_count < 1 + address_length + 1)
    return STATUS_INVALID;

  uint32_t address = 0;
  for (unsigned i = 0; i < address_length; ++i)
    address = (address << 8) | bytes[1 + i];
  const uint8_t* data = bytes + 1 + address_length;
  const unsigned data_length = byte_count - 1 - address_length - 1;

  switch (type) {
  case 0: {
    const std::string text(reinterpret_cast<const char*>(data), data_length);
    return interpret_information(file, text.c_str());
  }
  case 1:
  case 2:
  case 3:
    // Data must stay inside the 32-bit address space.
    if (uint64_t{address} + data_length > ADDRESS_SPACE_END)
      return STATUS_INVALID;
    ++file.data_records;
    return insert_data(address, data, data_length);
  case 5:
  case 6:
    if (address != file.data_records || data_length != 0)
      return STATUS_INVALID;
    return STATUS_VALID;
  default: // 7, 8, 9
    m_entry_address = address;
    return STATUS_VALID;
  }
}

int MEMAREA::interpret_information(FILEINFO& file, const char* text)
{
  const char* colon = std::strchr(text, ':');
  if (colon != nullptr)
    colon = std::strchr(colon + 1, ':');
  if (colon != nullptr)
    colon = std::strchr(colon + 1, ':');
  if (colon != nullptr) {
    std::fprintf(stderr, "Decoded S0 record=\"%s\"\n", text);
    file.incompatible = true;
    return STATUS_INVALID;
  }
  if (std::strcmp(text, "-EB") == 0)
    m_endian = ENDIAN_BIG;
  else if (std::strcmp(text, "-EL") == 0)
    m_endian = ENDIAN_LITTLE;
  return STATUS_VALID;
}

// ---------------------------------------------------------------------------
// Writing S-records

int MEMAREA::write_file(const char* path) const
{
  const bool use_stdout = std::strcmp(path, "-") == 0;
  // The earlier file keeps its place until the new one is complete.
  FIO_REPLACEMENT output;
  FILEINFO file;
  file.stream = use_stdout ? stdout : output.begin(path) ? std::fopen(output.write_path().c_str(), "w") : nullptr;
  if (file.stream == nullptr) {
    std::fprintf(stderr, "%s: Unable to open output file\n", path);
    return STATUS_OPEN_FAILED;
  }

  for (const SPAN span : *this) {
    uint32_t done = 0;
    while (done < span.length) {
      const uint32_t address = span.address + done;
      const uint32_t piece = std::min(WRITE_RECORD_SPAN - address % WRITE_RECORD_SPAN, span.length - done);
      const int type = address > 0xFFFFFF ? 3 : address >= 0x10000 ? 2 : 1;
      write_s_record(file, type, address, span.bytes + done, piece);
      done += piece;
    }
  }
  if (m_entry_address != NO_ENTRY_ADDRESS)
    write_s_record(file, 7, m_entry_address, nullptr, 0);
  if (file.data_records <= 0xFFFF)
    write_s_record(file, 5, file.data_records, nullptr, 0);

  // A file that could not be written completely (a full disk, say) must not
  // look like a good copy, nor take the place of the earlier one.
  bool failed;
  failed = std::fflush(file.stream) != 0 || std::ferror(file.stream) != 0;
  if (!use_stdout)
    failed = std::fclose(file.stream) != 0 || failed || !output.commit();
  if (failed) {
    std::fprintf(stderr, "%s: Unable to write output file\n", path);
    return STATUS_OPEN_FAILED;
  }
  return STATUS_VALID;
}

void MEMAREA::write_s_record(FILEINFO& file, int type, uint32_t address, const uint8_t* data,
                             unsigned length) const
{
  FLASHPROG_REQUIRE(type >= 0 && type <= 9 && ADDRESS_LENGTH[type] != 0);
  const unsigned address_length = ADDRESS_LENGTH[type];
  const unsigned count = address_length + length + 1;
  FLASHPROG_REQUIRE(count <= MAX_WRITTEN_COUNT);

  char line[2 + 2 * (MAX_WRITTEN_COUNT + 1) + 1];
  int pos = std::snprintf(line, sizeof line, "S%d%02X", type, count);
  unsigned sum = count;
  for (unsigned i = address_length; i-- > 0;) {
    const unsigned byte = (address >> (8 * i)) & 0xFF;
    sum += byte;
    pos += std::snprintf(line + pos, sizeof line - pos, "%02X", byte);
  }
  for (unsigned i = 0; i < length; ++i) {
    sum += data[i];
    pos += std::snprintf(line + pos, sizeof line - pos, "%02X", data[i]);
  }
  std::snprintf(line + pos, sizeof line - pos, "%02lX", static_cast<unsigned long>(~sum & 0xFF));
  std::fprintf(file.stream, "%s\n", line);
  if (type >= 1 && type <= 3)
    ++file.data_records;
}
