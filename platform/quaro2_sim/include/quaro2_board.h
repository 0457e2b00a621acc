// A simulated board for the flash programmer run as a program: when the
// environment variable QUARO2_SIM_BOARD names a board file, the JTAG client
// stand-in is set up from it before main runs (cables, devices, simulated
// Quaro II processors and the flashes on their buses), and every flash's
// contents file is written back when the program ends.  Without the
// variable the stand-in has no cable.
//
// Test scaffolding, not input of the product: a malformed board file stops
// the run with a message naming its line (exit status 99).
//
// The file is read line by line; "#" starts a comment; each line is a kind
// followed by key=value words (numbers in C notation):
//   cable name=USB-Wisp port=USB-0
//   device idcode=0x020F30DD ir=10 name=QX2C35        on the last cable
//   processor device=0 instance=0 version=2 big=0 dwidth=5 reset=0
//             sysid=0x.. timestamp=0x.. sysid_base=0x.. in_use=0
//                                                      a debug node and its
//                                                      processor, on the last
//                                                      cable (device is the
//                                                      chain position)
//   cfi base=0x400000 width=16 bus=16 parts=1 set=2 buffer=5 interface=1
//       size=0x20000 regions=8x8192,1x65536 boot=bottom file=PATH
//       fail_erase=0 sigint_at=N sigint_on=program     a CFI part (or two
//       signal=INT                                     side by side) on the
//                                                      last processor's bus
//   spi base=0x800000 select=0xF stride=4 jedec=0x202013 signature=0x12
//       size=0x80000 sector=65536 four_byte=0 never_ready=0 file=PATH
//       sigint_at=N sigint_on=program signal=INT       an SPI controller with
//                                                      a serial flash (never
//                                                      ready after its first
//                                                      erase or program)
// A CFI part's regions are given in the order of its query table; on a part
// with boot=top its blocks lie in the reverse order (the small blocks at
// the top), as its table says.
// A contents file holds the flash as the processor reads it from its base
// (missing or short: the rest reads erased).  sigint_at raises SIGINT (or
// the signal named by signal=: INT, TERM or HUP) once, when the flash has
// done N operations of the kind sigint_on names: "program" (CFI: bus words
// programmed; serial: pages), "erase" (blocks or sectors erased, counted as
// the command is taken) or "read" (CFI: bus reads of any kind; serial: read
// commands).  fail_erase=N makes the N-th block erase of a CFI part and the
// ones after it end in an error.
#pragma once

#include <string>

// Sets up the stand-in from the board file; false with the message (which
// names the line) in `error`.  Only one board is live at a time.
bool quaro2_board_load(const char* path, std::string* error);
// Writes the flashes' contents files back and forgets the board.
void quaro2_board_close();
