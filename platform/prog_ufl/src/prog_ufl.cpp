#include "prog_ufl.h"

#include <deque>
#include <mutex>

namespace {

struct Stub {
  std::mutex lock;
  std::vector<std::string> log;
  std::deque<int> results;
};

Stub& stub() {
  static Stub* s = new Stub;
  return *s;
}

void note(const std::string& line) {
  std::lock_guard<std::mutex> g(stub().lock);
  stub().log.push_back(line);
}

std::string t(const char* s) { return s == nullptr ? "-" : "\"" + std::string(s) + "\""; }
std::string b(bool v) { return v ? "1" : "0"; }

}  // namespace

void UFP_PROGRAMMER::common_init() {
  m_file.clear();
  m_arguments.clear();
  note("common_init()");
}

void UFP_PROGRAMMER::process_file_input(const char* path) {
  m_file = path != nullptr ? path : "";
  note("process_file_input(" + t(path) + ")");
}

void UFP_PROGRAMMER::setup_arguements(const char* cable, int position, int setting_a, bool erase, bool program,
                                      const char* read_back_file, bool verify, bool arg8, bool arg9,
                                      std::uint32_t setting_b, bool arg11, std::uint32_t arg12, std::uint32_t arg13,
                                      std::uint32_t arg14, std::uint32_t arg15, bool arg16, const char* arg17,
                                      int arg18, bool serial_flash, bool arg20, std::uint32_t arg21,
                                      std::uint32_t arg22, bool arg23, std::uint32_t arg24, bool arg25, bool arg26,
                                      bool arg27, bool arg28, bool arg29, bool arg30) {
  m_arguments = {t(cable),
                 std::to_string(position),
                 std::to_string(setting_a),
                 b(erase),
                 b(program),
                 t(read_back_file),
                 b(verify),
                 b(arg8),
                 b(arg9),
                 std::to_string(setting_b),
                 b(arg11),
                 std::to_string(arg12),
                 std::to_string(arg13),
                 std::to_string(arg14),
                 std::to_string(arg15),
                 b(arg16),
                 t(arg17),
                 std::to_string(arg18),
                 b(serial_flash),
                 b(arg20),
                 std::to_string(arg21),
                 std::to_string(arg22),
                 b(arg23),
                 std::to_string(arg24),
                 b(arg25),
                 b(arg26),
                 b(arg27),
                 b(arg28),
                 b(arg29),
                 b(arg30)};
  std::string line = "setup_arguements(";
  for (std::size_t i = 0; i < m_arguments.size(); ++i) line += (i ? ", " : "") + m_arguments[i];
  note(line + ")");
}

int UFP_PROGRAMMER::execute() {
  int r = 0;
  {
    std::lock_guard<std::mutex> g(stub().lock);
    if (!stub().results.empty()) {
      r = stub().results.front();
      stub().results.pop_front();
    }
  }
  note("execute() = " + std::to_string(r));
  return r;
}

const std::vector<std::string>& ufp_stub_log() { return stub().log; }

void ufp_stub_clear() {
  std::lock_guard<std::mutex> g(stub().lock);
  stub().log.clear();
  stub().results.clear();
}

void ufp_stub_script_execute(int result) {
  std::lock_guard<std::mutex> g(stub().lock);
  stub().results.push_back(result);
}
