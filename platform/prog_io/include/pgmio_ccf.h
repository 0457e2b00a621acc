// The conversion configuration of the programming-file library: what a
// conversion of programming files produces and from which inputs.
#pragma once

#include <cstdint>
#include <string>

#include "core_fileio.h"
#include "pgmio_files.h"

// Advanced options of a conversion (the stand-in keeps no fields yet).
struct PGMIO_CPF_ADVANCED_OPTIONS {
  std::uint32_t flags = 0;
};

class PGMIO_CCF {
 public:
  // The output path and device name are copied; `options` stays the
  // caller's.  The numbers after it select the library's defaults.
  PGMIO_CCF(const FIO_PATH& output, const char* device_name, PGMIO_FILE_OPTIONS* options, int version,
            int lanes, bool flag1, double value1, double value2, bool flag2, bool flag3);
  virtual ~PGMIO_CCF();
  PGMIO_CCF(const PGMIO_CCF&) = delete;
  PGMIO_CCF& operator=(const PGMIO_CCF&) = delete;

  const FIO_PATH& get_output_path() const { return m_output; }
  const std::string& get_device_name() const { return m_device_name; }
  PGMIO_FILE_OPTIONS* get_file_options() const { return m_options; }
  void set_file_options(PGMIO_FILE_OPTIONS* options) { m_options = options; }

  // Level of bitstream encryption the library supports (0 none).
  int get_aes_support_level() const;
  bool is_aes_supported() const { return get_aes_support_level() != 0; }

 private:
  FIO_PATH m_output;
  std::string m_device_name;
  PGMIO_FILE_OPTIONS* m_options;
};

// Stand-in control: the encryption support level every configuration
// reports (2 unless set).
void pgmio_stub_set_aes_support_level(int level);
