// Reading back what a conversion wrote: whole files, and Intel HEX through
// outside tools (srec_info and srec_cat; objdump and objcopy), each giving
// the lowest address and the bytes from there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pgmio_readback {

using BYTES = std::vector<std::uint8_t>;

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline BYTES bytes_of(const std::string& path) {
  const std::string text = slurp(path);
  return BYTES(text.begin(), text.end());
}

// Output of a shell command (its status in *status).
inline std::string run(const std::string& command, int* status) {
  std::string out;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  *status = pclose(pipe);
  return out;
}

// An Intel HEX file read back by srec_info and srec_cat: its lowest address
// and its bytes from there.
inline bool read_with_srec_cat(const std::string& path, std::uint32_t* lowest, BYTES* data) {
  int status = -1;
  const std::string info = run("srec_info '" + path + "' -Intel", &status);
  const std::size_t at = info.find("Data:");
  if (status != 0 || at == std::string::npos) {
    ADD_FAILURE() << info;
    return false;
  }
  *lowest = static_cast<std::uint32_t>(std::stoul(info.substr(at + 5), nullptr, 16));
  const std::string bin = path + ".srec_cat.bin";
  const std::string out =
      run("srec_cat '" + path + "' -Intel -offset -" + std::to_string(*lowest) + " -o '" + bin + "' -Binary", &status);
  if (status != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  *data = bytes_of(bin);
  return true;
}

// The same through objdump (the section's address) and objcopy (its bytes).
inline bool read_with_objcopy(const std::string& path, std::uint32_t* lowest, BYTES* data) {
  int status = -1;
  const std::string headers = run("objdump -h -b ihex '" + path + "'", &status);
  const std::size_t at = headers.find(".sec1");
  if (status != 0 || at == std::string::npos) {
    ADD_FAILURE() << headers;
    return false;
  }
  // ".sec1  SIZE  VMA ..."
  std::size_t p = headers.find_first_not_of(' ', at + 5);
  p = headers.find(' ', p);
  *lowest = static_cast<std::uint32_t>(std::stoul(headers.substr(headers.find_first_not_of(' ', p)), nullptr, 16));
  const std::string bin = path + ".objcopy.bin";
  const std::string out = run("objcopy -I ihex -O binary '" + path + "' '" + bin + "'", &status);
  if (status != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  *data = bytes_of(bin);
  return true;
}

}  // namespace pgmio_readback
