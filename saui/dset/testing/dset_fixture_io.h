// Fixture of the I/O-standard pages of the options sheet (Board Trace
// Model, Capacitive Loading, Voltage): I/O standards with their
// descriptors, devices with pads, default descriptors and power tables,
// board models and the variables those pages read.  Call after
// dset_fixture_load.
#pragma once

#include <cstdint>

#include "devdb_dev.h"

// Families.  Vantor keeps board-trace models for single-ended (trait 119)
// and differential (trait 120) I/O standards; Vantor SE only for
// single-ended ones; Korvel LP (35) is a family of base family 37 whose
// default I/O standard is stored (34, 35, 36 and 38 are); Orsk (16) shows
// the operating-condition voltage as its core voltage; Dovra II (51)
// and Brellin (53) read their core voltage from their own variables.
constexpr DEV_FAMILY_ENUM DSET_FX_VANTOR = 62;
constexpr DEV_FAMILY_ENUM DSET_FX_VANTOR_SE = 63;
constexpr DEV_FAMILY_ENUM DSET_FX_KORVEL_LP = 35;
constexpr DEV_FAMILY_ENUM DSET_FX_ORSK = 16;
constexpr DEV_FAMILY_ENUM DSET_FX_BRELLIN = 53;

// I/O standards.  Every device below lists them in this order:
//   SSTL-2 Class I, LVTTL, LVDS (differential), LVCMOS, HSTL-12 (bool
//   datum 18 set), PCI-X (bool datum 0 off), 1.8 V, Mini-LVDS
//   (differential).
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_LVTTL = 101;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_LVCMOS = 102;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_SSTL2 = 103;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_18V = 104;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_LVDS = 105;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_HSTL12 = 106;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_PCIX = 107;
constexpr DEV_IO_STANDARD_ENUM DSET_FX_IO_MINI_LVDS = 108;

// Parts.  V1S40 parts have the pad's default I/O standard SSTL-2 Class I;
// V1S80 has no default descriptors at all.  K3C16 (Korvel III) offers
// 3.3V, 2.5V and 1.8V per bank, K3C40 also 1.2V and 1.5V.
extern const char* const DSET_FX_V1S40;     // Vantor, power table in the package
extern const char* const DSET_FX_V1S40_I7;  // Vantor, power table in the basic data
extern const char* const DSET_FX_V1S80;     // Vantor, no default descriptors
extern const char* const DSET_FX_VSE20;     // Vantor SE
extern const char* const DSET_FX_KLP30;     // Korvel LP
extern const char* const DSET_FX_ORSK10;    // Orsk
extern const char* const DSET_FX_DOVRA_D2;  // Dovra II
extern const char* const DSET_FX_BRELLIN8;  // Brellin

// Board-model enumerations of the Vantor families: LVTTL and LVCMOS have
// 1 (near-end length), 2 (inductance), 3 (capacitance), 20 to 24; the
// others 1 and 5 (far-end capacitance) and, SSTL-2, 20 and 21.  The
// default descriptors hold string data for 1, 2 and 5 (in upper case).
// Enum values 428 "Rising" and 429 "Falling" of variable 1500.

// Loads all of the above into the device database, the board models and
// the variable data.
void dset_fixture_add_io_pages();
