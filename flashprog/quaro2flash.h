// Flash access through the halted processor.  So far: the flash monitors
// and the patches applied to them before installation.
#ifndef QUARO2FLASH_H
#define QUARO2FLASH_H

#include "flashprog.h"
#include "quaro2debug.h"

class QUARO2FLASH : public QUARO2DEBUG, public FLASHPROG_ACCESS {
public:
  bool get_big_endian() const override { return QUARO2OCI::get_big_endian(); }

  static const MONITOR_INFO s_monitor_intel_8;
  static const MONITOR_INFO s_monitor_intel_16;
  static const MONITOR_INFO s_monitor_intel_32;
  static const MONITOR_INFO s_monitor_intel_1616;
  static const MONITOR_INFO s_monitor_amd_8;
  static const MONITOR_INFO s_monitor_amd_16;
  static const MONITOR_INFO s_monitor_amd_32;
  static const MONITOR_INFO s_monitor_amd_8_mw;
  static const MONITOR_INFO s_monitor_amd_16_mw;
  static const MONITOR_INFO s_monitor_amd_32_mw;
  static const MONITOR_INFO s_monitor_intel_cal;
  static const MONITOR_INFO s_monitor_cksum;
  static const MONITOR_INFO s_monitor_kfds;

  QUARO2FLASH(const char* cable, int device, int instance);

  static uint32_t modify_monitor_amd(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);
  static uint32_t modify_monitor_intel(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);
  static uint32_t modify_monitor_kfds(QUARO2OCI* oci, uint32_t* code, const uint32_t* params);

protected:
  // The flash's address span in bytes (a power of two).
  uint32_t m_span;
  // Target polling loops for the Intel time-out.
  uint32_t m_timeout_loops;
};

#endif
