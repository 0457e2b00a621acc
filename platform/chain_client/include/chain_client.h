// chain_client: the suite's JTAG client.  Every path from the programming
// tools to a download cable and its JTAG chain goes through these calls.
//
// Every call returns a JLK_ERROR: 0 is success.  Bit buffers are packed bit
// 0 first: bit i of a scan is bit (i mod 8) of byte (i div 8).  Scans on an
// opened handle may be queued; their read buffers are valid once the scan
// has been carried out (at the latest after jlk_flush, whose code covers
// the scans queued before it).
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint32_t JLK_ERROR;

// Result codes.
enum : JLK_ERROR {
  JLK_OK = 0,
  JLK_ERR_CABLE_AMBIGUOUS = 1,      // several cables and no name chosen
  JLK_ERR_NOT_MET = 2,              // repeat count ran out / device not responding
  JLK_ERR_BAD_HANDLE = 3,           // unknown, closed or wrong kind of handle
  JLK_ERR_BAD_ARGUMENT = 4,         // null pointer, bad position or length
  JLK_ERR_NOT_LOCKED = 5,           // unlock without lock
  JLK_ERR_NO_PARAMETER = 6,         // the cable has no such parameter
  JLK_ERR_UNKNOWN_HARDWARE = 32,
  JLK_ERR_BUSY = 35,                // chain busy: lock and retry
  JLK_ERR_CHAIN_IN_USE = 36,        // also: device already defined
  JLK_ERR_NO_SUCH_CABLE = 37,
  JLK_ERR_NOT_SCANNED = 38,         // chain not scanned yet
  JLK_ERR_DEVICE_IN_USE = 43,
  JLK_ERR_BUFFER_TOO_SHORT = 47,    // count set: call again with room
  JLK_ERR_DEVICE_LOCKED = 50,
  JLK_ERR_CANCELLED = 80,
  JLK_ERR_NET_DOWN = 81,
  JLK_ERR_SERVER = 82,
  JLK_ERR_OUT_OF_MEMORY = 83,
  JLK_ERR_PORT_IN_USE = 85,
  JLK_ERR_SERVER_HARDWARE = 86,
  JLK_ERR_CHAIN_NOT_ACCESSIBLE = 87,
  JLK_ERR_CHAIN_RESERVED = 88,
  JLK_ERR_HARDWARE_DISABLED = 90,
  JLK_ERR_NO_NODE = 256,            // no node of the type on the chain
  JLK_ERR_NO_NODE_DEVICE = 258,     // no node in the given device
  JLK_ERR_NODE_AMBIGUOUS = 259,     // several nodes match
};

struct JLK_CHAIN;  // a cable's chain
struct JLK_OPEN;   // an opened device, whole chain or debug node

enum JLK_CHAIN_TYPE {
  JLK_CHAIN_JTAG = 1,
  JLK_CHAIN_PASSIVE_SERIAL = 2,
  JLK_CHAIN_ACTIVE_SERIAL = 3,
};

// How scans are packed on the wire; 0 the default, 1 and 2 denser packing.
// The stand-in accepts all three with the same behaviour.
enum JLK_PACK_STYLE {
  JLK_PACK_DEFAULT = 0,
  JLK_PACK_STYLE_1 = 1,
  JLK_PACK_STYLE_2 = 2,
};

// Feature bits of a cable.
enum : std::uint32_t {
  JLK_FEATURE_SOCKET_PROGRAMMER = 0x4,
  JLK_FEATURE_WORD_WRITES = 0x400,
};

// A found cable.
struct JLK_HARDWARE {
  JLK_CHAIN* chain;
  std::uint32_t persistent_id;
  char name[128];
  char server[128];  // "" for a local cable
  char port[128];    // "" when the cable has no port name
  std::uint32_t features;
};

// A device of the chain as the client knows it.  ID code 0: the device has
// no ID code; such a device is defined with its IR length and name.
struct JLK_DEVICE {
  std::uint32_t idcode;
  std::uint32_t mask;
  std::uint32_t features;
  std::uint32_t ir_length;
  char name[64];
};

// A claim of an opened device: kind 0 claims instruction `value`; kind 1
// claims debug-node instruction `value`.
struct JLK_CLAIM {
  std::uint32_t type;
  std::uint32_t value;
};

typedef void (*JLK_PROGRESS_FN)(void* context, std::uint32_t value);

// ---------------------------------------------------------------------------
// Cables and chains.
JLK_ERROR jlk_find_hardware(std::uint32_t persistent_id, JLK_HARDWARE* hardware, std::uint32_t timeout_ms);
// A literal id (an int) would be ambiguous between the two forms.
inline JLK_ERROR jlk_find_hardware(int persistent_id, JLK_HARDWARE* hardware, std::uint32_t timeout_ms) {
  return jlk_find_hardware(static_cast<std::uint32_t>(persistent_id), hardware, timeout_ms);
}
// By name: "" or null picks the only cable; a name matches the cable name or
// its full description "name [port]".
JLK_ERROR jlk_find_hardware(const char* name, JLK_HARDWARE* hardware, std::uint32_t timeout_ms);
// Writes "name [port]" (or the name alone) into `buffer` (truncated, always
// terminated).
JLK_ERROR jlk_print_hardware_name(JLK_CHAIN* chain, char* buffer, std::size_t size);

JLK_ERROR jlk_lock_chain(JLK_CHAIN* chain, std::uint32_t timeout_ms);
JLK_ERROR jlk_unlock_chain(JLK_CHAIN* chain);

// Device list, index 0 nearest TDI.  With `devices` null or `*count` too
// small: *count set, JLK_ERR_BUFFER_TOO_SHORT.  An unscanned chain answers
// JLK_ERR_NOT_SCANNED unless `auto_scan`.
JLK_ERROR jlk_read_device_chain(JLK_CHAIN* chain, std::uint32_t* count, JLK_DEVICE* devices, bool auto_scan);
JLK_ERROR jlk_scan_device_chain(JLK_CHAIN* chain);
// Defines a device without ID code at `position`; JLK_ERR_CHAIN_IN_USE when
// it is already defined that way.
JLK_ERROR jlk_define_device(JLK_CHAIN* chain, std::uint32_t position, const JLK_DEVICE* device);

JLK_ERROR jlk_open_device(JLK_CHAIN* chain, std::uint32_t position, JLK_OPEN** handle, const JLK_CLAIM* claims,
                          std::uint32_t claim_count, const char* owner);
JLK_ERROR jlk_open_entire_device_chain(JLK_CHAIN* chain, JLK_OPEN** handle, JLK_CHAIN_TYPE type,
                                       const char* owner);
JLK_ERROR jlk_close_device(JLK_OPEN* handle);

JLK_ERROR jlk_lock(JLK_OPEN* handle, std::uint32_t timeout_ms, JLK_PACK_STYLE pack_style);
JLK_ERROR jlk_unlock(JLK_OPEN* handle);

// ---------------------------------------------------------------------------
// Scans.  A device handle addresses one device (the client pads the others
// with BYPASS); a whole-chain handle addresses the whole chain.
//
// Instruction scan of one device: the low IR-length bits of `instruction`.
JLK_ERROR jlk_access_ir(JLK_OPEN* handle, std::uint32_t instruction, std::uint32_t* captured = nullptr,
                        std::uint32_t flags = 0);
// Instruction scan of `length` bits (whole-chain handles).
JLK_ERROR jlk_access_ir(JLK_OPEN* handle, std::uint32_t length, const std::uint8_t* bits, std::uint8_t* captured,
                        std::uint32_t flags);
// Data scan of `length` bits: write bits go to DR bits [write_offset,
// write_offset + write_length), read bits come from [read_offset,
// read_offset + read_length); other written bits are 0.
JLK_ERROR jlk_access_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                        std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                        std::uint32_t read_length, std::uint8_t* read_bits);
// The same scan `repeat` times; write data of each repetition starts at the
// next byte boundary of `write_bits`, read data likewise in `read_bits`.
JLK_ERROR jlk_access_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                        std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                        std::uint32_t read_length, std::uint8_t* read_bits, std::uint32_t repeat);
// Repeats the scan until (captured & mask) == value over the read window,
// at most `count` times; JLK_ERR_NOT_MET when the count runs out.  When
// fail_mask/fail_value are given, a capture matching them ends the repeat
// at once with JLK_ERR_NOT_MET.
JLK_ERROR jlk_access_dr_repeat(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags,
                               std::uint32_t write_offset, std::uint32_t write_length,
                               const std::uint8_t* write_bits, std::uint32_t read_offset, std::uint32_t read_length,
                               std::uint8_t* read_bits, const std::uint8_t* mask, const std::uint8_t* value,
                               const std::uint8_t* fail_mask, const std::uint8_t* fail_value, std::uint32_t count);

// One scan over several opened devices of one chain: every handle's device
// gets its own instruction / register, the others BYPASS.
JLK_ERROR jlk_access_ir_multiple(std::uint32_t count, JLK_OPEN* const* handles, const std::uint32_t* instructions,
                                 std::uint32_t* captured);
JLK_ERROR jlk_access_dr_multiple(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles,
                                 const std::uint32_t* lengths, const std::uint32_t* write_offsets,
                                 const std::uint32_t* write_lengths, const std::uint8_t* const* write_bits,
                                 const std::uint32_t* read_offsets, const std::uint32_t* read_lengths,
                                 std::uint8_t* const* read_bits);
// jlk_access_dr_repeat over several devices with one register length.
JLK_ERROR jlk_access_dr_repeat_multiple(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles,
                                        std::uint32_t length, std::uint32_t write_offset,
                                        std::uint32_t write_length, const std::uint8_t* const* write_bits,
                                        std::uint32_t read_offset, std::uint32_t read_length,
                                        std::uint8_t* const* read_bits, const std::uint8_t* mask,
                                        const std::uint8_t* value, const std::uint8_t* fail_mask,
                                        const std::uint8_t* fail_value, std::uint32_t count_limit);

JLK_ERROR jlk_run_test_idle(JLK_OPEN* handle, std::uint32_t cycles);
JLK_ERROR jlk_test_logic_reset(JLK_OPEN* handle);
JLK_ERROR jlk_delay(JLK_OPEN* handle, std::uint32_t microseconds);
JLK_ERROR jlk_flush(JLK_OPEN* handle);

// Raw TCK clocks: TMS and TDI bit k at clock k; TDO bit k is what the chain
// drove at clock k.  `tdi` null sends zeros; `tdo` may be null.
JLK_ERROR jlk_any_sequence(JLK_OPEN* handle, std::uint32_t length, const std::uint8_t* tdi,
                           const std::uint8_t* tms, std::uint8_t* tdo);

// ---------------------------------------------------------------------------
// Cable parameters.
JLK_ERROR jlk_get_parameter(JLK_CHAIN* chain, const char* name, std::uint32_t* value);
// Batch form: sends the commands named by the letters of `names` with the
// data of `buffer` (*length bytes); the answer comes back in `buffer` and
// *length is set to its size (at most `buffer_size`).
JLK_ERROR jlk_get_parameter(JLK_CHAIN* chain, const char* names, std::uint8_t* buffer, std::uint32_t* length,
                            std::uint32_t buffer_size);
JLK_ERROR jlk_set_parameter(JLK_CHAIN* chain, const char* name, std::uint32_t value);
JLK_ERROR jlk_set_parameter(JLK_CHAIN* chain, const char* name, const std::uint8_t* bytes, std::uint32_t length);

// ---------------------------------------------------------------------------
// Serial configuration ports and pins.
JLK_ERROR jlk_passive_serial_download(JLK_OPEN* handle, const std::uint8_t* data, std::uint32_t bit_count,
                                      std::uint32_t* bits_sent);
JLK_ERROR jlk_active_serial_command(JLK_OPEN* handle, std::uint32_t bits_out, const std::uint8_t* data_out,
                                    std::uint32_t bits_in, std::uint8_t* data_in);
// Repeats the command until (read & mask) == expected, at most `count`
// times (a count of 0 reads once): 0 when met, JLK_ERR_NOT_MET when not.
JLK_ERROR jlk_active_serial_command_repeat(JLK_OPEN* handle, std::uint32_t bits_out, const std::uint8_t* data_out,
                                           std::uint32_t bits_in, std::uint8_t* data_in, std::uint8_t mask,
                                           std::uint8_t expected, std::uint32_t reserved1,
                                           std::uint32_t reserved2, std::uint32_t count);
JLK_ERROR jlk_direct_pin_control(JLK_OPEN* handle, std::uint32_t mask, std::uint32_t value,
                                 std::uint32_t* pins_read);

JLK_ERROR jlk_register_progress_callback(JLK_OPEN* handle, JLK_PROGRESS_FN function, void* context);

// Name of the application that holds a device, after JLK_ERR_DEVICE_IN_USE
// or JLK_ERR_DEVICE_LOCKED; may be null.
const char* jlk_get_error_info();

// ---------------------------------------------------------------------------
// Debug nodes inside devices.
//
// Finds the one node of `node_type` (device index from 0, -1 any; instance
// -1 any) and opens it.  `count` is in/out: nodes wanted / found.
JLK_ERROR jlk_find_node(JLK_CHAIN* chain, int device_index, int instance, std::uint32_t node_type,
                        const JLK_CLAIM* claims, std::uint32_t claim_count, const char* owner, JLK_OPEN** node,
                        std::uint32_t* count);
// Device index of the node and its info word (bits 7-0 instance, bits 31-27
// version).
JLK_ERROR jlk_get_node_info(JLK_OPEN* node, std::uint32_t* device_index, std::uint32_t* info);
// Selects a node's overlay (virtual instruction); `old_value` may be null.
JLK_ERROR jlk_access_overlay(JLK_OPEN* node, std::uint32_t value, std::uint32_t* old_value);
// Queue checkpoints: set marks the queue position, get returns the last
// checkpoint that has been carried out.
JLK_ERROR jlk_set_checkpoint(JLK_OPEN* handle, std::uint32_t checkpoint);
JLK_ERROR jlk_get_checkpoint(JLK_OPEN* handle, std::uint32_t* checkpoint);
// Repeats the scan in the background every `interval_ms`;
// jlk_get_watch_triggered reports whether the captured bits under the mask
// differed from the value since the watch started.
JLK_ERROR jlk_watch_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                       std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                       std::uint32_t read_length, const std::uint8_t* value, const std::uint8_t* mask,
                       std::uint32_t interval_ms);
JLK_ERROR jlk_get_watch_triggered(JLK_OPEN* handle, bool* triggered);
