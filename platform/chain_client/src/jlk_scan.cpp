// Scans of the JTAG client stand-in.  Without a target the chain reads
// back zeros (or the scripted captures); with a target every scan becomes
// TCK clocks on it, the other devices of a single-device access padded
// with BYPASS.
#include <cstring>
#include <memory>

#include "core_gen.h"
#include "jlk_internal.h"
#include "jlk_tap.h"

using jlk::Call;
using jlk::run;
using jlk::valid_handle;

namespace {

// One device's part of a scan (or the whole chain's, for a whole-chain
// handle).
struct Part {
  JLK_OPEN* handle;
  std::uint32_t length;
  // The write window: scan bits of a device part that lie outside it are shifted as 0.
  std::uint32_t write_offset;
  std::uint32_t write_length;
  const std::uint8_t* write;
  // The read window is counted in bits of this part, not of the whole chain; its first bit goes to
  // bit 0 of `read`.
  std::uint32_t read_offset;
  std::uint32_t read_length;
  // Null when nothing is to be read; the read window is then neither checked nor used.
  std::uint8_t* read;
};

// Makes sure that `execute_scan` can index without further checks: valid handles of one chain, no
// device twice, and windows that lie inside their scans.
JLK_ERROR check_parts(const std::vector<Part>& parts) {
  JLK_CHAIN* chain = nullptr;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const Part& p = parts[k];
    // Node handles are turned away because their scans go through `jlk::node_scan` and not through
    // the chain's devices.
    if (!valid_handle(p.handle) || p.handle->kind == JLK_OPEN::NODE) return JLK_ERR_BAD_HANDLE;
    if (chain == nullptr) chain = p.handle->chain;
    if (p.handle->chain != chain) return JLK_ERR_BAD_ARGUMENT;
    // The bits of a whole-chain handle already cover the stream from end to end, which leaves no
    // room for a second part.
    if (p.handle->kind == JLK_OPEN::CHAIN && parts.size() != 1) return JLK_ERR_BAD_ARGUMENT;
    if (p.handle->kind == JLK_OPEN::DEVICE) {
      // Two parts of one device: the earlier parts are device parts too.
      for (std::size_t e = 0; e < k; ++e)
        if (parts[e].handle->position == p.handle->position) return JLK_ERR_BAD_ARGUMENT;
    }
    if (p.write_length != 0 && p.write == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // Added in 64 bits so that a large offset cannot wrap around and look small.
    if (p.write_offset + static_cast<std::uint64_t>(p.write_length) > p.length) return JLK_ERR_BAD_ARGUMENT;
    if (p.read != nullptr && p.read_offset + static_cast<std::uint64_t>(p.read_length) > p.length)
      return JLK_ERR_BAD_ARGUMENT;
  }
  return JLK_OK;
}

// Parts whose stream positions execute_scan keeps on the stack.
constexpr std::size_t kMaxParts = 16;

// Carries out one checked scan.  `function` names the scripted captures
// used when no target is attached.
JLK_ERROR execute_scan(const char* function, bool ir, std::vector<Part>& parts) {
  // Needs at least one part; `shift` returns early for an empty list.
  JLK_CHAIN* chain = parts[0].handle->chain;
  if (chain->target == nullptr) {
    for (Part& p : parts) {
      if (p.read == nullptr) continue;
      // A scripted capture is written from bit 0 of the read buffer whatever the part's
      // `read_offset` is. When none is waiting the window is cleared, so the caller does not see
      // what the buffer held before.
      if (!jlk::take_capture(function, p.read, p.read_length))
        for (std::uint32_t i = 0; i < p.read_length; ++i) jlk::set_bit(p.read, i, false);
    }
    return JLK_OK;
  }

  // Per device (index 0 nearest TDI) the bits it gets, bit 0 first.
  const auto& devices = chain->info.devices;
  const std::uint32_t n = static_cast<std::uint32_t>(devices.size());
  std::vector<bool>& stream = chain->scan_stream;  // in shift order: the last device first
  stream.clear();
  // Where each part's bits start in the stream, in stream order (parts
  // without a device in the chain have none).
  struct Slot {
    const Part* part;
    std::size_t start;
  };
  Slot few[kMaxParts];
  // Stays empty for up to 16 parts, which then use `few` without an allocation; 17 parts allocate
  // 17 slots. Each part takes at most one slot, so neither array overflows.
  std::vector<Slot> many(parts.size() <= kMaxParts ? 0 : parts.size());
  Slot* slots = many.empty() ? few : many.data();
  std::size_t n_slots = 0;
  if (parts[0].handle->kind == JLK_OPEN::CHAIN) {
    const Part& p = parts[0];
    slots[n_slots++] = {&p, 0};
    for (std::uint32_t i = 0; i < p.length; ++i) {
      bool v = i >= p.write_offset && i < p.write_offset + p.write_length &&
               jlk::get_bit(p.write, i - p.write_offset);
      stream.push_back(v || (ir && p.write == nullptr));
    }
  } else {
    // The first bit shifted in travels farthest, so the device nearest TDO (the highest index)
    // comes first in the stream. Testing before the decrement lets the unsigned index end at 0
    // without wrapping and skips an empty chain.
    for (std::uint32_t d = n; d-- > 0;) {
      const Part* mine = nullptr;
      // At most one part fits, since `check_parts` refuses two parts for one device.
      for (const Part& p : parts)
        if (p.handle->position == d) mine = &p;
      if (mine == nullptr) {
        // BYPASS: all ones in the IR, one bit in the DR.
        std::uint32_t len = ir ? devices[d].ir_length : 1;
        for (std::uint32_t i = 0; i < len; ++i) stream.push_back(ir);
        continue;
      }
      // The start is noted before the bits are added. With three devices and an 8-bit DR scan of
      // device 1, the stream is one 0 for device 2, the 8 bits, and one 0 for device 0: 10 bits,
      // with the part starting at 1.
      slots[n_slots++] = {mine, stream.size()};
      for (std::uint32_t i = 0; i < mine->length; ++i) {
        bool v = i >= mine->write_offset && i < mine->write_offset + mine->write_length &&
                 jlk::get_bit(mine->write, i - mine->write_offset);
        stream.push_back(v);
      }
    }
  }
  std::vector<bool>& captured = chain->scan_captured;
  jlk::Tap(chain).scan(ir, stream, &captured);
  // Picks each read window out of the captured stream, which is indexed like the bits sent. A part
  // starting at 1 with a `read_offset` of 2 gets its first bit from `captured[3]`.
  for (std::size_t k = 0; k < n_slots; ++k) {
    const Part& p = *slots[k].part;
    if (p.read == nullptr) continue;
    for (std::uint32_t i = 0; i < p.read_length; ++i)
      jlk::set_bit(p.read, i, captured[slots[k].start + p.read_offset + i]);
  }
  return JLK_OK;
}

// Checks one scan and carries it out, or queues it (with a copy of its
// write data) when the chain defers and the caller needs no answer now.
JLK_ERROR shift(const char* function, bool ir, std::vector<Part>& parts, bool may_defer = true) {
  // An empty scan succeeds without touching the chain; this has to come before `parts[0]` is used.
  if (parts.empty()) return JLK_OK;
  // Checked at the time of the call, so a bad argument is reported to its caller and is not put
  // into the queue.
  JLK_ERROR code = check_parts(parts);
  if (code != JLK_OK) return code;
  JLK_CHAIN* chain = parts[0].handle->chain;
  if (!may_defer || !chain->deferred) {
    // Scans queued before this one go out first, which keeps the order of the calls on the chain.
    jlk::drain(chain);
    return execute_scan(function, ir, parts);
  }
  struct Queued {
    const char* function;  // a string literal
    bool ir;
    std::vector<Part> parts;
    std::vector<std::vector<std::uint8_t>> writes;
  };
  // `std::function` needs a closure that can be copied. Copies of the shared pointer lead to the
  // same `Queued`, so the write pointers set below stay good however often the closure is copied.
  auto q = std::make_shared<Queued>();
  q->function = function;
  q->ir = ir;
  // The copied parts still hold the caller's handles, and `execute_scan` reads chain and position
  // through them, so a handle must live until its queued scans are carried out.
  q->parts = parts;
  q->writes.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (p.write == nullptr) continue;
    // The caller may reuse its write buffer as soon as the call returns, so the bits are copied
    // and the part is pointed at the copy. Read buffers are not copied: they have to stay in place
    // until the queue is carried out.
    q->writes[i].assign(p.write, p.write + jlk::bytes_for(p.write_length));
    q->parts[i].write = q->writes[i].data();
  }
  // Tells the queue which caller memory this scan will write.
  std::vector<jlk::READ_AREA> reads;
  for (const Part& p : parts)
    if (p.read != nullptr) reads.push_back({p.read, jlk::bytes_for(p.read_length)});
  return jlk::enqueue_or_run(
      chain, [q]() { return execute_scan(q->function, q->ir, q->parts); }, std::move(reads));
}

// The parts of the scan being formed, kept allocated between calls (a
// polling run makes millions).  A queued scan keeps a copy of its own.
std::vector<Part>& scratch_parts() {
  // One list per thread, emptied but with its storage kept. The reference is good only until the
  // next call on the same thread, so a caller must be done with it before another scan is formed.
  static thread_local std::vector<Part> parts;
  parts.clear();
  return parts;
}

Part device_part(JLK_OPEN* h, std::uint32_t length, std::uint32_t woff, std::uint32_t wlen, const std::uint8_t* w,
                 std::uint32_t roff, std::uint32_t rlen, std::uint8_t* r) {
  return Part{h, length, woff, wlen, w, roff, rlen, r};
}

// Gives 0 for anything but a device handle. Callers test the handle themselves, as 0 alone does
// not tell an invalid handle from a device with unknown instruction length.
std::uint32_t ir_length_of(JLK_OPEN* h) {
  if (!valid_handle(h) || h->kind != JLK_OPEN::DEVICE) return 0;
  return h->chain->info.devices[h->position].ir_length;
}

// True when the read window matches value under mask.
bool matches(const std::uint8_t* captured, std::uint32_t n_bits, const std::uint8_t* mask, const std::uint8_t* value) {
  // A condition left out never matches, so it cannot end a polling loop.
  if (mask == nullptr || value == nullptr) return false;
  // Bits with a 0 in the mask are ignored. With no bits to compare, or a mask of zeros, the
  // condition holds at once.
  for (std::uint32_t i = 0; i < n_bits; ++i)
    if (jlk::get_bit(mask, i) && jlk::get_bit(captured, i) != jlk::get_bit(value, i)) return false;
  return true;
}

}  // namespace

JLK_ERROR jlk_access_ir(JLK_OPEN* handle, std::uint32_t instruction, std::uint32_t* captured, std::uint32_t flags) {
  Call call("jlk_access_ir");
  call.handle(handle).hex(instruction).out(captured).num(flags);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle) || handle->kind != JLK_OPEN::DEVICE) return JLK_ERR_BAD_HANDLE;
    std::uint32_t len = ir_length_of(handle);
    std::uint8_t in[4], out[4] = {0, 0, 0, 0};
    // Lowest byte first, to suit the bit order of the scans: 0x1234 becomes 0x34, 0x12, 0, 0.
    for (int i = 0; i < 4; ++i) in[i] = static_cast<std::uint8_t>(instruction >> (8 * i));
    // The instruction fills at most 32 bits; a longer register gets zeros above them. For a 10-bit
    // register `used` is 10, two bytes are copied, and the upper six bits of the second are not
    // shifted.
    std::uint32_t used = len < 32 ? len : 32;
    std::vector<std::uint8_t> wide_in(jlk::bytes_for(len), 0), wide_out(jlk::bytes_for(len), 0);
    std::memcpy(wide_in.data(), in, jlk::bytes_for(used));
    std::vector<Part> parts{
        device_part(handle, len, 0, used, wide_in.data(), 0, len, captured != nullptr ? wide_out.data() : nullptr)};
    // With `captured` set the scan must run now: `wide_out` is local and would be gone by the time
    // a queue is carried out. Without it nothing is read back and the scan may wait.
    JLK_ERROR code = shift("jlk_access_ir", true, parts, captured == nullptr);
    if (code != JLK_OK) return code;
    // `out` began as zeros, so bytes beyond a short register read as 0 in the assembled word.
    std::memcpy(out, wide_out.data(), jlk::bytes_for(used));
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more
    // shifted by 24 does not fit a signed int.
    if (captured != nullptr) *captured = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
    return JLK_OK;
  });
}

JLK_ERROR jlk_access_ir(JLK_OPEN* handle, std::uint32_t length, const std::uint8_t* bits, std::uint8_t* captured,
                        std::uint32_t flags) {
  Call call("jlk_access_ir");
  call.handle(handle).num(length).bits(bits, length).out(captured).num(flags);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if (bits == nullptr && length != 0) return JLK_ERR_BAD_ARGUMENT;
    // A device scan has to fill its register exactly. For a whole-chain handle the caller answers
    // for the length, which is not compared with anything here.
    if (handle->kind == JLK_OPEN::DEVICE && length != ir_length_of(handle)) return JLK_ERR_BAD_ARGUMENT;
    std::vector<Part> parts{device_part(handle, length, 0, length, bits, 0, length, captured)};
    // May be queued even with `captured` set, since that buffer is the caller's own; its contents
    // count only after the queue has been carried out.
    return shift("jlk_access_ir", true, parts);
  });
}

JLK_ERROR jlk_access_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                        std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                        std::uint32_t read_length, std::uint8_t* read_bits) {
  Call call("jlk_access_dr");
  call.handle(handle).num(length).num(flags).num(write_offset).num(write_length).bits(write_bits, write_length);
  call.num(read_offset).num(read_length).out(read_bits);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // A read of no bits becomes no read at all, so its offset is not checked against the scan
    // length.
    std::uint8_t* read = read_length != 0 ? read_bits : nullptr;
    if (handle->kind == JLK_OPEN::NODE)
      return jlk::node_scan(handle, "jlk_access_dr", length, write_offset, write_length, write_bits, read_offset,
                            read_length, read, true);
    // The reused list will do here because `shift` either finishes with the parts or copies them
    // before it returns.
    std::vector<Part>& parts = scratch_parts();
    parts.push_back(device_part(handle, length, write_offset, write_length, write_bits, read_offset, read_length, read));
    return shift("jlk_access_dr", false, parts);
  });
}

JLK_ERROR jlk_access_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                        std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                        std::uint32_t read_length, std::uint8_t* read_bits, std::uint32_t repeat) {
  Call call("jlk_access_dr");
  call.handle(handle).num(length).num(flags).num(write_offset).num(write_length);
  // Logs the write data of all rounds, each padded to whole bytes: 10 bits repeated 3 times are 2
  // * 8 * 3 = 48 bits.
  call.bits(write_bits, write_bits != nullptr ? jlk::bytes_for(write_length) * 8u * repeat : 0u);
  call.num(read_offset).num(read_length).out(read_bits).num(repeat);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    for (std::uint32_t r = 0; r < repeat; ++r) {
      // Each round's data starts on a byte boundary. With a `write_length` of 10 a round takes 2
      // bytes, so round 2 starts at byte 4; the read buffer is laid out the same way with
      // `read_length`.
      const std::uint8_t* w = write_bits != nullptr ? write_bits + r * jlk::bytes_for(write_length) : nullptr;
      std::uint8_t* rd =
          (read_bits != nullptr && read_length != 0) ? read_bits + r * jlk::bytes_for(read_length) : nullptr;
      JLK_ERROR code;
      if (handle->kind == JLK_OPEN::NODE) {
        // Without write data the write length is dropped to 0, so the round shifts zeros instead
        // of failing the argument check.
        code = jlk::node_scan(handle, "jlk_access_dr", length, write_offset, w != nullptr ? write_length : 0, w,
                              read_offset, read_length, rd, true);
      } else {
        std::vector<Part> parts{device_part(handle, length, write_offset, w != nullptr ? write_length : 0, w,
                                            read_offset, read_length, rd)};
        code = shift("jlk_access_dr", false, parts);
      }
      // The first error ends the call; rounds already carried out or queued before it stay so.
      if (code != JLK_OK) return code;
    }
    return JLK_OK;
  });
}

JLK_ERROR jlk_access_dr_repeat(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags,
                               std::uint32_t write_offset, std::uint32_t write_length,
                               const std::uint8_t* write_bits, std::uint32_t read_offset, std::uint32_t read_length,
                               std::uint8_t* read_bits, const std::uint8_t* mask, const std::uint8_t* value,
                               const std::uint8_t* fail_mask, const std::uint8_t* fail_value, std::uint32_t count) {
  Call call("jlk_access_dr_repeat");
  call.handle(handle).num(length).num(flags).num(write_offset).num(write_length).bits(write_bits, write_length);
  call.num(read_offset).num(read_length).out(read_bits).bits(mask, read_length).bits(value, read_length);
  call.bits(fail_mask, read_length).bits(fail_value, read_length).num(count);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // The spare byte keeps the buffer from being empty when `read_length` is 0.
    std::vector<std::uint8_t> local(jlk::bytes_for(read_length) + 1, 0);
    // The comparison needs the captured bits even when the caller does not want them.
    std::uint8_t* capture = read_bits != nullptr ? read_bits : local.data();
    for (std::uint32_t i = 0; i < count; ++i) {
      JLK_ERROR code;
      if (handle->kind == JLK_OPEN::NODE) {
        // Never deferred: the capture is compared right after the call, so the scan has to be
        // complete by then.
        code = jlk::node_scan(handle, "jlk_access_dr_repeat", length, write_offset, write_length, write_bits,
                              read_offset, read_length, capture, false);
      } else {
        std::vector<Part> parts{device_part(handle, length, write_offset, write_length, write_bits, read_offset,
                                            read_length, capture)};
        code = shift("jlk_access_dr_repeat", false, parts, false);
      }
      if (code != JLK_OK) return code;
      // Success is tested first and wins when one capture meets both conditions. Either way a
      // caller's read buffer keeps the capture that ended the loop.
      if (matches(capture, read_length, mask, value)) return JLK_OK;
      if (matches(capture, read_length, fail_mask, fail_value)) return JLK_ERR_NOT_MET;
    }
    // Reached when `count` scans met neither condition, and at once for a `count` of 0.
    return JLK_ERR_NOT_MET;
  });
}

JLK_ERROR jlk_access_ir_multiple(std::uint32_t count, JLK_OPEN* const* handles, const std::uint32_t* instructions,
                                 std::uint32_t* captured) {
  Call call("jlk_access_ir_multiple");
  call.num(count);
  std::string hs = "{", vs = "{";
  // Runs before the arguments have been checked, hence the null tests; with logging off the loop
  // ends before its first round.
  for (std::uint32_t i = 0; call.logged() && handles != nullptr && instructions != nullptr && i < count; ++i) {
    hs += (i ? " " : "") + (valid_handle(handles[i]) ? "h" + std::to_string(handles[i]->id) : std::string("h?"));
    char b[16];
    std::snprintf(b, sizeof b, "%s0x%x", i ? " " : "", instructions[i]);
    vs += b;
  }
  call.raw(hs + "}").raw(vs + "}").out(captured);
  return run(call, [&]() -> JLK_ERROR {
    if (count == 0) return JLK_OK;
    if (handles == nullptr || instructions == nullptr) return JLK_ERR_BAD_ARGUMENT;
    std::vector<std::vector<std::uint8_t>> in(count), out(count);
    std::vector<Part> parts;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Checked here already, because the register length is asked for below, before `shift` gets
      // to see the parts.
      if (!valid_handle(handles[i]) || handles[i]->kind != JLK_OPEN::DEVICE) return JLK_ERR_BAD_HANDLE;
      std::uint32_t len = ir_length_of(handles[i]);
      // The four extra bytes make room for the whole instruction word: a 3-bit register needs one
      // byte, but four are written and later read back. `in` and `out` have their full count from
      // the start, so the pointers handed to the parts stay good.
      in[i].assign(jlk::bytes_for(len) + 4, 0);
      out[i].assign(jlk::bytes_for(len) + 4, 0);
      for (int b = 0; b < 4; ++b) in[i][b] = static_cast<std::uint8_t>(instructions[i] >> (8 * b));
      std::uint32_t used = len < 32 ? len : 32;
      parts.push_back(device_part(handles[i], len, 0, used, in[i].data(), 0, used,
                                  captured != nullptr ? out[i].data() : nullptr));
    }
    // As the output buffers are local, a capture rules out deferring the scan.
    JLK_ERROR code = shift("jlk_access_ir_multiple", true, parts, captured == nullptr);
    if (code != JLK_OK) return code;
    for (std::uint32_t i = 0; captured != nullptr && i < count; ++i)
      captured[i] = out[i][0] | (out[i][1] << 8) | (out[i][2] << 16) | (static_cast<std::uint32_t>(out[i][3]) << 24);
    return JLK_OK;
  });
}

JLK_ERROR jlk_access_dr_multiple(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles,
                                 const std::uint32_t* lengths, const std::uint32_t* write_offsets,
                                 const std::uint32_t* write_lengths, const std::uint8_t* const* write_bits,
                                 const std::uint32_t* read_offsets, const std::uint32_t* read_lengths,
                                 std::uint8_t* const* read_bits) {
  Call call("jlk_access_dr_multiple");
  call.num(count).num(flags);
  std::string desc = "{";
  // The description is formatted only for the log.
  for (std::uint32_t i = 0; call.logged() && handles != nullptr && lengths != nullptr && i < count; ++i) {
    desc += i ? " " : "";
    desc += valid_handle(handles[i]) ? "h" + std::to_string(handles[i]->id) : std::string("h?");
    desc += ":" + std::to_string(lengths[i]);
    if (write_bits != nullptr && write_bits[i] != nullptr && write_lengths != nullptr) {
      // A nameless `Call` serves only to format the bits; the first and last characters of its
      // line are cut off before the text joins the description.
      Call b("");
      desc += " w" + std::to_string(write_offsets != nullptr ? write_offsets[i] : 0) + "=" +
              b.bits(write_bits[i], write_lengths[i]).line(0).substr(1, std::string::npos);
      desc.pop_back();
    }
    if (read_bits != nullptr && read_bits[i] != nullptr && read_lengths != nullptr)
      desc += " r" + std::to_string(read_offsets != nullptr ? read_offsets[i] : 0) + "+" +
              std::to_string(read_lengths[i]);
  }
  call.raw(desc + "}");
  return run(call, [&]() -> JLK_ERROR {
    // A count of 0 succeeds even with null arrays, so this test comes before theirs.
    if (count == 0) return JLK_OK;
    if (handles == nullptr || lengths == nullptr) return JLK_ERR_BAD_ARGUMENT;
    std::vector<Part>& parts = scratch_parts();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* w = write_bits != nullptr ? write_bits[i] : nullptr;
      std::uint8_t* r = read_bits != nullptr ? read_bits[i] : nullptr;
      // A missing buffer or length array turns into a length of 0 for that device, which then
      // shifts zeros or reads nothing while still taking its part in the common scan.
      std::uint32_t wl = (w != nullptr && write_lengths != nullptr) ? write_lengths[i] : 0;
      std::uint32_t rl = (r != nullptr && read_lengths != nullptr) ? read_lengths[i] : 0;
      parts.push_back(device_part(handles[i], lengths[i], write_offsets != nullptr ? write_offsets[i] : 0, wl, w,
                                  read_offsets != nullptr ? read_offsets[i] : 0, rl, rl != 0 ? r : nullptr));
    }
    return shift("jlk_access_dr_multiple", false, parts);
  });
}

JLK_ERROR jlk_access_dr_repeat_multiple(std::uint32_t count, std::uint32_t flags, JLK_OPEN* const* handles,
                                        std::uint32_t length, std::uint32_t write_offset,
                                        std::uint32_t write_length, const std::uint8_t* const* write_bits,
                                        std::uint32_t read_offset, std::uint32_t read_length,
                                        std::uint8_t* const* read_bits, const std::uint8_t* mask,
                                        const std::uint8_t* value, const std::uint8_t* fail_mask,
                                        const std::uint8_t* fail_value, std::uint32_t count_limit) {
  Call call("jlk_access_dr_repeat_multiple");
  call.num(count).num(flags);
  std::string desc = "{";
  for (std::uint32_t i = 0; call.logged() && handles != nullptr && i < count; ++i) {
    desc += i ? " " : "";
    desc += valid_handle(handles[i]) ? "h" + std::to_string(handles[i]->id) : std::string("h?");
    if (write_bits != nullptr && write_bits[i] != nullptr) {
      Call b("");
      std::string t = b.bits(write_bits[i], write_length).line(0);
      desc += "=" + t.substr(1, t.size() - 2);
    }
  }
  call.raw(desc + "}").num(length).num(write_offset).num(write_length).num(read_offset).num(read_length);
  call.out(read_bits).bits(mask, read_length).bits(value, read_length).bits(fail_mask, read_length);
  call.bits(fail_value, read_length).num(count_limit);
  return run(call, [&]() -> JLK_ERROR {
    if (count == 0) return JLK_OK;
    if (handles == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // One buffer per device, for those whose capture the caller did not ask for but which still
    // has to be compared.
    std::vector<std::vector<std::uint8_t>> local(count, std::vector<std::uint8_t>(jlk::bytes_for(read_length) + 1));
    for (std::uint32_t round = 0; round < count_limit; ++round) {
      std::vector<Part> parts;
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t* r = (read_bits != nullptr && read_bits[i] != nullptr) ? read_bits[i] : local[i].data();
        const std::uint8_t* w = write_bits != nullptr ? write_bits[i] : nullptr;
        // The parts of all devices go into one scan, so each round samples them together.
        parts.push_back(device_part(handles[i], length, write_offset, w != nullptr ? write_length : 0, w,
                                    read_offset, read_length, r));
      }
      JLK_ERROR code = shift("jlk_access_dr_repeat_multiple", false, parts, false);
      if (code != JLK_OK) return code;
      bool all = true, failed = false;
      for (const Part& p : parts) {
        // Success needs every device to match in the same round; a match in an earlier round is
        // not remembered.
        all = all && matches(p.read, read_length, mask, value);
        // One device that meets the fail condition is enough to end the polling, unless all
        // devices match in that round, which is tested first.
        failed = failed || matches(p.read, read_length, fail_mask, fail_value);
      }
      if (all) return JLK_OK;
      if (failed) return JLK_ERR_NOT_MET;
    }
    return JLK_ERR_NOT_MET;
  });
}

JLK_ERROR jlk_run_test_idle(JLK_OPEN* handle, std::uint32_t cycles) {
  Call call("jlk_run_test_idle");
  call.handle(handle).num(cycles);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    JLK_CHAIN* c = handle->chain;
    // The model is looked up when the call is made, like the model of a queued node scan, and not
    // when the queue runs.
    JLK_NODE_MODEL* model = jlk::node_model(handle);
    // The closure takes its values by copy because it may run after this call has returned. A
    // node's model gets the cycles in place of the target; with neither, nothing happens.
    return jlk::enqueue_or_run(c, [c, cycles, model]() {
      if (model != nullptr)
        model->idle(cycles);
      else if (c->target != nullptr)
        jlk::Tap(c).idle(cycles);
      return JLK_OK;
    });
  });
}

JLK_ERROR jlk_test_logic_reset(JLK_OPEN* handle) {
  Call call("jlk_test_logic_reset");
  call.handle(handle);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    JLK_CHAIN* c = handle->chain;
    // Acts on the whole chain whatever kind of handle asks for it, and keeps its place among the
    // queued scans.
    return jlk::enqueue_or_run(c, [c]() {
      if (c->target != nullptr) jlk::Tap(c).reset();
      return JLK_OK;
    });
  });
}

JLK_ERROR jlk_delay(JLK_OPEN* handle, std::uint32_t microseconds) {
  Call call("jlk_delay");
  call.handle(handle).num(microseconds);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    JLK_NODE_MODEL* model = jlk::node_model(handle);
    // The delay goes through the queue like a scan; run at once, it would pass before the scans
    // queued ahead of it.
    return jlk::enqueue_or_run(handle->chain, [microseconds, model]() {
      if (model != nullptr) model->delay(microseconds);
      gen_pass_external_time_us(microseconds);
      return JLK_OK;
    });
  });
}

JLK_ERROR jlk_flush(JLK_OPEN* handle) {
  Call call("jlk_flush");
  call.handle(handle);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // Here the caller learns of errors from deferred operations, whose own calls had returned
    // before the work was done.
    return jlk::flush_chain(handle->chain);
  });
}

JLK_ERROR jlk_any_sequence(JLK_OPEN* handle, std::uint32_t length, const std::uint8_t* tdi,
                           const std::uint8_t* tms, std::uint8_t* tdo) {
  Call call("jlk_any_sequence");
  call.handle(handle).num(length).bits(tdi, length).bits(tms, length).out(tdo);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // Must come before the copy below, which would otherwise read through the null pointer.
    if (tms == nullptr && length != 0) return JLK_ERR_BAD_ARGUMENT;
    JLK_CHAIN* c = handle->chain;
    std::vector<std::uint8_t> tms_copy(tms, tms + jlk::bytes_for(length));
    // Stays empty when the caller gives no TDI data; the clock loop then holds TDI at 0.
    std::vector<std::uint8_t> tdi_copy;
    if (tdi != nullptr) tdi_copy.assign(tdi, tdi + jlk::bytes_for(length));
    // TMS and TDI are copied into the closure, but `tdo` is only a pointer, so the caller's buffer
    // has to last until the queue is carried out.
    return jlk::enqueue_or_run(c, [c, length, tms_copy, tdi_copy, tdo]() {
      if (c->target == nullptr) {
        if (tdo != nullptr && !jlk::take_capture("jlk_any_sequence", tdo, length))
          for (std::uint32_t i = 0; i < length; ++i) jlk::set_bit(tdo, i, false);
        return JLK_OK;
      }
      jlk::Tap tap(c);
      for (std::uint32_t k = 0; k < length; ++k) {
        // Bit k of each buffer belongs to clock k, lowest bit of each byte first. `clock` is
        // called for every step even when `tdo` is null, since the TMS bits must still move the
        // TAP.
        bool out = tap.clock(jlk::get_bit(tms_copy.data(), k), !tdi_copy.empty() && jlk::get_bit(tdi_copy.data(), k));
        if (tdo != nullptr) jlk::set_bit(tdo, k, out);
      }
      return JLK_OK;
    }, tdo != nullptr ? std::vector<jlk::READ_AREA>{{tdo, jlk::bytes_for(length)}} : std::vector<jlk::READ_AREA>{});
  });
}
