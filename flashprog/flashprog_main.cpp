// quaro2-flash-programmer: options, consistency checks and the run over
// the halted processor.
#include "flashprog_main.h"

#include "core_gen.h"
#include "flashprog_cfi.h"
#include "flashprog_globals.h"
#include "flashprog_kfds.h"
#include "flashprog_options.h"
#include "memarea.h"
#include "override.h"
#include "quaro2flash.h"

#include <getopt.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// Codes of the options that have no short form.
enum {
  // Starts above every character code, so these values cannot collide with the short options in
  // the same switch.
  OPT_DUALDIE = 256,
  OPT_HOST_MODE,
  OPT_ERASE_ALL,
  OPT_NO_KEEP_NEARBY,
  OPT_OVERRIDE,
  OPT_WIDTH,
  OPT_ACCEPT_BAD_SYSID,
  OPT_NOTHING,
  OPT_LOG,
  OPT_WITHDRAWN,
};

// A colon marks an option that takes an argument. Case matters: -e selects KFDS while -E takes an
// erase range.
const char SHORT_OPTIONS[] = "VhQDc:d:i:b:eE:PYgR:B:s:t:I:M";

// Several names may share one code, as --quiet and --silent do, and parse_options then sees no
// difference. The entry of nulls ends the table for getopt_long.
const struct option long_options[] = {
    {"dualdie", no_argument, nullptr, OPT_DUALDIE},
    {"version", no_argument, nullptr, 'V'},
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'Q'},
    {"silent", no_argument, nullptr, 'Q'},
    {"debug", no_argument, nullptr, 'D'},
    {"verbose", no_argument, nullptr, 'D'},
    {"host-mode", no_argument, nullptr, OPT_HOST_MODE},
    {"cable", required_argument, nullptr, 'c'},
    {"device", required_argument, nullptr, 'd'},
    {"instance", required_argument, nullptr, 'i'},
    {"base", required_argument, nullptr, 'b'},
    {"kfds", no_argument, nullptr, 'e'},
    {"mmu", no_argument, nullptr, 'M'},
    {"erase-all", no_argument, nullptr, OPT_ERASE_ALL},
    {"erase", required_argument, nullptr, 'E'},
    {"program", no_argument, nullptr, 'P'},
    {"no-keep-nearby", no_argument, nullptr, OPT_NO_KEEP_NEARBY},
    {"verify", no_argument, nullptr, 'Y'},
    {"go", no_argument, nullptr, 'g'},
    {"read", required_argument, nullptr, 'R'},
    {"read-bytes", required_argument, nullptr, 'B'},
    {"override", required_argument, nullptr, OPT_OVERRIDE},
    {"width", required_argument, nullptr, OPT_WIDTH},
    {"sidp", required_argument, nullptr, 's'},
    {"timestamp", required_argument, nullptr, 't'},
    {"id", required_argument, nullptr, 'I'},
    {"accept-bad-sysid", no_argument, nullptr, OPT_ACCEPT_BAD_SYSID},
    {"nothing", no_argument, nullptr, OPT_NOTHING},
    {"log", optional_argument, nullptr, OPT_LOG},
    {"input", optional_argument, nullptr, OPT_WITHDRAWN},
    {"sof", required_argument, nullptr, OPT_WITHDRAWN},
    {"relocate", no_argument, nullptr, OPT_WITHDRAWN},
    {nullptr, 0, nullptr, 0},
};

// Marks an address option that was not given; 0 cannot serve because it is a valid address.
constexpr uint32_t NONE = 0xFFFFFFFFu;
// Also sets how often a read polls `quit` and updates its progress line.
constexpr uint32_t READ_STEP = 4096;
constexpr uint32_t MMU_BIT = 0xC0000000u;

// The defaults mean "not given". The ID and timestamp need separate flags because any 32-bit
// value, 0 included, can be a real one.
struct OPTIONS {
  const char* cable = nullptr;
  int32_t device = -1;
  int32_t instance = -1;
  uint32_t base = NONE;
  bool kfds = false;
  bool mmu = false;
  int32_t width = 0;
  uint32_t erase_start = 0;
  uint32_t erase_size = 0;
  bool erase_all = false;
  bool program = false;
  bool verify = false;
  bool keep_nearby = true;
  bool go = false;
  const char* read_file = nullptr;
  uint32_t read_start = 0;
  uint32_t read_size = 0;
  const char* override_file = nullptr;
  uint32_t sidp = NONE;
  uint32_t id = 0;
  bool id_given = false;
  uint32_t timestamp = 0;
  bool timestamp_given = false;
  bool accept_bad_sysid = false;
  bool host_mode = false;
  bool dual_die = false;
  bool usage_error = false;
  bool help = false;
};

// Fills `o` and the two output flags. Scanning goes on after a bad option, so one run reports all
// of them, and the caller acts on usage_error afterwards. On return optind is the index of the
// first input file.
void parse_options(int argc, char** argv, OPTIONS& o) {
  optind = 0;  // a fresh scan on every run
  int c;
  while ((c = getopt_long(argc, argv, SHORT_OPTIONS, long_options, nullptr)) != -1) {
    switch (c) {
      case OPT_DUALDIE:
        o.dual_die = true;
        break;
      case 'V':
      // Accepted without any effect, so command lines that carry these options still run.
      case OPT_NOTHING:
      case OPT_LOG:
        break;
      case 'h':
        o.help = true;
        break;
      case 'Q':
        quiet_opt = true;
        break;
      case 'D':
        debug_opt = true;
        break;
      case OPT_HOST_MODE:
        o.host_mode = true;
        break;
      case 'c':
        // Only the pointer is kept, here and for the file names, so argv must outlive the options.
        o.cable = optarg;
        break;
      case 'd':
        if (!decode_int_option(&o.device, optarg, 1, 0x7FFFFFFF)) {
          std::fprintf(stderr, "Error: You must pass a positive integer as an argument to --device\n\n");
          o.usage_error = true;
        }
        break;
      case 'i':
        if (!decode_int_option(&o.instance, optarg, 0, 255)) {
          std::fprintf(stderr, "Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n");
          o.usage_error = true;
        }
        break;
      case 'b':
        // Read as hexadecimal with or without a prefix: "1000000" is 0x01000000, not one million.
        // --sidp follows the same rule.
        o.base = static_cast<uint32_t>(std::strtoul(optarg, nullptr, 16));
        break;
      case 'e':
        o.kfds = true;
        break;
      case 'M':
        o.mmu = true;
        break;
      case OPT_ERASE_ALL:
        o.erase_all = true;
        o.erase_start = 0;
        // The device size is not known yet. This non-zero size marks an erase as requested, and
        // flashprog_main replaces it once prepare() has run.
        o.erase_size = 0xFFFFFFFFu;
        break;
      case 'E':
        if (!decode_range(&o.erase_start, &o.erase_size, optarg)) {
          std::fprintf(stderr, "Error: You must pass a valid byte range to --erase\n\n");
          o.usage_error = true;
        }
        break;
      case 'P':
        o.program = true;
        break;
      case OPT_NO_KEEP_NEARBY:
        o.keep_nearby = false;
        break;
      case 'Y':
        o.verify = true;
        break;
      case 'g':
        o.go = true;
        break;
      case 'R':
        o.read_file = optarg;
        break;
      case 'B':
        if (!decode_range(&o.read_start, &o.read_size, optarg)) {
          std::fprintf(stderr, "Error: You must pass a valid byte range to --read-bytes\n\n");
          o.usage_error = true;
        }
        break;
      case OPT_OVERRIDE:
        o.override_file = optarg;
        break;
      case OPT_WIDTH: {
        int32_t width = 0;
        if (decode_int_option(&width, optarg, 1, 255) && (width == 8 || width == 16 || width == 32)) {
          o.width = width;
        } else {
          std::fprintf(stderr, "Error: Valid widths are 8, 16 and 32\n\n");
          o.usage_error = true;
        }
        break;
      }
      case 's':
        o.sidp = static_cast<uint32_t>(std::strtoul(optarg, nullptr, 16));
        break;
      case 't':
        // Base 0 lets the prefix decide: 0x for hexadecimal, a leading 0 for octal, otherwise
        // decimal. --id is read the same way.
        o.timestamp = static_cast<uint32_t>(std::strtoul(optarg, nullptr, 0));
        o.timestamp_given = true;
        break;
      case 'I':
        o.id = static_cast<uint32_t>(std::strtoul(optarg, nullptr, 0));
        o.id_given = true;
        break;
      case OPT_ACCEPT_BAD_SYSID:
        o.accept_bad_sysid = true;
        break;
      // Recognised only to explain the change; the run still ends as a usage error.
      case OPT_WITHDRAWN:
        std::fprintf(stderr, "The flash programmer has been updated.  Please see the\n");
        std::fprintf(stderr, "documentation for instructions on how to update your command line.\n\n");
        o.usage_error = true;
        break;
      default:  // unknown option or missing argument, reported by getopt_long
        o.usage_error = true;
        break;
    }
  }
}

// The three lines of a failed open and the run's status.
int report_open_failure(int result, JLK_ERROR error) {
  const char* lines[3];
  int status = 8;
  // The order of the tests matters: the -10 branch without an error code takes whatever the three
  // more specific ones leave over.
  if (result == -10 && error == 37) {
    lines[0] = "There are no JTAG cables available which match the values specified.\n";
    lines[1] = "Please check that the JTAG cable you picked from the configuration\n";
    lines[2] = "dialog is installed correctly.\n";
  } else if (result == -10 && error == 1) {
    lines[0] = "There are two or more JTAG cables available but you have not chosen which one\n";
    lines[1] = "to use.  Please use the configuration dialog to pick one, or specify a value\n";
    lines[2] = "for the --cable parameter on the command line.\n";
  } else if (result == -10 && (error == 256 || error == 258)) {
    lines[0] = "There are no Quaro II processors available which match the values specified.\n";
    lines[1] = "Please check that your PLD is correctly configured, downloading a new SOF\n";
    lines[2] = "file if necessary.\n";
    status = 2;
  } else if (result == -10) {
    lines[0] = "There are two or more Quaro II processors available which match the values\n";
    lines[1] = "specified.  Please use the configuration dialog to pick one, or specify the\n";
    lines[2] = "--device and/or --instance parameters on the command line.\n";
  } else if (result == -6) {
    lines[0] = "Another application is using the target processor (or is using the JTAG cable\n";
    lines[1] = "in a way which conflicts with our request to use the target processor).\n";
    lines[2] = "Please close down that application and try again.\n";
    status = 4;
  } else {
    lines[0] = "There is a problem with the JTAG chain you have chosen, or something else\n";
    lines[1] = "on this computer is not working correctly.  Please check the power and\n";
    lines[2] = "connections to the target system or use `chainprobe` for further diagnosis.\n";
  }
  for (const char* line : lines) std::fputs(line, stderr);
  return status;
}

std::string local_time(uint32_t value) {
  const std::time_t t = static_cast<std::time_t>(value);
  std::tm tm_value;
  char text[64] = "";
  // A time that cannot be converted leaves the text empty.
  if (localtime_r(&t, &tm_value) != nullptr)
    std::snprintf(text, sizeof text, "%2d:%02d:%02d %04d/%02d/%02d", tm_value.tm_hour, tm_value.tm_min,
                  tm_value.tm_sec, tm_value.tm_year + 1900, tm_value.tm_mon + 1, tm_value.tm_mday);
  return text;
}

// The System ID check: 0 when the run goes on, 1 on a refused mismatch, 4
// when the peripheral could not be read.  *accepted is set for a mismatch
// that the options accept.
int check_system_id(QUARO2FLASH* flash, const OPTIONS& o, bool* accepted) {
  const char* heading = "Reading System ID at address 0x%08X: ";
  if (!quiet_opt) {
    std::printf(heading, o.sidp);
    std::fflush(stdout);
  }
  uint8_t bytes[8];
  uint32_t count = 0;
  // A short read is treated like a failed one, because both words are needed for the comparison.
  if (flash->read_memory(o.sidp, bytes, 8, &count, 0) != 0 || count != 8) {
    if (!quiet_opt) std::printf("\n");
    std::fprintf(stderr, "Unable to read from address 0x%08X\n", o.sidp);
    return 4;
  }
  const bool big = flash->get_big_endian();
  // Assembles a word in the target's byte order. The bytes 12 34 56 78 are 0x12345678 on a
  // big-endian processor and 0x78563412 on a little-endian one.
  auto word = [&](const uint8_t* b) {
    return big ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
               : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
  };
  const uint32_t id = word(bytes), timestamp = word(bytes + 4);
  if (id == o.id && timestamp == o.timestamp) {
    if (!quiet_opt) std::printf("verified\n");
    return 0;
  }
  // In quiet mode the heading was held back until there was something to report; it is printed now
  // so that the lines below have their context.
  if (quiet_opt) std::printf(heading, o.sidp);
  std::printf("\n");
  bool mismatch = false;
  if (id == o.id) {
    std::printf("    ID value verified\n");
  } else if (o.id_given) {
    std::printf("    ID value does not match: read 0x%08lX; expected 0x%08lX\n", static_cast<unsigned long>(id),
                static_cast<unsigned long>(o.id));
    mismatch = true;
  } else {
    std::printf("    ID value was not verified: value was not specified\n");
  }
  if (timestamp == o.timestamp) {
    std::printf("    Timestamp value verified\n");
  } else if (o.timestamp_given) {
    // The signed difference keeps the order right when the counter wraps: read 0x00000005 against
    // expected 0xFFFFFFFE is +7, so newer.
    std::printf("    Timestamp value does not match: image on board is %s than expected\n",
                static_cast<int32_t>(timestamp - o.timestamp) > 0 ? "newer" : "older");
    std::printf("    Read timestamp %s; expected %s\n", local_time(timestamp).c_str(), local_time(o.timestamp).c_str());
    mismatch = true;
  } else {
    std::printf("    Timestamp value was not verified: value was not specified\n");
  }
  if (!mismatch) return 0;
  if (o.accept_bad_sysid) {
    std::printf("Warning: The software you are downloading may not run on the system which\n");
    std::printf("is currently configured into the device.\n");
    *accepted = true;
    return 0;
  }
  std::printf("The software you are downloading may not run on the system which is currently\n");
  std::printf("configured into the device.  Please download the correct SOF or recompile.\n");
  return 1;
}

// Collects the range in memory and writes the file only after the last block, so a failed or
// cancelled read creates no partial output. Addresses in the file are offsets from the flash base,
// as for input files.
int read_command(FLASHPROG* prog, const OPTIONS& o, const char* device_word) {
  int status = 0;
  const uint32_t device_size = prog->device_size();
  const uint32_t start = o.read_start;
  // A size of 0 reads to the end of the device; a range that does not lie
  // in the device cannot be read as asked.
  const uint64_t end = o.read_size == 0 ? device_size : uint64_t{start} + o.read_size;
  // The end is computed in 64 bits, so a start and size whose sum passes 4 GB fail this test
  // instead of wrapping to a small number.
  if (start >= device_size || end > device_size) {
    if (o.read_size == 0)
      std::fprintf(stderr, "Can't read from 0x%X: past the end of the device (device size = 0x%X)\n", start,
                   device_size);
    else
      std::fprintf(stderr, "Can't read 0x%X+0x%X: past the end of the device (device size = 0x%X)\n", start,
                   o.read_size, device_size);
    return 8;
  }
  const uint32_t size = static_cast<uint32_t>(end - start);
  MEMAREA image;
  std::vector<uint8_t> buffer(READ_STEP);
  const uint64_t start_ms = gen_get_time_ms();
  // The offset is 64 bits wide, so stepping past the last block cannot wrap to 0 and restart the
  // loop.
  for (uint64_t offset = start; offset < end && status == 0 && !quit; offset += READ_STEP) {
    // The last block may be shorter: 5000 bytes are read as 4096 and 904.
    const uint32_t length = static_cast<uint32_t>(end - offset < READ_STEP ? end - offset : READ_STEP);
    if (!quiet_opt) {
      std::printf("\rReading from offset %08X (%2d%%)", static_cast<unsigned>(offset),
                  static_cast<int>(size == 0 ? 0 : (offset - start) * 100 / size));
      std::fflush(stdout);
    }
    if (prog->read(static_cast<uint32_t>(offset), buffer.data(), length) == static_cast<int>(length)) {
      image.insert_data(static_cast<uint32_t>(offset), buffer.data(), length);
    } else {
      std::fprintf(stderr, "Unable to read from address 0x%08X\n", static_cast<unsigned>(o.base + offset));
      status = 4;
    }
  }
  const uint64_t tenths = (gen_get_time_ms() - start_ms) / 100;
  // A cancel that arrives during the last block also counts, and then no file is written. This
  // line appears even in quiet mode.
  if (status == 0 && quit) {
    // Stopped part way: the summary would claim the whole range.
    std::printf("\rRead cancelled %-38s\n", "");
  } else if (tenths > 1 && !quiet_opt) {
    const uint64_t kb = (uint64_t{size} + 1023) / 1024;
    // The rate is in tenths of a KB per second, since the time is in tenths of a second too. 1024
    // KB in 2.5 s is 102400 / 25 = 4096, printed as 409.6. The test for more than one tenth also
    // keeps the divisor from being 0.
    const uint64_t rate = kb * 100 / tenths;
    std::printf("\rRead %dKB in %d.%ds (%d.%dKB/s)                \n", static_cast<int>(kb),
                static_cast<int>(tenths / 10), static_cast<int>(tenths % 10), static_cast<int>(rate / 10),
                static_cast<int>(rate % 10));
  }
  if (status == 0 && !quit) {
    if (!quiet_opt) std::printf("\rWriting %s contents to %s\n", device_word, o.read_file);
    // The file asked for could not be written: the read did not reach it.
    if (image.write_file(o.read_file) != 0) status = 8;
  }
  return status;
}

// Compares the flash with the image one span at a time and stops at the first difference. Both a
// failure and a cancel return 4; for a cancel flashprog_main then substitutes its own status.
int verify_command(FLASHPROG* prog, const MEMAREA& image) {
  int status = 0;
  uint64_t total = 0;
  for (MEMAREA::SPAN span : image) total += span.length;
  const uint64_t start_ms = gen_get_time_ms();
  uint64_t done = 0;
  bool all = true;
  for (MEMAREA::SPAN span : image) {
    // Tested before each span, so this branch runs only if spans remain. A cancel during the last
    // span still ends in the normal summary.
    if (status != 0 || quit) {
      all = false;
      break;
    }
    if (!quiet_opt) {
      std::printf("\rVerifying %08X (%2d%%)", span.address, static_cast<int>(total == 0 ? 0 : done * 100 / total));
      std::fflush(stdout);
    }
    status = prog->verify(span.address, span.bytes, span.length);
    // The address is the start of the span, so the differing byte may lie further on.
    if (status != 0) std::fprintf(stderr, "Failed to verify at around %08X\n", span.address);
    done += span.length;
  }
  if (status != 0) all = false;
  const uint64_t tenths = (gen_get_time_ms() - start_ms) / 100;
  if (all) {
    if (!quiet_opt) {
      // Rounded up, so an image of 1 byte counts as 1 KB.
      const int kb = static_cast<int>((total + 1023) / 1024);
      if (tenths > 1) {
        const uint64_t rate = uint64_t(kb) * 100 / tenths;
        std::printf("\rVerified %dKB in %d.%ds (%d.%dKB/s)\n", kb, static_cast<int>(tenths / 10),
                    static_cast<int>(tenths % 10), static_cast<int>(rate / 10), static_cast<int>(rate % 10));
      } else {
        std::printf("\rVerified %dKB in %d.%ds        \n", kb, static_cast<int>(tenths / 10),
                    static_cast<int>(tenths % 10));
      }
    }
    return status;
  }
  if (!quiet_opt) std::printf("\rVerify %s                            \n", status != 0 ? "failed" : "cancelled");
  return 4;
}

} // namespace

namespace {
// The requests to stop that cancel a run: an interrupt from the terminal, a
// termination request (a service manager, kill), the terminal hanging up.
// Each ends the run at the next check, the target released as after any
// cancelled run.
const int CANCEL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
} // namespace

// Does no more than set the flag and change signal dispositions; releasing the target is left to
// the normal path through flashprog_main, which sees the flag at its next poll.
void sigint_handler(int) {
  quit = 1;
  // One cancel is enough: a second request of any kind changes nothing.
  for (int signal_number : CANCEL_SIGNALS) std::signal(signal_number, SIG_IGN);
}

namespace {
void install_cancel_handler() {
  // A signal that the caller chose to ignore (nohup, a background job of a
  // shell without job control) stays ignored.
  for (int signal_number : CANCEL_SIGNALS) {
    struct sigaction current;
    // With a null new action sigaction only reports the current one, so the test itself changes
    // nothing.
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(signal_number, sigint_handler);
  }
}
} // namespace

// Returns 16, the usage-error status, so that flashprog_main can return the call directly. For a
// requested --help the caller drops this value and returns 0.
int print_help(FILE* stream) {
  static const char* const lines[] = {
      "usage: quaro2-flash-programmer [-h/--help] [-c/--cable <cable name>]\n",
      "       [-d/--device <device index>] [-i/--instance <instance>]\n",
      "       [-s/--sidp <address>] [-I/--id <id>] [-t/--timestamp <timestamp>]\n",
      "       -b/--base <address> [-e/--kfds]\n",
      "       <action> [-g/--go] [--dualdie] \n\n",
      "actions can be either: \n",
      "       [--erase-all | --erase <bytes>] [--no-keep-nearby] [--verify] <file>*\n",
      "       --read <filename> [--read-bytes <start>+<size>]\n\n",
      " -h/--help                   Print this message\n",
      " -Q/--quiet                  Don't print anything if everything works\n",
      "    --debug                  Print debug information\n\n",
      " -c/--cable <cable name>     Specifies which JTAG cable to use (not needed if\n",
      "                             you only have one cable)\n",
      " -d/--device <device index>  Specifies in which device you want to look for the\n",
      "                             Quaro II debug core (1 = device nearest TDI etc.)\n",
      " --dualdie                   Force override the die size to be dual die.\n",
      " -i/--instance <instance>    Specifies the INSTANCE value of the debug core\n",
      "                             (not needed if there is exactly one on the chain)\n\n",
      " -s/--sidp <address>         Base-address of System ID peripheral on target\n",
      " -I/--id <system-id-value>   Unique ID code for target system\n",
      " -t/--timestamp <time-stamp> Timestamp for target-system (when last generated)\n",
      "    --accept-bad-sysid       Continue even if the system ID comparison fails\n\n",
      " -b/--base <address>         Base address of FLASH/KFDS to operate on\n",
      " -e/--kfds                   This operation is on an KFDS flash\n",
      " -M/--mmu                    MMU present in the Quaro II cpu.\n",
      " -E/--erase <start>+<size>   Erase a range of bytes in the flash, or the entire\n",
      "    --erase-all              flash before/instead of programming it.\n",
      " -P/--program                Program flash from the input files (the default)\n",
      "    --no-keep-nearby         Don't preserve bytes which need to be erased but\n",
      "                             which aren't specified in the input file\n",
      " -Y/--verify                 Verify that contents of flash match input files\n",
      " <filename>*                 The names of the file(s) to program or verify\n\n",
      " -R/--read <file>            Read flash contents into file\n",
      " -B/--read-bytes <start>+<size> Specify which bytes to read\n\n",
      " -g/--go                     Run processor from reset vector after program.\n\n",
      "Input files should be in Motorola S-Record format.  Addresses within the files\n",
      "are interpreted as offsets from the base address of the flash.  Output files\n",
      "written by the tool are in the same format.\n\n",
      "The flash programmer supports all CFI flashes which use the AMD programming\n",
      "algorithm (CFI algorithm 2) or the Intel algorithm (1 or 3).\n\n",
  };
  // Written with fputs, so a percent sign in the text would need no escaping.
  for (const char* line : lines) std::fputs(line, stream);
  return 16;
}

// Checks everything that needs no hardware first, then opens the target, holds the processor in
// debug mode for the work, and releases it on one common path. After a successful open no step
// returns early, because the unlock and close at the end must run.
int flashprog_main(int argc, char** argv) {
  // Reset here so that a second call in the same process does not inherit settings or a cancel
  // from the first.
  quiet_opt = false;
  debug_opt = false;
  quit = 0;
  bMode_1616 = false;

  OPTIONS o;
  parse_options(argc, argv, o);
  // Tested before --help, so a command line with both a bad option and -h prints the usage to
  // stderr and returns 16.
  if (o.usage_error) return print_help(stderr);
  if (o.help) {
    print_help(stdout);
    return 0;
  }
  if (debug_opt) quiet_opt = false;

  // The input files, in command-line order; the last failure is the status.
  int status = 0;
  MEMAREA image;
  int operands = 0;
  for (int i = optind; i < argc; ++i, ++operands) {
    const int result = image.read_file(argv[i]);
    // Reading goes on after a failure, so problems in later files are reported in the same run.
    if (result != 0) status = result;
  }
  if (status == 0) status = load_override_data(o.override_file);

  uint64_t total = 0;
  for (MEMAREA::SPAN span : image) total += span.length;
  // Input files alone imply programming. With --verify they are only compared, unless --program is
  // given as well.
  if (operands > 0 && !o.verify) o.program = true;
  const char* device_word = o.kfds ? "KFDS" : "FLASH";

  // The checks from here on set the status without returning, so several mistakes are reported
  // together before the run stops.
  if (o.read_file != nullptr && (o.erase_size != 0 || o.program || o.verify)) {
    std::fprintf(stderr, "--read cannot be specified along with --erase, --program or --verify\n");
    status = 16;
  }
  // Also catches files that were read but held no data; the operand count picks the message.
  if ((o.program || o.verify) && total == 0) {
    if (operands > 0)
      std::fprintf(stderr, "Empty flash content cannot be programmed or verified\n");
    else
      std::fprintf(stderr, "Input filenames must be specified with --program or --verify\n");
    status = 16;
  }
  if (o.base == NONE) {
    std::fprintf(stderr, "The %s base address must be specified\n", device_word);
    status = 16;
  }
  if (o.mmu) {
    if (o.base > 0x1FFFFFFF) {
      std::fprintf(stderr, "The %s base address must be physical memory address below 0x20000000.\n", device_word);
      status = 16;
    } else {
      if (!quiet_opt) {
        std::printf("--mmu option was set true, %s virtual address is base + offset of 0xC0000000\n", device_word);
        std::fflush(stdout);
      }
      // The limit above keeps the top three bits clear, so the OR equals an addition: 0x01000000
      // becomes 0xC1000000.
      o.base |= MMU_BIT;
    }
    if (o.sidp != NONE) {
      if (o.sidp > 0x1FFFFFFF) {
        std::fprintf(stderr, "The System ID base address must be physical memory address below 0x20000000.\n");
        status = 16;
      } else {
        if (!quiet_opt) {
          std::printf("--mmu option was set true, System ID virtual address is base + offset of 0xC0000000\n");
          std::fflush(stdout);
        }
        o.sidp |= MMU_BIT;
      }
    }
  }
  if (o.kfds && o.width != 0) {
    std::fprintf(stderr, "The width for KFDS devices is fixed at 1 bit\n");
    status = 16;
  }
  if (status != 0) return status;

  // Must precede the open. From here on a signal sets `quit` instead of ending the process with
  // the target paused and locked.
  install_cancel_handler();
  QUARO2FLASH* flash = nullptr;
  JLK_ERROR error = 0;
  const int opened = QUARO2FLASH::open(o.cable, o.device, o.instance, &flash, &error);
  // Nothing was opened, so there is nothing to unlock or close on this return.
  if (opened != 0) return report_open_failure(opened, error);

  flash->setup();
  const char* cable_name = "";
  int device = 0, instance = 0;
  flash->get_info(&cable_name, &device, &instance);
  if (!quiet_opt) std::printf("Using cable \"%s\", device %d, instance 0x%02X\n", cable_name, device, instance);
  flash->lock();
  if (!quiet_opt) {
    std::printf("Resetting and pausing target processor: ");
    std::fflush(stdout);
  }
  // A failure only sets the status. The steps that depend on it are skipped, and control still
  // reaches the unlock and close below.
  if (flash->reset_and_enter_debug_mode() != 0) {
    if (!quiet_opt) std::printf("FAILED\n");
    status = 4;
  } else if (!quiet_opt) {
    std::printf("OK\n");
  }

  uint32_t reset_vector = 0;
  const uint8_t pc_id = flash->get_regid(32);
  // Taken straight after the reset, while the program counter still holds the reset address. It is
  // written back after programming and shown when the processor is started.
  flash->read_register(pc_id, &reset_vector);

  bool sysid_accepted = false;
  // Done before any flash access, so a refused mismatch ends the run with the flash unchanged.
  if (o.sidp != NONE && status == 0) status = check_system_id(flash, o, &sysid_accepted);
  flash->set_host_mode(o.host_mode);

  std::unique_ptr<FLASHPROG> prog;
  if (status == 0) {
    if (o.kfds)
      prog.reset(new FLASHPROG_KFDS(flash, o.base, -1));
    else
      prog.reset(new FLASHPROG_CFI(flash, o.base, o.width));
    // Set before prepare(), so that the value is in place when the flash is identified.
    prog->m_dual_die = o.dual_die;
    status = prog->prepare();
  }
  bool program_path = false;
  if (status == 0 && o.read_file != nullptr) {
    status = read_command(prog.get(), o, device_word);
  } else if (status == 0) {
    program_path = true;
    // Replaces the placeholder size with the real one. Because the flag is tested here,
    // --erase-all wins over --erase whatever their order on the command line.
    if (o.erase_all) {
      o.erase_start = 0;
      o.erase_size = prog->device_size();
    }
    if (o.erase_size != 0 || o.program) status = prog->erase_program(o.erase_start, o.erase_size, image, o.keep_nearby);
    // Skipped after a failed erase or program, whose status is the one to report.
    if (o.verify && status == 0) status = verify_command(prog.get(), image);
  }
  if (program_path && status == 0) {
    // Covers registers 1 to 31, leaving out 0. The recognisable pattern replaces whatever the
    // flash work left in them; a run with --read does not come here.
    for (uint32_t n = 1; n <= 31; ++n) flash->write_register(flash->get_regid(n), 0xDEADBEEF);
    flash->write_register(pc_id, reset_vector);
  }
  // A cancelled run never starts the processor: the flash may be half
  // written.
  if (status == 0 && o.go && !quit) {
    if (!quiet_opt) std::printf("Starting processor at reset vector (0x%08X)\n", reset_vector);
    flash->leave_debug_mode();
  } else {
    if (!quiet_opt) std::printf("Leaving target processor paused\n");
    // Without this, closing the connection could let the processor run although the message says
    // it stays paused.
    flash->set_resume_on_close(false);
  }
  flash->unlock();
  // Applied only after the start decision above, which needs status 0: an accepted mismatch still
  // starts the processor under --go, yet the caller gets 1 instead of 0. A real failure keeps its
  // own status.
  if (sysid_accepted && status == 0) status = 1;
  // The algorithm object was built on `flash`, so it is destroyed before the connection is closed.
  prog.reset();
  QUARO2OCI::close(flash);
  std::fflush(stdout);
  // A cancel overrides any other result, including a failure that came before it.
  return quit ? 127 : status;
}
