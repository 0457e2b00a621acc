// Core-library generator: device class, marker scan, rewrite decision and
// the frame that every section writer shares.
#include "tzl_mrvfpc_lib.h"

#include <cstdio>

#include "nbl_device_info.h"
#include "tzl_mrvfp_version.h"
#include "tzl_mrvfpc_lib_text.h"
#include "tzl_mrvfpc_lib_inv_text.h"
#include "tzl_mrvfpc_lib_vlg_text.h"
#include "tzl_mrvfpc_lib_ext_text.h"

// Generates the core library as VHDL or Verilog text, after choosing a device class from the
// target family and reading the head of the existing file to see whether anything needs writing.
// get_vhd_lib and get_vlg_lib run the same path: class, marker scan, decision, new marker lines,
// then one append per section. The section writers only join core texts from the mrvfpc_lib
// functions and pass them to append_section. The steps share m_filename, which has to be set
// before a request, and m_section_failed, through which one failed append discards the whole file.
extern "C" void get_tzl_mrvfpc_lib_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfpc_lib", {{"tzl_nbl", get_tzl_nbl_version}});
}

namespace {

const char *const SOURCE_NAME = "tzl_mrvfpc_lib";

// Each marker is a comment in the language of its file, so it does not affect the design. These
// texts are the record of which sections a file holds: after a change to one, files written
// earlier count as lacking that section. Verilog needs no package marker because its file has no
// package section.
const char *const VHD_PACKAGE_MARKER = "--mrvfpc_lib_package";
const char *const VHD_BASE_MARKER = "--mrvfpc_lib_matrix_mult";
const char *const VHD_INVERSE_MARKER = "--mrvfpc_lib_matrix_inv";
const char *const VLG_BASE_MARKER = "//mrvfpc_lib_matrix_mult";
const char *const VLG_INVERSE_MARKER = "//mrvfpc_lib_matrix_inv";
const char *const VHD_DATAPATH_MARKER = "--mrvfpc_lib_datapath";
const char *const VLG_DATAPATH_MARKER = "//mrvfpc_lib_datapath";

// The first twelve lines of the file, as read with a 128-byte buffer (a
// longer line comes in pieces of 127 characters, each counting as a line).
// An unreadable file has no lines.
std::vector<std::string> head_lines(const std::string &path)
{
    std::vector<std::string> lines;
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return lines;
    char buffer[128];
    // The size is tested before the read, so no thirteenth piece is fetched. A line of 300
    // characters arrives as 127, 127 and 46 plus its newline, and uses three of the twelve places.
    // The markers written here take at most four lines at the top, well inside that window.
    while (lines.size() < 12 && std::fgets(buffer, sizeof buffer, file))
        lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

bool holds_marker(const std::vector<std::string> &lines, const char *marker)
{
    // fgets keeps the newline, so the marker is compared with one attached. A marker with trailing
    // blanks, or one that ends the file without a newline, therefore does not count.
    const std::string whole = std::string(marker) + "\n";
    for (const std::string &line : lines)
        if (line == whole)
            return true;
    return false;
}

// "matrix_mult" in any case of its letters, the whole string.
// Two texts equal but for the case of their ASCII letters.
bool same_text_any_case(const std::string &a, const char *b)
{
    // Equal lengths are required first, which rejects prefixes such as "matrix" (6 characters)
    // against "matrix_mult" (11) and keeps b[k] within its string in the loop.
    if (a.size() != std::char_traits<char>::length(b))
        return false;
    for (size_t k = 0; k < a.size(); ++k) {
        char x = a[k], y = b[k];
        // Folding by arithmetic on A to Z keeps the result independent of the locale: 'M' is 77 in
        // ASCII, and 77 - 65 + 97 gives 109, 'm'. Other characters, the underscore among them,
        // must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool base_only(const std::string &mode) { return same_text_any_case(mode, "matrix_mult"); }

// "datapath" in any case: every core a compiled datapath may name.
bool whole_library(const std::string &mode) { return same_text_any_case(mode, "datapath"); }

// Empties the file, so that its next request finds no marker.
void empty_file(const std::string &path)
{
    // Opening for writing truncates the file, and nothing more is needed. A failed open is passed
    // over silently, because the callers get here only after a write failure has been reported.
    if (FILE *file = std::fopen(path.c_str(), "w"))
        std::fclose(file);
}

}  // namespace

TZL_MRVFPC_LIB::TZL_MRVFPC_LIB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfpc_lib", parameters, count), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
{
    set_primitive();
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    disable_lpm_type_output();
    set_custom_subdesign_insert_mode();
}

// m_section_failed is left out of the list, so a copy starts with its default of false, whatever
// the outcome of the last request on the source object.
TZL_MRVFPC_LIB::TZL_MRVFPC_LIB(const TZL_MRVFPC_LIB &other)
    : NBL_GENERATOR(other), DEVICE_FAMILY(other.DEVICE_FAMILY), m_filename(other.m_filename)
{
}

TZL_MRVFPC_LIB::~TZL_MRVFPC_LIB() = default;

// The new element is built without parameters and with an empty m_filename, unlike one made by the
// copy constructor. It needs its own set_filename before a library request, since the path would
// otherwise be the bare extension.
void TZL_MRVFPC_LIB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFPC_LIB *copy = new TZL_MRVFPC_LIB(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVFPC_LIB::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfpc_lib_version(versions); }

void TZL_MRVFPC_LIB::get_inheritable() {}

// Null becomes the empty string, because assigning a null pointer to a std::string is undefined.
void TZL_MRVFPC_LIB::set_filename(const char *name) { m_filename = name ? name : ""; }

// Both library requests call this before they look at the file, so a family without a device class
// posts the assertion even when the file already holds all the sections.
std::string TZL_MRVFPC_LIB::device_class()
{
    const std::string device = device_class_of(*get_device_info());
    if (!device.empty())
        return device;
    // A family outside the table of device classes (at the end of this
    // file): the library has no cores for it.
    nbl_assert_check(false, __LINE__, SOURCE_NAME);
    return "";
}

// The line comes from the caller's __LINE__, so the assertion names the step that failed and not
// this helper. The flush puts the message out before the assertion is posted.
void TZL_MRVFPC_LIB::report_write_failure(const std::string &path, int line)
{
    std::printf("Unable to open the file %s for writing.\n", path.c_str());
    std::fflush(stdout);
    nbl_assert_check(false, line, SOURCE_NAME);
}

bool TZL_MRVFPC_LIB::rewrite_markers(const std::string &path, const std::string &markers)
{
    // Mode "w" drops the old content at once. If the open itself fails, nothing has been changed
    // and the file keeps its earlier sections and markers.
    FILE *file = std::fopen(path.c_str(), "w");
    if (!file) {
        report_write_failure(path, __LINE__);
        return false;
    }
    bool written = std::fputs(markers.c_str(), file) >= 0;
    // fclose stands first in the condition so that the file is closed even when the write failed.
    // Its result matters too: buffered text may reach the disk only at the close, so a full disk
    // can show up here after fputs succeeded.
    if (std::fclose(file) != 0 || !written) {
        report_write_failure(path, __LINE__);
        empty_file(path);
        return false;
    }
    return true;
}

void TZL_MRVFPC_LIB::append_section(const std::string &extension, const std::string &text)
{
    const std::string path = m_filename + extension;
    FILE *file = std::fopen(path.c_str(), "a");
    if (!file) {
        report_write_failure(path, __LINE__);
        // The flag outlives this call because the section writers return nothing. The library
        // request reads it once all its sections have been tried.
        m_section_failed = true;
        empty_file(path);
        return;
    }
    bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        report_write_failure(path, __LINE__);
        m_section_failed = true;
        empty_file(path);
    }
}

// The sections are nested: base, then inverse, then datapath. A rewrite is caused by a missing
// section and writes every section up to the one asked for, so it does not drop a section that an
// earlier request had added.
void TZL_MRVFPC_LIB::get_vhd_lib(const std::string &mode)
{
    const std::string device = device_class();
    const std::string path = m_filename + ".vhd";
    const std::vector<std::string> lines = head_lines(path);
    const bool package = holds_marker(lines, VHD_PACKAGE_MARKER);
    const bool base = holds_marker(lines, VHD_BASE_MARKER);
    // The sections the mode asks for; the datapath section's cores build on
    // the inverse section.
    const bool datapath = whole_library(mode);
    const bool inverse = !base_only(mode) || datapath;
    // Only one of the package and base markers: the file is someone
    // else's arrangement and stays as it is.
    if (package != base)
        return;
    // With package, base and inverse markers present, "matrix_mult" returns here, as does a mode
    // that wants the inverse cores. "datapath" finds its own marker missing and goes on to write
    // all four markers and their sections.
    if (package && base && (!inverse || holds_marker(lines, VHD_INVERSE_MARKER)) &&
        (!datapath || holds_marker(lines, VHD_DATAPATH_MARKER)))
        return;
    // Rewritten whole: with every section asked for.
    std::string markers = std::string(VHD_PACKAGE_MARKER) + "\n" + VHD_BASE_MARKER + "\n";
    if (inverse)
        markers += std::string(VHD_INVERSE_MARKER) + "\n";
    if (datapath)
        markers += std::string(VHD_DATAPATH_MARKER) + "\n";
    // The markers have to be written before any section, since this step truncates the file and
    // the sections are appended to it. On failure no section is attempted.
    if (!rewrite_markers(path, markers))
        return;
    // Cleared for each rewrite, so an earlier failure does not condemn this one. After a failed
    // append the later sections still run and put text into the emptied file, which is why the
    // file is emptied once more at the end when the flag is set.
    m_section_failed = false;
    if (datapath)
        append_section(".vhd", mrvfpc_lib::vhdl_package_section(true));
    else
        get_lib_vhd_package();
    get_matrix_mult_lib_vhd(device);
    if (inverse)
        get_matrix_inv_lib_vhd(device);
    if (datapath)
        append_section(".vhd", mrvfpc_lib::vhdl_datapath_section());
    // A library with a section missing must not keep its markers.
    if (m_section_failed)
        empty_file(path);
}

void TZL_MRVFPC_LIB::get_vlg_lib(const std::string &mode)
{
    const std::string device = device_class();
    const std::string path = m_filename + ".v";
    const std::vector<std::string> lines = head_lines(path);
    const bool base = holds_marker(lines, VLG_BASE_MARKER);
    const bool datapath = whole_library(mode);
    const bool inverse = !base_only(mode) || datapath;
    // There is no counterpart to the VHDL test for a lone package or base marker: a Verilog file
    // without the base marker is rewritten, whatever else it holds.
    if (base && (!inverse || holds_marker(lines, VLG_INVERSE_MARKER)) &&
        (!datapath || holds_marker(lines, VLG_DATAPATH_MARKER)))
        return;
    // Rewritten whole: with every section asked for.
    std::string markers = std::string(VLG_BASE_MARKER) + "\n";
    if (inverse)
        markers += std::string(VLG_INVERSE_MARKER) + "\n";
    if (datapath)
        markers += std::string(VLG_DATAPATH_MARKER) + "\n";
    if (!rewrite_markers(path, markers))
        return;
    m_section_failed = false;
    get_matrix_mult_lib_vlg(device);
    if (inverse)
        get_matrix_inv_lib_vlg(device);
    if (datapath)
        append_section(".v", mrvfpc_lib::verilog_datapath_section());
    if (m_section_failed)
        empty_file(path);
}

void TZL_MRVFPC_LIB::get_lib_vhd_package() { append_section(".vhd", mrvfpc_lib::vhdl_package_section()); }

void TZL_MRVFPC_LIB::get_matrix_mult_lib_vhd(const std::string &device)
{
    using namespace mrvfpc_lib;
    // Only "KRIII", in any case of its letters, selects Korvel III; every other string, the empty
    // one included, selects Korvel II.
    const std::string family = same_text_any_case(device, "KRIII") ? "Korvel III" : "Korvel II";
    // The array order is the order in the file. Some functions write a different core for each
    // setting, as vhdl_right_shifter does for widths 32, 36 and 64, so each combination of
    // arguments should stand here once; a repeated one would write the same core twice.
    const std::string cores[] = {
        vhdl_dummy_entity(m_filename), vhdl_nfx_castytod(), vhdl_nfx_castdtoy(), vhdl_dp_adds(), vhdl_dp_fxadd(),
        vhdl_fp_mul54us_29s(family), vhdl_nfx_mul54us_29s(family), vhdl_nfx_mul54us_3xs(),
        vhdl_fp_mul3s(family), vhdl_fp_mul2s(family), vhdl_fp_mul5454_8ms2s(), vhdl_fp_mul3636us(family),
        vhdl_fp_mul3618sum(family), vhdl_fp_mul5454_8ms3s(),
        vhdl_nfx_mulfppn3236(), vhdl_nfx_mul2727s(), vhdl_nfx_mulfp3236(), vhdl_mulfp_context(), vhdl_nfx_mulfp1x(), vhdl_nfx_mulfp1_dot(),
        vhdl_nfx_mul3236s(family), vhdl_right_shifter(36, false), vhdl_right_shifter(32, false), vhdl_right_shifter(36, true),
        vhdl_right_shifter(32, true), vhdl_nfx_alufp1x(), vhdl_nfx_castftox(), vhdl_left_shifter(32, true), vhdl_nfx_usgnpos(),
        vhdl_left_shifter(36, true), vhdl_unsigned_counter(36), vhdl_nfx_normusgn3236(), vhdl_nfx_alufp1_dot(),
        vhdl_unsigned_counter(32),
        vhdl_nfx_castxtof(), vhdl_nfx_sgnpstn(), vhdl_signed_counter(32), vhdl_nfx_normsgn3236(),
        vhdl_nfx_normfp1x(), vhdl_nfx_delmem(), vhdl_nfx_delay(), vhdl_nfx_normfp2x(), vhdl_signed_counter(36),
        vhdl_nfx_mulufp54(), vhdl_nfx_mul54uss(family), vhdl_nfx_mul18usus(family), vhdl_nfx_mulfp2x(),
        vhdl_nfx_addpipes(),
        vhdl_nfx_normus64(), vhdl_unsigned_counter64(true), vhdl_left_shifter(64, true),
        vhdl_right_shifter(64, true), vhdl_nfx_alufp2x(),
        // Components the cores above instantiate in their other settings.
        vhdl_left_shifter(32, false), vhdl_left_shifter(36, false), vhdl_left_shifter(64, false),
        vhdl_right_shifter(64, false), vhdl_unsigned_counter64(false), vhdl_dp_addb(), vhdl_nfx_addpipeb(),
        vhdl_nfx_mul3236b(), vhdl_nfx_mul54us_28s(), vhdl_nfx_mul54us_38s(), vhdl_nfx_mul54usb()};
    // The cores are joined first so that the section goes out in one append, with one place where
    // a failure is detected.
    std::string text;
    for (const std::string &core : cores)
        text += core;
    append_section(".vhd", text);
}

void TZL_MRVFPC_LIB::get_matrix_inv_lib_vhd(const std::string &device)
{
    (void)device;
    using namespace mrvfpc_lib;
    // Cores that the others name in their other settings close the
    // section: fp_del_one, the multipliers fp_fxmul picks besides those of
    // the base section, and the rounding output stages of dp_inv.
    const std::string cores[] = {
        vhdl_nfx_scmul3236(), vhdl_dp_divnornd(), vhdl_nfx_divnornd(), vhdl_fp_inv_core(), vhdl_fp_fxmul(),
        vhdl_fp_div_lut0(), vhdl_fp_div_lut1(), vhdl_fp_div_est(), vhdl_fp_divrnd(), vhdl_fp_del_var(), vhdl_fp_del(),
        vhdl_fp_inv(), vhdl_fp_invsqr_lut0(), vhdl_fp_invsqr_lut1(), vhdl_fp_invsqr_est(), vhdl_fp_invsqr_core(),
        vhdl_fp_invsqr(), vhdl_dp_invsqr_core(), vhdl_dp_invsqr(), vhdl_fp_mul5418s(), vhdl_dp_inv_core(),
        vhdl_dp_inv(), vhdl_fp_del_one(), vhdl_fp_mul7218s(), vhdl_fp_mul54us_3xs(), vhdl_fp_mul54us_38s(),
        vhdl_fp_mul54us_28s(), vhdl_fp_mul54usb(), vhdl_nfx_divrnd(), vhdl_nfx_divrndpipe()};
    std::string text = "\n";
    for (const std::string &core : cores)
        text += core;
    append_section(".vhd", text);
}

void TZL_MRVFPC_LIB::get_matrix_mult_lib_vlg(const std::string &device)
{
    const std::string family = same_text_any_case(device, "KRIII") ? "Korvel III" : "Korvel II";
    // The whole base section comes from one function here, unlike the VHDL list of cores. The
    // default port connections are handed in as ready text.
    append_section(".v", mrvfpc_lib::verilog_base_section(m_filename, family, get_multadd_default_ports()));
}

void TZL_MRVFPC_LIB::get_matrix_inv_lib_vlg(const std::string &device)
{
    (void)device;
    using namespace mrvfpc_lib;
    // As in VHDL, the cores the others name in their other settings close
    // the section.
    const std::string cores[] = {
        verilog_nfx_scmul3236(), verilog_dp_divnornd(), verilog_nfx_divnornd(), verilog_fp_divrnd(),
        verilog_fp_del_var(), verilog_fp_invsqr_lut0(), verilog_fp_invsqr_lut1(), verilog_fp_del(),
        verilog_fp_fxmul(), verilog_fp_invsqr_est(), verilog_dp_invsqr_core(), verilog_dp_invsqr(),
        verilog_fp_invsqr_core(), verilog_fp_invsqr(), verilog_fp_mul5418s(), verilog_fp_div_lut0(),
        verilog_fp_div_lut1(), verilog_fp_div_est(), verilog_dp_inv_core(), verilog_dp_inv(), verilog_fp_inv_core(),
        verilog_fp_inv(), verilog_fp_del_one(), verilog_fp_mul7218s(), verilog_fp_mul54us_3xs(),
        verilog_fp_mul54us_38s(), verilog_fp_mul54us_28s(), verilog_fp_mul54usb(), verilog_nfx_divrnd(),
        verilog_nfx_divrndpipe()};
    std::string text;
    for (const std::string &core : cores)
        text += core;
    append_section(".v", text);
}

std::string TZL_MRVFPC_LIB::get_multadd_default_ports()
{
    static const char *const ports[][2] = {
        {"sourcea", ""},        {"sourceb", ""},          {"clock3", "1'b1"},
        {"clock2", "1'b1"},     {"clock1", "1'b1"},       {"aclr2", "1'b0"},
        {"aclr1", "1'b0"},      {"aclr0", "1'b0"},        {"ena3", "1'b1"},
        {"ena2", "1'b1"},       {"ena1", "1'b1"},         {"signa", "1'b0"},
        {"signb", "1'b0"},      {"addnsub1", "1'b1"},     {"addnsub3", "1'b1"},
        {"scanouta", ""},       {"scanoutb", ""},         {"mult01_round", "1'b0"},
        {"mult23_round", "1'b0"}, {"mult01_saturation", "1'b0"}, {"mult23_saturation", "1'b0"},
        {"addnsub1_round", "1'b0"}, {"addnsub3_round", "1'b0"}, {"mult0_is_saturated", ""},
        {"mult1_is_saturated", ""}, {"mult2_is_saturated", ""}, {"mult3_is_saturated", ""},
        {"output_round", "1'b0"}, {"chainout_round", "1'b0"}, {"output_saturate", "1'b0"},
        {"chainout_saturate", "1'b0"}, {"overflow", ""},   {"chainout_sat_overflow", ""},
        {"chainin", "1'b0"},    {"zero_chainout", "1'b0"}, {"rotate", "1'b0"},
        {"shift_right", "1'b0"}, {"zero_loopback", "1'b0"}, {"accum_sload", "1'b0"},
    };
    const size_t count = sizeof ports / sizeof ports[0];
    std::string text = "\n";
    // Each entry becomes a line such as ".clock3 (1'b1),", and an empty value gives ".sourcea ()",
    // an unconnected port. The last line, ".accum_sload (1'b0)", has no comma, so this text fits
    // only at the end of a port list.
    for (size_t k = 0; k < count; ++k)
        text += std::string(".") + ports[k][0] + " (" + ports[k][1] + ")" + (k + 1 < count ? ",\n" : "\n");
    return text;
}

namespace {

// The device classes of the library, by the family test that selects each;
// the first test that holds decides.
struct DEVICE_CLASS_ROW {
    // A pointer to a const member function of NBL_DEVICE_INFO, called on the device in question. A
    // new family needs only another row in the table.
    bool (NBL_DEVICE_INFO::*holds)() const;
    const char *device_class;
};

const DEVICE_CLASS_ROW DEVICE_CLASSES[] = {
    {&NBL_DEVICE_INFO::family_korveliii, "KRIII"},
    {&NBL_DEVICE_INFO::family_korveliv, "KRIII"},
    {&NBL_DEVICE_INFO::family_korvelv, "KRIII"},
    {&NBL_DEVICE_INFO::family_brellin, "KRII"},
};

}  // namespace

std::string TZL_MRVFPC_LIB::device_class_of(const NBL_DEVICE_INFO &info)
{
    for (const DEVICE_CLASS_ROW &row : DEVICE_CLASSES)
        if ((info.*row.holds)())
            return row.device_class;
    return "";
}

std::string TZL_MRVFPC_LIB::served_families()
{
    std::string names;
    for (int row = 0; row < NBL_FAMILY_ROW_COUNT; ++row) {
        const char *name = nbl_family_canonical_name(static_cast<NBL_FAMILY_ROW>(row));
        // Each family name is put through the same table as a real request by way of a temporary
        // device object, so the list follows DEVICE_CLASSES without upkeep of its own.
        if (!name || device_class_of(NBL_DEVICE_INFO(nullptr, name)).empty())
            continue;
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}
