// Serial-flash interface: ports, parameters, version, the sub-generators it
// may place, and the frame of the generation.
#include "tzl_mrvasmi_parallel.h"

#include <strings.h>

#include "tzl_korvelii.h"
#include "tzl_korvelv.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_mrv_graycounter.h"
#include "tzl_pendra.h"
#include "tzl_pendraii.h"
#include "tzl_quillov.h"
#include "tzl_scfifo.h"
#include "tzl_semblor.h"
#include "tzl_util.h"

// Declares the generator's ports and parameters and drives one generation from settings to HDL
// text. rtl_body is the centre: it gathers the settings into m_info, copies the flash device's row
// into m_device, derives the address and counter widths, and only then runs the build steps, which
// share those members and the element maps. The configuration check stands between the two halves,
// so no build step sees settings that were rejected. The version and inheritable functions name
// the sub-generators the module may place.
void get_tzl_mrvasmi_parallel_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mrvasmi_parallel"] = TZL_MRVASMI_PARALLEL_BUILD_STAMP;
    const struct {
        const char *name;
        void (*enter)(NBL_VERSION_MAP &);
    } libraries[] = {
        {"tzl_mrv_graycounter", get_tzl_mrv_graycounter_version},
        {"tzl_quillov", get_tzl_quillov_version},
        {"tzl_pendra", get_tzl_pendra_version},
        {"tzl_pendraii", get_tzl_pendraii_version},
        {"tzl_lpm_compare", get_tzl_lpm_compare_version},
        {"tzl_lpm_counter", get_tzl_lpm_counter_version},
        {"tzl_nbl", get_tzl_nbl_version},
        {"tzl_semblor", get_tzl_semblor_version},
        {"tzl_scfifo", get_tzl_scfifo_version},
        {"tzl_korvelii", get_tzl_korvelii_version},
        {"tzl_korvelv", get_tzl_korvelv_version},
    };
    // A library already in the map is not entered again, so one that several generators share is
    // collected once.
    for (const auto &library : libraries)
        if (!versions.count(library.name))  // the map ignores case
            library.enter(versions);
}

namespace {

// in_use() compares a parameter's value with the first of these words, so the two must stay in
// step.
const char *const PORT_SWITCH_VALUES = "PORT_USED|PORT_UNUSED";

}  // namespace

// C++ constructs members in the order the header declares them, whatever the order of this list,
// and each one is handed this generator as it is built. Moving a port or parameter therefore means
// moving its declaration. addr and read_address start 24 bits wide; rtl_body sets their final
// width.
TZL_MRVASMI_PARALLEL::TZL_MRVASMI_PARALLEL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvasmi_parallel", parameters, count), clkin(this, "clkin"),
      read_sid(this, "read_sid"), read(this, "read"), fast_read(this, "fast_read"), rden(this, "rden"),
      wren(this, "wren"), write(this, "write"), shift_bytes(this, "shift_bytes"), bulk_erase(this, "bulk_erase"),
      die_erase(this, "die_erase"), sector_erase(this, "sector_erase"), datain(this, "datain", 8),
      addr(this, "addr", 24), sector_protect(this, "sector_protect"), read_status(this, "read_status"),
      read_rdid(this, "read_rdid"), en4b_addr(this, "en4b_addr"), reset(this, "reset"),
      read_dummyclk(this, "read_dummyclk"), asmi_dataout(this, "asmi_dataout", 4), ex4b_addr(this, "ex4b_addr"),
      sce(this, "sce", 3), dataout(this, "dataout", 8), data_valid(this, "data_valid"),
      kfds_id(this, "kfds_id", 8), status_out(this, "status_out", 8), busy(this, "busy"),
      illegal_write(this, "illegal_write"), illegal_erase(this, "illegal_erase"),
      read_address(this, "read_address", 24), rdid_out(this, "rdid_out", 8), asmi_dclk(this, "asmi_dclk"),
      asmi_scein(this, "asmi_scein"), asmi_sdoin(this, "asmi_sdoin", 4), asmi_dataoe(this, "asmi_dataoe", 4),
      PAGE_SIZE(this, "PAGE_SIZE", 1), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      KFDS_TYPE(this, "KFDS_TYPE",
                "KFDS1|KFDS4|KFDS16|KFDS64|KFDS128|KFDQ16|KFDQ32|KFDQ64|KFDQ128|KFDQ256|KFDQ512|KFDN512|KFDQ4A|"
                "KFDQ16A|KFDQ32A|KFDQ64A|KFDQ128A",
                1),
      USE_EAB(this, "USE_EAB", "ON|OFF", 0), DATA_WIDTH(this, "DATA_WIDTH", "STANDARD|DUAL|QUAD", 0),
      WRITE_DUMMY_CLK(this, "WRITE_DUMMY_CLK", 0), USE_ASMIBLOCK(this, "USE_ASMIBLOCK", "ON|OFF", 0),
      PORT_READ_SID(this, "PORT_READ_SID", PORT_SWITCH_VALUES, 1),
      PORT_FAST_READ(this, "PORT_FAST_READ", PORT_SWITCH_VALUES, 1),
      PORT_READ_STATUS(this, "PORT_READ_STATUS", PORT_SWITCH_VALUES, 1),
      PORT_WRITE(this, "PORT_WRITE", PORT_SWITCH_VALUES, 1), PORT_WREN(this, "PORT_WREN", PORT_SWITCH_VALUES, 1),
      PORT_SHIFT_BYTES(this, "PORT_SHIFT_BYTES", PORT_SWITCH_VALUES, 1),
      PORT_BULK_ERASE(this, "PORT_BULK_ERASE", PORT_SWITCH_VALUES, 1),
      PORT_DIE_ERASE(this, "PORT_DIE_ERASE", PORT_SWITCH_VALUES, 1),
      PORT_SECTOR_ERASE(this, "PORT_SECTOR_ERASE", PORT_SWITCH_VALUES, 1),
      PORT_SECTOR_PROTECT(this, "PORT_SECTOR_PROTECT", PORT_SWITCH_VALUES, 1),
      PORT_ILLEGAL_WRITE(this, "PORT_ILLEGAL_WRITE", PORT_SWITCH_VALUES, 1),
      PORT_ILLEGAL_ERASE(this, "PORT_ILLEGAL_ERASE", PORT_SWITCH_VALUES, 1),
      PORT_READ_ADDRESS(this, "PORT_READ_ADDRESS", PORT_SWITCH_VALUES, 1),
      PORT_READ_RDID(this, "PORT_READ_RDID", PORT_SWITCH_VALUES, 1),
      PORT_EN4B_ADDR(this, "PORT_EN4B_ADDR", PORT_SWITCH_VALUES, 1),
      PORT_RDID_OUT(this, "PORT_RDID_OUT", PORT_SWITCH_VALUES, 1),
      PORT_READ_DUMMYCLK(this, "PORT_READ_DUMMYCLK", PORT_SWITCH_VALUES, 1),
      PORT_EX4B_ADDR(this, "PORT_EX4B_ADDR", PORT_SWITCH_VALUES, 1), m_resource_count(0)
{
    set_instance_basename("mrvasmi_parallel");
    set_morvane_internal_option("SUPPRESS_DA_RULE_INTERNAL=C106");
    // With a default of 0 an unconnected request strobe asks for nothing. clkin, rden and addr are
    // given no default here.
    for (NBL_PORT_INPUT *input : {&read, &read_sid, &fast_read}) input->set_default_port_value(0);
    // The one input that defaults to 1: left unconnected, it reads as write enabled rather than
    // blocking every write.
    wren.set_default_port_value(1);
    for (NBL_PORT_INPUT *input : {&write, &shift_bytes, &bulk_erase, &die_erase, &sector_erase, &datain,
                                  &sector_protect, &read_status, &read_rdid, &en4b_addr, &reset, &read_dummyclk,
                                  &asmi_dataout, &ex4b_addr, &sce})
        input->set_default_port_value(0);
}

// Copies the ports, the parameters and the resource count. The settings, the device row, the
// widths and the element maps keep their initial values, so the copy holds no pointers into the
// other object's netlist; rtl_body fills them afresh. A new port or parameter has to be added to
// this list as well.
TZL_MRVASMI_PARALLEL::TZL_MRVASMI_PARALLEL(const TZL_MRVASMI_PARALLEL &other)
    : NBL_GENERATOR(other), clkin(other.clkin), read_sid(other.read_sid), read(other.read),
      fast_read(other.fast_read), rden(other.rden), wren(other.wren), write(other.write),
      shift_bytes(other.shift_bytes), bulk_erase(other.bulk_erase), die_erase(other.die_erase),
      sector_erase(other.sector_erase), datain(other.datain), addr(other.addr),
      sector_protect(other.sector_protect), read_status(other.read_status), read_rdid(other.read_rdid),
      en4b_addr(other.en4b_addr), reset(other.reset), read_dummyclk(other.read_dummyclk),
      asmi_dataout(other.asmi_dataout), ex4b_addr(other.ex4b_addr), sce(other.sce), dataout(other.dataout),
      data_valid(other.data_valid), kfds_id(other.kfds_id), status_out(other.status_out), busy(other.busy),
      illegal_write(other.illegal_write), illegal_erase(other.illegal_erase), read_address(other.read_address),
      rdid_out(other.rdid_out), asmi_dclk(other.asmi_dclk), asmi_scein(other.asmi_scein),
      asmi_sdoin(other.asmi_sdoin), asmi_dataoe(other.asmi_dataoe), PAGE_SIZE(other.PAGE_SIZE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), KFDS_TYPE(other.KFDS_TYPE), USE_EAB(other.USE_EAB),
      DATA_WIDTH(other.DATA_WIDTH), WRITE_DUMMY_CLK(other.WRITE_DUMMY_CLK), USE_ASMIBLOCK(other.USE_ASMIBLOCK),
      PORT_READ_SID(other.PORT_READ_SID), PORT_FAST_READ(other.PORT_FAST_READ),
      PORT_READ_STATUS(other.PORT_READ_STATUS), PORT_WRITE(other.PORT_WRITE), PORT_WREN(other.PORT_WREN),
      PORT_SHIFT_BYTES(other.PORT_SHIFT_BYTES), PORT_BULK_ERASE(other.PORT_BULK_ERASE),
      PORT_DIE_ERASE(other.PORT_DIE_ERASE), PORT_SECTOR_ERASE(other.PORT_SECTOR_ERASE),
      PORT_SECTOR_PROTECT(other.PORT_SECTOR_PROTECT), PORT_ILLEGAL_WRITE(other.PORT_ILLEGAL_WRITE),
      PORT_ILLEGAL_ERASE(other.PORT_ILLEGAL_ERASE), PORT_READ_ADDRESS(other.PORT_READ_ADDRESS),
      PORT_READ_RDID(other.PORT_READ_RDID), PORT_EN4B_ADDR(other.PORT_EN4B_ADDR),
      PORT_RDID_OUT(other.PORT_RDID_OUT), PORT_READ_DUMMYCLK(other.PORT_READ_DUMMYCLK),
      PORT_EX4B_ADDR(other.PORT_EX4B_ADDR), m_resource_count(other.m_resource_count)
{
}

TZL_MRVASMI_PARALLEL::~TZL_MRVASMI_PARALLEL() = default;

// Makes one element of a generator array. It has to be of this class, because operator[] casts the
// element it gets from the base class to this type without a check. The new object starts with
// default parameters, and the pointer is not kept here: parent is the only link to it.
void TZL_MRVASMI_PARALLEL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVASMI_PARALLEL *copy = new TZL_MRVASMI_PARALLEL(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVASMI_PARALLEL::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvasmi_parallel_version(versions); }

// Offers every sub-generator whatever the configuration, since no parameter is read here. The
// objects are parentless temporaries that serve only to be described; they all live until the
// function returns. A newly placed sub-generator belongs here and in the version list.
void TZL_MRVASMI_PARALLEL::get_inheritable()
{
    TZL_MRV_GRAYCOUNTER gray(nullptr, nullptr, 0);
    tell_inheritable(gray);
    TZL_QUILLOV_ASMIBLOCK quillov(nullptr, nullptr, 0);
    tell_inheritable(quillov);
    TZL_PENDRA_ASMIBLOCK pendra(nullptr, nullptr, 0);
    tell_inheritable(pendra);
    TZL_PENDRAII_ASMIBLOCK pendraii(nullptr, nullptr, 0);
    tell_inheritable(pendraii);
    TZL_LPM_COMPARE compare(nullptr, nullptr, 0);
    tell_inheritable(compare);
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
    TZL_SEMBLOR_ASMIBLOCK semblor(nullptr, nullptr, 0);
    tell_inheritable(semblor);
    TZL_SCFIFO fifo(nullptr, nullptr, 0);
    tell_inheritable(fifo);
    TZL_KORVELII_ASMIBLOCK korvelii(nullptr, nullptr, 0);
    tell_inheritable(korvelii);
    TZL_KORVELV_ASMIBLOCK korvelv(nullptr, nullptr, 0);
    tell_inheritable(korvelv);
}  // destroyed in reverse order

void TZL_MRVASMI_PARALLEL::rtl_body(std::ostream &out)
{
    // Clears what an earlier run on the same object left behind, so that a lookup by name can't
    // return an element of the previous netlist.
    m_info = PARAM_INFO();
    m_wires.clear();
    m_regs.clear();
    m_grays.clear();
    m_zero = nullptr;
    m_page_count = nullptr;
    // Has to come first: the widths, the device lookup and the build steps all read m_info.
    get_param_info_value(m_info);
    // The extra bit lets a counter hold the page size itself and not just page_size - 1. For 256
    // bytes the logarithm is 8 and m_p is 9, enough for 0 to 256; for a single byte it is 0 and
    // m_p is 1.
    m_p = tzl_ceil_log2(m_info.page_size) + 1;
    // Four address bytes when en4b_addr is in use, otherwise three. Both address ports must have
    // this width before any step connects to them.
    m_w = m_info.use_en4b_addr ? 32 : 24;
    addr.set_width_safe(m_w, true);
    read_address.set_width_safe(m_w, true);
    // An unknown name leaves the blank record in place. The check below looks the name up in the
    // same table, also ignoring letter case, and fails, so no build step works from a blank row.
    m_device = CONFIG_DEVICE_RECORD();
    for (const CONFIG_DEVICE_RECORD &row : flash_device_table)
        if (strcasecmp(row.name.c_str(), m_info.device_type.c_str()) == 0)
            m_device = row;

    // The steps pass wires, registers and counters on through the maps emptied above, so their
    // order is part of the design: a step may rely on what earlier ones created. When the check
    // fails, none of them runs and the errors are already posted.
    if (ports_and_params_check()) {
        build_top_level();
        build_command_capture();
        build_decode();
        build_sequencing_wires();
        build_sequencer();
        build_opcodes();
        build_data_lines();
        build_serial_output_wires();
        build_end_of_operation();
        build_serial_output_merge();
        build_address_path();
        build_dummy_clocks();
        build_read_path();
        build_read_address();
        build_id_status_reads();
        build_page_buffer();
        build_write_control();
        build_sector_protect();
    }

    // Outside the if, so a rejected configuration still gets a logic-cell count and still reaches
    // dump_hdl.
    m_resource_count = correct_resource_count();
    update_resource_map("lut", m_resource_count);
    // The FIFO is entered for page writes alone; with PAGE_SIZE 1, or without the write port, no
    // scfifo resource is recorded.
    if (m_info.page_size > 1 && m_info.use_write)
        update_resource_map("scfifo", -1);
    reset_simulation_library_mode();
    dump_hdl(out);
}
