// Fixture of the device-wide option pages (General, I/O Timing, Unused
// Pins, Pin Placement, Error Detection CRC, CvP and Partial
// Reconfiguration): further families and parts, and the assignment
// variables of those pages.  Load it after dset_fixture_load.
//
// Families (with the base fixture's Korvel III (37) and Korvel IV (40),
// base family 37, and Pendra II (41), to which none of these pages'
// variables but the always-present ones apply):
//   Korvel L (35) and Korvel E (38): base family 37, 16-bit user code,
//     unused pins in variable 1069;
//   Mirran (34): unused pins in 1069; variable 1037 does not include it;
//   Vestra (56): its own base family, which 1037 and 1044 include;
//   Ostrel (42): traits 93 and 96; part OS50F672C6 with the pad data of
//     the electromigration limits (8 to 11), the drain default (basic
//     bool 100, on) and the divide range (part data 43 to 45: 2, 256, 4);
//   Ostrel LP (43): trait 96, base family 42; part OL20F256C7 without the
//     vertical limits (pad data 10 and 11), basic bool 100 on, divide
//     range 1 to 8 without a default (part data 43 and 44).
// Unused pins: 602 for Ostrel and Ostrel LP, 866 for Korvel III and IV
// (866 has no default), 1069 for Mirran, Korvel L and Korvel E; Pendra II
// has no reserve variable.
#pragma once

#include "assign_db.h"
#include "devdb_dev.h"

constexpr DEV_FAMILY_ENUM DSET_FX_MIRRAN = 34;
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_L = 35;
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_E = 38;
constexpr DEV_FAMILY_ENUM DSET_FX_OSTREL = 42;
constexpr DEV_FAMILY_ENUM DSET_FX_OSTREL_LP = 43;
constexpr DEV_FAMILY_ENUM DSET_FX_VESTRA = 56;

extern const char* const DSET_FX_OSTREL_PART;     // OS50F672C6
extern const char* const DSET_FX_OSTREL_LP_PART;  // OL20F256C7

// Enumeration values of the pages' variables.
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_ON = 2;  // user string "On"
// Unused pins.
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_INPUT = 10;         // 602, 866
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_GROUND = 146;       // 602
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_PULL_UP = 147;      // 602 (trait 93 only)
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_BUS_HOLD = 148;     // 602 (trait 93 only), 866
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_UNSPECIFIED = 149;  // 866
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_1069_OUTPUT = 12;   // 1069
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_1069_INPUT = 9;     // 1069
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_RESERVE_1069_PROGRAM = 13;  // 1069
// I/O timing endpoint (1500).
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_ENDPOINT_PIN = 428;
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_ENDPOINT_NEAR = 429;
// CvP mode (580).
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_CVP_OFF = 660;
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_CVP_INIT = 661;
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_CVP_UPDATE = 662;
// Initialization clock source (595).
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_INIT_CLK_OSC = 521;
constexpr ACF_ENUM_VALUE_ENUM DSET_FX_INIT_CLK_PIN = 522;

void dset_fixture_add_device_wide();
