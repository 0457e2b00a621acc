// Device cells of the Dovra II family.
//
// TZL_DOVRAII_UFM, the user flash block (library cell "dovraii_ufm"):
// 512 words of 16 bits in two sectors of 256 (sector = address bit 8),
// reached through a 9-bit address register and a 16-bit data register,
// with an oscillator of its own.
//   arclk rising: arshft 1 shifts ardin in (most significant bit first),
//                 arshft 0 steps the address up by one;
//   drclk rising: drshft 0 loads the addressed word, drshft 1 shifts drdin
//                 in (most significant bit first); drdout is bit 15;
//   program rising: busy for program_time, then the addressed word takes
//                 word AND data register (programming only clears bits);
//   erase rising: busy for erase_time, then the sector of the address
//                 register reads all ones;
//   osc runs while oscena is 1 and is 0 otherwise; bgpbusy is driven by the
//   simulation testbench (models: tests/models/dovraii_cells.*). A program
//   or erase that rises while busy or bgpbusy is high is not carried out;
//   the models print "FAIL" for it.
// The cell's port for program is named "prog" (program is a keyword of
// SystemVerilog). Settings: address_width (the interface's address width, kept for the
// record), init_file (the content file's name, "none" for blank),
// osc_frequency (the oscillator period in picoseconds: 180000 is 180 ns,
// about 5.56 MHz), program_time and erase_time (nanoseconds). The content
// travels to simulation in mem_init: word i is bits 16i+15 down to 16i;
// blank content is all ones.
//
// TZL_DOVRAII_IO, the I/O pad (library cell "dovraii_io"): padio is driven
// with datain while oe is 1 (with open_drain_output "true" it is pulled
// low only, for datain 0) and is released otherwise; combout follows padio.
// operation_mode "bidir", "input" or "output" says how the pad is used.
#ifndef TZL_DOVRAII_H
#define TZL_DOVRAII_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"

#define TZL_DOVRAII_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_dovraii_version(NBL_VERSION_MAP &versions);

class TZL_DOVRAII_UFM : public NBL_GENERATOR {
public:
    static const int WORDS = 512;
    static const int WORD_BITS = 16;
    static const int ADDRESS_BITS = 9;

    TZL_DOVRAII_UFM(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_DOVRAII_UFM() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    // Reads init_file as Intel HEX of words word_width bits wide (1 to 16;
    // whatever the file's name) and places word i, left-aligned and padded
    // with ones, at flash word i * 2^(9 - address_width), where an interface
    // of address_width address bits reads it (address_width 1 to 9). Posts
    // an error and leaves the content blank when the file cannot be read or
    // a width is out of range; returns whether the content was read.
    bool read_memory_file(int word_width, int address_width);
    // Blank content: every word all ones.
    void assign_memory_content();
    // Flash word i of the content as it stands (all ones when blank).
    unsigned content_word(int index);

    NBL_PARAMETER_INTEGER address_width;
    NBL_PARAMETER_STRING init_file;
    NBL_PARAMETER_INTEGER osc_frequency;
    NBL_PARAMETER_INTEGER program_time;
    NBL_PARAMETER_INTEGER erase_time;
    NBL_PARAMETER_VECTOR mem_init;

    NBL_PORT_INPUT program;
    NBL_PORT_INPUT erase;
    NBL_PORT_INPUT oscena;
    NBL_PORT_INPUT arclk;
    NBL_PORT_INPUT arshft;
    NBL_PORT_INPUT ardin;
    NBL_PORT_INPUT drclk;
    NBL_PORT_INPUT drshft;
    NBL_PORT_INPUT drdin;
    NBL_PORT_OUTPUT busy;
    NBL_PORT_OUTPUT osc;
    NBL_PORT_OUTPUT drdout;
    NBL_PORT_OUTPUT bgpbusy;

private:
    TZL_DOVRAII_UFM(const TZL_DOVRAII_UFM &) = delete;
    TZL_DOVRAII_UFM &operator=(const TZL_DOVRAII_UFM &) = delete;

    void set_content(const std::vector<unsigned> &words);
};

class TZL_DOVRAII_IO : public NBL_GENERATOR {
public:
    TZL_DOVRAII_IO(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_DOVRAII_IO() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    NBL_PARAMETER_STRING operation_mode;
    NBL_PARAMETER_STRING open_drain_output;

    NBL_PORT_INPUT datain;
    NBL_PORT_INPUT oe;
    NBL_PORT_BIDIR padio;
    NBL_PORT_OUTPUT combout;

private:
    TZL_DOVRAII_IO(const TZL_DOVRAII_IO &) = delete;
    TZL_DOVRAII_IO &operator=(const TZL_DOVRAII_IO &) = delete;
};

#endif
