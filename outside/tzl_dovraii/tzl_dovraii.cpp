// Dovra II cells: parameters, ports, version and the flash content.
#include "tzl_dovraii.h"

#include <cstdio>
#include <vector>

#include "nbl_post_error.h"
#include "tzl_memory_file.h"

// Both cells report their version through this function. Entries are keyed by name, so a design
// with several cells still gets one entry for the family.
void get_tzl_dovraii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_dovraii"] = TZL_DOVRAII_BUILD_STAMP;
    // An entry for the base library that is already in the map is left as it is.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_DOVRAII_UFM::TZL_DOVRAII_UFM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "dovraii_ufm", parameters, count), address_width(this, "address_width", ADDRESS_BITS),
      init_file(this, "init_file", "none", 0), osc_frequency(this, "osc_frequency", 180000),
      program_time(this, "program_time", 1600000), erase_time(this, "erase_time", 500000000),
      mem_init(this, "mem_init", 1, WORDS * WORD_BITS), program(this, "prog"), erase(this, "erase"),
      oscena(this, "oscena"), arclk(this, "arclk"), arshft(this, "arshft"), ardin(this, "ardin"),
      drclk(this, "drclk"), drshft(this, "drshft"), drdin(this, "drdin"), busy(this, "busy"), osc(this, "osc"),
      drdout(this, "drdout"), bgpbusy(this, "bgpbusy")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("dovraii.dovraii_components", true);
    set_instance_basename("ufm");
    process_port_widths();
    // The parameter is declared with "none" as its one listed value; this lets it take a file path
    // as well.
    init_file.set_allow_all_values();
    // Inputs left unconnected rest at 0, so no program or erase is requested and the clocks stand
    // still. The oscillator enable is the exception and rests at 1.
    for (NBL_PORT_INPUT *port : {&program, &erase, &arclk, &arshft, &ardin, &drclk, &drshft, &drdin})
        port->set_default_port_value(0);
    oscena.set_default_port_value(1);
}

TZL_DOVRAII_UFM::~TZL_DOVRAII_UFM() = default;

// The copy starts from the constructor's defaults with no parameter text; the slice index and the
// name tell it from the others in the array.
void TZL_DOVRAII_UFM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_DOVRAII_UFM *cell = new TZL_DOVRAII_UFM(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_DOVRAII_UFM::get_version(NBL_VERSION_MAP &versions) { get_tzl_dovraii_version(versions); }

// Needs at least WORDS entries, as they are indexed without a check. The result is one hexadecimal
// number of four digits per word.
void TZL_DOVRAII_UFM::set_content(const std::vector<unsigned> &words)
{
    // Word 511 first: the text's last digits are word 0.
    std::string text = "0x";
    // The mask below keeps each word to four digits, which fit here with the closing null.
    char digits[8];
    for (int i = WORDS; i-- > 0;) {
        std::snprintf(digits, sizeof digits, "%04X", words[static_cast<size_t>(i)] & 0xFFFFu);
        text += digits;
    }
    mem_init = text;
}

void TZL_DOVRAII_UFM::assign_memory_content() { set_content(std::vector<unsigned>(WORDS, 0xFFFFu)); }

// The reverse of set_content for one word: word 5 is gathered from bit 95 down to bit 80. Bits
// beyond the stored width read as 1, like blank flash.
unsigned TZL_DOVRAII_UFM::content_word(int index)
{
    MLIB_UINTEGER &value = mem_init.get_value();
    unsigned word = 0;
    for (int b = WORD_BITS; b-- > 0;) {
        unsigned bit = static_cast<unsigned>(index * WORD_BITS + b);
        word = (word << 1) | (bit < value.width() ? value.bit(bit) : 1u);
    }
    return word;
}

// Blanks the content before anything can fail, so each false return leaves all ones, not the words
// of an earlier file, and has posted an error.
bool TZL_DOVRAII_UFM::read_memory_file(int word_width, int address_width_value)
{
    std::string name = init_file.get_value(true);
    std::vector<unsigned> words(WORDS, 0xFFFFu);
    set_content(words);
    // These limits also keep the shifts below from going negative: 10 address bits would give a
    // shift by -1.
    if (word_width < 1 || word_width > WORD_BITS || address_width_value < 1 || address_width_value > ADDRESS_BITS) {
        nbl_post_error(*this,
                       "Cannot place the content of memory file %1!s! in the user flash: words of %2!d! bits at "
                       "%3!d! address bits/ETZL_DOVRAII_UFM_MEMORY_FILE_WIDTHS",
                       name.c_str(), word_width, address_width_value);
        return false;
    }
    TZL_MEMORY_FILE file;
    file.set_file_name(name);
    // The type is fixed, so the extension of the name plays no part.
    file.set_file_type(TZL_MEMORY_FILE_TYPE_HEX);
    file.set_word_size(word_width);
    if (!file.read_file()) {
        file.reset_error_message_list();
        std::string reason = file.get_next_error_message();
        // The fallback text keeps the message complete when the reader gives no reason.
        nbl_post_error(*this,
                       "Cannot read memory file %1!s! of the user flash: %2!s!"
                       "/ETZL_DOVRAII_UFM_CANNOT_READ_MEMORY_FILE",
                       name.c_str(), reason.empty() ? "no readable Intel HEX content" : reason.c_str());
        return false;
    }
    // A narrower address spreads the words over the flash: with 7 bits the step is 4 and file word
    // 3 lands at word 12. The words between stay FFFF.
    int step = 1 << (ADDRESS_BITS - address_width_value);
    int count = file.get_number_of_words();
    // File words beyond the address range are dropped; a shorter file leaves the rest blank.
    if (count > (1 << address_width_value))
        count = 1 << address_width_value;
    // Unused low bits are filled with ones, the blank state. With 9-bit words the pad is 7F, so
    // the value 5 is stored as 02FF; with 16 bits it is 0.
    unsigned pad = (1u << (WORD_BITS - word_width)) - 1u;
    for (int i = 0; i < count; ++i) {
        unsigned value = static_cast<unsigned>(file.get_word(i));
        words[static_cast<size_t>(i * step)] = (value << (WORD_BITS - word_width)) | pad;
    }
    set_content(words);
    return true;
}

TZL_DOVRAII_IO::TZL_DOVRAII_IO(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "dovraii_io", parameters, count),
      operation_mode(this, "operation_mode", "bidir|input|output", 0),
      open_drain_output(this, "open_drain_output", "false|true", 0), datain(this, "datain"), oe(this, "oe"),
      padio(this, "padio"), combout(this, "combout")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("dovraii.dovraii_components", true);
    set_instance_basename("io");
    process_port_widths();
    // With oe at 0 by default, a pad whose enable is left unconnected is not driven.
    datain.set_default_port_value(0);
    oe.set_default_port_value(0);
}

TZL_DOVRAII_IO::~TZL_DOVRAII_IO() = default;

void TZL_DOVRAII_IO::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_DOVRAII_IO *cell = new TZL_DOVRAII_IO(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_DOVRAII_IO::get_version(NBL_VERSION_MAP &versions) { get_tzl_dovraii_version(versions); }
