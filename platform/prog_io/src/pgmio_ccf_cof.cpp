// A conversion written to and read from a conversion setup file, and the
// getters through which a reader rebuilds it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pgm_device.h"
#include "pgmio_ccf.h"

namespace {

struct CCF_COF_FLAG {
  std::uint32_t ccf;
  std::uint32_t cof;
};
const CCF_COF_FLAG kCcfCofFlags[] = {
    {PGMIO_CCF_REMOTE_UPDATE, PGMIO_COF_REMOTE_UPDATE},
    {PGMIO_CCF_LOCAL_UPDATE, PGMIO_COF_LOCAL_UPDATE},
    {PGMIO_CCF_CDO_HEX, PGMIO_COF_ENHANCED_HEX},
    {PGMIO_CCF_MEMORY_MAP, PGMIO_COF_MEMORY_MAP},
    {PGMIO_CCF_ENHANCED_COMPRESSION, PGMIO_COF_ENHANCED_COMPRESSION},
    {PGMIO_CCF_CVP, PGMIO_COF_CVP},
    {PGMIO_CCF_CREATE_RPD, PGMIO_COF_CONFIG_DATA_RPD},
};

PGMIO_COF_HEX ccf_cof_hex(const PGMIO_CCF_HEX& hex) {
  PGMIO_COF_HEX out;
  out.path = hex.record.path.c_str();
  out.absolute = hex.record.absolute;
  out.offset = hex.start;
  return out;
}

}  // namespace

void PGMIO_CCF::add_rank(int kind, int index) {
  const PGMIO_COF_RANK rank{kind, index};
  if (std::find(m_rankings.begin(), m_rankings.end(), rank) == m_rankings.end()) m_rankings.push_back(rank);
}

bool PGMIO_CCF::write_cof(const FIO_PATH& path) const {
  PGMIO_COF_SETUP s;
  s.output_path = m_output.c_str();
  s.device = m_device_name;
  s.config_scheme = m_scheme;
  for (const CCF_COF_FLAG& f : kCcfCofFlags)
    if ((m_flags & f.ccf) != 0) s.flags |= f.cof;
  s.diff_path = m_diff_path.c_str();
  s.option_bits_address = m_option_bits_address;
  s.nand_reserved_start = m_nand_reserved_start;
  s.loader_device = m_hlpr_device;
  if (m_options != nullptr) s.option_values = m_options->values;
  // What the window set for the conversion: the HEX direction always, the
  // device options once it gave a user code.
  s.has_count_down = true;
  s.count_down = m_count_down;
  if (m_has_device_options) {
    s.has_device_options = true;
    s.user_code = m_user_code;
    s.device_option_flags = m_device_option_flags;
    s.clock_frequency = m_int_clk_freq;
    char divide[32];
    std::snprintf(divide, sizeof divide, "%.17g", m_freq_div);
    s.divide_factor = divide;
  }
  s.rankings = m_rankings;
  for (const PGMIO_CCF_HEX& hex : m_hex_files) {
    std::vector<PGMIO_COF_HEX>* list = hex.area == 0   ? &s.main_block_files
                                       : hex.area == 1 ? &s.bottom_boot_files
                                       : hex.area == 3 ? &s.top_boot_files
                                                       : &s.hex_files;
    list->push_back(ccf_cof_hex(hex));
  }
  for (const auto& entry : m_pages) {
    PGMIO_COF_PAGE page;
    page.flags = 0;
    for (int number : entry.second.page_numbers)
      if (number >= 0 && number < 32) page.flags |= 1u << number;
    if (entry.second.page_numbers.empty()) page.flags = 1;
    page.user_name = entry.second.user_name;
    page.addr_scheme = entry.second.addr_scheme;
    page.start_address = entry.second.start_address;
    page.end_address = entry.second.end_address;
    s.pages[entry.first] = page;
  }
  for (const PGMIO_CCF_FILE& file : m_files) {
    PGMIO_COF_SOF sof;
    sof.page = file.where.page;
    sof.lane = file.where.lane;
    sof.position = file.where.position;
    if (file.element != nullptr) {
      sof.path = file.element->get_path();
      if (file.element->get_device() != nullptr) sof.device = file.element->get_device()->get_name();
    }
    sof.compression = file.compress;
    // An element that encrypts carries the names of its keys and files
    // (never key values); otherwise what a read setup gave is kept.
    const PGM_CHAIN_ELEMENT* e = file.element;
    if (e != nullptr && (!e->get_key1_id().empty() || !e->get_key1_file_path().empty())) {
      sof.key1_id = e->get_key1_id();
      sof.key2_id = e->get_key2_id();
      sof.keyf1_path = e->get_key1_file_path();
      sof.keyf2_path = e->get_key2_file_path();
      sof.gen_kpf = e->is_gen_kpf();
      sof.kpf_path = e->get_kpf_path();
    } else {
      for (const PGMIO_COF_SOF& known : m_cof_sofs)
        if (known.page == sof.page && known.lane == sof.lane && known.position == sof.position) {
          sof.key1_id = known.key1_id;
          sof.key2_id = known.key2_id;
          sof.keyf1_path = known.keyf1_path;
          sof.keyf2_path = known.keyf2_path;
          sof.gen_kpf = known.gen_kpf;
          sof.kpf_path = known.kpf_path;
        }
    }
    s.sof_files.push_back(sof);
  }
  return pgmio_cof_write(path.full_path(), s);
}

bool PGMIO_CCF::read_cof(const FIO_PATH& path, PGMIO_CCF* configuration, bool* older_format, bool) {
  if (configuration == nullptr) return false;
  PGMIO_CCF& c = *configuration;
  PGMIO_COF_SETUP s;
  if (!pgmio_cof_read(path.full_path(), &s, nullptr)) {
    c.m_version = 0;
    return true;
  }
  c.m_version = s.version;
  if (older_format != nullptr) *older_format = s.version < PGMIO_COF_VERSION;
  c.m_output = FIO_PATH(s.output_path);
  c.m_device_name = s.device;
  c.m_scheme = s.config_scheme;
  c.m_flags = 0;
  for (const CCF_COF_FLAG& f : kCcfCofFlags)
    if ((s.flags & f.cof) != 0) c.m_flags |= f.ccf;
  c.m_diff_path = FIO_PATH(s.diff_path);
  c.m_option_bits_address = s.option_bits_address;
  c.m_nand_reserved_start = s.nand_reserved_start;
  c.m_hlpr_device = s.loader_device;
  c.m_has_count_down = s.has_count_down;
  c.m_count_down = s.count_down;
  c.m_has_device_options = s.has_device_options;
  if (s.has_device_options) {
    c.m_user_code = s.user_code;
    c.m_device_option_flags = s.device_option_flags;
    c.m_ext_clk = (s.device_option_flags & PGMIO_COF_DEVICE_EXTERNAL_CLOCK) != 0;
    c.m_int_clk_freq = s.clock_frequency;
    char* end = nullptr;
    const double divide = std::strtod(s.divide_factor.c_str(), &end);
    c.m_freq_div = end != s.divide_factor.c_str() && divide > 0 ? divide : 1.0;
  }
  if (c.m_options != nullptr) {
    for (const auto& value : s.option_values) c.m_options->set_option_value(value.first, value.second);
    c.m_options->config_scheme = s.config_scheme;
    c.m_options->configuration_eprom = s.device;
  }
  c.m_rankings = s.rankings;
  const struct {
    const std::vector<PGMIO_COF_HEX>* list;
    int area;
  } hex_lists[] = {{&s.main_block_files, 0}, {&s.bottom_boot_files, 1}, {&s.hex_files, 2}, {&s.top_boot_files, 3}};
  for (const auto& hex_list : hex_lists) {
    int index = 0;
    for (const PGMIO_COF_HEX& hex : *hex_list.list) {
      PGMIO_HEX_RECORD record;
      record.path = FIO_PATH(hex.path);
      record.absolute = hex.absolute;
      c.m_hex_files.push_back(PGMIO_CCF_HEX{record, hex_list.area, index++, hex.offset});
    }
  }
  for (const auto& entry : s.pages) {
    PGMIO_CCF_PAGE& page = c.m_pages[entry.first];
    page.addr_scheme = entry.second.addr_scheme;
    page.start_address = entry.second.start_address;
    page.end_address = entry.second.end_address;
    page.user_name = entry.second.user_name;
    for (int n = 0; n < 32; ++n)
      if (((entry.second.flags >> n) & 1u) != 0) page.page_numbers.push_back(n);
    c.m_n_pages = std::max(c.m_n_pages, entry.first + 1);
  }
  // Every SOF file that can be read joins the conversion; the others are
  // left out and reported by the answer.
  bool all_loaded = true;
  for (const PGMIO_COF_SOF& sof : s.sof_files) {
    if (!c.add_sof_file(FIO_PATH(sof.path), sof.position, sof.lane, sof.page)) {
      all_loaded = false;
      continue;
    }
    c.m_files.back().compress = sof.compression;
    c.m_cof_sofs.push_back(sof);
  }
  return all_loaded;
}

void PGMIO_CCF::release_chain_element(PGM_CHAIN_ELEMENT* element) {
  for (PGMIO_CCF_FILE& file : m_files)
    if (file.element == element) file.owned = false;
}

int PGMIO_CCF::get_n_hex_files(int area) const {
  return static_cast<int>(std::count_if(m_hex_files.begin(), m_hex_files.end(),
                                        [area](const PGMIO_CCF_HEX& hex) { return hex.area == area; }));
}

const PGMIO_CCF_HEX* PGMIO_CCF::find_hex(int area, int index) const {
  for (const PGMIO_CCF_HEX& hex : m_hex_files)
    if (hex.area == area && hex.index == index) return &hex;
  return nullptr;
}

const PGMIO_CCF_FILE* PGMIO_CCF::find_sof(int i, int lane, int page) const {
  std::vector<const PGMIO_CCF_FILE*> files;
  for (const PGMIO_CCF_FILE& file : m_files)
    if (file.where.lane == lane && file.where.page == page) files.push_back(&file);
  std::stable_sort(files.begin(), files.end(), [](const PGMIO_CCF_FILE* a, const PGMIO_CCF_FILE* b) {
    return a->where.position < b->where.position;
  });
  return i >= 0 && i < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(i)] : nullptr;
}

PGMIO_COF_SOF PGMIO_CCF::sof_entry(int i, int lane, int page) const {
  const PGMIO_CCF_FILE* file = find_sof(i, lane, page);
  if (file != nullptr)
    for (const PGMIO_COF_SOF& sof : m_cof_sofs)
      if (sof.page == page && sof.lane == lane && sof.position == file->where.position) return sof;
  return PGMIO_COF_SOF();
}

int PGMIO_CCF::get_n_sof_files(int lane, int page) const {
  return static_cast<int>(std::count_if(m_files.begin(), m_files.end(), [lane, page](const PGMIO_CCF_FILE& file) {
    return file.where.lane == lane && file.where.page == page;
  }));
}

FIO_PATH PGMIO_CCF::get_sof_file(int i, int lane, int page) const {
  const PGMIO_CCF_FILE* file = find_sof(i, lane, page);
  return file != nullptr && file->element != nullptr ? FIO_PATH(file->element->get_path()) : FIO_PATH("");
}

bool PGMIO_CCF::is_bitstream_cmp_enabled(int i, int lane, int page) const {
  const PGMIO_CCF_FILE* file = find_sof(i, lane, page);
  return file != nullptr && file->compress;
}

std::uint32_t PGMIO_CCF::get_page_flags(int page) const {
  const PGMIO_CCF_PAGE* p = get_page_settings(page);
  if (p == nullptr || p->page_numbers.empty()) return 1;
  std::uint32_t flags = 0;
  for (int n : p->page_numbers)
    if (n >= 0 && n < 32) flags |= 1u << n;
  return flags;
}

std::string PGMIO_CCF::get_page_user_name(int page) const {
  const PGMIO_CCF_PAGE* p = get_page_settings(page);
  return p != nullptr ? p->user_name : std::string();
}

std::uint32_t PGMIO_CCF::get_addr_scheme(int page) const {
  const PGMIO_CCF_PAGE* p = get_page_settings(page);
  return p != nullptr ? p->addr_scheme : 0;
}

std::uint32_t PGMIO_CCF::get_start_address(int page) const {
  const PGMIO_CCF_PAGE* p = get_page_settings(page);
  return p != nullptr ? p->start_address : 0;
}

std::uint32_t PGMIO_CCF::get_end_address(int page) const {
  const PGMIO_CCF_PAGE* p = get_page_settings(page);
  return p != nullptr ? p->end_address : 0xFFFFFFFFu;
}
