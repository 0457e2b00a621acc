// Chain description files and programming-file conversions: each is the
// programming-file library's work; the engine passes the arguments on and
// returns its result.
#include <memory>

#include "core_msg.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {

const char* const kEngineFilesSource = "pgm/pgme/pgme_engine";

// SVF files are written for this TCK frequency.
constexpr std::uint32_t kSvfFrequency = 10000000;

}  // namespace

bool PGME_PROGRAMMER::read_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE* mode, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                               PGM_UPDATE_DEVICE_FN update_device, bool flag) {
  return PGMIO_CDF::read(path, mode, chain, update_device, flag);
}

bool PGME_PROGRAMMER::write_cdf(const FIO_PATH& path, PGM_PROGRAMMING_MODE mode,
                                const std::vector<PGM_CHAIN_ELEMENT*>& chain) {
  return PGMIO_CDF::write(path, mode, chain);
}

bool PGME_PROGRAMMER::old_read_cdf(const FIO_PATH&, PGM_PROGRAMMING_MODE*, std::vector<PGM_CHAIN_ELEMENT*>*) {
  MSG_INTERNAL_ERROR::report("obsolete function", PGME_MODULE, kEngineFilesSource, __LINE__);
}

bool PGME_PROGRAMMER::lookup_device(PGM_CHAIN_ELEMENT* element, PGMIO_CONFIG_SCHEME scheme, bool first, bool second) {
  return PGM_CHAIN_ELEMENT::create_chain_element(element, second, nullptr, first, scheme, false);
}

bool PGME_PROGRAMMER::old_lookup_device(PGM_CHAIN_ELEMENT* element) {
  if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", PGME_MODULE, kEngineFilesSource, __LINE__);
  PGMIO_BITFIELD* bitfield = nullptr;
  PGM_DEVICE* device = nullptr;
  const bool read =
      PGMIO_DEVICE_FILE_READER::read_file(element->get_path().c_str(), &element->file_checksum(), &bitfield, &device,
                                          "none", nullptr, nullptr, false, nullptr, false, nullptr, nullptr);
  std::unique_ptr<PGMIO_BITFIELD> owned(bitfield);
  if (read) {
    element->set_bitfield(owned.release());
    element->set_device(device);
  }
  return read;
}

bool PGME_PROGRAMMER::convert_sram_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                         const PGMIO_FILE_OPTIONS& options, const FIO_PATH& output_path) {
  return PGMIO_F2P::convert_sram_files(chain, options, output_path.c_str());
}

bool PGME_PROGRAMMER::generate_jam_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const FIO_PATH& output_path) {
  PGMIO_JAM writer;
  return writer.create_output_file(chain, output_path.c_str(), false);
}

bool PGME_PROGRAMMER::generate_svf_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const FIO_PATH& output_path,
                                         int value, bool flag, const std::string& text, int value2) {
  std::unique_ptr<PGMIO_SVF> writer(new PGMIO_SVF(value, flag, kSvfFrequency, value2, false));
  return writer->create_output_file(chain, text, output_path.c_str());
}
