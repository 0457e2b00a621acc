#include "core_thread.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "core_gen.h"

struct THR_MUTEX_S {
  std::recursive_mutex m;
};

struct THR_DRL_S {
  void* handle;
};

namespace {
thread_local std::string t_drl_error;
}

THR_MUTEX thr_mutex_create() { return new (std::nothrow) THR_MUTEX_S; }
void thr_mutex_destroy(THR_MUTEX mutex) { delete mutex; }
void thr_mutex_lock(THR_MUTEX mutex) {
  if (mutex != nullptr) mutex->m.lock();
}
void thr_mutex_unlock(THR_MUTEX mutex) {
  if (mutex != nullptr) mutex->m.unlock();
}

void thr_msleep(std::uint32_t milliseconds) { gen_sleep_us(static_cast<std::uint64_t>(milliseconds) * 1000u); }

THR_DRL thr_drl_load(const char* name) {
  t_drl_error.clear();
  if (name == nullptr || *name == '\0') {
    t_drl_error = "no library name";
    return nullptr;
  }
  std::string file = name;
  if (file.find('/') == std::string::npos) {
    const std::string dll = ".dll";
    if (file.size() > dll.size() && file.compare(file.size() - dll.size(), dll.size(), dll) == 0)
      file.resize(file.size() - dll.size());
    if (file.find(".so") == std::string::npos) file = "lib" + file + ".so";
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* e = dlerror();
    t_drl_error = e != nullptr ? e : "cannot load " + file;
    return nullptr;
  }
  THR_DRL lib = new (std::nothrow) THR_DRL_S{handle};
  if (lib == nullptr) dlclose(handle);
  return lib;
}

void* thr_drl_find_function(THR_DRL library, const char* function) {
  t_drl_error.clear();
  if (library == nullptr || function == nullptr) {
    t_drl_error = "no library or function";
    return nullptr;
  }
  dlerror();
  void* f = dlsym(library->handle, function);
  if (f == nullptr) {
    const char* e = dlerror();
    t_drl_error = e != nullptr ? e : std::string("no function ") + function;
  }
  return f;
}

void thr_drl_unload(THR_DRL library) {
  if (library == nullptr) return;
  dlclose(library->handle);
  delete library;
}

const char* thr_drl_get_error() { return t_drl_error.c_str(); }

// Failure text of the process starter (thr_process.cpp).
void thr_set_last_error(const std::string& text) { t_drl_error = text; }

namespace {

// The loader names the program as it was started (often a relative path);
// the process's own link gives where it is.
std::string drl_absolute_file(const char* name) {
  if (name[0] == '/') return name;
  char buffer[PATH_MAX];
  if (std::strcmp(name, program_invocation_name) == 0) {
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  }
  return realpath(name, buffer) != nullptr ? std::string(buffer) : std::string(name);
}

}  // namespace

std::string thr_drl_directory_of(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
    return ".";
  const std::string file = drl_absolute_file(info.dli_fname);
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string thr_drl_file_beside(const void* address, const char* name) {
  std::string base = name != nullptr ? name : "";
  const std::string dll = ".dll";
  if (base.size() > dll.size() && base.compare(base.size() - dll.size(), dll.size(), dll) == 0)
    base.resize(base.size() - dll.size());
  std::string directory = thr_drl_directory_of(address);
  if (directory.back() != '/') directory += '/';
  return directory + "lib" + base + ".so";
}

THR_DRL thr_drl_load_beside(const void* address, const char* name) {
  if (name == nullptr || *name == '\0') {
    t_drl_error = "no library name";
    return nullptr;
  }
  return thr_drl_load(thr_drl_file_beside(address, name).c_str());
}
