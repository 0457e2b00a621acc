// Cables, chain locks, device lists, opening, parameters, serial ports and
// debug nodes of the JTAG client stand-in.
#include <cstdio>
#include <cstring>

#include "core_gen.h"
#include "jlk_internal.h"

using jlk::Call;
using jlk::run;
using jlk::server;
using jlk::valid_chain;
using jlk::valid_handle;

namespace {

// Zeroing the whole struct first leaves any field not set here at zero. Names longer than their
// arrays are cut to fit and still end in a null character.
void fill_hardware(const JLK_CHAIN* c, JLK_HARDWARE* hw) {
  std::memset(hw, 0, sizeof *hw);
  // The const is cast away because the chain pointer is what callers hand back to the other calls,
  // and those change the chain.
  hw->chain = const_cast<JLK_CHAIN*>(c);
  hw->persistent_id = c->info.persistent_id;
  hw->features = c->info.features;
  std::snprintf(hw->name, sizeof hw->name, "%s", c->info.name.c_str());
  std::snprintf(hw->server, sizeof hw->server, "%s", c->info.server.c_str());
  std::snprintf(hw->port, sizeof hw->port, "%s", c->info.port.c_str());
}

// A cable "A" on server "lab" at port "1" gives "A on lab [1]"; an empty server or port drops out
// together with its punctuation. The search by name compares against this text and
// jlk_print_hardware_name prints it, so a change of format alters which names are found.
std::string description(const JLK_CHAIN* c) {
  std::string d = c->info.name;
  if (!c->info.server.empty()) d += " on " + c->info.server;
  if (!c->info.port.empty()) d += " [" + c->info.port + "]";
  return d;
}

// Allocates a handle and enters it in the server's set of open handles. The allocation lives until
// jlk_close_device erases it from that set and deletes it. A null owner becomes an empty string,
// since a std::string must not be built from a null pointer.
JLK_OPEN* new_handle(JLK_CHAIN* c, JLK_OPEN::Kind kind, std::uint32_t position, const char* owner) {
  jlk::Server& s = server();
  JLK_OPEN* h = new JLK_OPEN;
  h->id = s.next_handle++;
  h->chain = c;
  h->kind = kind;
  h->position = position;
  h->owner = owner != nullptr ? owner : "";
  s.handles.insert(h);
  return h;
}

// Log text for a claim list: a null pointer gives "-", a count of 0 gives "{}", and claims 1:5 and
// 2:7 give "{1:5 2:7}". It runs while the log entry is being built, before the arguments are
// checked, so n must match the array even for a call that is then refused.
std::string claims_text(const JLK_CLAIM* claims, std::uint32_t n) {
  if (claims == nullptr) return "-";
  std::string t = "{";
  for (std::uint32_t i = 0; i < n; ++i) {
    t += (i ? " " : "") + std::to_string(claims[i].type) + ":" + std::to_string(claims[i].value);
  }
  return t + "}";
}

}  // namespace

JLK_ERROR jlk_find_hardware(std::uint32_t persistent_id, JLK_HARDWARE* hardware, std::uint32_t timeout_ms) {
  Call call("jlk_find_hardware");
  call.num(persistent_id).out(hardware).num(timeout_ms);
  return run(call, [&]() -> JLK_ERROR {
    if (hardware == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // The first chain with this id wins; duplicates are not reported here, unlike in the search by
    // name. The timeout is only logged.
    for (JLK_CHAIN* c : server().chains) {
      if (c->info.persistent_id == persistent_id) {
        fill_hardware(c, hardware);
        return JLK_OK;
      }
    }
    return JLK_ERR_NO_SUCH_CABLE;
  });
}

JLK_ERROR jlk_find_hardware(const char* name, JLK_HARDWARE* hardware, std::uint32_t timeout_ms) {
  Call call("jlk_find_hardware");
  call.text(name).out(hardware).num(timeout_ms);
  return run(call, [&]() -> JLK_ERROR {
    if (hardware == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // A null name counts as empty, and an empty name matches each cable. It therefore succeeds
    // only when exactly one cable exists.
    std::string wanted = name != nullptr ? name : "";
    std::vector<JLK_CHAIN*> found;
    // All matches are collected before deciding, so that ambiguity can be told from success. Two
    // cables that share a name but sit on different servers are ambiguous by name, yet each can be
    // picked by its full description.
    for (JLK_CHAIN* c : server().chains)
      if (wanted.empty() || wanted == c->info.name || wanted == description(c)) found.push_back(c);
    if (found.empty()) return JLK_ERR_NO_SUCH_CABLE;
    if (found.size() > 1) return JLK_ERR_CABLE_AMBIGUOUS;
    fill_hardware(found[0], hardware);
    return JLK_OK;
  });
}

JLK_ERROR jlk_print_hardware_name(JLK_CHAIN* chain, char* buffer, std::size_t size) {
  Call call("jlk_print_hardware_name");
  call.chain(chain).out(buffer).num(size);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (buffer == nullptr || size == 0) return JLK_ERR_BAD_ARGUMENT;
    // Text that does not fit is cut to size - 1 characters, and the call still reports success.
    std::snprintf(buffer, size, "%s", description(chain).c_str());
    return JLK_OK;
  });
}

// Chain locks nest by counting: two locks need two unlocks. There is no waiting here, and the
// timeout is only logged.
JLK_ERROR jlk_lock_chain(JLK_CHAIN* chain, std::uint32_t timeout_ms) {
  Call call("jlk_lock_chain");
  call.chain(chain).num(timeout_ms);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    ++chain->lock_count;
    return JLK_OK;
  });
}

JLK_ERROR jlk_unlock_chain(JLK_CHAIN* chain) {
  Call call("jlk_unlock_chain");
  call.chain(chain);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    // Refusing at zero keeps an unmatched unlock from taking the count below it.
    if (chain->lock_count == 0) return JLK_ERR_NOT_LOCKED;
    --chain->lock_count;
    return JLK_OK;
  });
}

// On entry *count is the room in devices, on return the number of devices. A caller can ask with a
// null array, allocate what *count then says, and call again.
JLK_ERROR jlk_read_device_chain(JLK_CHAIN* chain, std::uint32_t* count, JLK_DEVICE* devices, bool auto_scan) {
  Call call("jlk_read_device_chain");
  // The incoming *count is logged now because the body overwrites it. A null count is logged as 0
  // and refused later.
  call.chain(chain).num(count != nullptr ? *count : 0).out(devices).num(auto_scan ? 1 : 0);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (count == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // An unscanned chain is refused unless the caller allows an automatic scan; the flag then
    // stays set, so later calls pass without auto_scan.
    if (!chain->info.scanned) {
      if (!auto_scan) return JLK_ERR_NOT_SCANNED;
      chain->info.scanned = true;
    }
    // An attached chain is read once, at the first look at its devices;
    // the list then holds what it answered.
    if (chain->target != nullptr && !chain->target_read) chain->target_read = jlk::read_attached_chain(chain);
    const auto& list = chain->info.devices;
    std::uint32_t n = static_cast<std::uint32_t>(list.size());
    // An empty chain is a success even with a null array, so this test has to come before the
    // buffer check.
    if (n == 0) {
      *count = 0;
      return JLK_OK;
    }
    // Nothing is copied in part: with 3 devices and room for 2, *count becomes 3, devices stays
    // untouched and the call fails.
    if (devices == nullptr || *count < n) {
      *count = n;
      return JLK_ERR_BUFFER_TOO_SHORT;
    }
    for (std::uint32_t i = 0; i < n; ++i) devices[i] = list[i];
    *count = n;
    return JLK_OK;
  });
}

JLK_ERROR jlk_scan_device_chain(JLK_CHAIN* chain) {
  Call call("jlk_scan_device_chain");
  call.chain(chain);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    chain->info.scanned = true;
    // An explicit scan reads the attached target again each time, whereas jlk_read_device_chain
    // does so only until target_read is set.
    if (chain->target != nullptr) chain->target_read = jlk::read_attached_chain(chain);
    return JLK_OK;
  });
}

// Supplies the IR length and name for a device already in the list whose idcode is 0. It cannot
// add a position, and the idcode passed in is logged but not stored.
JLK_ERROR jlk_define_device(JLK_CHAIN* chain, std::uint32_t position, const JLK_DEVICE* device) {
  Call call("jlk_define_device");
  call.chain(chain).num(position);
  if (device != nullptr)
    call.raw("{" + std::to_string(device->idcode) + " " + std::to_string(device->ir_length) + " \"" +
             device->name + "\"}");
  else
    call.raw("-");
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (device == nullptr || position >= chain->info.devices.size()) return JLK_ERR_BAD_ARGUMENT;
    JLK_DEVICE& d = chain->info.devices[position];
    // A device with a nonzero idcode keeps the details it has; only unidentified ones can be
    // described by the caller.
    if (d.idcode != 0) return JLK_ERR_BAD_ARGUMENT;
    // Each position can be defined once. A second definition is refused, even one with the same
    // values.
    if (chain->defined[position]) return JLK_ERR_CHAIN_IN_USE;
    d.ir_length = device->ir_length;
    std::snprintf(d.name, sizeof d.name, "%s", device->name);
    chain->defined[position] = true;
    return JLK_OK;
  });
}

JLK_ERROR jlk_open_device(JLK_CHAIN* chain, std::uint32_t position, JLK_OPEN** handle, const JLK_CLAIM* claims,
                          std::uint32_t claim_count, const char* owner) {
  Call call("jlk_open_device");
  call.chain(chain).num(position).out(handle).raw(claims_text(claims, claim_count)).num(claim_count).text(owner);
  return run(call, [&]() -> JLK_ERROR {
    // The out pointer is checked first so that it can be cleared before the other checks; a failed
    // open then leaves null in *handle instead of a stale pointer.
    if (handle == nullptr) return JLK_ERR_BAD_ARGUMENT;
    *handle = nullptr;
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (position >= chain->info.devices.size()) return JLK_ERR_BAD_ARGUMENT;
    // Nothing here looks for an earlier handle on the same position, so one device can be open
    // several times, each handle with its own claims and lock flag.
    JLK_OPEN* h = new_handle(chain, JLK_OPEN::DEVICE, position, owner);
    // The claims are copied into the handle, so the caller's array need not outlive the call.
    if (claims != nullptr) h->claims.assign(claims, claims + claim_count);
    *handle = h;
    return JLK_OK;
  });
}

JLK_ERROR jlk_open_entire_device_chain(JLK_CHAIN* chain, JLK_OPEN** handle, JLK_CHAIN_TYPE type,
                                       const char* owner) {
  Call call("jlk_open_entire_device_chain");
  call.chain(chain).out(handle).num(static_cast<std::uint32_t>(type)).text(owner);
  return run(call, [&]() -> JLK_ERROR {
    if (handle == nullptr) return JLK_ERR_BAD_ARGUMENT;
    *handle = nullptr;
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    // An enum argument can carry a value outside its named constants, so the type is compared with
    // the three accepted ones.
    if (type != JLK_CHAIN_JTAG && type != JLK_CHAIN_PASSIVE_SERIAL && type != JLK_CHAIN_ACTIVE_SERIAL)
      return JLK_ERR_BAD_ARGUMENT;
    // The handle stands for the whole chain, so its position is the largest 32-bit value rather
    // than a device index.
    JLK_OPEN* h = new_handle(chain, JLK_OPEN::CHAIN, 0xFFFFFFFFu, owner);
    h->chain_type = type;
    *handle = h;
    return JLK_OK;
  });
}

JLK_ERROR jlk_close_device(JLK_OPEN* handle) {
  Call call("jlk_close_device");
  call.handle(handle);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // Drain while the handle is still registered and allocated: a queued checkpoint looks its
    // handle up with valid_handle and would be skipped if it ran after the erase.
    jlk::drain(handle->chain);
    server().handles.erase(handle);
    delete handle;
    return JLK_OK;
  });
}

JLK_ERROR jlk_lock(JLK_OPEN* handle, std::uint32_t timeout_ms, JLK_PACK_STYLE pack_style) {
  Call call("jlk_lock");
  call.handle(handle).num(timeout_ms).num(static_cast<std::uint32_t>(pack_style));
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // The handle lock is a flag, not a count like the chain lock: locking twice still needs just
    // one unlock. Timeout and pack style are only logged.
    handle->locked = true;
    return JLK_OK;
  });
}

JLK_ERROR jlk_unlock(JLK_OPEN* handle) {
  Call call("jlk_unlock");
  call.handle(handle);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if (!handle->locked) return JLK_ERR_NOT_LOCKED;
    // Queued work is carried out before the flag drops, so that it runs while the handle still
    // counts as locked.
    jlk::drain(handle->chain);
    handle->locked = false;
    return JLK_OK;
  });
}

JLK_ERROR jlk_get_parameter(JLK_CHAIN* chain, const char* name, std::uint32_t* value) {
  Call call("jlk_get_parameter");
  call.chain(chain).text(name).out(value);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (name == nullptr || value == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // Three sources are tried in turn: a scripted answer, then the parameter reader, then the
    // values stored on the chain. A stored value is therefore hidden while either of the others
    // answers.
    std::uint8_t scripted[4] = {0, 0, 0, 0};
    if (jlk::take_capture("jlk_get_parameter", scripted, 32)) {
      *value = scripted[0] | (scripted[1] << 8) | (scripted[2] << 16) | (static_cast<std::uint32_t>(scripted[3]) << 24);
      return JLK_OK;
    }
    std::vector<std::uint8_t> answer;
    if (server().parameter_reader && server().parameter_reader(name, {}, &answer)) {
      // The answer is brought to exactly four bytes, low byte first. The two bytes 34 12 (hex)
      // become 34 12 00 00 and give 0x1234; bytes past the fourth are dropped.
      answer.resize(4, 0);
      *value = answer[0] | (answer[1] << 8) | (answer[2] << 16) | (static_cast<std::uint32_t>(answer[3]) << 24);
      return JLK_OK;
    }
    auto it = chain->info.parameters.find(name);
    // A missing name is an error and leaves *value as it was; looking it up with find avoids
    // creating an entry.
    if (it == chain->info.parameters.end()) return JLK_ERR_NO_PARAMETER;
    *value = it->second;
    return JLK_OK;
  });
}

// The buffer serves both ways: *length bytes go in as request data, then the answer replaces them
// and *length becomes its size. buffer_size is the full capacity and bounds both.
JLK_ERROR jlk_get_parameter(JLK_CHAIN* chain, const char* names, std::uint8_t* buffer, std::uint32_t* length,
                            std::uint32_t buffer_size) {
  Call call("jlk_get_parameter");
  call.chain(chain).text(names);
  call.bits(buffer, length != nullptr && buffer != nullptr ? *length * 8u : 0u);
  call.num(length != nullptr ? *length : 0).num(buffer_size);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (names == nullptr || buffer == nullptr || length == nullptr || *length > buffer_size)
      return JLK_ERR_BAD_ARGUMENT;
    // The answer is scripted; without a script the cable echoes the data.
    jlk::Server& s = server();
    // The key is the same name the 32-bit overload passes to take_capture, so a test that scripts
    // both forms must queue the answers in call order.
    auto it = s.captures.find("jlk_get_parameter");
    if (it != s.captures.end() && !it->second.empty()) {
      std::vector<std::uint8_t> answer = std::move(it->second.front());
      it->second.pop_front();
      // A scripted answer longer than the buffer is cut without an error; the caller sees just the
      // shortened length.
      if (answer.size() > buffer_size) answer.resize(buffer_size);
      std::memcpy(buffer, answer.data(), answer.size());
      *length = static_cast<std::uint32_t>(answer.size());
    } else if (s.parameter_reader) {
      std::vector<std::uint8_t> answer;
      // The reader gets its own copy of the request, so writing the answer to the buffer cannot
      // disturb its input. If it returns false, buffer and length stay as they were, which is the
      // echo.
      if (s.parameter_reader(names, std::vector<std::uint8_t>(buffer, buffer + *length), &answer)) {
        if (answer.size() > buffer_size) answer.resize(buffer_size);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!answer.empty()) std::memcpy(buffer, answer.data(), answer.size());
        *length = static_cast<std::uint32_t>(answer.size());
      }
    }
    return JLK_OK;
  });
}

JLK_ERROR jlk_set_parameter(JLK_CHAIN* chain, const char* name, std::uint32_t value) {
  Call call("jlk_set_parameter");
  call.chain(chain).text(name).num(value);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (name == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // Creates the entry or overwrites it, so the last value set is the one the 32-bit get finds on
    // the chain.
    chain->info.parameters[name] = value;
    return JLK_OK;
  });
}

JLK_ERROR jlk_set_parameter(JLK_CHAIN* chain, const char* name, const std::uint8_t* bytes, std::uint32_t length) {
  Call call("jlk_set_parameter");
  call.chain(chain).text(name).bits(bytes, length * 8u).num(length);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    if (name == nullptr || (bytes == nullptr && length != 0)) return JLK_ERR_BAD_ARGUMENT;
    // Byte values are appended in call order, and repeated names are kept as separate entries.
    // They are stored apart from the 32-bit parameters, so jlk_get_parameter does not find them.
    chain->byte_parameters.emplace_back(name, std::vector<std::uint8_t>(bytes, bytes + length));
    return JLK_OK;
  });
}

JLK_ERROR jlk_passive_serial_download(JLK_OPEN* handle, const std::uint8_t* data, std::uint32_t bit_count,
                                      std::uint32_t* bits_sent) {
  Call call("jlk_passive_serial_download");
  call.handle(handle).num(bit_count).out(bits_sent);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if ((data == nullptr && bit_count != 0) || bits_sent == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // The whole request is kept, rounded up to full bytes, even if the target then takes fewer
    // bits. A new download replaces the previous one.
    handle->chain->download.assign(data, data + jlk::bytes_for(bit_count));
    // Without a target the full count stands as accepted.
    std::uint32_t accepted = bit_count;
    JLK_ERROR code = JLK_OK;
    if (handle->chain->target != nullptr) code = handle->chain->target->passive_serial(data, bit_count, &accepted);
    // The clamp keeps both the progress reports and *bits_sent within what was asked for.
    if (accepted > bit_count) accepted = bit_count;
    // Progress in steps of 64 Kibit, then the bits sent.
    const std::uint32_t step = 65536;
    // With 150000 bits accepted the callback sees 65536, 131072 and then 150000. The strict
    // comparison keeps an exact multiple from being reported twice: 65536 bits give one report.
    for (std::uint32_t done = step; done < accepted; done += step)
      if (handle->progress != nullptr) handle->progress(handle->progress_context, done);
    if (handle->progress != nullptr) handle->progress(handle->progress_context, accepted);
    *bits_sent = accepted;
    // The target's code is returned only after progress and *bits_sent are set, so a caller can
    // see how far a failed download got.
    return code;
  });
}

JLK_ERROR jlk_active_serial_command(JLK_OPEN* handle, std::uint32_t bits_out, const std::uint8_t* data_out,
                                    std::uint32_t bits_in, std::uint8_t* data_in) {
  Call call("jlk_active_serial_command");
  call.handle(handle).num(bits_out).bits(data_out, bits_out).num(bits_in).out(data_in);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if ((data_out == nullptr && bits_out != 0) || (data_in == nullptr && bits_in != 0)) return JLK_ERR_BAD_ARGUMENT;
    if (JLK_AS_TARGET* flash = handle->chain->as_target) {
      // The handle lock is demanded only when a flash is attached; scripted answers work on an
      // unlocked handle.
      if (!handle->locked) return JLK_ERR_NOT_LOCKED;
      return flash->command(bits_out, data_out, bits_in, data_in);
    }
    // Without a flash or a scripted answer the read comes back as zeros, so data_in is not left
    // unset.
    if (bits_in != 0 && !jlk::take_capture("jlk_active_serial_command", data_in, bits_in))
      std::memset(data_in, 0, jlk::bytes_for(bits_in));
    return JLK_OK;
  });
}

// Polls by sending the same command until the masked answer equals expected, at most count times
// and with no pause between tries. An error from the flash ends the polling at once.
JLK_ERROR jlk_active_serial_command_repeat(JLK_OPEN* handle, std::uint32_t bits_out, const std::uint8_t* data_out,
                                           std::uint32_t bits_in, std::uint8_t* data_in, std::uint8_t mask,
                                           std::uint8_t expected, std::uint32_t reserved1,
                                           std::uint32_t reserved2, std::uint32_t count) {
  Call call("jlk_active_serial_command_repeat");
  call.handle(handle).num(bits_out).bits(data_out, bits_out).num(bits_in).out(data_in);
  call.hex(mask).hex(expected).num(reserved1).num(reserved2).num(count);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // Only the first byte is compared, hence the limit of 8 bits. Unlike the single command, this
    // one needs an output pointer even when bits_out is 0.
    if (data_out == nullptr || data_in == nullptr || bits_in == 0 || bits_in > 8) return JLK_ERR_BAD_ARGUMENT;
    JLK_AS_TARGET* flash = handle->chain->as_target;
    if (flash != nullptr && !handle->locked) return JLK_ERR_NOT_LOCKED;
    // A count of 0 still reads once.
    for (std::uint32_t i = 0; i < count || i == 0; ++i) {
      if (flash != nullptr) {
        const JLK_ERROR code = flash->command(bits_out, data_out, bits_in, data_in);
        if (code != JLK_OK) return code;
      } else if (!jlk::take_capture("jlk_active_serial_command_repeat", data_in, bits_in)) {
        *data_in = 0;
      }
      // Only the answer is masked, so expected must have no bits outside mask or nothing can
      // match. With mask 0x01 and expected 0x00, an answer of 0x03 goes on polling and 0x02 ends
      // it.
      if ((*data_in & mask) == expected) return JLK_OK;
    }
    // After the last miss data_in still holds the final answer read.
    return JLK_ERR_NOT_MET;
  });
}

JLK_ERROR jlk_direct_pin_control(JLK_OPEN* handle, std::uint32_t mask, std::uint32_t value,
                                 std::uint32_t* pins_read) {
  Call call("jlk_direct_pin_control");
  call.handle(handle).hex(mask).hex(value).out(pins_read);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    JLK_CHAIN* c = handle->chain;
    // Only pins in the mask change: pins 1100, mask 0110 and value 0010 (binary) give 1000 | 0010
    // = 1010. The record is kept on the chain, so all its handles share it.
    c->pins = (c->pins & ~mask) | (value & mask);
    // An attached target decides what is read back, which may differ from the pins recorded above.
    std::uint32_t read = c->target != nullptr ? c->target->pins(mask, value) : c->pins;
    if (pins_read != nullptr) *pins_read = read;
    return JLK_OK;
  });
}

JLK_ERROR jlk_register_progress_callback(JLK_OPEN* handle, JLK_PROGRESS_FN function, void* context) {
  Call call("jlk_register_progress_callback");
  call.handle(handle).out(reinterpret_cast<void*>(function)).out(context);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // One callback per handle: a new one replaces the old, and a null function turns reports off.
    // The context is handed back as given, so it must stay valid while registered.
    handle->progress = function;
    handle->progress_context = context;
    return JLK_OK;
  });
}

// Takes the server lock and writes its own log entry, since it returns text rather than an error
// code and does not go through run. The pointer leads into the server's own string, so copy the
// text before that string can change; null means there is no information.
const char* jlk_get_error_info() {
  jlk::Server& s = server();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.log.push_back("jlk_get_error_info()");
  return s.has_error_info ? s.error_info.c_str() : nullptr;
}

// Finds one debug node by type and opens it. A negative device_index or instance matches any, and
// exactly one node must remain.
JLK_ERROR jlk_find_node(JLK_CHAIN* chain, int device_index, int instance, std::uint32_t node_type,
                        const JLK_CLAIM* claims, std::uint32_t claim_count, const char* owner, JLK_OPEN** node,
                        std::uint32_t* count) {
  Call call("jlk_find_node");
  call.chain(chain).snum(device_index).snum(instance).hex(node_type).raw(claims_text(claims, claim_count));
  call.num(claim_count).text(owner).out(node).num(count != nullptr ? *count : 0);
  return run(call, [&]() -> JLK_ERROR {
    if (node == nullptr) return JLK_ERR_BAD_ARGUMENT;
    *node = nullptr;
    if (!valid_chain(chain)) return JLK_ERR_BAD_HANDLE;
    std::vector<std::uint32_t> found;
    bool device_has_node = false;
    for (std::uint32_t i = 0; i < chain->nodes.size(); ++i) {
      const jlk_fake::NODE& n = chain->nodes[i];
      // The device filter comes before the flag is set, so device_has_node means that the wanted
      // device has some node, of whatever type.
      if (device_index >= 0 && n.device_index != static_cast<std::uint32_t>(device_index)) continue;
      device_has_node = true;
      if (n.type != node_type) continue;
      if (instance >= 0 && n.instance != static_cast<std::uint32_t>(instance)) continue;
      found.push_back(i);
    }
    // The number of matches is reported before the result is judged, so a caller told "ambiguous"
    // also learns how many there were.
    if (count != nullptr) *count = static_cast<std::uint32_t>(found.size());
    // Two kinds of miss: a named device with no nodes at all gives NO_NODE_DEVICE; a device whose
    // nodes differ in type or instance, or a search over all devices, gives NO_NODE.
    if (found.empty()) return device_index >= 0 && !device_has_node ? JLK_ERR_NO_NODE_DEVICE : JLK_ERR_NO_NODE;
    if (found.size() > 1) return JLK_ERR_NODE_AMBIGUOUS;
    const jlk_fake::NODE& n = chain->nodes[found[0]];
    // Use is checked only on the single match. A busy node still counts as a match above, so it
    // can make a search ambiguous.
    if (n.in_use) return JLK_ERR_DEVICE_IN_USE;
    JLK_OPEN* h = new_handle(chain, JLK_OPEN::NODE, n.device_index, owner);
    // The handle keeps an index into chain->nodes, which jlk_get_node_info uses later, so the list
    // must not be reordered or shortened while node handles are open.
    h->node_index = found[0];
    if (claims != nullptr) h->claims.assign(claims, claims + claim_count);
    *node = h;
    return JLK_OK;
  });
}

JLK_ERROR jlk_get_node_info(JLK_OPEN* node, std::uint32_t* device_index, std::uint32_t* info) {
  Call call("jlk_get_node_info");
  call.handle(node).out(device_index).out(info);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(node) || node->kind != JLK_OPEN::NODE) return JLK_ERR_BAD_HANDLE;
    const jlk_fake::NODE& n = node->chain->nodes[node->node_index];
    // A node marked this way fails even though its handle is valid, and both outputs stay
    // untouched.
    if (n.info_fails) return JLK_ERR_BAD_HANDLE;
    if (device_index != nullptr) *device_index = n.device_index;
    // The instance fills bits 0 to 7 and the version bits 27 to 31, with zeros between. Instance 2
    // and version 1 give 0x08000002; larger values are cut, so version 33 also reads as 1.
    if (info != nullptr) *info = (n.instance & 0xFFu) | ((n.version & 0x1Fu) << 27);
    return JLK_OK;
  });
}

JLK_ERROR jlk_access_overlay(JLK_OPEN* node, std::uint32_t value, std::uint32_t* old_value) {
  Call call("jlk_access_overlay");
  call.handle(node).num(value).out(old_value);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(node) || node->kind != JLK_OPEN::NODE) return JLK_ERR_BAD_HANDLE;
    // The old value must be read before the next statement overwrites it; a null pointer skips the
    // report but still sets the new one.
    if (old_value != nullptr) *old_value = node->overlay;
    node->overlay = value;
    return JLK_OK;
  });
}

JLK_ERROR jlk_set_checkpoint(JLK_OPEN* handle, std::uint32_t checkpoint) {
  Call call("jlk_set_checkpoint");
  call.handle(handle).num(checkpoint);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    // Reached when the operations queued before it have been carried out.
    JLK_OPEN* h = handle;
    // The operation may run after this call has returned, so it captures the handle pointer and
    // the number by value.
    return jlk::enqueue_or_run(h->chain, [h, checkpoint]() {
      // The handle is checked again when the operation runs, because it may have been closed
      // since; in that case the checkpoint is dropped without an error.
      if (valid_handle(h)) h->checkpoint = checkpoint;
      return JLK_OK;
    });
  });
}

JLK_ERROR jlk_get_checkpoint(JLK_OPEN* handle, std::uint32_t* checkpoint) {
  Call call("jlk_get_checkpoint");
  call.handle(handle).out(checkpoint);
  return run(call, [&]() -> JLK_ERROR {
    // Nothing is drained here: the call reports how far the queue has come and does not push it
    // on.
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if (checkpoint == nullptr) return JLK_ERR_BAD_ARGUMENT;
    *checkpoint = handle->checkpoint;
    return JLK_OK;
  });
}

// Arms a background watch on a DR scan: stores the bits to drive and the bits to compare, while
// the polling happens in jlk_get_watch_triggered. Flags and interval are only logged.
JLK_ERROR jlk_watch_dr(JLK_OPEN* handle, std::uint32_t length, std::uint32_t flags, std::uint32_t write_offset,
                       std::uint32_t write_length, const std::uint8_t* write_bits, std::uint32_t read_offset,
                       std::uint32_t read_length, const std::uint8_t* value, const std::uint8_t* mask,
                       std::uint32_t interval_ms) {
  Call call("jlk_watch_dr");
  call.handle(handle).num(length).num(flags).num(write_offset).num(write_length).bits(write_bits, write_length);
  call.num(read_offset).num(read_length).bits(value, read_length).bits(mask, read_length).num(interval_ms);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if (write_length != 0 && write_bits == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // The sums are done in 64 bits, because in 32 bits an offset of 0xFFFFFFFF plus a length of 2
    // would wrap to 1 and pass.
    if (write_offset + static_cast<std::uint64_t>(write_length) > length ||
        read_offset + static_cast<std::uint64_t>(read_length) > length)
      return JLK_ERR_BAD_ARGUMENT;
    // A new watch replaces the old one on this handle and clears its trigger.
    handle->watching = true;
    handle->watch_triggered = false;
    // The overlay is saved with the watch, so a later jlk_access_overlay does not change what is
    // polled.
    handle->watch_overlay = handle->overlay;
    // The full scan starts as zeros and the write bits are laid over it: with length 8, offset 3
    // and two 1 bits, positions 3 and 4 are set.
    handle->watch_in.assign(length, false);
    for (std::uint32_t i = 0; i < write_length; ++i)
      handle->watch_in[write_offset + i] = jlk::get_bit(write_bits, i);
    handle->watch_read_offset = read_offset;
    handle->watch_value.assign(read_length, false);
    handle->watch_mask.assign(read_length, false);
    // A null value compares against zeros. A null mask leaves all bits out of the comparison, so a
    // node model cannot trigger such a watch.
    for (std::uint32_t i = 0; i < read_length; ++i) {
      handle->watch_value[i] = value != nullptr && jlk::get_bit(value, i);
      handle->watch_mask[i] = mask != nullptr && jlk::get_bit(mask, i);
    }
    return JLK_OK;
  });
}

JLK_ERROR jlk_get_watch_triggered(JLK_OPEN* handle, bool* triggered) {
  Call call("jlk_get_watch_triggered");
  call.handle(handle).out(triggered);
  return run(call, [&]() -> JLK_ERROR {
    if (!valid_handle(handle)) return JLK_ERR_BAD_HANDLE;
    if (triggered == nullptr) return JLK_ERR_BAD_ARGUMENT;
    // With a node model the watch is really scanned; without one the answer comes from a script.
    JLK_NODE_MODEL* model = jlk::node_model(handle);
    if (model != nullptr) {
      // The background poll: one scan of the watch now.
      if (handle->watching && !handle->watch_triggered) {
        // Work queued earlier reaches the model before the poll does, so the scan sees its
        // effects.
        jlk::drain(handle->chain);
        std::vector<bool> captured(handle->watch_in.size(), false);
        // This is a real scan that drives watch_in into the model. A masked bit that differs from
        // the wanted value sets the trigger, so it fires on a mismatch. Once set it stays set, and
        // later calls skip the scan until jlk_watch_dr arms a new watch.
        model->scan_dr(handle->watch_overlay, handle->watch_in, captured);
        for (std::size_t i = 0; i < handle->watch_mask.size(); ++i)
          if (handle->watch_mask[i] && captured[handle->watch_read_offset + i] != handle->watch_value[i])
            handle->watch_triggered = true;
      }
      *triggered = handle->watching && handle->watch_triggered;
      return JLK_OK;
    }
    // Starting from 0 makes an absent script mean "not triggered". The scripted bit is used for
    // this call alone and is not stored in watch_triggered.
    std::uint8_t b = 0;
    jlk::take_capture("jlk_get_watch_triggered", &b, 1);
    *triggered = handle->watching && b != 0;
    return JLK_OK;
  });
}
