// The stand-in's conversions write real files, so that what a conversion
// was given can be read back:
//   .hexout  Intel HEX of the files' data, byte i at the start address + i,
//            or - i when the addresses count down (refused when that runs
//            below 0);
//   .rbf, .rpd  the raw bytes (also any output of a conversion whose file
//            options ask for raw programming data);
//   .ttf     the bytes as decimal numbers separated by commas, 16 a line;
//   others   our text form (pgmio_text_file.h) with a "place" line for
//            each file and each block of HEX data.
// The data is that of the files in the order they were added, then that of
// the HEX files.  Side files beside the output, from its base name: CvP
// files "<base>.periph.<ext>" (the first half of the data in the output's
// form) and "<base>.core.rbf" (the rest, raw) when the first file of the
// first page is marked for CvP; the memory map "<base>.map" (a line per
// place) and the config data "<base>_auto.rpd" (raw) when the flags ask
// for them; and the difference file of an update at its path.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "core_fileio_whole.h"
#include "pgm_device.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_hex_reader.h"
#include "pgmio_pr_interface.h"
#include "pgmio_text_file.h"

namespace {

std::mutex convert_g_error_lock;
std::string& convert_last_error() {
  static std::string text;
  return text;
}

bool convert_failed(const std::string& why) {
  std::lock_guard<std::mutex> g(convert_g_error_lock);
  convert_last_error() = why;
  return false;
}

void convert_succeeded() {
  std::lock_guard<std::mutex> g(convert_g_error_lock);
  convert_last_error().clear();
}

std::string convert_lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool convert_write_bytes(const std::string& path, const std::string& bytes) {
  return fio_write_whole_file(path, bytes) || convert_failed("cannot write " + path);
}

std::string convert_raw(const std::vector<std::uint8_t>& data) { return std::string(data.begin(), data.end()); }

void convert_hex_record(std::string* out, std::uint32_t address, std::uint8_t type, const std::uint8_t* data,
                        std::size_t count) {
  char text[16];
  unsigned sum = static_cast<unsigned>(count) + (address >> 8 & 0xFF) + (address & 0xFF) + type;
  std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(count), address & 0xFFFF, type);
  *out += text;
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%02X", data[i]);
    *out += text;
    sum += data[i];
  }
  std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
  *out += text;
}

// Intel HEX of the data from `start`, counting up or down.
bool convert_intel_hex(const std::vector<std::uint8_t>& data, std::uint32_t start, bool down, std::string* out) {
  if (down && !data.empty() && start < data.size() - 1) return convert_failed("the data runs below address 0");
  if (!down && !data.empty() && 0xFFFFFFFFull - start < data.size() - 1)
    return convert_failed("the data runs above the 32-bit address space");
  // By address, ascending: counting down reverses the data.
  std::vector<std::uint8_t> image(data);
  std::uint32_t low = start;
  if (down) {
    std::reverse(image.begin(), image.end());
    low = data.empty() ? start : static_cast<std::uint32_t>(start - (data.size() - 1));
  }
  std::uint32_t segment = 0;
  std::size_t i = 0;
  while (i < image.size()) {
    const std::uint32_t address = static_cast<std::uint32_t>(low + i);
    if ((address >> 16) != segment) {
      segment = address >> 16;
      const std::uint8_t upper[2] = {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)};
      convert_hex_record(out, 0, 4, upper, 2);
    }
    // Records of 16 bytes that stay inside their segment.
    const std::size_t room = 0x10000u - (address & 0xFFFFu);
    const std::size_t count = std::min<std::size_t>({16, image.size() - i, room});
    convert_hex_record(out, address, 0, image.data() + i, count);
    i += count;
  }
  convert_hex_record(out, 0, 1, nullptr, 0);
  return true;
}

std::string convert_tabular(const std::vector<std::uint8_t>& data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    out += std::to_string(data[i]);
    if (i + 1 < data.size()) out += (i % 16 == 15) ? ",\n" : ",";
  }
  if (!data.empty()) out += "\n";
  return out;
}

struct CONVERT_IMAGE {
  std::string device;
  std::uint32_t update_bits = 0;
  std::vector<std::uint8_t> data;
  std::vector<PGMIO_TEXT_PLACE> places;
};

std::vector<std::uint8_t> convert_element_bytes(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_BITFIELD* bits = element != nullptr ? element->get_bitfield() : nullptr;
  if (bits == nullptr) return {};
  const std::uint8_t* p = bits->get_base_address();
  return std::vector<std::uint8_t>(p, p + (bits->get_bit_size() + 7) / 8);
}

bool convert_collect(const PGMIO_CCF& ccf, CONVERT_IMAGE* image) {
  for (const PGMIO_CCF_FILE& file : ccf.get_files()) {
    if (file.element == nullptr || file.element->get_bitfield() == nullptr)
      return convert_failed("a file of page " + std::to_string(file.where.page) + " has no data");
    const std::vector<std::uint8_t> bytes = convert_element_bytes(file.element);
    const std::uint64_t offset = image->data.size();
    image->places.push_back(PGMIO_TEXT_PLACE{file.where.page, file.where.lane, file.where.position,
                                             static_cast<std::uint32_t>(offset), offset, bytes.size()});
    image->data.insert(image->data.end(), bytes.begin(), bytes.end());
    if (image->device.empty() && file.element->get_device() != nullptr)
      image->device = file.element->get_device()->get_name();
  }
  for (const PGMIO_CCF_HEX& hex : ccf.get_hex_files()) {
    PGMIO_HEX_READER reader;
    reader.set_file(hex.record.path.full_path().c_str());
    if (!reader.read_hex_file(0)) return convert_failed("cannot read " + hex.record.path.full_path());
    const std::uint32_t lowest = reader.get_lowest_address();
    for (const PGMIO_HEX_BLOCK& block : reader.get_blocks()) {
      const std::uint32_t address = hex.record.absolute ? block.address() : hex.start + (block.address() - lowest);
      const std::uint64_t offset = image->data.size();
      image->places.push_back(PGMIO_TEXT_PLACE{-1, -1, hex.index, address, offset, block.data.size()});
      image->data.insert(image->data.end(), block.data.begin(), block.data.end());
    }
  }
  if (image->data.size() > (1u << 20)) return convert_failed("the data is larger than 1 MiB");
  return true;
}

bool convert_write_in_form(const std::string& path, const std::string& extension, const PGMIO_CCF& ccf, bool raw_data,
                           const CONVERT_IMAGE& image) {
  std::string bytes;
  if (extension == "hexout") {
    if (!convert_intel_hex(image.data, ccf.get_hex_start_address(), ccf.get_hex_address_count_down(), &bytes))
      return false;
  } else if (raw_data || extension == "rbf" || extension == "rpd") {
    bytes = convert_raw(image.data);
  } else if (extension == "ttf") {
    bytes = convert_tabular(image.data);
  } else {
    PGMIO_TEXT_FILE text;
    text.device = image.device.empty() ? "NONE" : image.device;
    text.traits.update_bits = image.update_bits;
    text.data = image.data;
    text.bits = 8ull * image.data.size();
    text.places = image.places;
    bytes = pgmio_text_file_format(text);
  }
  return convert_write_bytes(path, bytes);
}

std::string convert_side_path(const FIO_PATH& output, const std::string& name) {
  const std::string directory = output.directory();
  return directory.empty() ? name : directory + "/" + name;
}

std::string convert_base_name(const FIO_PATH& output) {
  std::string name = output.file_name();
  const std::string extension = output.extension();
  if (!extension.empty()) name.resize(name.size() - extension.size() - 1);
  return name;
}

std::string convert_memory_map(const CONVERT_IMAGE& image) {
  std::string out = "Block\tPage\tLane\tPosition\tStart Address\tEnd Address\tBytes\n";
  char line[160];
  for (const PGMIO_TEXT_PLACE& p : image.places) {
    std::snprintf(line, sizeof line, "%s\t%d\t%d\t%d\t0x%08X\t0x%08X\t%llu\n", p.page < 0 ? "HEX" : "SOF", p.page,
                  p.lane, p.position, p.address, static_cast<unsigned>(p.address + (p.bytes != 0 ? p.bytes - 1 : 0)),
                  static_cast<unsigned long long>(p.bytes));
    out += line;
  }
  return out;
}

}  // namespace

std::string pgmio_last_conversion_error() {
  std::lock_guard<std::mutex> g(convert_g_error_lock);
  return convert_last_error();
}

std::string pgmio_stub_last_error() {
  std::lock_guard<std::mutex> g(convert_g_error_lock);
  return convert_last_error();
}

bool PGMIO_F2P::convert_sram_files(PGMIO_CCF* ccf) {
  if (!pgmio_stub_record("PGMIO_F2P::convert_sram_files",
                         ccf != nullptr ? "\"" + ccf->get_output_path().text() + "\"" : std::string("-")))
    return convert_failed("scripted failure");
  if (ccf == nullptr) return convert_failed("no conversion");
  CONVERT_IMAGE image;
  image.device = ccf->get_device_name();
  if (image.device == "NONE") image.device.clear();
  if (ccf->get_flags() & PGMIO_CCF_REMOTE_UPDATE) image.update_bits |= PGMIO_UPDATE_REMOTE;
  if (ccf->get_flags() & PGMIO_CCF_LOCAL_UPDATE) image.update_bits |= PGMIO_UPDATE_LOCAL;
  if (!convert_collect(*ccf, &image)) return false;
  const FIO_PATH& output = ccf->get_output_path();
  const std::string extension = convert_lower(output.extension());
  const bool raw_data =
      ccf->get_file_options() != nullptr && (ccf->get_file_options()->flags & PGMIO_FILE_OPTION_RAW_PROGRAMMING_DATA);
  if (!convert_write_in_form(output.full_path(), extension, *ccf, raw_data, image)) return false;

  const std::string base = convert_base_name(output);
  const std::vector<PGM_CHAIN_ELEMENT*> first = ccf->get_device_chain(0, 0);
  if (!first.empty() && first[0] != nullptr && first[0]->get_cvp()) {
    CONVERT_IMAGE periph = image, core;
    const std::size_t half = (image.data.size() + 1) / 2;
    periph.data.resize(half);
    periph.places.clear();
    core.data.assign(image.data.begin() + static_cast<std::ptrdiff_t>(half), image.data.end());
    if (!convert_write_in_form(convert_side_path(output, base + ".periph." + output.extension()), extension, *ccf,
                               raw_data, periph) ||
        !convert_write_bytes(convert_side_path(output, base + ".core.rbf"), convert_raw(core.data)))
      return false;
  }
  if ((ccf->get_flags() & PGMIO_CCF_MEMORY_MAP) &&
      !convert_write_bytes(convert_side_path(output, base + ".map"), convert_memory_map(image)))
    return false;
  if ((ccf->get_flags() & PGMIO_CCF_CREATE_RPD) &&
      !convert_write_bytes(convert_side_path(output, base + "_auto.rpd"), convert_raw(image.data)))
    return false;
  const FIO_PATH& diff = ccf->get_diff_path();
  if (!diff.empty() && !convert_write_in_form(diff.full_path(), convert_lower(diff.extension()), *ccf, false, image))
    return false;
  convert_succeeded();
  return true;
}

bool PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(const FIO_PATH& msf, const FIO_PATH& sof, const FIO_PATH& output) {
  if (!pgmio_stub_record("PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf",
                         "\"" + msf.text() + "\", \"" + sof.text() + "\", \"" + output.text() + "\""))
    return convert_failed("scripted failure");
  PGMIO_TEXT_FILE mask, design;
  if (!pgmio_text_file_read(msf.full_path(), &mask, nullptr)) return convert_failed("cannot read " + msf.full_path());
  if (!pgmio_text_file_read(sof.full_path(), &design, nullptr)) return convert_failed("cannot read " + sof.full_path());
  // The design's bits under the mask (a missing mask byte masks nothing).
  PGMIO_TEXT_FILE out;
  out.device = design.device;
  out.traits.capabilities = design.traits.capabilities | PGMIO_CAPABILITY_PR_IMAGE;
  out.data = design.data;
  for (std::size_t i = 0; i < out.data.size() && i < mask.data.size(); ++i)
    out.data[i] = static_cast<std::uint8_t>(out.data[i] & mask.data[i]);
  out.bits = design.bits;
  if (!pgmio_text_file_write(output.full_path(), out)) return convert_failed("cannot write " + output.full_path());
  convert_succeeded();
  return true;
}

bool PGMIO_PR_INTERFACE::process_pr_commands(PGMIO_CCF* ccf) {
  if (!pgmio_stub_record("PGMIO_PR_INTERFACE::process_pr_commands",
                         ccf != nullptr ? "\"" + ccf->get_output_path().text() + "\"" : std::string("-")))
    return convert_failed("scripted failure");
  if (ccf == nullptr) return convert_failed("no conversion");
  CONVERT_IMAGE image;
  if (!convert_collect(*ccf, &image)) return false;
  if (!convert_write_bytes(ccf->get_output_path().full_path(), convert_raw(image.data))) return false;
  convert_succeeded();
  return true;
}

bool PGMIO_PR_INTERFACE::merge_pr_files(const std::vector<FIO_PATH>& inputs, const FIO_PATH& output,
                                        PGMIO_PR_MERGE_KIND kind) {
  std::string args;
  for (const FIO_PATH& input : inputs) args += "\"" + input.text() + "\", ";
  if (!pgmio_stub_record("PGMIO_PR_INTERFACE::merge_pr_files",
                         "[" + args + "] \"" + output.text() + "\", " + std::to_string(kind)))
    return convert_failed("scripted failure");
  PGMIO_TEXT_FILE out;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    PGMIO_TEXT_FILE in;
    if (!pgmio_text_file_read(inputs[i].full_path(), &in, nullptr))
      return convert_failed("cannot read " + inputs[i].full_path());
    if (out.device.empty()) out.device = in.device;
    out.traits.capabilities |= in.traits.capabilities;
    out.places.push_back(PGMIO_TEXT_PLACE{0, -1, static_cast<int>(i), static_cast<std::uint32_t>(out.data.size()),
                                          out.data.size(), in.data.size()});
    out.data.insert(out.data.end(), in.data.begin(), in.data.end());
    if (out.data.size() > (1u << 20)) return convert_failed("the merged data is larger than 1 MiB");
  }
  if (out.device.empty()) return convert_failed("nothing to merge");
  out.bits = 8ull * out.data.size();
  if (!pgmio_text_file_write(output.full_path(), out)) return convert_failed("cannot write " + output.full_path());
  convert_succeeded();
  return true;
}
