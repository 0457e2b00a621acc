// The flash monitors and their patches.
#include "quaro2flash.h"

#include "flashprog_globals.h"
#include "monitor_code.h"

namespace {

typedef QUARO2OCI::MONITOR_INFO INFO;

// The flash monitors share their layout: results and registers from word
// 125, a three-word command area from word 253.
constexpr INFO flash_monitor(const uint32_t* code, uint32_t size, const uint32_t* registers, QUARO2OCI::MODIFY_FN modify,
                             const uint32_t* params) {
  return INFO{code,          size,         0, nullptr, 0, 125, 125, 253, 3, monitor_zero_command, monitor_final_command_3,
              registers, 0, modify, params, 0};
}

} // namespace

const INFO QUARO2FLASH::s_monitor_intel_8 = flash_monitor(
    monitor_intel_8_code.w, 84, monitor_intel_registers, QUARO2FLASH::modify_monitor_intel, monitor_intel_params);
const INFO QUARO2FLASH::s_monitor_intel_16 = flash_monitor(
    monitor_intel_16_code.w, 84, monitor_intel_registers, QUARO2FLASH::modify_monitor_intel, monitor_intel_params);
const INFO QUARO2FLASH::s_monitor_intel_32 = flash_monitor(
    monitor_intel_32_code.w, 84, monitor_intel_registers, QUARO2FLASH::modify_monitor_intel, monitor_intel_params);
const INFO QUARO2FLASH::s_monitor_intel_1616 =
    flash_monitor(monitor_intel_1616_code.w, 84, monitor_intel_1616_registers, QUARO2FLASH::modify_monitor_intel,
                  monitor_intel_params);
const INFO QUARO2FLASH::s_monitor_amd_8 = flash_monitor(monitor_amd_8_code.w, 98, monitor_amd_8_registers,
                                                        QUARO2FLASH::modify_monitor_amd, monitor_amd_params);
const INFO QUARO2FLASH::s_monitor_amd_16 = flash_monitor(monitor_amd_16_code.w, 98, monitor_amd_16_registers,
                                                         QUARO2FLASH::modify_monitor_amd, monitor_amd_params);
const INFO QUARO2FLASH::s_monitor_amd_32 = flash_monitor(monitor_amd_32_code.w, 98, monitor_amd_32_registers,
                                                         QUARO2FLASH::modify_monitor_amd, monitor_amd_params);
const INFO QUARO2FLASH::s_monitor_amd_8_mw = flash_monitor(
    monitor_amd_8_mw_code.w, 116, monitor_amd_8_mw_registers, QUARO2FLASH::modify_monitor_amd, monitor_amd_mw_params);
const INFO QUARO2FLASH::s_monitor_amd_16_mw =
    flash_monitor(monitor_amd_16_mw_code.w, 116, monitor_amd_16_mw_registers, QUARO2FLASH::modify_monitor_amd,
                  monitor_amd_mw_params);
const INFO QUARO2FLASH::s_monitor_amd_32_mw =
    flash_monitor(monitor_amd_32_mw_code.w, 116, monitor_amd_32_mw_registers, QUARO2FLASH::modify_monitor_amd,
                  monitor_amd_mw_params);
const INFO QUARO2FLASH::s_monitor_intel_cal =
    flash_monitor(monitor_intel_cal_code.w, 43, monitor_intel_registers, nullptr, nullptr);
const INFO QUARO2FLASH::s_monitor_cksum = {monitor_cksum_code.w, 92,  0, nullptr, 0, 100, 100, 254, 2,
                                           monitor_zero_command, monitor_final_command_2, nullptr, 0, nullptr,
                                           nullptr, 0};
const INFO QUARO2FLASH::s_monitor_kfds = {monitor_kfds_code.w, 93, 0, nullptr, 0, 125, 125, 254, 2,
                                          monitor_zero_command, monitor_final_command_2, nullptr, 0,
                                          QUARO2FLASH::modify_monitor_kfds, monitor_kfds_params, 0};

QUARO2FLASH::QUARO2FLASH(const char* cable, int device, int instance)
    : QUARO2DEBUG(cable, device, instance), m_span(0), m_timeout_loops(0) {}

int QUARO2FLASH::open(const char* cable, int device, int instance, QUARO2FLASH** out, JLK_ERROR* error) {
  QUARO2FLASH* flash = new QUARO2FLASH(cable, device, instance);
  *out = flash;
  const int rc = flash->open_internal("Quaro II flash programmer", error, false);
  if (rc != 0) *out = nullptr;
  return rc;
}

uint32_t QUARO2FLASH::modify_monitor_amd(QUARO2OCI* oci, uint32_t* code, const uint32_t* params) {
  code[params[0]] = static_cast<QUARO2FLASH*>(oci)->m_span - 1;
  return params[0] + (1u << 12);
}

uint32_t QUARO2FLASH::modify_monitor_intel(QUARO2OCI* oci, uint32_t* code, const uint32_t* params) {
  code[params[0]] = static_cast<QUARO2FLASH*>(oci)->m_timeout_loops;
  return params[0] + (1u << 12);
}

uint32_t QUARO2FLASH::modify_monitor_kfds(QUARO2OCI* oci, uint32_t* code, const uint32_t* params) {
  const uint32_t shift = oci->get_log2_dwidth() - 5;
  if (shift == 0) return 0;
  uint32_t first = 0;
  uint32_t last = 0;
  bool changed = false;
  for (uint32_t i = 0; i < params[0]; ++i) {
    if ((code[i] & 0xF800003D) != 0xA0000035) continue;
    uint32_t offset = code[i] & 0x003FFFC0;
    FLASHPROG_REQUIRE((offset & 0x00200000) == 0);
    offset <<= shift;
    FLASHPROG_REQUIRE((offset & 0xFFE0003F) == 0);
    code[i] = (code[i] & ~0x003FFFC0u) | offset;
    if (!changed) first = i;
    last = i;
    changed = true;
  }
  if (!changed) return 0;
  return first + ((last - first + 1) << 12);
}

// ---------------------------------------------------------------------------
// Host mode

int QUARO2FLASH::HOST_BUS::bus_read(uint32_t address, uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  return m_flash->read_memory(address, bytes, count, &done, 0) == 0 && done == count ? 0 : -1;
}

int QUARO2FLASH::HOST_BUS::bus_write(uint32_t address, const uint8_t* bytes, uint32_t count) {
  return m_flash->write_memory(address, bytes, count, 0) == 0 ? 0 : -1;
}

int QUARO2FLASH::write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) {
  return write_memory(address, bytes, count, 0) == 0 ? 0 : -1;
}

int QUARO2FLASH::read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) {
  *done = 0;
  return read_memory(address, bytes, count, done, 0) == 0 ? 0 : -1;
}
