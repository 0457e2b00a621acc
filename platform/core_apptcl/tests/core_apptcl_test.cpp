/*
 * Exercises a wrapper around one Tcl interpreter shared by the process: creating it, requiring
 * packages by short or full name, registering commands and declaring static packages. The fixture
 * deletes the interpreter after each test, so packages and commands do not carry over in it.
 * Registration succeeds only with an interpreter present and between the begin and end of a
 * package set-up, and both conditions are checked.
 */
#include "core_apptcl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_calls = 0;

// Ignores its arguments, so a call with an option such as -x still adds exactly one to the count.
int count_command(ClientData, Tcl_Interp*, int, const char**) {
  ++g_calls;
  return TCL_OK;
}

// Provides the name with its namespace, so a require of plain "demo" has to be matched to
// "::xandel::demo".
int Demo_Init(Tcl_Interp* interp) { return Tcl_PkgProvide(interp, "::xandel::demo", "1.0"); }
int Later_Init(Tcl_Interp* interp) { return Tcl_PkgProvide(interp, "::xandel::later", "1.0"); }

class CoreApptcl : public ::testing::Test {
 protected:
  void TearDown() override { atcl_delete_interpreter(); }
};

TEST_F(CoreApptcl, RequireWithoutInterpreterOrPackageFails) {
  EXPECT_EQ(atcl_get_interpreter(), nullptr);
  EXPECT_EQ(atcl_package_require(nullptr, "demo", nullptr, true, true), TCL_ERROR);
  EXPECT_EQ(atcl_eval("set x 1"), TCL_ERROR);
  Tcl_Interp* interp = atcl_create_interpreter();
  EXPECT_EQ(atcl_create_interpreter(), interp);
  EXPECT_EQ(atcl_package_require(interp, "nothing", nullptr, true, true), TCL_ERROR);
  EXPECT_EQ(std::string(atcl_get_result()), "can't find package nothing");
}

TEST_F(CoreApptcl, RequireByShortNameFindsProvidedAndStaticPackages) {
  Tcl_Interp* interp = atcl_create_interpreter();
  Tcl_PkgProvide(interp, "::xandel::given", "1.0");
  EXPECT_EQ(atcl_package_require(interp, "given", nullptr, false, true), TCL_OK);
  // Tcl accepts a provided version only when the major number agrees, so 1.0 does not satisfy 2.0.
  EXPECT_EQ(atcl_package_require(interp, "given", "2.0", false, true), TCL_ERROR);

  // A null interpreter makes the package known to the process without marking it as loaded in an
  // interpreter.
  Tcl_StaticPackage(nullptr, "Demo", Demo_Init, nullptr);
  EXPECT_EQ(atcl_package_require(interp, "demo", nullptr, false, true), TCL_ERROR);  // not loaded without leave
  EXPECT_EQ(atcl_package_require(interp, "demo", nullptr, true, true), TCL_OK);
  // Loading is not allowed here, yet this succeeds because the require before it has already
  // provided the package.
  EXPECT_EQ(atcl_package_require(interp, "::xandel::demo", "1.0", false, true), TCL_OK);
}

TEST_F(CoreApptcl, PackageCommandsAreRegisteredAndRemovedTogether) {
  const ATCL_CALLBACK table[] = {
      {count_command, "demo_one", 0}, {count_command, "demo_two", 0}, {nullptr, nullptr, 0}};
  atcl_begin_package_setup("::xandel::demo", "1.0", nullptr, nullptr, false);
  EXPECT_FALSE(atcl_register_callbacks(table));  // no interpreter yet
  atcl_end_package_setup();

  Tcl_Interp* interp = atcl_create_interpreter();
  EXPECT_FALSE(atcl_register_callbacks(table));  // outside a set-up
  atcl_begin_package_setup("::xandel::demo", "1.0", nullptr, nullptr, false);
  EXPECT_TRUE(atcl_register_callbacks(table));
  atcl_end_package_setup();
  g_calls = 0;
  EXPECT_EQ(atcl_eval("demo_one; demo_two -x"), TCL_OK);
  EXPECT_EQ(g_calls, 2);

  atcl_begin_package_setup("::xandel::demo", "1.0", "demo_lib", "demo", true);
  atcl_unregister_package(interp);
  atcl_end_package_setup();
  EXPECT_EQ(atcl_eval("demo_one"), TCL_ERROR);
  // Still 2, since the failed call never reached count_command.
  EXPECT_EQ(g_calls, 2);
}

TEST_F(CoreApptcl, DynamicLoadingFlag) {
  EXPECT_FALSE(atcl_is_dynamically_loading());
  atcl_set_dynamically_loading(true);
  EXPECT_TRUE(atcl_is_dynamically_loading());
  // Puts back the false that the test started from, as TearDown only deletes the interpreter.
  atcl_set_dynamically_loading(false);
}

TEST_F(CoreApptcl, AStaticPackageDeclaredEarlyIsLoadableOnceRequired) {
  // Declared before any interpreter exists, as a library does while it loads.
  atcl_declare_static_package("Later", Later_Init);
  Tcl_Interp* interp = atcl_create_interpreter();
  EXPECT_EQ(atcl_package_require(interp, "later", nullptr, false, true), TCL_ERROR);
  EXPECT_EQ(atcl_package_require(interp, "later", "1.0", true, true), TCL_OK);
  atcl_delete_interpreter();
  // Declared while an interpreter exists: handed over at the next require.
  interp = atcl_create_interpreter();
  atcl_declare_static_package("Later", Later_Init);
  EXPECT_EQ(atcl_package_require(interp, "::xandel::later", nullptr, true, true), TCL_OK);
}

}  // namespace
