// Synchronous RAM: parameters, ports, version, checks and the behavioural
// module text of the three languages.
#include "tzl_mrvsyncram.h"

#include <sstream>

#include "less_c_string.h"
#include "nbl_post_error.h"

namespace {

// Gives the name by which a port is referred to in the generated text. The dump methods use it for
// each clock, enable, address and data signal they write, while the MHDL hook uses get_name() for
// the matching pin of the RAM block.
std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// A string literal of HDL text: the name with quotes and backslashes
// doubled or escaped as the language needs.
std::string verilog_string(const std::string &text)
{
    // Verilog escapes both characters with a backslash, so a file name a\b.hex is written as
    // "a\\b.hex". Without this a backslash in a path would start an escape sequence and a quote
    // would end the literal early.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string vhdl_string(const std::string &text)
{
    // VHDL has no backslash escapes: a quote inside a literal is written twice and a backslash
    // stands for itself. That is why this cannot share code with verilog_string.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string upper(const std::string &text)
{
    // Changes ASCII letters only and does not depend on the locale. The MHDL instance needs it
    // because the model compares its settings without regard to case, so a setting may arrive as
    // "clock0".
    std::string out = text;
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

void get_tzl_mrvsyncram_version(NBL_VERSION_MAP &versions)
{
    // The generator's own entry is written on each call. The entry of the base library is asked
    // for only when the map lacks it, so several generators can fill one map in turn.
    versions["tzl_mrvsyncram"] = TZL_MRVSYNCRAM_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

TZL_MRVSYNCRAM::TZL_MRVSYNCRAM(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvsyncram", parameters, count),
      operation_mode(this, "operation_mode", "ROM|SINGLE_PORT|DUAL_PORT", 2),
      width_a(this, "width_a", 1),
      widthad_a(this, "widthad_a", 1),
      numwords_a(this, "numwords_a", 0),
      width_b(this, "width_b", 1),
      widthad_b(this, "widthad_b", 1),
      numwords_b(this, "numwords_b", 0),
      outdata_reg_a(this, "outdata_reg_a", "UNREGISTERED|CLOCK0|CLOCK1", 0),
      outdata_reg_b(this, "outdata_reg_b", "UNREGISTERED|CLOCK0|CLOCK1", 0),
      address_reg_b(this, "address_reg_b", "CLOCK0|CLOCK1", 1),
      outdata_aclr_a(this, "outdata_aclr_a", "NONE|CLEAR0|CLEAR1", 0),
      outdata_aclr_b(this, "outdata_aclr_b", "NONE|CLEAR0|CLEAR1", 0),
      address_aclr_a(this, "address_aclr_a", "NONE|CLEAR0|CLEAR1", 0),
      address_aclr_b(this, "address_aclr_b", "NONE|CLEAR0|CLEAR1", 0),
      clock_enable_input_a(this, "clock_enable_input_a", "NORMAL|BYPASS", 0),
      clock_enable_input_b(this, "clock_enable_input_b", "NORMAL|BYPASS", 0),
      clock_enable_output_a(this, "clock_enable_output_a", "NORMAL|BYPASS", 0),
      clock_enable_output_b(this, "clock_enable_output_b", "NORMAL|BYPASS", 0),
      ram_block_type(this, "ram_block_type", "AUTO|MLAB|LUTRAM|M512|M4K|M9K|M10K|M20K|M144K", 0),
      init_file(this, "init_file", "UNUSED", 0),
      read_during_write_mode_mixed_ports(this, "read_during_write_mode_mixed_ports", "DONT_CARE|OLD_DATA", 0),
      enable_ecc(this, "enable_ecc", "FALSE|TRUE", 0),
      power_up_uninitialized(this, "power_up_uninitialized", "FALSE|TRUE", 0),
      width_byteena_a(this, "width_byteena_a", 1),
      clock0(this, "clock0"),
      clock1(this, "clock1"),
      clocken0(this, "clocken0"),
      clocken1(this, "clocken1"),
      aclr0(this, "aclr0"),
      aclr1(this, "aclr1"),
      address_a(this, "address_a", "widthad_a"),
      data_a(this, "data_a", "width_a"),
      wren_a(this, "wren_a"),
      rden_a(this, "rden_a"),
      address_b(this, "address_b", "widthad_b"),
      rden_b(this, "rden_b"),
      q_a(this, "q_a", "width_a"),
      q_b(this, "q_b", "width_b")
{
    // The rest of the constructor prepares ports and parameters before a parent assigns or
    // connects them. The enables and read enables get 1 and the clears and write enable get 0, so
    // an unconnected control neither blocks a read nor causes a clear or a write.
    set_instance_basename("mrvsyncram");
    // The parameter is declared with "UNUSED" as its listed value, but it has to take file names,
    // which cannot be listed.
    init_file.set_allow_all_values();
    clock1.set_default_port_value(1);
    clocken0.set_default_port_value(1);
    clocken1.set_default_port_value(1);
    aclr0.set_default_port_value(0);
    aclr1.set_default_port_value(0);
    address_b.set_default_port_value(0);
    data_a.set_default_port_value(0);
    wren_a.set_default_port_value(0);
    rden_a.set_default_port_value(1);
    rden_b.set_default_port_value(1);
}

// Copies the base first and then each parameter and port in declaration order. A member added to
// the class needs a line here too, or the copy will not take its value from other.
TZL_MRVSYNCRAM::TZL_MRVSYNCRAM(const TZL_MRVSYNCRAM &other)
    : NBL_GENERATOR(other),
      operation_mode(other.operation_mode),
      width_a(other.width_a),
      widthad_a(other.widthad_a),
      numwords_a(other.numwords_a),
      width_b(other.width_b),
      widthad_b(other.widthad_b),
      numwords_b(other.numwords_b),
      outdata_reg_a(other.outdata_reg_a),
      outdata_reg_b(other.outdata_reg_b),
      address_reg_b(other.address_reg_b),
      outdata_aclr_a(other.outdata_aclr_a),
      outdata_aclr_b(other.outdata_aclr_b),
      address_aclr_a(other.address_aclr_a),
      address_aclr_b(other.address_aclr_b),
      clock_enable_input_a(other.clock_enable_input_a),
      clock_enable_input_b(other.clock_enable_input_b),
      clock_enable_output_a(other.clock_enable_output_a),
      clock_enable_output_b(other.clock_enable_output_b),
      ram_block_type(other.ram_block_type),
      init_file(other.init_file),
      read_during_write_mode_mixed_ports(other.read_during_write_mode_mixed_ports),
      enable_ecc(other.enable_ecc),
      power_up_uninitialized(other.power_up_uninitialized),
      width_byteena_a(other.width_byteena_a),
      clock0(other.clock0),
      clock1(other.clock1),
      clocken0(other.clocken0),
      clocken1(other.clocken1),
      aclr0(other.aclr0),
      aclr1(other.aclr1),
      address_a(other.address_a),
      data_a(other.data_a),
      wren_a(other.wren_a),
      rden_a(other.rden_a),
      address_b(other.address_b),
      rden_b(other.rden_b),
      q_a(other.q_a),
      q_b(other.q_b)
{
}

TZL_MRVSYNCRAM::~TZL_MRVSYNCRAM() = default;

// Builds one element of a generator array on the heap. The pointer is neither returned nor kept
// here, so the parent handed to the constructor is the copy's link to the design. No parameter
// text is passed on, so the element starts from the constructor's settings.
void TZL_MRVSYNCRAM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVSYNCRAM *copy = new TZL_MRVSYNCRAM(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVSYNCRAM::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvsyncram_version(versions); }

// Gives the depth used throughout the model: numwords_a when it is above 0, otherwise 2^widthad_a.
// With widthad_a 8, numwords_a 0 gives 256 and numwords_a 200 gives 200.
int TZL_MRVSYNCRAM::words()
{
    int given = numwords_a.get_value(true);
    int aw = address_width_a();
    // The bound of 30 keeps the shift inside a 32-bit int. A width outside 1 to 30 yields 0 words,
    // which rtl_body does not let through because it tests the address width first.
    int full = aw >= 1 && aw <= 30 ? 1 << aw : 0;
    return given > 0 ? given : full;
}

int TZL_MRVSYNCRAM::address_width_b() { return widthad_b.get_value(true); }

// Only decides whether the write is left out. Which port reads depends on is_dual_port alone, so
// ROM and any other mode that is not DUAL_PORT read through port A.
bool TZL_MRVSYNCRAM::is_rom() { return nbl_equal_nocase(operation_mode.get_value(true), "ROM"); }

bool TZL_MRVSYNCRAM::is_dual_port() { return nbl_equal_nocase(operation_mode.get_value(true), "DUAL_PORT"); }

// Maps the three forms of "no file" (parameter not used, empty value, "UNUSED" in any case) to an
// empty string. The Verilog and VHDL hooks test that string to decide whether to write the HEX
// loader at all.
std::string TZL_MRVSYNCRAM::memory_file()
{
    if (!init_file.is_used())
        return std::string();
    std::string name = init_file.get_value(true);
    if (name.empty() || nbl_equal_nocase(name, "UNUSED"))
        return std::string();
    return name;
}

bool TZL_MRVSYNCRAM::output_registered()
{
    // Takes the setting of the port that reads; the other port's outdata_reg is ignored. Any value
    // other than "UNREGISTERED" counts as registered, and output_clocking then settles which clock
    // is meant.
    NBL_PARAMETER_STRING &setting = is_dual_port() ? outdata_reg_b : outdata_reg_a;
    return !nbl_equal_nocase(setting.get_value(true), "UNREGISTERED");
}

// Has to choose the port by the same test as output_registered, so that the clock, enable and
// clear belong to the register that method reported.
TZL_MRVSYNCRAM::CLOCKING TZL_MRVSYNCRAM::output_clocking()
{
    if (is_dual_port())
        return clocking(outdata_reg_b.get_value(true), clock_enable_output_b.get_value(true),
                        outdata_aclr_b.get_value(true));
    return clocking(outdata_reg_a.get_value(true), clock_enable_output_a.get_value(true),
                    outdata_aclr_a.get_value(true));
}

// Turns three settings into the port names a register is written with. Names stay empty for
// controls that are not connected or not selected, and the register writers leave out the matching
// condition.
TZL_MRVSYNCRAM::CLOCKING TZL_MRVSYNCRAM::clocking(const std::string &clock_setting,
                                                  const std::string &enable_setting,
                                                  const std::string &clear_setting)
{
    CLOCKING c;
    // One flag picks both the clock and its enable, so they stay a pair. With "CLOCK1" set but
    // clock1 unconnected, the register runs on clock0 and is gated by clocken0, even if clocken1
    // is connected.
    bool second = nbl_equal_nocase(clock_setting, "CLOCK1") && clock1.is_used();
    c.clock = name_of(second ? clock1 : clock0);
    NBL_PORT_INPUT &enable = second ? clocken1 : clocken0;
    // An enable counts only when its port is connected and the setting is "NORMAL"; with "BYPASS"
    // the register loads on each clock edge.
    if (enable.is_used() && nbl_equal_nocase(enable_setting, "NORMAL"))
        c.enable = name_of(enable);
    // The clear is chosen independently of the clock, so a clock0 register may be cleared by
    // aclr1. A setting that names an unconnected clear gives a register without one.
    if (nbl_equal_nocase(clear_setting, "CLEAR0") && aclr0.is_used())
        c.clear = name_of(aclr0);
    else if (nbl_equal_nocase(clear_setting, "CLEAR1") && aclr1.is_used())
        c.clear = name_of(aclr1);
    return c;
}

// The write and the port A read are tied to clock0, whatever the outdata_reg settings say. "NONE"
// is fixed because neither the memory nor the read register has a clear in this model.
TZL_MRVSYNCRAM::CLOCKING TZL_MRVSYNCRAM::port_a_input()
{
    return clocking("CLOCK0", clock_enable_input_a.get_value(true), "NONE");
}

// Port B can read on a different clock from the one that writes. The address_aclr_b setting is not
// consulted, so ram_read is written without a clear for this port as well.
TZL_MRVSYNCRAM::CLOCKING TZL_MRVSYNCRAM::port_b_input()
{
    return clocking(address_reg_b.get_value(true), clock_enable_input_b.get_value(true), "NONE");
}

void TZL_MRVSYNCRAM::post_error(const char *literal, int value)
{
    nbl_post_error(*this, literal, value);
}

// Checks the settings, then hands over to dump_hdl, which is to use the custom hooks. The hooks do
// not repeat the checks: they rely on a width of at least 1 and an address of 1 to 24 bits when
// they write ranges such as [w-1:0].
void TZL_MRVSYNCRAM::rtl_body(std::ostream &out)
{
    if (q_a.is_used())
        made_port_connection(q_a.get_name());
    if (q_b.is_used())
        made_port_connection(q_b.get_name());
    // Failures are collected rather than thrown at once, so one run reports a bad width and a bad
    // address width together.
    bool ok = true;
    if (word_width() < 1) {
        post_error("Value %1!d! of WIDTH_A parameter must be greater than 0/ETZL_MRVSYNCRAM_WIDTH_A", word_width());
        ok = false;
    }
    // This test must come before the depth test, since the shift in the else branch is defined
    // only for a sensible address width. Example: widthad_a 4 with numwords_a 20 fails there
    // because 20 is more than 16.
    if (address_width_a() < 1 || address_width_a() > 24) {
        post_error("Value %1!d! of WIDTHAD_A parameter must be 1 to 24/ETZL_MRVSYNCRAM_WIDTHAD_A", address_width_a());
        ok = false;
    } else if (words() > (1 << address_width_a())) {
        post_error("Value %1!d! of NUMWORDS_A parameter is more than the address reaches/ETZL_MRVSYNCRAM_NUMWORDS_A",
                   words());
        ok = false;
    }
    // Outside DUAL_PORT the port B sizes are not compared, so they may keep any value. In
    // DUAL_PORT both ports index one array with one word width, which is why the sizes must match
    // exactly.
    if (is_dual_port()) {
        int wb = width_b.get_value(true);
        if (wb != word_width()) {
            post_error("Value %1!d! of WIDTH_B parameter differs from WIDTH_A: ports of different widths are not "
                       "supported/ETZL_MRVSYNCRAM_MIXED_WIDTHS",
                       wb);
            ok = false;
        }
        if (address_width_b() != address_width_a()) {
            post_error("Value %1!d! of WIDTHAD_B parameter differs from WIDTHAD_A: ports of different depths are not "
                       "supported/ETZL_MRVSYNCRAM_MIXED_WIDTHS",
                       address_width_b());
            ok = false;
        }
    }
    // The exception is a plain bool, so a handler for std::exception does not catch it. It is
    // thrown before dump_hdl, so no module text is written for rejected settings.
    if (!ok)
        throw false;
    // The three switches must be set before dump_hdl runs, as it is the call that writes the
    // module.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    dump_hdl(out);
}

// --- Verilog ------------------------------------------------------------------

void TZL_MRVSYNCRAM::dump_verilog_custom_wires(std::ostream &out)
{
    const int w = word_width();
    out << "\treg\t[" << w - 1 << ":0]\tram_data [0:" << words() - 1 << "];\n";
    out << "\treg\t[" << w - 1 << ":0]\tram_read;\n";
    out << "\treg\t[" << w - 1 << ":0]\tram_out;\n";
    // Converts a character code to its digit: 55 is 'A' minus 10 and 87 is 'a' minus 10, so 'C'
    // (67) gives 12. Anything else gives 0, including the -1 that $fgetc returns at the end of the
    // file.
    out << "\tfunction integer ram_hex_digit;\n\t\tinput integer c;\n\t\tbegin\n"
        << "\t\t\tif (c >= 48 && c <= 57) ram_hex_digit = c - 48;\n"
        << "\t\t\telse if (c >= 65 && c <= 70) ram_hex_digit = c - 55;\n"
        << "\t\t\telse if (c >= 97 && c <= 102) ram_hex_digit = c - 87;\n"
        << "\t\t\telse ram_hex_digit = 0;\n\t\tend\n\tendfunction\n";
}

namespace {

// "dst = two hexadecimal digits read from fd" as two statements.
std::string verilog_read_byte(const std::string &dst, const std::string &indent)
{
    // Two statements fix the order of the two $fgetc calls, so the high digit is read first. For
    // the text 3F, dst becomes 48 and then 63.
    return indent + dst + " = 16 * ram_hex_digit($fgetc(fd));\n" + indent + dst + " = " + dst +
           " + ram_hex_digit($fgetc(fd));\n";
}

// always block of a register reg <= value on clocking c.
void verilog_register(std::ostream &out, const std::string &clock, const std::string &enable,
                      const std::string &clear, const std::string &target, const std::string &value, int width)
{
    // With a clear, the register is asynchronous: the clear is in the sensitivity list and is
    // tested before the enable, so it acts even while the enable is 0. The width is needed only
    // for the zero constant.
    out << "\talways @(posedge " << clock;
    if (!clear.empty())
        out << " or posedge " << clear;
    out << ")\n";
    if (!clear.empty())
        out << "\t\tif (" << clear << ") " << target << " <= " << width << "'b0;\n\t\telse ";
    else
        out << "\t\t";
    if (!enable.empty())
        out << "if (" << enable << ") ";
    out << target << " <= " << value << ";\n";
}

}  // namespace

void TZL_MRVSYNCRAM::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    const int w = word_width();
    const int n = words();
    // Bytes per word, rounded up: a 12-bit word takes 2 bytes in the HEX file and a 16-bit word
    // also 2.
    const int bytes = (w + 7) / 8;
    const std::string file = memory_file();
    out << "\tinitial begin : ram_init\n";
    out << "\t\tinteger fd, c, count, offset, rtype, value, ext, base, k, address, word, at, b, done;\n";
    // The zeros and the file's bits are both written with nonblocking assignments, which take
    // effect in the order they were issued. File data therefore replaces the zeros, and where two
    // records set one byte the later one wins.
    out << "\t\tfor (word = 0; word < " << n << "; word = word + 1)\n\t\t\tram_data[word] <= " << w << "'b0;\n";
    out << "\t\tram_read = " << w << "'b0;\n\t\tram_out = " << w << "'b0;\n";
    if (!file.empty()) {
        out << "\t\tfd = $fopen(" << verilog_string(file) << ", \"r\");\n";
        // $fopen returns 0 on failure. The simulation goes on with a warning and the memory stays
        // at zero.
        out << "\t\tif (fd == 0)\n\t\t\t$display(\"Warning: mrvsyncram cannot read memory initialization file %s\", "
            << verilog_string(file) << ");\n";
        out << "\t\telse begin\n\t\t\tbase = 0;\n\t\t\tdone = 0;\n\t\t\twhile (done == 0) begin\n";
        // A negative character means the end of the file, so the loop also ends when there is no
        // end record. Characters before the next ':' (58), such as line ends and the checksum, are
        // passed over; the checksum is not verified.
        out << "\t\t\t\tc = $fgetc(fd);\n\t\t\t\tif (c < 0)\n\t\t\t\t\tdone = 1;\n";
        out << "\t\t\t\telse if (c == 58) begin\n";
        const std::string in = "\t\t\t\t\t";
        out << verilog_read_byte("count", in);
        out << verilog_read_byte("offset", in);
        out << verilog_read_byte("value", in);
        // value serves here as scratch for the low byte of the 16-bit offset. Bytes 01 and 20 give
        // 256 * 1 + 32 = 288.
        out << in << "offset = 256 * offset + value;\n";
        out << verilog_read_byte("rtype", in);
        out << in << "ext = 0;\n";
        out << in << "for (k = 0; k < count; k = k + 1) begin\n";
        out << verilog_read_byte("value", in + "\t");
        out << in << "\tif (rtype == 0) begin\n";
        out << in << "\t\taddress = base + offset + k;\n";
        // Places a byte with the most significant byte of a word first. For 12-bit words, byte
        // address 6 is word 3 with at = 8, and byte address 7 is word 3 with at = 0.
        out << in << "\t\tword = address / " << bytes << ";\n";
        out << in << "\t\tat = 8 * (" << bytes - 1 << " - address % " << bytes << ");\n";
        // Data beyond the last word is dropped, so a file longer than the memory can be used.
        out << in << "\t\tif (word < " << n << ")\n";
        out << in << "\t\t\tfor (b = 0; b < 8; b = b + 1)\n";
        // Drops the padding bits of the top byte. With w = 12 and at = 8, only bits 0 to 3 of the
        // byte are stored.
        out << in << "\t\t\t\tif (at + b < " << w << ")\n";
        out << in << "\t\t\t\t\tram_data[word][at + b] <= value[b];\n";
        // For the other record types the data bytes build one number, high byte first, which the
        // address records below use. It is reset to 0 for each record.
        out << in << "\tend else\n" << in << "\t\text = 256 * ext + value;\n";
        out << in << "end\n";
        // Type 1 ends the load. Types 2 and 4 set the base added to later offsets: a segment of
        // 1000 hex gives base 65536, and an upper half of 0001 gives the same. The base holds
        // until another such record changes it.
        out << in << "if (rtype == 1)\n" << in << "\tdone = 1;\n";
        out << in << "else if (rtype == 2)\n" << in << "\tbase = 16 * ext;\n";
        out << in << "else if (rtype == 4)\n" << in << "\tbase = 65536 * ext;\n";
        out << "\t\t\t\tend\n\t\t\tend\n\t\t\t$fclose(fd);\n\t\tend\n";
    }
    out << "\tend\n";

    // The write and the read of the port that reads.
    const bool b_reads = is_dual_port();
    // Read and write share one block and use nonblocking assignments, so a read of the word being
    // written returns its old content whichever statement comes first.
    CLOCKING a = port_a_input();
    out << "\talways @(posedge " << a.clock << ") begin\n";
    std::string indent = "\t\t";
    if (!a.enable.empty()) {
        out << indent << "if (" << a.enable << ") begin\n";
        indent += "\t";
    }
    if (!b_reads) {
        out << indent;
        if (rden_a.is_used())
            out << "if (" << name_of(rden_a) << ") ";
        out << "ram_read <= ram_data[" << name_of(address_a) << "];\n";
    }
    // ROM mode leaves the write out even when data_a is connected. Without wren_a, a connected
    // data_a is written on each enabled clock edge.
    if (!is_rom() && data_a.is_used()) {
        out << indent;
        if (wren_a.is_used())
            out << "if (" << name_of(wren_a) << ") ";
        out << "ram_data[" << name_of(address_a) << "] <= " << name_of(data_a) << ";\n";
    }
    if (!a.enable.empty())
        out << "\t\tend\n";
    out << "\tend\n";
    if (b_reads) {
        // The port B read is a separate block because its clock may differ from clock0. The clock
        // enable and rden_b are joined into one condition, for example "clocken1 && rden_b"; while
        // it is false ram_read keeps its word.
        CLOCKING r = port_b_input();
        std::string read = "ram_data[" + name_of(address_b) + "]";
        std::string enable = r.enable;
        if (rden_b.is_used())
            enable = enable.empty() ? name_of(rden_b) : enable + " && " + name_of(rden_b);
        verilog_register(out, r.clock, enable, "", "ram_read", read, w);
    }
    // The output of the port that reads is driven from ram_out when there is an output register,
    // which adds a clock of latency, and straight from ram_read otherwise.
    NBL_PORT_OUTPUT &q = b_reads ? q_b : q_a;
    const bool reg_out = output_registered();
    if (reg_out) {
        CLOCKING o = output_clocking();
        verilog_register(out, o.clock, o.enable, o.clear, "ram_out", "ram_read", w);
    }
    if (q.is_used())
        out << "\tassign " << name_of(q) << " = " << (reg_out ? "ram_out" : "ram_read") << ";\n";
}

// --- VHDL ---------------------------------------------------------------------

void TZL_MRVSYNCRAM::dump_vhdl_custom_wires(std::ostream &out)
{
    const int w = word_width();
    const int n = words();
    const int bytes = (w + 7) / 8;
    const std::string file = memory_file();
    // A named array type is needed because ram_load returns the whole memory as one value.
    out << "\tTYPE ram_data_type IS ARRAY (0 TO " << n - 1 << ") OF STD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0);\n";
    // Turns an address vector into an integer from its leftmost bit, so "110" goes 1, 3, 6. Bits
    // other than '1' count as 0, so an undefined address still gives a valid number instead of
    // stopping the simulation.
    out << "\tFUNCTION ram_index (v : STD_LOGIC_VECTOR) RETURN INTEGER IS\n"
        << "\t\tVARIABLE n : INTEGER := 0;\n\tBEGIN\n"
        << "\t\tFOR i IN v'RANGE LOOP\n\t\t\tn := 2 * n;\n\t\t\tIF v(i) = '1' THEN\n\t\t\t\tn := n + 1;\n"
        << "\t\t\tEND IF;\n\t\tEND LOOP;\n\t\tRETURN n;\n\tEND ram_index;\n";
    if (!file.empty()) {
        out << "\tFUNCTION ram_hex_digit (c : CHARACTER) RETURN INTEGER IS\n\tBEGIN\n\t\tCASE c IS\n";
        const char *digits = "0123456789";
        for (int i = 0; i < 10; ++i)
            out << "\t\t\tWHEN '" << digits[i] << "' => RETURN " << i << ";\n";
        for (int i = 0; i < 6; ++i)
            out << "\t\t\tWHEN '" << static_cast<char>('A' + i) << "' | '" << static_cast<char>('a' + i)
                << "' => RETURN " << 10 + i << ";\n";
        out << "\t\t\tWHEN OTHERS => RETURN 0;\n\t\tEND CASE;\n\tEND ram_hex_digit;\n";
        // Returns 0 when either digit lies outside the line, so a record cut short reads as zeros
        // instead of causing an index error.
        out << "\tFUNCTION ram_hex_byte (s : STRING; at : INTEGER) RETURN INTEGER IS\n\tBEGIN\n"
            << "\t\tIF at < s'LOW OR at + 1 > s'HIGH THEN\n\t\t\tRETURN 0;\n\t\tEND IF;\n"
            << "\t\tRETURN 16 * ram_hex_digit(s(at)) + ram_hex_digit(s(at + 1));\n\tEND ram_hex_byte;\n";
        // The function is IMPURE because it opens a file. It works line by line and finds fields
        // by their distance from the first ':': with the colon at 1, the count is at 2, the offset
        // at 4 and 6, the type at 8 and data byte k at 10 + 2k. Byte placement and address bases
        // follow the same arithmetic as the Verilog loader, and the two must be changed together.
        out << "\tIMPURE FUNCTION ram_load (name : STRING) RETURN ram_data_type IS\n"
            << "\t\tFILE f : std.textio.TEXT;\n\t\tVARIABLE status : FILE_OPEN_STATUS;\n"
            << "\t\tVARIABLE l : std.textio.LINE;\n"
            << "\t\tVARIABLE mem : ram_data_type := (OTHERS => (OTHERS => '0'));\n"
            << "\t\tVARIABLE at, count, offset, rtype, value, ext, base, address, word, bit_at : INTEGER;\n"
            << "\tBEGIN\n\t\tstd.textio.FILE_OPEN(status, f, name, READ_MODE);\n"
            << "\t\tIF status /= OPEN_OK THEN\n"
            << "\t\t\tREPORT \"mrvsyncram cannot read memory initialization file \" & name SEVERITY WARNING;\n"
            << "\t\t\tRETURN mem;\n\t\tEND IF;\n\t\tbase := 0;\n"
            << "\t\tWHILE NOT std.textio.ENDFILE(f) LOOP\n\t\t\tstd.textio.READLINE(f, l);\n\t\t\tat := -1;\n"
            << "\t\t\tFOR i IN l.all'RANGE LOOP\n\t\t\t\tIF at = -1 AND l.all(i) = ':' THEN\n"
            << "\t\t\t\t\tat := i;\n\t\t\t\tEND IF;\n\t\t\tEND LOOP;\n"
            << "\t\t\tIF at /= -1 THEN\n"
            << "\t\t\t\tcount := ram_hex_byte(l.all, at + 1);\n"
            << "\t\t\t\toffset := 256 * ram_hex_byte(l.all, at + 3) + ram_hex_byte(l.all, at + 5);\n"
            << "\t\t\t\trtype := ram_hex_byte(l.all, at + 7);\n\t\t\t\text := 0;\n"
            << "\t\t\t\tFOR k IN 0 TO count - 1 LOOP\n"
            << "\t\t\t\t\tvalue := ram_hex_byte(l.all, at + 9 + 2 * k);\n"
            << "\t\t\t\t\tIF rtype = 0 THEN\n"
            << "\t\t\t\t\t\taddress := base + offset + k;\n"
            << "\t\t\t\t\t\tword := address / " << bytes << ";\n"
            << "\t\t\t\t\t\tbit_at := 8 * (" << bytes - 1 << " - address MOD " << bytes << ");\n"
            << "\t\t\t\t\t\tIF word < " << n << " THEN\n"
            << "\t\t\t\t\t\t\tFOR b IN 0 TO 7 LOOP\n"
            << "\t\t\t\t\t\t\t\tIF bit_at + b < " << w << " THEN\n"
            << "\t\t\t\t\t\t\t\t\tIF (value / 2 ** b) MOD 2 = 1 THEN\n"
            << "\t\t\t\t\t\t\t\t\t\tmem(word)(bit_at + b) := '1';\n"
            << "\t\t\t\t\t\t\t\t\tELSE\n\t\t\t\t\t\t\t\t\t\tmem(word)(bit_at + b) := '0';\n"
            << "\t\t\t\t\t\t\t\t\tEND IF;\n\t\t\t\t\t\t\t\tEND IF;\n\t\t\t\t\t\t\tEND LOOP;\n"
            << "\t\t\t\t\t\tEND IF;\n\t\t\t\t\tELSE\n\t\t\t\t\t\text := 256 * ext + value;\n"
            << "\t\t\t\t\tEND IF;\n\t\t\t\tEND LOOP;\n"
            << "\t\t\t\tEXIT WHEN rtype = 1;\n"
            << "\t\t\t\tIF rtype = 2 THEN\n\t\t\t\t\tbase := 16 * ext;\n"
            << "\t\t\t\tELSIF rtype = 4 THEN\n\t\t\t\t\tbase := 65536 * ext;\n\t\t\t\tEND IF;\n"
            << "\t\t\tEND IF;\n\t\tEND LOOP;\n\t\tstd.textio.FILE_CLOSE(f);\n\t\tRETURN mem;\n\tEND ram_load;\n";
        // The loader runs as the signal's initial value, so the content is in place before the
        // first clock edge without an initialising process.
        out << "\tSIGNAL ram_data : ram_data_type := ram_load(" << vhdl_string(file) << ");\n";
    } else {
        out << "\tSIGNAL ram_data : ram_data_type := (OTHERS => (OTHERS => '0'));\n";
    }
    out << "\tSIGNAL ram_read : STD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0) := (OTHERS => '0');\n";
    out << "\tSIGNAL ram_out : STD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0) := (OTHERS => '0');\n";
}

namespace {

// A clocked process: target <= value on the rising edge of clock when
// enable (when given) is 1, cleared while clear (when given) is 1.
void vhdl_register(std::ostream &out, const std::string &clock, const std::string &enable, const std::string &clear,
                   const std::string &body_lines)
{
    // The clear branch names ram_out directly, so a caller may pass a clear only for the output
    // register. The read and write processes pass an empty one. The clear joins the sensitivity
    // list so that it acts without a clock edge.
    out << "\tPROCESS (" << clock << (clear.empty() ? std::string() : ", " + clear) << ")\n\tBEGIN\n";
    if (!clear.empty())
        out << "\t\tIF " << clear << " = '1' THEN\n\t\t\tram_out <= (OTHERS => '0');\n\t\tELSIF ";
    else
        out << "\t\tIF ";
    out << "rising_edge(" << clock << ") THEN\n";
    // Here enable is a complete condition such as "clocken0 = '1'", not a bare port name as in
    // verilog_register, because VHDL's IF needs a boolean.
    if (!enable.empty())
        out << "\t\t\tIF " << enable << " THEN\n";
    out << body_lines;
    if (!enable.empty())
        out << "\t\t\tEND IF;\n";
    out << "\t\tEND IF;\n\tEND PROCESS;\n";
}

}  // namespace

void TZL_MRVSYNCRAM::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *level)
{
    // When another generator is the level being written, this RAM appears in it as an entity
    // instance. The processes below belong only to the RAM's own architecture.
    if (level != this) {
        dump_vhdl_entity_instance(out, level);
        return;
    }
    const int n = words();
    const bool b_reads = is_dual_port();
    CLOCKING a = port_a_input();
    std::ostringstream a_body;
    if (!b_reads) {
        // The index is tested against the depth because indexing past the array is a run-time
        // error in VHDL. With 200 words and an 8-bit address, reading 230 leaves ram_read as it
        // was, and the write below ignores such an address.
        a_body << "\t\t\t\tIF " << (rden_a.is_used() ? name_of(rden_a) + " = '1' AND " : std::string())
               << "ram_index(" << name_of(address_a) << ") < " << n << " THEN\n"
               << "\t\t\t\t\tram_read <= ram_data(ram_index(" << name_of(address_a) << "));\n\t\t\t\tEND IF;\n";
    }
    if (!is_rom() && data_a.is_used()) {
        a_body << "\t\t\t\tIF " << (wren_a.is_used() ? name_of(wren_a) + " = '1' AND " : std::string())
               << "ram_index(" << name_of(address_a) << ") < " << n << " THEN\n"
               << "\t\t\t\t\tram_data(ram_index(" << name_of(address_a) << ")) <= " << name_of(data_a)
               << ";\n\t\t\t\tEND IF;\n";
    }
    // In DUAL_PORT with data_a unconnected, port A neither reads nor writes, and no process is
    // written. Signal assignments take effect after the process suspends, so a read on the same
    // edge as a write sees the old word.
    if (!a_body.str().empty())
        vhdl_register(out, a.clock, a.enable.empty() ? std::string() : a.enable + " = '1'", "", a_body.str());
    if (b_reads) {
        CLOCKING r = port_b_input();
        std::string enable = r.enable.empty() ? std::string() : r.enable + " = '1'";
        // Each part carries its own comparison, for example "clocken1 = '1' AND rden_b = '1'", to
        // match what vhdl_register expects.
        if (rden_b.is_used())
            enable = (enable.empty() ? std::string() : enable + " AND ") + name_of(rden_b) + " = '1'";
        std::string body = "\t\t\t\tIF ram_index(" + name_of(address_b) + ") < " + std::to_string(n) +
                           " THEN\n\t\t\t\t\tram_read <= ram_data(ram_index(" + name_of(address_b) +
                           "));\n\t\t\t\tEND IF;\n";
        vhdl_register(out, r.clock, enable, "", body);
    }
    NBL_PORT_OUTPUT &q = b_reads ? q_b : q_a;
    const bool reg_out = output_registered();
    if (reg_out) {
        CLOCKING o = output_clocking();
        vhdl_register(out, o.clock, o.enable.empty() ? std::string() : o.enable + " = '1'", o.clear,
                      "\t\t\t\tram_out <= ram_read;\n");
    }
    if (q.is_used())
        out << "\t" << name_of(q) << " <= " << (reg_out ? "ram_out" : "ram_read") << ";\n";
}

// --- MHDL ---------------------------------------------------------------------
// The memory is the device's RAM block, an instance of the library function
// mrv_ram_block with the settings of this RAM; its content comes from the
// same file.

bool TZL_MRVSYNCRAM::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    // The VARIABLE keyword may open the section only once, so it is written here only if nothing
    // before has done so. The return value of true reports that the section is now open.
    if (!header_written)
        out << "VARIABLE\n";
    std::string file = memory_file();
    // WIDTH_B and NUMWORDS_B are given port A's figures, in keeping with the single array of the
    // other two languages; numwords_b itself is not read.
    out << "\tram_block\t:\tmrv_ram_block WITH (OPERATION_MODE = \"" << upper(operation_mode.get_value(true))
        << "\", WIDTH_A = " << word_width() << ", WIDTHAD_A = " << address_width_a() << ", NUMWORDS_A = " << words()
        << ", WIDTH_B = " << word_width() << ", WIDTHAD_B = " << address_width_b() << ", NUMWORDS_B = " << words()
        << ", OUTDATA_REG_A = \"" << upper(outdata_reg_a.get_value(true)) << "\", OUTDATA_REG_B = \""
        << upper(outdata_reg_b.get_value(true)) << "\", ADDRESS_REG_B = \"" << upper(address_reg_b.get_value(true))
        << "\", RAM_BLOCK_TYPE = \"" << upper(ram_block_type.get_value(true)) << "\", INIT_FILE = \""
        << (file.empty() ? std::string("UNUSED") : file) << "\");\n";
    return true;
}

void TZL_MRVSYNCRAM::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *)
{
    // A port with a width above 0 is written as a group with "[]", and any other as a single node.
    // The suffix goes on both sides of the equation so that the two match.
    auto bus = [](NBL_PORT &port) { return port.get_width() > 0 ? std::string("[]") : std::string(); };
    // Unconnected inputs get no equation, which leaves them to the block's own defaults. The list
    // holds pointers because an initializer list cannot hold references to the members.
    for (NBL_PORT_INPUT *port : {&clock0, &clock1, &clocken0, &clocken1, &aclr0, &aclr1, &address_a, &data_a,
                                 &wren_a, &rden_a, &address_b, &rden_b})
        if (port->is_used())
            out << "\tram_block." << port->get_name() << bus(*port) << " = " << name_of(*port) << bus(*port)
                << ";\n";
    for (NBL_PORT_OUTPUT *port : {&q_a, &q_b})
        if (port->is_used())
            out << "\t" << name_of(*port) << bus(*port) << " = ram_block." << port->get_name() << bus(*port)
                << ";\n";
}
