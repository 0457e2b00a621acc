// prog_ufl: the user-flash programmer, which programs the flash devices
// behind a user-flash chain element.  The stand-in records every call and
// answers the scripted result of execute (0, success, unless scripted).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UFP_PROGRAMMER {
 public:
  UFP_PROGRAMMER() = default;
  // Forgets the previous file and arguments.
  void common_init();
  // The programming file of the flash device.
  void process_file_input(const char* path);
  // The thirty arguments of one run, in their order.
  void setup_arguements(const char* cable, int position, int setting_a, bool erase, bool program,
                        const char* read_back_file, bool verify, bool arg8, bool arg9, std::uint32_t setting_b,
                        bool arg11, std::uint32_t arg12, std::uint32_t arg13, std::uint32_t arg14,
                        std::uint32_t arg15, bool arg16, const char* arg17, int arg18, bool serial_flash, bool arg20,
                        std::uint32_t arg21, std::uint32_t arg22, bool arg23, std::uint32_t arg24, bool arg25,
                        bool arg26, bool arg27, bool arg28, bool arg29, bool arg30);
  // Runs the set-up operation; 0 on success.
  int execute();

  const std::string& file() const { return m_file; }
  const std::vector<std::string>& arguments() const { return m_arguments; }

 private:
  std::string m_file;
  std::vector<std::string> m_arguments;
};

// Stand-in control: every call of every programmer, one line each, and the
// results of the next execute calls.
const std::vector<std::string>& ufp_stub_log();
void ufp_stub_clear();
void ufp_stub_script_execute(int result);
