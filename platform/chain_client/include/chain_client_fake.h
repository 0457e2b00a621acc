// Test control of the JTAG client stand-in.
//
// Cables are set up in memory.  Every call of the client is logged as one
// line, e.g. "jlk_access_ir(h1, 10, 7f01, -, 0)", with " = <code>" after a
// failing call.  Handles print as h<n> and chains as c<n>, numbered from 1
// in the order they were made since the last reset; bit buffers print as
// the hex bytes of their used bits in buffer order ("-" for none; buffers
// of more than 1 Mibit as "<n bits>"); read
// buffers print as "out".
//
// Results and captures can be scripted per function: the next call of that
// function returns the scripted code without doing anything, or gets the
// scripted bytes in its read buffer (one scripted capture per read buffer,
// per repetition of a repeating scan).  Without an attached target the
// chain reads back zeros.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chain_client.h"
#include "chain_client_target.h"

namespace jlk_fake {

struct CABLE {
  std::string name = "USB-Wisp";
  std::string server;  // "" local
  std::string port = "USB-0";
  std::uint32_t persistent_id = 1;
  std::uint32_t features = 0;
  std::vector<JLK_DEVICE> devices;  // index 0 nearest TDI
  std::map<std::string, std::uint32_t> parameters = {{"JtagClock", 6000000}, {"MaxShiftLen", 0x10000}};
  bool scanned = true;
};

struct NODE {
  std::uint32_t device_index;
  std::uint32_t instance;
  std::uint32_t type;
  std::uint32_t version;
  bool in_use = false;      // jlk_find_node answers JLK_ERR_DEVICE_IN_USE
  bool info_fails = false;  // jlk_get_node_info answers JLK_ERR_BAD_HANDLE
};

// Forgets every cable, handle, script and log line.
void reset();
JLK_DEVICE device(std::uint32_t idcode, std::uint32_t ir_length, const char* name);
JLK_CHAIN* add_cable(const CABLE& cable);
void add_node(JLK_CHAIN* chain, const NODE& node);
void set_scanned(JLK_CHAIN* chain, bool scanned);
void set_error_info(const char* text);  // null: the client gives none
// Attaches a simulated chain (not owned) to a cable; null detaches.  The
// next jlk_read_device_chain (or jlk_scan_device_chain) reads the attached
// chain: its ID codes after a reset and the instruction registers' total
// length; the cable's description lends names and instruction lengths to
// the devices whose ID codes it knows.  A chain that gives no readable
// answer keeps the description.
void attach_target(JLK_CHAIN* chain, JLK_TARGET* target);
// Attaches a device (not owned) to the cable's active-serial port; null
// detaches.  With a device attached, jlk_active_serial_command and its
// repeat form reach it (on a locked handle only); without one they answer
// the scripted captures or zeros.
void attach_active_serial(JLK_CHAIN* chain, JLK_AS_TARGET* target);
// The control pins the cable drives (jlk_direct_pin_control).
std::uint32_t pins(JLK_CHAIN* chain);

// By default every operation is carried out when it is called.  With
// `deferred`, scans, Run-Test/Idle clocks, resets, delays, raw sequences
// and checkpoints are queued and carried out at jlk_flush (which reports
// their first error), at jlk_unlock or jlk_close_device, or whenever
// `limit` (0: none) operations are queued; read buffers are filled then.
// Operations that answer at once (a 32-bit instruction capture, the
// repeating scans) first carry out the queue.
void set_queueing(JLK_CHAIN* chain, bool deferred, std::size_t limit = 0);
std::size_t queued(JLK_CHAIN* chain);
// Whether an operation still queued on any chain is to write into
// [start, start + bytes): memory that must not be given back yet.
bool queued_read_within(const void* start, std::size_t bytes);

void script_result(const std::string& function, JLK_ERROR code);
// The first call of `function` for which `condition` holds answers `code`
// without doing anything; the condition is asked at every call of the
// function until then, with the call as the log shows it (without a result:
// "jlk_access_dr(h1, 9, ...)"; the name alone while logging is off).
typedef std::function<bool(const std::string& call)> CALL_CONDITION;
void script_result_when(const std::string& function, CALL_CONDITION condition, JLK_ERROR code);
void script_capture(const std::string& function, std::vector<std::uint8_t> bytes);
// Scripts not consumed yet.
std::size_t pending_scripts();
// Hardware a parameter read reaches when no capture is scripted: the
// reader gets the parameter name (the letters of a batch read) and the
// bytes sent (none for a value read) and fills the answer (a value read
// takes its first four bytes, little-endian); false leaves the call to the
// cable's own parameters.  Null removes it; reset removes it too.
typedef std::function<bool(const std::string& names, const std::vector<std::uint8_t>& sent,
                           std::vector<std::uint8_t>* answer)>
    PARAMETER_READER;
void set_parameter_reader(PARAMETER_READER reader);

const std::vector<std::string>& log();
// Calls are logged unless switched off (long tests); reset switches it on.
void set_logging(bool on);
void clear_log();

// State for assertions.
std::uint32_t chain_lock_count(JLK_CHAIN* chain);
std::size_t open_handle_count();
bool is_locked(JLK_OPEN* handle);
std::vector<std::uint8_t> last_download(JLK_CHAIN* chain);
std::uint32_t parameter(JLK_CHAIN* chain, const std::string& name);
std::vector<std::uint8_t> parameter_bytes(JLK_CHAIN* chain, const std::string& name);

}  // namespace jlk_fake
