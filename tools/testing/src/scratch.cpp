// Per-test working directories.
#include "hdl_testing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#ifndef HDL_TESTING_SCRATCH_ROOT
#define HDL_TESTING_SCRATCH_ROOT "/tmp/hdl-testing"
#endif

namespace hdl_testing {

namespace {

// "Suite.Name" of the running test, reduced to characters safe in a path.
std::string test_name() {
  std::string name = "no-test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  if (name.size() > 100) name.resize(100);
  return name;
}

}  // namespace

ScratchDir::ScratchDir() : ScratchDir(HDL_TESTING_SCRATCH_ROOT) {}

ScratchDir::ScratchDir(const std::string& root) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  std::string templ = root + "/" + test_name() + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw std::runtime_error("cannot create a scratch directory " + templ + ": " +
                             std::strerror(errno));
  path_ = buf.data();
}

ScratchDir::~ScratchDir() {
  // HDL_TESTING_KEEP_SCRATCH keeps every directory quietly, so that the files
  // a whole test run writes can be compared with those of another run.
  const char* keep_all = std::getenv("HDL_TESTING_KEEP_SCRATCH");
  if (keep_all && *keep_all) return;
  if (keep_ || ::testing::Test::HasFailure()) {
    std::cerr << "scratch directory kept: " << path_ << "\n";
    return;
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
  std::string p = file(name);
  std::ofstream out(p, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + p);
  return p;
}

}  // namespace hdl_testing
