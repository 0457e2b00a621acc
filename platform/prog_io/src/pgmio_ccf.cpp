#include "pgmio_ccf.h"

#include <atomic>

namespace {
std::atomic<int> g_aes_support_level{2};
}

PGMIO_CCF::PGMIO_CCF(const FIO_PATH& output, const char* device_name, PGMIO_FILE_OPTIONS* options, int, int,
                     bool, double, double, bool, bool)
    : m_output(output), m_device_name(device_name != nullptr ? device_name : ""), m_options(options) {}

PGMIO_CCF::~PGMIO_CCF() = default;

int PGMIO_CCF::get_aes_support_level() const { return g_aes_support_level.load(); }

void pgmio_stub_set_aes_support_level(int level) { g_aes_support_level.store(level); }
