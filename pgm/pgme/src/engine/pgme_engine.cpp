// The engine object: cable choice, progress and the stop flag.
#include "pgme_engine.h"

#include "core_mem.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "prog_ufl.h"

namespace {

const char* const kEngineSite = "pgm/pgme/pgme_engine";

// Shared by every engine and algorithm of the process; used only from the
// thread that runs an operation.
std::uint32_t g_last_percent = 0;

}  // namespace

std::uint32_t pgme_get_last_percent() { return g_last_percent; }

void pgme_set_last_percent(std::uint32_t percent) { g_last_percent = percent; }

void pgme_report_percent(PGME_PROGRAMMER* engine, std::uint32_t percent) {
  if (engine == nullptr || percent == g_last_percent) return;
  engine->set_percent_complete(percent);
}

PGME_PROGRAMMER::PGME_PROGRAMMER()
    : m_cancel_mutex(thr_mutex_create()), m_ufp(mem_new<UFP_PROGRAMMER>(PGME_MODULE, kEngineSite)) {}

PGME_PROGRAMMER::~PGME_PROGRAMMER() {
  mem_free(m_hardware);
  m_hardware = nullptr;
  mem_delete(m_ufp);
  m_ufp = nullptr;
  thr_mutex_destroy(m_cancel_mutex);
}

bool PGME_PROGRAMMER::set_hardware(std::uint32_t hardware_id) {
  mem_free(m_hardware);
  m_hardware = static_cast<JLK_HARDWARE*>(mem_calloc(sizeof(JLK_HARDWARE), PGME_MODULE, kEngineSite));
  if (m_hardware == nullptr) return false;
  if (jlk_find_hardware(hardware_id, m_hardware, 0) != JLK_OK) {
    mem_free(m_hardware);
    m_hardware = nullptr;
  }
  return m_hardware != nullptr;
}

bool PGME_PROGRAMMER::request_hardware() {
  pgme_debug_log("Request Hardware");
  return m_hardware != nullptr;
}

bool PGME_PROGRAMMER::release_hardware() {
  pgme_debug_log("Release Hardware");
  return true;
}

JLK_CHAIN* PGME_PROGRAMMER::get_chain_id() const { return m_hardware != nullptr ? m_hardware->chain : nullptr; }

std::uint32_t PGME_PROGRAMMER::get_jlk_pid() const { return m_hardware != nullptr ? m_hardware->persistent_id : 0; }

const char* PGME_PROGRAMMER::get_jlk_hardware_name() const {
  return m_hardware != nullptr ? m_hardware->name : nullptr;
}

std::uint32_t PGME_PROGRAMMER::get_jlk_feautures() const { return m_hardware != nullptr ? m_hardware->features : 0; }

void PGME_PROGRAMMER::set_percent_complete(std::uint32_t percent) {
  if (percent == g_last_percent) return;
  if (m_progress_func != nullptr) m_progress_func(percent);
  g_last_percent = percent;
  if (m_external_meter != nullptr) *m_external_meter = percent;
}

void PGME_PROGRAMMER::progress_callback(void* context, std::uint32_t done) {
  const PGME_PROGRESS_CONTEXT* ctx = static_cast<const PGME_PROGRESS_CONTEXT*>(context);
  if (ctx == nullptr || ctx->total == 0 || ctx->owner == nullptr) return;
  const std::uint64_t percent = static_cast<std::uint64_t>(done) * 100u / ctx->total;
  ctx->owner->set_percent_complete(static_cast<std::uint32_t>(percent));
}

void PGME_PROGRAMMER::set_user_stop(bool stop) {
  thr_mutex_lock(m_cancel_mutex);
  m_stop = stop;
  thr_mutex_unlock(m_cancel_mutex);
}

bool PGME_PROGRAMMER::get_user_stop() const {
  thr_mutex_lock(m_cancel_mutex);
  const bool stop = m_stop;
  thr_mutex_unlock(m_cancel_mutex);
  return stop;
}
