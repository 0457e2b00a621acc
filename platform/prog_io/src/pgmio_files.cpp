// Recording stand-ins of the programming-file readers and writers.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "core_fileio_whole.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

namespace {

struct FileData {
  std::string device;
  std::vector<std::uint8_t> data;
  std::uint64_t bits;
  std::uint32_t flags = 0;
  std::vector<PGM_CHAIN_ELEMENT::CHILD> children;
};

struct Stub {
  std::mutex lock;
  std::vector<std::string> log;
  std::map<std::string, std::deque<bool>> results;
  std::map<std::string, FileData> files;
  bool jam_set = false;
  std::vector<std::uint8_t> jam;
  std::uint32_t jam_type = 0;
  std::map<std::string, std::uint32_t> jam_files;  // written STAPL files: device type
  std::vector<std::string> jam_chains;
  std::map<std::string, PGMIO_PCF_INFO> device_data;
};

Stub& stub() {
  static Stub* s = new Stub;
  return *s;
}

bool record(const std::string& operation, const std::string& arguments) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.log.push_back(operation + "(" + arguments + ")");
  auto it = s.results.find(operation);
  if (it == s.results.end() || it->second.empty()) return true;
  bool r = it->second.front();
  it->second.pop_front();
  return r;
}

}  // namespace

bool pgmio_stub_record(const std::string& operation, const std::string& arguments) {
  return record(operation, arguments);
}

namespace {

// Bytes of a text of hexadecimal digits (an even number of them).
std::vector<std::uint8_t> hex_bytes(const std::string& digits) {
  auto value = [](char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
  };
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(value(digits[i]) << 4 | value(digits[i + 1])));
  return out;
}

std::string text(const char* s) { return s == nullptr ? "-" : "\"" + std::string(s) + "\""; }

std::string chain_text(const std::vector<PGM_CHAIN_ELEMENT*>& chain) {
  std::string t = "[";
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const PGM_CHAIN_ELEMENT* e = chain[i];
    t += i ? " " : "";
    t += (e != nullptr && e->get_device() != nullptr) ? e->get_device()->get_name() : "-";
  }
  return t + "]";
}

// Appends the element's data to the stream; false when it has none.
bool append(PGMIO_BIT_VECTOR* stream, std::vector<std::uint8_t>* bytes, std::uint64_t* bits,
            PGM_CHAIN_ELEMENT* element) {
  (void)stream;
  if (element == nullptr || element->get_bitfield() == nullptr) return false;
  PGMIO_BITFIELD* b = element->get_bitfield();
  const std::uint8_t* p = b->get_base_address();
  std::uint64_t i = 0;
  if ((*bits & 7) == 0) {
    // Byte-aligned: whole bytes at once, the last partial byte bit by bit.
    const std::uint64_t whole = b->get_bit_size() / 8;
    bytes->insert(bytes->end(), p, p + whole);
    i = whole * 8;
    *bits += i;
  }
  for (; i < b->get_bit_size(); ++i, ++*bits) {
    if ((*bits & 7) == 0) bytes->push_back(0);
    if ((p[i >> 3] >> (i & 7)) & 1u) bytes->back() = static_cast<std::uint8_t>(bytes->back() | (1u << (*bits & 7)));
  }
  return true;
}

PGMIO_BIT_VECTOR* finish(const std::vector<std::uint8_t>& bytes, std::uint64_t bits) {
  auto* v = new PGMIO_BIT_VECTOR;
  v->resize(static_cast<std::uint32_t>(bits));
  for (std::size_t i = 0; i < bytes.size(); ++i) v->get_base_address()[i] = bytes[i];
  return v;
}

}  // namespace

bool PGM_CHAIN_ELEMENT::create_chain_element(PGM_CHAIN_ELEMENT* element, bool flag1, const char* path, bool flag2,
                                             PGMIO_CONFIG_SCHEME scheme, bool flag3) {
  std::string args = std::string(element != nullptr ? "element" : "-") + ", " + (flag1 ? "1" : "0") + ", " +
                     text(path) + ", " + (flag2 ? "1" : "0") + ", " + std::to_string(scheme) + ", " +
                     (flag3 ? "1" : "0");
  if (!record("PGM_CHAIN_ELEMENT::create_chain_element", args) || element == nullptr) return false;
  // An element over a STAPL file that the writer made gets its byte code.
  std::uint32_t type = 0;
  bool jam = false;
  {
    Stub& s = stub();
    std::lock_guard<std::mutex> g(s.lock);
    if (element->get_pcf_info() == nullptr && element->get_device() != nullptr) {
      auto data = s.device_data.find(element->get_device()->get_name());
      if (data != s.device_data.end()) element->set_pcf_info(new PGMIO_PCF_INFO(data->second));
    }
    auto it = s.jam_files.find(element->get_path());
    if (flag1 && it != s.jam_files.end()) {
      jam = true;
      type = it->second;
    }
  }
  if (jam) {
    std::string read;
    if (fio_read_whole_file(element->get_path(), &read, SIZE_MAX) != FIO_READ_OK) return false;
    std::vector<std::uint8_t> bytes(read.begin(), read.end());
    auto* bitfield = new PGMIO_BITFIELD(element->get_path().c_str());
    bitfield->set_jam(std::move(bytes), type);
    element->set_bitfield(bitfield);
    return true;
  }
  // An element without data takes that of its file when the file is known:
  // the data, the file's device, its flags and flash children.
  if (element->get_bitfield() == nullptr && !element->get_path().empty()) {
    FileData file;
    bool scripted = false;
    {
      Stub& s = stub();
      std::lock_guard<std::mutex> g(s.lock);
      auto it = s.files.find(element->get_path());
      scripted = it != s.files.end();
      if (scripted) file = it->second;
    }
    if (!scripted) {
      // A file in our text form.
      PGMIO_TEXT_FILE text;
      if (!pgmio_text_file_read(element->get_path(), &text, nullptr)) return true;
      PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(text.device.c_str());
      if (device == nullptr) return false;
      auto* bitfield = new PGMIO_BITFIELD("file", text.bits);
      bitfield->set_data(text.data, text.bits);
      bitfield->set_traits(text.traits);
      element->set_bitfield(bitfield);
      if (element->get_device() == nullptr) element->set_device(device);
      return true;
    }
    auto* bitfield = new PGMIO_BITFIELD("file", file.bits);
    bitfield->set_data(file.data, file.bits);
    element->set_bitfield(bitfield);
    if (element->get_device() == nullptr && !file.device.empty())
      element->set_device(PGM_DEVICE_INDEX::lookup_device(file.device.c_str()));
    element->set_flags(element->get_flags() | file.flags);
    for (const PGM_CHAIN_ELEMENT::CHILD& child : file.children) element->add_child(child);
  }
  return true;
}

bool PGMIO_CDF::read(const FIO_PATH& path, PGM_PROGRAMMING_MODE* mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                     PGM_UPDATE_DEVICE_FN update_device, bool flag) {
  (void)mode;
  (void)chain;
  return record("PGMIO_CDF::read", text(path.c_str()) + ", " + (update_device ? "fn" : "-") + ", " + (flag ? "1" : "0"));
}

bool PGMIO_CDF::write(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode, const std::vector<PGM_CHAIN_ELEMENT*>& chain) {
  return record("PGMIO_CDF::write", text(path.c_str()) + ", " + std::to_string(mode) + ", " + chain_text(chain));
}

bool PGMIO_F2P::convert_sram_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const PGMIO_FILE_OPTIONS& options,
                                   const char* output_path) {
  return record("PGMIO_F2P::convert_sram_files",
                chain_text(chain) + ", " + std::to_string(options.flags) + ", " + text(output_path));
}

PGMIO_BIT_VECTOR* PGMIO_F2P::create_concatenated_bitstream(const std::vector<PGM_CHAIN_ELEMENT*>* chain, bool* ok,
                                                           bool flag1, bool flag2, PGMIO_CONFIG_SCHEME scheme) {
  bool r = record("PGMIO_F2P::create_concatenated_bitstream",
                  (chain != nullptr ? chain_text(*chain) : std::string("-")) + ", " + (flag1 ? "1" : "0") + ", " +
                      (flag2 ? "1" : "0") + ", " + std::to_string(scheme));
  std::vector<std::uint8_t> bytes;
  std::uint64_t bits = 0;
  if (r && chain != nullptr)
    for (PGM_CHAIN_ELEMENT* e : *chain) r = r && append(nullptr, &bytes, &bits, e);
  if (ok != nullptr) *ok = r && chain != nullptr;
  return (r && chain != nullptr) ? finish(bytes, bits) : nullptr;
}

PGMIO_BIT_VECTOR* PGMIO_F2P::create_concatenated_bitstream(PGM_CHAIN_ELEMENT* element, bool* ok, bool flag1,
                                                           bool flag2, bool flag3, PGMIO_CONFIG_SCHEME scheme) {
  bool r = record("PGMIO_F2P::create_concatenated_bitstream",
                  std::string(element != nullptr && element->get_device() != nullptr ? element->get_device()->get_name()
                                                                                       : "-") +
                      ", " + (flag1 ? "1" : "0") + ", " + (flag2 ? "1" : "0") + ", " + (flag3 ? "1" : "0") + ", " +
                      std::to_string(scheme));
  std::vector<std::uint8_t> bytes;
  std::uint64_t bits = 0;
  r = r && append(nullptr, &bytes, &bits, element);
  if (ok != nullptr) *ok = r;
  return r ? finish(bytes, bits) : nullptr;
}

PGMIO_SVF::PGMIO_SVF(int value1, bool flag, std::uint32_t frequency, int value2, bool flag2) {
  record("PGMIO_SVF::PGMIO_SVF", std::to_string(value1) + ", " + (flag ? "1" : "0") + ", " +
                                     std::to_string(frequency) + ", " + std::to_string(value2) + ", " +
                                     (flag2 ? "1" : "0"));
}

bool PGMIO_SVF::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain, std::string text_value,
                                   const char* path) {
  return record("PGMIO_SVF::create_output_file", chain_text(chain) + ", " + text(text_value.c_str()) + ", " + text(path));
}

bool PGMIO_JAM::create_output_file(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const char* path, bool flag) {
  if (!record("PGMIO_JAM::create_output_file",
              chain_text(chain) + ", " + text(path) + ", " + (flag ? "1" : "0") + ", examine=" + (m_examine ? "1" : "0") +
                  "@" + std::to_string(m_position) + ", blank=" + (m_blank_pass ? "1" : "0") +
                  ", fourth=" + (m_fourth ? "1" : "0")))
    return false;
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  std::string masks;
  for (const PGM_CHAIN_ELEMENT* e : chain) masks += (masks.empty() ? "" : " ") + std::to_string(e != nullptr ? e->get_operation_mask() : 0);
  s.jam_chains.push_back(masks);
  if (!s.jam_set || path == nullptr) return true;
  if (!fio_write_whole_file(path, std::string(s.jam.begin(), s.jam.end()))) return false;
  s.jam_files[path] = s.jam_type;
  return true;
}

bool PGMIO_DEVICE_FILE_READER::read_file(const char* path, std::uint64_t* checksum, PGMIO_BITFIELD** bitfield,
                                         PGM_DEVICE** device, const char* path2, void*, void*, bool, void*, bool,
                                         void*, void*) {
  bool r = record("PGMIO_DEVICE_FILE_READER::read_file", text(path) + ", " + text(path2));
  if (!r || path == nullptr) return false;
  FileData file;
  bool scripted = false;
  {
    Stub& s = stub();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.files.find(path);
    scripted = it != s.files.end();
    if (scripted) file = it->second;
  }
  PGMIO_FILE_TRAITS traits;
  if (!scripted) {
    // A file in our text form.
    PGMIO_TEXT_FILE text;
    if (!pgmio_text_file_read(path, &text, nullptr)) return false;
    file.device = text.device;
    file.data = text.data;
    file.bits = text.bits;
    traits = text.traits;
  }
  PGM_DEVICE* d = PGM_DEVICE_INDEX::lookup_device(file.device.c_str());
  if (d == nullptr) return false;
  if (checksum != nullptr) {
    std::uint64_t sum = 0;
    for (std::uint8_t b : file.data) sum = sum * 31 + b;
    *checksum = sum;
  }
  if (bitfield != nullptr) {
    *bitfield = new PGMIO_BITFIELD("file", file.bits);
    (*bitfield)->set_data(file.data, file.bits);
    (*bitfield)->set_traits(traits);
    // A key programming file carries its key and initialisation vector;
    // the device loads the vector with each byte's bits reversed.
    if (!traits.key.empty())
      (*bitfield)->set_key_data(hex_bytes(traits.key), static_cast<std::uint32_t>(traits.key.size() * 4));
    if (!traits.iv.empty()) {
      const std::vector<std::uint8_t> initial = hex_bytes(traits.iv);
      std::vector<std::uint8_t> swizzled;
      for (std::uint8_t b : initial) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | (((b >> i) & 1u) << (7 - i)));
        swizzled.push_back(r);
      }
      (*bitfield)->set_iv_data(initial, swizzled, static_cast<std::uint32_t>(traits.iv.size() * 4));
    }
  }
  if (device != nullptr) *device = d;
  return true;
}

const std::vector<std::string>& pgmio_stub_log() { return stub().log; }

void pgmio_stub_clear() {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.log.clear();
  s.results.clear();
  s.files.clear();
  s.jam_set = false;
  s.jam.clear();
  s.jam_type = 0;
  s.jam_files.clear();
  s.jam_chains.clear();
  s.device_data.clear();
  pgmio_stub_set_precheck(0);
}

void pgmio_stub_set_device_data(const std::string& device_name, const PGMIO_PCF_INFO& info) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.device_data[device_name] = info;
}

const std::vector<std::string>& pgmio_stub_jam_chains() { return stub().jam_chains; }

void pgmio_stub_set_jam_program(std::vector<std::uint8_t> byte_code, std::uint32_t device_type) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.jam_set = true;
  s.jam = std::move(byte_code);
  s.jam_type = device_type;
}

void pgmio_stub_script_result(const std::string& operation, bool result) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.results[operation].push_back(result);
}

void pgmio_stub_set_file(const std::string& path, const std::string& device_name, std::vector<std::uint8_t> data,
                         std::uint64_t bit_count) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.files[path] = FileData{device_name, std::move(data), bit_count, 0, {}};
}

void pgmio_stub_set_file_children(const std::string& path, std::uint32_t flags,
                                  const std::vector<PGM_CHAIN_ELEMENT::CHILD>& children) {
  Stub& s = stub();
  std::lock_guard<std::mutex> g(s.lock);
  s.files[path].flags = flags;
  s.files[path].children = children;
}
