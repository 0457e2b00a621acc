// Passive-serial configuration: the configuration data of the whole chain
// goes out as one stream through the cable's passive-serial port.
#include <memory>

#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"

namespace {


// The cable's download progress.  The download cannot tell whether the
// devices took the configuration, so it stops short of 100: the run reports
// 100 only once it succeeded.
void download_progress(void* context, std::uint32_t done) {
  const PGME_PROGRESS_CONTEXT* ctx = static_cast<const PGME_PROGRESS_CONTEXT*>(context);
  if (ctx == nullptr || ctx->total == 0 || ctx->owner == nullptr) return;
  std::uint64_t percent = static_cast<std::uint64_t>(done) * 100u / ctx->total;
  if (percent > 99) percent = 99;
  ctx->owner->set_percent_complete(static_cast<std::uint32_t>(percent));
}

}  // namespace

bool PGME_PROGRAMMER::configure_sram(std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle) {
  bool built = false;
  std::unique_ptr<PGMIO_BIT_VECTOR> stream(
      PGMIO_F2P::create_concatenated_bitstream(chain, &built, false, true, static_cast<PGMIO_CONFIG_SCHEME>(0)));
  bool result = false;
  if (built && stream) {
    std::uint32_t sent = 0;
    JLK_OPEN* device = nullptr;
    JLK_ERROR code = jlk_lock_chain(chain_handle, pgme::kLockTimeoutMs);
    if (code == JLK_OK) {
      code = jlk_open_entire_device_chain(chain_handle, &device, JLK_CHAIN_PASSIVE_SERIAL, pgme::kOwnerName);
      const JLK_ERROR unlocked = jlk_unlock_chain(chain_handle);
      if (code == JLK_OK && device == nullptr) code = JLK_ERR_BAD_HANDLE;
      if (code == JLK_OK) code = unlocked;
      if (code != JLK_OK && device != nullptr) {
        (void)jlk_close_device(device);
        device = nullptr;
      }
    }
    if (code == JLK_OK) {
      code = jlk_lock(device, pgme::kLockTimeoutMs, JLK_PACK_STYLE_1);
      if (code == JLK_OK) {
        PGME_PROGRESS_CONTEXT progress{this, stream->n_bits};
        (void)jlk_register_progress_callback(device, download_progress, &progress);
        code = jlk_passive_serial_download(device, stream->get_base_address(), stream->n_bits, &sent);
        (void)jlk_register_progress_callback(device, nullptr, nullptr);
      }
      // A device the cable would not give back is no success.
      const JLK_ERROR unlocked = jlk_unlock(device);
      const JLK_ERROR closed = jlk_close_device(device);
      if (code == JLK_OK) code = unlocked != JLK_OK ? unlocked : closed;
    }

    if (code == JLK_ERR_CABLE_AMBIGUOUS || code == JLK_ERR_NOT_MET) {
      if (sent == 0) {
        pgme_post(make_msg_EPGME_PASSIVESERIAL_NODATASENT());
      } else if (sent == stream->n_bits) {
        pgme_post(make_msg_EPGME_CONDONE_ERROR());
      } else {
        pgme_post(make_msg_EPGME_PASSIVESERIAL_FAILED(static_cast<int>(sent)));
        // The device whose data the stream was in when it stopped.
        std::uint64_t sum = 0;
        for (std::size_t k = 0; k < chain->size(); ++k) {
          sum += (*chain)[k]->get_bitstream_size();
          if (sum > sent) {
            pgme_post(make_msg_EPGME_PASSIVESERIAL_FAILED_INDEX(static_cast<int>(k + 1)));
            break;
          }
        }
      }
    } else if (code != JLK_OK) {
      pgme_report_jlk_error(code);
    } else {
      pgme_post(make_msg_IPGME_CONFIGURATION_SUCCEEDED(static_cast<int>(chain->size())));
      result = true;
    }
  }
  if (!result) pgme_post(make_msg_EPGME_CONFIGURATION_FAILED());
  return result;
}
