// What a conversion is given: settings, pages and files, each call
// recorded in the stand-in's log.
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "pgm_device.h"
#include "pgmio_ccf.h"
#include "pgmio_text_file.h"

namespace {

std::atomic<int> request_g_precheck_code{0};

std::string request_quoted(const char* s) { return s == nullptr ? "-" : "\"" + std::string(s) + "\""; }
std::string request_flag(bool on) { return on ? "1" : "0"; }
std::string request_word(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}
std::string request_where(int position, int lane, int page) {
  return std::to_string(position) + ", " + std::to_string(lane) + ", " + std::to_string(page);
}
std::string request_hex_record(const PGMIO_HEX_RECORD& record) {
  return request_quoted(record.path.c_str()) + (record.absolute ? " absolute" : " relative");
}

}  // namespace

PGMIO_CCF::~PGMIO_CCF() {
  for (PGMIO_CCF_FILE& file : m_files)
    if (file.owned) delete file.element;
}

void PGMIO_CCF::set_n_pages(int n) {
  pgmio_stub_record("PGMIO_CCF::set_n_pages", std::to_string(n));
  m_n_pages = n;
}
void PGMIO_CCF::set_page(int page) {
  pgmio_stub_record("PGMIO_CCF::set_page", std::to_string(page));
  m_page = page;
  add_rank(RANK_SOF_DATA, page);
}
void PGMIO_CCF::set_addr_scheme(std::uint32_t scheme) {
  pgmio_stub_record("PGMIO_CCF::set_addr_scheme", std::to_string(scheme));
  m_pages[m_page].addr_scheme = scheme;
}
void PGMIO_CCF::set_start_address(std::uint32_t address) {
  pgmio_stub_record("PGMIO_CCF::set_start_address", request_word(address));
  m_pages[m_page].start_address = address;
}
void PGMIO_CCF::set_end_address(std::uint32_t address) {
  pgmio_stub_record("PGMIO_CCF::set_end_address", request_word(address));
  m_pages[m_page].end_address = address;
}
void PGMIO_CCF::set_page_table(int page, int entry) {
  pgmio_stub_record("PGMIO_CCF::set_page_table", std::to_string(page) + ", " + std::to_string(entry));
  m_pages[page].page_table.push_back(entry);
}
void PGMIO_CCF::set_page_number(int page, int number) {
  pgmio_stub_record("PGMIO_CCF::set_page_number", std::to_string(page) + ", " + std::to_string(number));
  m_pages[page].page_numbers.push_back(number);
}
void PGMIO_CCF::set_page_user_name(int page, const char* name) {
  pgmio_stub_record("PGMIO_CCF::set_page_user_name", std::to_string(page) + ", " + request_quoted(name));
  m_pages[page].user_name = name != nullptr ? name : "";
}

void PGMIO_CCF::set_output_file(const FIO_PATH& path) {
  pgmio_stub_record("PGMIO_CCF::set_output_file", request_quoted(path.c_str()));
  m_output = path;
}
void PGMIO_CCF::set_device(const char* name) {
  pgmio_stub_record("PGMIO_CCF::set_device", request_quoted(name));
  m_device_name = name != nullptr ? name : "";
}
void PGMIO_CCF::set_flag(std::uint32_t bit, bool on) {
  pgmio_stub_record("PGMIO_CCF::set_flag", request_word(bit) + ", " + request_flag(on));
  m_flags = on ? (m_flags | bit) : (m_flags & ~bit);
}
void PGMIO_CCF::set_diff_path(const FIO_PATH& path) {
  pgmio_stub_record("PGMIO_CCF::set_diff_path", request_quoted(path.c_str()));
  m_diff_path = path;
}
void PGMIO_CCF::set_width(int width) {
  pgmio_stub_record("PGMIO_CCF::set_width", std::to_string(width));
  m_width = width;
}
void PGMIO_CCF::set_passive_prog_mode(std::uint32_t scheme) {
  pgmio_stub_record("PGMIO_CCF::set_passive_prog_mode", std::to_string(scheme));
  m_scheme = scheme;
}
void PGMIO_CCF::set_hex_start_address(std::uint32_t address) {
  pgmio_stub_record("PGMIO_CCF::set_hex_start_address", request_word(address));
  m_hex_start = address;
}
void PGMIO_CCF::set_hex_address_count_down(bool down) {
  pgmio_stub_record("PGMIO_CCF::set_hex_address_count_down", request_flag(down));
  m_count_down = down;
}
void PGMIO_CCF::set_nand(bool nand, std::uint32_t options_address, std::uint32_t reserved_start, std::uint32_t size,
                         std::uint32_t reserved_size) {
  pgmio_stub_record("PGMIO_CCF::set_nand", request_flag(nand) + ", " + request_word(options_address) + ", " +
                                               request_word(reserved_start) + ", " + request_word(size) + ", " +
                                               request_word(reserved_size));
  m_flags = nand ? (m_flags | PGMIO_CCF_NAND) : (m_flags & ~PGMIO_CCF_NAND);
  m_option_bits_address = options_address;
  m_nand_reserved_start = reserved_start;
}
void PGMIO_CCF::set_low_voltage_eprom(bool on) {
  pgmio_stub_record("PGMIO_CCF::set_low_voltage_eprom", request_flag(on));
  set_device_option_flag(PGMIO_COF_DEVICE_LOW_VOLTAGE, on);
}
void PGMIO_CCF::set_auto_inc_user_code(bool on) {
  pgmio_stub_record("PGMIO_CCF::set_auto_inc_user_code", request_flag(on));
  set_device_option_flag(PGMIO_COF_DEVICE_AUTO_INC_USER_CODE, on);
}
void PGMIO_CCF::set_prog_res(bool on) {
  pgmio_stub_record("PGMIO_CCF::set_prog_res", request_flag(on));
  set_device_option_flag(PGMIO_COF_DEVICE_PROG_RES, on);
}
void PGMIO_CCF::use_chksum_as_usercode(bool on) {
  pgmio_stub_record("PGMIO_CCF::use_chksum_as_usercode", request_flag(on));
  set_device_option_flag(PGMIO_COF_DEVICE_CHECKSUM_USER_CODE, on);
}
void PGMIO_CCF::set_use_compression(bool on) {
  pgmio_stub_record("PGMIO_CCF::set_use_compression", request_flag(on));
  set_device_option_flag(PGMIO_COF_DEVICE_COMPRESSION, on);
}
void PGMIO_CCF::set_int_clk_freq(const char* text) {
  pgmio_stub_record("PGMIO_CCF::set_int_clk_freq", request_quoted(text));
  m_int_clk_freq = text != nullptr ? text : "";
}
void PGMIO_CCF::set_ext_clk(bool external) {
  pgmio_stub_record("PGMIO_CCF::set_ext_clk", request_flag(external));
  m_ext_clk = external;
  set_device_option_flag(PGMIO_COF_DEVICE_EXTERNAL_CLOCK, external);
}
void PGMIO_CCF::set_freq_div(double factor) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", factor);
  pgmio_stub_record("PGMIO_CCF::set_freq_div", text);
  m_freq_div = factor;
}
void PGMIO_CCF::set_user_code(std::uint32_t code) {
  pgmio_stub_record("PGMIO_CCF::set_user_code", request_word(code));
  m_user_code = code;
  m_has_device_options = true;
}

bool PGMIO_CCF::add_sof_file(const FIO_PATH& path, int position, int lane, int page) {
  if (!pgmio_stub_record("PGMIO_CCF::add_sof_file",
                         request_quoted(path.c_str()) + ", " + request_where(position, lane, page)))
    return false;
  // The file in our text form gives the element its device and data.
  PGMIO_TEXT_FILE text;
  if (!pgmio_text_file_read(path.full_path(), &text, nullptr)) return false;
  PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(text.device.c_str());
  if (device == nullptr) return false;
  auto* element = new PGM_CHAIN_ELEMENT(device);
  element->set_path(path.full_path());
  auto* bitfield = new PGMIO_BITFIELD("file", text.bits);
  bitfield->set_data(text.data, text.bits);
  bitfield->set_traits(text.traits);
  element->set_bitfield(bitfield);
  m_files.push_back(PGMIO_CCF_FILE{{position, lane, page}, element, true, false});
  return true;
}

bool PGMIO_CCF::add_chain_element(PGM_CHAIN_ELEMENT* element, int position, int lane, int page) {
  if (!pgmio_stub_record(
          "PGMIO_CCF::add_chain_element",
          std::string(element != nullptr && element->get_device() != nullptr ? element->get_device()->get_name()
                                                                             : "-") +
              ", " + request_where(position, lane, page)) ||
      element == nullptr)
    return false;
  m_files.push_back(PGMIO_CCF_FILE{{position, lane, page}, element, false, false});
  return true;
}

bool PGMIO_CCF::add_main_block_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start) {
  if (!pgmio_stub_record("PGMIO_CCF::add_main_block_file",
                         request_hex_record(record) + ", " + std::to_string(index) + ", " + request_word(start)))
    return false;
  m_hex_files.push_back(PGMIO_CCF_HEX{record, 0, index, start});
  add_rank(RANK_MAIN_BLOCK, index);
  return true;
}

bool PGMIO_CCF::add_bottom_boot_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start) {
  if (!pgmio_stub_record("PGMIO_CCF::add_bottom_boot_file",
                         request_hex_record(record) + ", " + std::to_string(index) + ", " + request_word(start)))
    return false;
  m_hex_files.push_back(PGMIO_CCF_HEX{record, 1, index, start});
  add_rank(RANK_BOTTOM_BOOT, index);
  return true;
}

bool PGMIO_CCF::add_hex_file(const PGMIO_HEX_RECORD& record, int index, std::uint32_t start) {
  if (!pgmio_stub_record("PGMIO_CCF::add_hex_file",
                         request_hex_record(record) + ", " + std::to_string(index) + ", " + request_word(start)))
    return false;
  m_hex_files.push_back(PGMIO_CCF_HEX{record, 2, index, start});
  add_rank(RANK_HEX_FILE, index);
  return true;
}

void PGMIO_CCF::set_compress_bitstream(int position, int lane, int page) {
  pgmio_stub_record("PGMIO_CCF::set_compress_bitstream", request_where(position, lane, page));
  for (PGMIO_CCF_FILE& file : m_files)
    if (file.where == PGMIO_CCF_FILE_POSITION{position, lane, page}) file.compress = true;
}

void PGMIO_CCF::set_hlpr_device(const char* name) {
  pgmio_stub_record("PGMIO_CCF::set_hlpr_device", request_quoted(name));
  m_hlpr_device = name != nullptr ? name : "";
}

std::vector<PGM_CHAIN_ELEMENT*> PGMIO_CCF::get_device_chain(int lane, int page) const {
  std::vector<const PGMIO_CCF_FILE*> files;
  for (const PGMIO_CCF_FILE& file : m_files)
    if (file.where.lane == lane && file.where.page == page) files.push_back(&file);
  std::stable_sort(files.begin(), files.end(), [](const PGMIO_CCF_FILE* a, const PGMIO_CCF_FILE* b) {
    return a->where.position < b->where.position;
  });
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  for (const PGMIO_CCF_FILE* file : files) chain.push_back(file->element);
  return chain;
}

int PGMIO_CCF::precheck_list() {
  pgmio_stub_record("PGMIO_CCF::precheck_list", "");
  if (m_files.empty() && m_hex_files.empty()) return 2;
  return request_g_precheck_code.load();
}

bool PGMIO_CCF::generate_key_prog_file() { return pgmio_stub_record("PGMIO_CCF::generate_key_prog_file", ""); }

void pgmio_stub_set_precheck(int code) { request_g_precheck_code.store(code); }
