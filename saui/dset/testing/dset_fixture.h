// Test fixture of the device dialogs: an invented device database and the
// assignment variables the dialogs use, loaded into the stand-ins of the
// device database and the assignment store.  Every dialog test reuses it;
// later tests add rows here.
#pragma once

#include <cstdint>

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
// Empties the device database and the variable data and forgets the store.
void dset_fixture_clear();
