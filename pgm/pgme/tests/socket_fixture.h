// Helpers of the socket-programmer tests: the parameter calls of the
// recording client as short texts, and scripted value reads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chain_client_fake.h"
#include "chain_client_sim.h"

namespace socket_test {

inline std::string cmd(char letter, std::uint32_t value) { return std::string(1, letter) + "=" + std::to_string(value); }
inline std::string rd(char letter) { return std::string(1, letter) + "?"; }
inline std::string volt(std::uint32_t mv, std::uint32_t supply) { return cmd('u', mv << 8 | supply); }

// The parameter calls of the log, as "u=<value>", "b?" or "g=<hex>/<length>"
// (" !<code>" after a failing call).
inline std::vector<std::string> letters() {
  std::vector<std::string> out;
  for (std::string line : jlk_fake::log()) {
    const bool set = line.rfind("jlk_set_parameter(", 0) == 0;
    const bool get = line.rfind("jlk_get_parameter(", 0) == 0;
    if (!set && !get) continue;
    std::string code;
    const std::size_t eq = line.find(") = ");
    if (eq != std::string::npos) code = " !" + line.substr(eq + 4);
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    const std::string letter = line.substr(open + 1, close - open - 1);
    std::string rest = line.substr(close + 1, line.rfind(')') - close - 1);
    if (rest.rfind(", ", 0) == 0) rest = rest.substr(2);
    const std::size_t comma = rest.find(", ");
    if (get)
      out.push_back(letter + "?" + code);
    else if (comma == std::string::npos)
      out.push_back(letter + "=" + rest + code);
    else
      out.push_back(letter + "=" + rest.substr(0, comma) + "/" + rest.substr(comma + 2) + code);
  }
  return out;
}

// A socket-programmer cable in front of the simulated chain.
inline JLK_CHAIN* add_socket_programmer(JTAG_SIM_CHAIN* sim) {
  jlk_fake::CABLE cable = sim->cable("Socket-Programmer", 1);
  cable.features = JLK_FEATURE_SOCKET_PROGRAMMER;
  JLK_CHAIN* chain = jlk_fake::add_cable(cable);
  jlk_fake::attach_target(chain, sim);
  return chain;
}

inline void script_read(std::uint32_t value) {
  jlk_fake::script_capture("jlk_get_parameter", {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                                 static_cast<std::uint8_t>(value >> 16),
                                                 static_cast<std::uint8_t>(value >> 24)});
}


// Every parameter call in order, the records of the batch reads spelled
// out one by one: "j NAME=1" (pin level), "i NAME=0" (pin mode), "L NAME*3"
// (clock pulses), "y=10" (wait), "N=2,64,0", "k=3,30", "l=4,6" and "a"
// (status read), with channels named from `pins` (else "#<channel>").
// Value and buffer calls are spelled as by letters().
inline std::vector<std::string> commands(const std::map<int, std::string>& pins) {
  auto name = [&](std::uint32_t channel) {
    auto it = pins.find(static_cast<int>(channel));
    return it != pins.end() ? it->second : "#" + std::to_string(channel);
  };
  std::vector<std::string> out;
  const std::vector<std::string> calls = letters();
  std::size_t call = 0;
  for (const std::string& line : jlk_fake::log()) {
    const bool set = line.rfind("jlk_set_parameter(", 0) == 0;
    const bool get = line.rfind("jlk_get_parameter(", 0) == 0;
    if (!set && !get) continue;
    const std::string spelled = calls[call++];
    const std::size_t open = line.find('"');
    const std::size_t close = line.find('"', open + 1);
    const std::string letters_sent = line.substr(open + 1, close - open - 1);
    if (!get || letters_sent.size() < 2) {
      out.push_back(spelled);
      continue;
    }
    const std::size_t hex_at = close + 3;
    const std::string hex = line.substr(hex_at, line.find(',', hex_at) - hex_at);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    std::size_t at = 0;
    auto word = [&]() {
      std::uint32_t v = 0;
      for (int i = 0; i < 4 && at < bytes.size(); ++i) v |= static_cast<std::uint32_t>(bytes[at++]) << (8 * i);
      return v;
    };
    for (char letter : letters_sent) {
      switch (letter) {
        case 'M': break;
        case 'a': at += 1 + (at < bytes.size() ? bytes[at] : 0); out.push_back("a"); break;
        case 'k': case 'l': {
          const std::uint32_t port = word();
          out.push_back(std::string(1, letter) + "=" + std::to_string(port) + "," + std::to_string(word()));
          break;
        }
        case 'N': {
          const std::uint32_t v = word();
          out.push_back("N=" + std::to_string(v >> 16) + "," + std::to_string(v >> 8 & 0xFF) + "," + std::to_string(v & 0xFF));
          break;
        }
        case 'y': out.push_back("y=" + std::to_string(word())); break;
        case 'L': { const std::uint32_t v = word(); out.push_back("L " + name(v >> 8) + "*" + std::to_string(v & 0xFF)); break; }
        default: {
          const std::uint32_t v = word();
          out.push_back(std::string(1, letter) + " " + name(v >> 8) + "=" + std::to_string(v & 0xFF));
        }
      }
    }
  }
  return out;
}

}  // namespace socket_test
