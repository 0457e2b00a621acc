// core_apptcl: the application's Tcl interpreter and the set-up of the
// suite's Tcl packages in it.
//
// A package of the suite has a full name "::xandel::<short name>"; a
// package compiled into a library of the process is declared as a static
// package under its short name with a capital first letter ("Cpfq").
#pragma once

#include <tcl.h>

// One command of a package: its string command procedure and name; the
// third word is reserved (0).  A table ends with a record whose procedure
// and name are both null.
struct ATCL_CALLBACK {
  Tcl_CmdProc* proc;
  const char* name;
  int reserved;
};

// The application's interpreter, or null while there is none.
Tcl_Interp* atcl_get_interpreter();
// Creates the application's interpreter when there is none and returns it.
Tcl_Interp* atcl_create_interpreter();
// Deletes the application's interpreter (the end of the application); an
// adopted interpreter is only let go.
void atcl_delete_interpreter();
// Makes `interp` the application's interpreter when there is none (a
// package loaded into a plain Tcl shell); core_apptcl lets it go when that
// interpreter is deleted.  Returns the application's interpreter.
Tcl_Interp* atcl_adopt_interpreter(Tcl_Interp* interp);

// Whether packages are being loaded dynamically into the interpreter (then
// libraries declare no static packages).  Off unless set.
bool atcl_is_dynamically_loading();
void atcl_set_dynamically_loading(bool loading);

// Declares a static package of a library of the process (Tcl_StaticPackage
// without an interpreter).  The declaration is made when the application's
// interpreter is created or a package is next required, never from inside
// this call, so a library may declare its package while it is being loaded
// (Tcl may be the one loading it).
void atcl_declare_static_package(const char* name, Tcl_PackageInitProc* init);

// Requires a package by its short or full name, optionally at `version`
// (null or "" for any).  With `load_static` a static package of the process
// is loaded when the package is not yet provided.  With `quiet` a failure
// leaves its text in the interpreter's result only; otherwise it is also
// written to standard error.  Returns TCL_OK or TCL_ERROR (also without an
// interpreter).
int atcl_package_require(Tcl_Interp* interp, const char* name, const char* version, bool load_static,
                         bool quiet);

// Package set-up: commands registered between begin and end belong to the
// package named at begin.  `library` and `prefix` name the library that
// holds the package and the prefix of its entry points (for removal);
// `removing` says that the set-up removes the package.
void atcl_begin_package_setup(const char* package, const char* version, const char* library, const char* prefix,
                              bool removing);
// Creates the table's commands in the application's interpreter; false
// without an interpreter or outside a set-up.
bool atcl_register_callbacks(const ATCL_CALLBACK* table);
void atcl_end_package_setup();
// Deletes the commands of the package of the current set-up from `interp`.
void atcl_unregister_package(Tcl_Interp* interp);

// Evaluates a script in the application's interpreter at global level;
// TCL_ERROR without an interpreter.
int atcl_eval(const char* script);
// The interpreter's result text ("" without an interpreter).
const char* atcl_get_result();
