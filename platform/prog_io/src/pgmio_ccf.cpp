#include "pgmio_ccf.h"

#include <atomic>
#include <map>
#include <mutex>

#include "pgm_device.h"

namespace {
std::atomic<int> g_aes_support_level{2};
std::mutex g_ru_lock;
std::map<std::string, bool>& aes_devices() {
  static std::map<std::string, bool> devices;
  return devices;
}
std::map<std::string, PGMIO_RU_INFO>& ru_infos() {
  static std::map<std::string, PGMIO_RU_INFO> infos;
  return infos;
}
}  // namespace

bool PGMIO_CCF::get_ru_info(PGMIO_BITFIELD* bitfield, PGM_DEVICE* device, PGMIO_FILE_OPTIONS* options, bool remote,
                            const char* file, std::uint32_t* page_mask, std::uint32_t* start_address) {
  const std::string name = file != nullptr ? file : "";
  const bool recorded = pgmio_stub_record(
      "PGMIO_CCF::get_ru_info", std::string(bitfield != nullptr ? "bitfield" : "-") + ", " +
                                    (device != nullptr ? device->get_name() : "-") + ", " + (remote ? "1" : "0") +
                                    ", \"" + name + "\"");
  PGMIO_RU_INFO info;
  {
    std::lock_guard<std::mutex> g(g_ru_lock);
    auto it = ru_infos().find(name);
    if (it != ru_infos().end()) info = it->second;
  }
  if (!recorded || !info.ok) return false;
  if (page_mask != nullptr) *page_mask = info.page_mask;
  if (start_address != nullptr) *start_address = info.start_address;
  if (options != nullptr && (info.config_scheme != 0 || !info.output_path.empty())) {
    options->config_scheme = info.config_scheme;
    options->output_path = info.output_path;
  }
  return true;
}

void pgmio_stub_set_ru_info(const std::string& file, const PGMIO_RU_INFO& info) {
  std::lock_guard<std::mutex> g(g_ru_lock);
  ru_infos()[file] = info;
}

void pgmio_stub_clear_ru_info() {
  std::lock_guard<std::mutex> g(g_ru_lock);
  ru_infos().clear();
}

PGMIO_CCF::PGMIO_CCF(const FIO_PATH& output, const char* device_name, PGMIO_FILE_OPTIONS* options, int, int,
                     bool, double, double, bool, bool)
    : m_output(output), m_device_name(device_name != nullptr ? device_name : ""), m_options(options) {}

int PGMIO_CCF::get_aes_support_level() const { return g_aes_support_level.load(); }

void pgmio_stub_set_aes_support_level(int level) { g_aes_support_level.store(level); }

bool PGMIO_CCF::is_aes_supported(const PGM_DEVICE* device) const {
  if (device == nullptr) return false;
  std::lock_guard<std::mutex> g(g_ru_lock);
  auto it = aes_devices().find(device->get_name());
  return it != aes_devices().end() ? it->second : is_aes_supported();
}

void pgmio_stub_set_aes_device(const std::string& device_name, bool supported) {
  std::lock_guard<std::mutex> g(g_ru_lock);
  aes_devices()[device_name] = supported;
}

void pgmio_stub_clear_aes_devices() {
  std::lock_guard<std::mutex> g(g_ru_lock);
  aes_devices().clear();
}
