// Test fixture of the device dialogs: an invented device database and the
// assignment variables the dialogs use, loaded into the stand-ins of the
// device database and the assignment store.  Every dialog test reuses it;
// later tests add rows here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assign_db.h"
#include "devdb_dev.h"

// Families.  Korvel III and Korvel IV share the base family 37.  Korvel
// III, Pendra II and Sellan II carry device data (trait 9) and are offered
// (trait 5); Korvel III also takes migration devices (trait 38) and its
// typical device has a resource table, Pendra II's has none and it keeps
// board-trace models (trait 104); Sellan II is
// read-only (trait 60); Tessan is offered without device data.
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_III = 37;
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_IV = 40;
constexpr DEV_FAMILY_ENUM DSET_FX_PENDRA_II = 41;
constexpr DEV_FAMILY_ENUM DSET_FX_DOVRA_II = 51;
// A family of the old device-database support ("IOC_" locations count
// only in the others).
constexpr DEV_FAMILY_ENUM DSET_FX_TESSAN = 12;
constexpr DEV_FAMILY_ENUM DSET_FX_SELLAN_II = 30;

// Resource columns of Korvel III's table (after the core voltage, 21).
constexpr int DSET_FX_RES_CORE_VOLTAGE = 21;
constexpr int DSET_FX_RES_LOGIC = 30;
constexpr int DSET_FX_RES_MEMORY = 31;
constexpr int DSET_FX_RES_PLL = 32;

// Configuration devices (one numbering with the programming-file
// library's device index: 4 is its KFDS16).
constexpr std::uint32_t DSET_FX_KFD1 = 206;      // low-voltage capable, no JTAG user code
constexpr std::uint32_t DSET_FX_KFD1441 = 207;   // as KFD1
constexpr std::uint32_t DSET_FX_KFD2 = 208;      // JTAG user code with auto-increment
constexpr std::uint32_t DSET_FX_KFDE4 = 516;     // enhanced: compression and clock settings
constexpr std::uint32_t DSET_FX_KFDE8 = 517;
constexpr std::uint32_t DSET_FX_KFDE16 = 518;    // enhanced, also .hexout files
constexpr std::uint32_t DSET_FX_KFDS16 = 4;      // serial device: none of the above

// Default user code (variable 1056) of Pendra II; the other families use
// the variable's default "FFFFFFFF".
extern const char* const DSET_FX_PENDRA_USER_CODE;

// Loads the fixture into the device database and the variable data, and
// makes `store` (when given) the project's assignment store.
void dset_fixture_load(ACF_MANAGER* store = nullptr);
// Adds `count` parts of family `family` (names "<prefix><number>"), spread
// over a few packages, pin counts and speed grades, for load tests.
void dset_fixture_add_many_parts(DEV_FAMILY_ENUM family, const char* prefix, int count);
// Korvel V (family 45): migration devices on FBGA packages of one
// footprint (Twinmatch, package type 5, status bit 4) with ball grids,
// pins and pads.  Not loaded by dset_fixture_load, so that the other
// tests keep their device lists.
//   K5C20F484C6  grid 22x22, the reference part; K5C20F484C7 the same die,
//                package and pin count at speed 7 (same pin-out);
//   K5C50F672C6  grid 26x26; K5C50F672C7 the same at speed 7;
//   K5C05F324C6  grid 18x18;
//   K5C90F672C6  not installed; K5C20U256C6 UBGA, no migration at all;
//   D2X80F256C5  a Dovra II part with part trait 7 (an "other" device).
// K5C50F672C7 cannot share a migration list with K5C20F484C6 (an
// incompatible pin-out).  Korvel VI (family 46) has device data but no
// parts.
// The pins of K5C20 (pad id = pin id): A1, B1, Y20, F8, C3 usable; C5 (pad
// datum 107 on), D6 (110 on) and E7 (datum 0 off) unusable.
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_V = 45;
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_VI = 46;
void dset_fixture_add_migration();
// Two Korvel V parts of one footprint for load tests (after
// dset_fixture_add_migration): `old_part` with a full ball grid of `rows`
// by `columns`, `new_part` with two more rows and columns on each side,
// migrating to each other.  The ball names of the old grid, row by row,
// go to `balls` when it is not null.
void dset_fixture_add_twinmatch_pair(const char* old_part, const char* new_part, int rows, int columns,
                                     std::vector<std::string>* balls);

// Empties the device database and the variable data and forgets the store.
void dset_fixture_clear();
