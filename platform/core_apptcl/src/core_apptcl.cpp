/*
 * Holds the process's one application interpreter and the records of the packages set up in it.
 * The interpreter is either created here and owned, or adopted from a shell and only let go.
 * Static packages wait in a list until an interpreter is created or a package is required.
 * Commands registered during a set-up are recorded under its package name, which is how removal
 * finds them again, so removal too has to run inside a set-up.
 */
#include "core_apptcl.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct PackageSetup {
  bool active = false;
  std::string package;
  std::string version;
};

Tcl_Interp* g_interp = nullptr;
// Whether core_apptcl created g_interp (else it was adopted).
bool g_owned = false;
bool g_dynamic = false;
PackageSetup g_setup;
// Commands created per package, by full package name.
std::map<std::string, std::vector<std::string>>* g_commands = nullptr;

// Made on first use and deleted when the interpreter goes; a later registration starts with an
// empty map.
std::map<std::string, std::vector<std::string>>& commands() {
  if (g_commands == nullptr) g_commands = new std::map<std::string, std::vector<std::string>>;
  return *g_commands;
}

std::string full_name(const std::string& name) {
  // With position 0, rfind tests only the start of the name: "cpfq" becomes "::xandel::cpfq",
  // while a name that begins with "::" is kept.
  return name.rfind("::", 0) == 0 ? name : "::xandel::" + name;
}

std::string short_name(const std::string& name) {
  std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Static packages declared but not yet handed to Tcl.
std::vector<std::pair<std::string, Tcl_PackageInitProc*>>* g_pending_static = nullptr;

void declare_pending_static_packages() {
  if (g_pending_static == nullptr) return;
  // The null interpreter means that the package is made known to Tcl but not marked as loaded
  // anywhere. The list is then dropped, so each declaration is handed over once.
  for (const auto& p : *g_pending_static) Tcl_StaticPackage(nullptr, p.first.c_str(), p.second, nullptr);
  delete g_pending_static;
  g_pending_static = nullptr;
}

// Requires `name` without loading anything; TCL_OK when provided.
int require_provided(Tcl_Interp* interp, const std::string& name, const char* version) {
  return Tcl_PkgRequire(interp, name.c_str(), version, 0) != nullptr ? TCL_OK : TCL_ERROR;
}

void forget_adopted(ClientData, Tcl_Interp* interp) {
  // Tcl calls this while it deletes the adopted interpreter. The commands go with it, so only the
  // records are dropped here.
  if (interp != g_interp) return;
  g_interp = nullptr;
  delete g_commands;
  g_commands = nullptr;
}

}  // namespace

Tcl_Interp* atcl_get_interpreter() { return g_interp; }

Tcl_Interp* atcl_adopt_interpreter(Tcl_Interp* interp) {
  if (g_interp != nullptr || interp == nullptr) return g_interp;
  g_interp = interp;
  g_owned = false;
  // Without this callback g_interp would dangle once the shell deletes its interpreter.
  Tcl_CallWhenDeleted(interp, forget_adopted, nullptr);
  return g_interp;
}

Tcl_Interp* atcl_create_interpreter() {
  if (g_interp != nullptr) return g_interp;
  // Initialises the Tcl library, so it has to come before the first Tcl_CreateInterp.
  Tcl_FindExecutable(nullptr);
  g_interp = Tcl_CreateInterp();
  g_owned = true;
  declare_pending_static_packages();
  return g_interp;
}

void atcl_delete_interpreter() {
  if (g_interp == nullptr) return;
  // For an adopted interpreter the callback is withdrawn, as its owner goes on using it and
  // deletes it later.
  if (g_owned)
    Tcl_DeleteInterp(g_interp);
  else
    Tcl_DontCallWhenDeleted(g_interp, forget_adopted, nullptr);
  g_interp = nullptr;
  delete g_commands;
  g_commands = nullptr;
}

void atcl_declare_static_package(const char* name, Tcl_PackageInitProc* init) {
  if (name == nullptr || init == nullptr) return;
  // The pointer is null before any constructor runs, so a declaration may come from a static
  // initialiser.
  if (g_pending_static == nullptr) g_pending_static = new std::vector<std::pair<std::string, Tcl_PackageInitProc*>>;
  g_pending_static->emplace_back(name, init);
}

bool atcl_is_dynamically_loading() { return g_dynamic; }
void atcl_set_dynamically_loading(bool loading) { g_dynamic = loading; }

int atcl_package_require(Tcl_Interp* interp, const char* name, const char* version, bool load_static,
                         bool quiet) {
  if (interp == nullptr || name == nullptr || *name == '\0') return TCL_ERROR;
  declare_pending_static_packages();
  const char* wanted = version != nullptr && *version != '\0' ? version : nullptr;
  const std::string full = full_name(name);
  int status = require_provided(interp, full, wanted);
  // The name as written is the second try, which lets a package outside the suite be found too.
  if (status != TCL_OK && full != name) status = require_provided(interp, name, wanted);
  if (status != TCL_OK && load_static) {
    // A static package of the process, under its capitalised short name.
    std::string pkg = short_name(name);
    if (!pkg.empty()) pkg[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(pkg[0])));
    // For "::xandel::cpfq" the script is "load {} Cpfq"; the empty file name makes Tcl look among
    // the static packages.
    Tcl_Obj* script = Tcl_ObjPrintf("load {} %s", pkg.c_str());
    Tcl_IncrRefCount(script);
    // A load that succeeds is not enough: the package must also have provided its full name.
    if (Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL) == TCL_OK) status = require_provided(interp, full, wanted);
    Tcl_DecrRefCount(script);
  }
  if (status != TCL_OK) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("can't find package %s", name));
    if (!quiet) std::fprintf(stderr, "core_apptcl: can't find package %s\n", name);
  }
  return status;
}

void atcl_begin_package_setup(const char* package, const char* version, const char*, const char*, bool) {
  g_setup.active = true;
  g_setup.package = package != nullptr ? package : "";
  g_setup.version = version != nullptr ? version : "";
}

bool atcl_register_callbacks(const ATCL_CALLBACK* table) {
  if (g_interp == nullptr || !g_setup.active || table == nullptr) return false;
  std::vector<std::string>& names = commands()[g_setup.package];
  for (const ATCL_CALLBACK* c = table; c->proc != nullptr || c->name != nullptr; ++c) {
    // A record with only one null member is passed over; the table ends where both are null.
    if (c->proc == nullptr || c->name == nullptr) continue;
    Tcl_CreateCommand(g_interp, c->name, c->proc, nullptr, nullptr);
    names.push_back(c->name);
  }
  return true;
}

// Clears the package name as well, so registering and removing are refused until the next begin.
void atcl_end_package_setup() { g_setup = PackageSetup(); }

void atcl_unregister_package(Tcl_Interp* interp) {
  if (interp == nullptr || !g_setup.active) return;
  auto it = commands().find(g_setup.package);
  if (it == commands().end()) return;
  for (const std::string& name : it->second) Tcl_DeleteCommand(interp, name.c_str());
  // With the record gone, a second removal finds nothing to do.
  commands().erase(it);
}

int atcl_eval(const char* script) {
  if (g_interp == nullptr || script == nullptr) return TCL_ERROR;
  return Tcl_EvalEx(g_interp, script, -1, TCL_EVAL_GLOBAL);
}

// The text belongs to the interpreter and may change with its next result, so a caller that needs
// it longer must copy it.
const char* atcl_get_result() { return g_interp != nullptr ? Tcl_GetStringResult(g_interp) : ""; }
