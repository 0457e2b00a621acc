#include "core_thread.h"

#include <dlfcn.h>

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
