// Serial-flash interface: the device table, the settings record, the
// family tests and the check of a configuration with its messages.
#include <strings.h>

#include "nbl_device_info.h"
#include "nbl_msg.h"
#include "tzl_mrvasmi_parallel.h"

namespace {

// Turns parameters and port usage into a PARAM_INFO and judges it against the device table and the
// device family. get_param_info_value is the single place where settings are derived: rtl_body
// calls it for m_info, and ports_and_params_check calls it again into a record of its own, so the
// check doesn't depend on m_info. The check posts an error for each broken rule and carries on, so
// one run can report several; only an unknown flash device ends it early.
const char *const SOURCE = "tzl/tzl_mrvasmi_parallel/tzl_mrvasmi_parallel";

// Ignores letter case, so "standard" and "STANDARD" are the same value; b must not be null.
bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Eight flags in a row share one type, so two swapped arguments would compile without complaint.
// Their order is that of the fields in CONFIG_DEVICE_RECORD.
CONFIG_DEVICE_RECORD row(const char *name, bool dual_quad, bool fast_read, bool rdid, bool rsid, bool four_byte,
                         bool die_erase, bool bulk_erase, bool flag_status, int addr_bits, int protect_codes,
                         int protect_addr_bits)
{
    CONFIG_DEVICE_RECORD r;
    r.name = name;
    r.supports_dual_quad = dual_quad;
    r.supports_fast_read = fast_read;
    r.supports_rdid = rdid;
    r.supports_rsid = rsid;
    r.supports_4byte_addr = four_byte;
    r.supports_die_erase = die_erase;
    r.supports_bulk_erase = bulk_erase;
    r.has_flag_status = flag_status;
    r.addr_bits = addr_bits;
    r.protect_codes = protect_codes;
    r.protect_addr_bits = protect_addr_bits;
    return r;
}

// The message makers: each fills one error literal.
NBL_MSG_POST *error(const char *literal)
{
    // The literal holds the text, with numbered placeholders such as %1!s! for a string or %1!d!
    // for an integer, then a slash and the message identifier. The message is allocated here and
    // passed on to nbl_msg_assert by the caller.
    NBL_MSG_E *message = new NBL_MSG_E;
    message->fill_args(literal);
    return message;
}

NBL_MSG_POST *error(const char *literal, const std::string &argument)
{
    NBL_MSG_E *message = new NBL_MSG_E;
    message->fill_args(literal, argument.c_str());
    return message;
}

// Posted when write and shift_bytes are both in use and PAGE_SIZE is 1: a lone byte needs no
// shifting in.
NBL_MSG_POST *single_write_no_shift_bytes()
{
    return error("shift_bytes port should not be used in combination with single-byte write circuit"
                 "/ETZL_MRVASMI_PARALLEL_SINGLE_WRITE_NO_SHIFT_BYTES");
}

// The opposite case: with PAGE_SIZE above 1, shift_bytes is required beside write.
NBL_MSG_POST *page_write_need_shift_bytes()
{
    return error("shift_bytes input port must be used in combination with page write circuit"
                 "/ETZL_MRVASMI_PARALLEL_PAGE_WRITE_NEED_SHIFT_BYTES");
}

NBL_MSG_POST *fastread_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support fast read instruction."
                 "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_FASTREAD",
                 device);
}

// Raised for any row without supports_rsid, KFDQ16 for one, not just the device in the identifier.
NBL_MSG_POST *rsid_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support read_sid instruction."
                 "/ETZL_MRVASMI_PARALLEL_KFDS128_DO_NOT_SUPPORT_RSID",
                 device);
}

NBL_MSG_POST *rdid_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support read_rdid instruction."
                 "/ETZL_MRVASMI_PARALLEL_KFDS1_KFDS4_DO_NOT_SUPPORT_RDID",
                 device);
}

// Concerns the device family, while the next maker concerns the flash. One configuration can get
// both: DUAL with KFDS16 on a family outside device_family_check().
NBL_MSG_POST *family_standard_spi_only(const std::string &family)
{
    return error("Selected device family, (%1!s!), does not support dual or quad data transfer"
                 "/ETZL_MRVASMI_PARALLEL_FAMILY_SUPPORT_STANDARD_SPI_ONLY",
                 family);
}

NBL_MSG_POST *device_standard_spi_only(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support dual or quad data transfer"
                 "/ETZL_MRVASMI_PARALLEL_KFDS_SUPPORT_STANDARD_SPI_ONLY",
                 device);
}

// Covers en4b_addr and ex4b_addr with a single message, even when both are in use.
NBL_MSG_POST *four_byte_addr_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support 4-byte addressing"
                 "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_RESET_4BADDR",
                 device);
}

NBL_MSG_POST *die_erase_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support die_erase instruction"
                 "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_DIE_ERASE",
                 device);
}

NBL_MSG_POST *bulk_erase_not_supported(const std::string &device)
{
    return error("Selected configuration device, (%1!s!), does not support bulk_erase instruction"
                 "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE_FOR_BULK_ERASE",
                 device);
}

}  // namespace

// The 4-byte flag is set for exactly the rows with more than 24 address bits: KFDQ128 has 24, or
// 16 MiB, which three address bytes still reach, while KFDQ256 has 25. KFDN512 is the only row
// with die erase and the only one without bulk erase. A new device also needs the array size
// changed here and in the header, its name in the KFDS_TYPE list of the constructor, and, for an A
// part, in the list in get_param_info_value. The rows hold strings and are built at program start,
// so static initialisers elsewhere must not read them.
const CONFIG_DEVICE_RECORD flash_device_table[17] = {
    row("KFDS1", false, false, false, true, false, false, true, false, 17, 4, 3),
    row("KFDS4", false, false, false, true, false, false, true, false, 19, 8, 4),
    row("KFDS16", false, true, true, true, false, false, true, false, 21, 8, 6),
    row("KFDS64", false, true, true, true, false, false, true, false, 23, 8, 7),
    row("KFDS128", false, true, true, false, false, false, true, false, 24, 8, 7),
    row("KFDQ16", true, true, true, false, false, false, true, false, 21, 8, 6),
    row("KFDQ32", true, true, true, false, false, false, true, false, 22, 8, 7),
    row("KFDQ64", true, true, true, false, false, false, true, false, 23, 16, 8),
    row("KFDQ128", true, true, true, false, false, false, true, false, 24, 16, 9),
    row("KFDQ256", true, true, true, false, true, false, true, false, 25, 16, 10),
    row("KFDQ512", true, true, true, false, true, false, true, false, 26, 16, 11),
    row("KFDQ4A", true, true, true, true, false, false, true, false, 19, 8, 4),
    row("KFDQ16A", true, true, true, false, false, false, true, false, 21, 8, 6),
    row("KFDQ32A", true, true, true, false, false, false, true, false, 22, 8, 7),
    row("KFDQ64A", true, true, true, false, false, false, true, false, 23, 8, 7),
    row("KFDQ128A", true, true, true, false, false, false, true, false, 24, 8, 7),
    row("KFDN512", true, true, true, false, true, true, false, true, 26, 16, 11),
};

// The names in the table are all different, so at most one row matches and the loop can run to its
// end.
bool find_flash_device(const std::string &name, CONFIG_DEVICE_RECORD &record)
{
    bool found = false;
    for (const CONFIG_DEVICE_RECORD &device : flash_device_table)
        if (same_text(name, device.name.c_str())) {
            record = device;
            found = true;
        }
    return found;
}

bool TZL_MRVASMI_PARALLEL::in_use(NBL_PARAMETER_STRING &switch_parameter, NBL_PORT &port)
{
    // Either sign is enough, so PORT_UNUSED does not switch off a port the host has marked as
    // used.
    return same_text(switch_parameter.get_value(true), "PORT_USED") || port.is_used();
}

void TZL_MRVASMI_PARALLEL::get_param_info_value(PARAM_INFO &info)
{
    info.data_width = DATA_WIDTH.get_value(true);
    info.device_type = KFDS_TYPE.get_value(true);
    info.page_size = PAGE_SIZE.get_value(true);
    // Zero passes here; ports_and_params_check rejects it when write is in use.
    nbl_assert_check(info.page_size >= 0, 306, SOURCE);
    info.use_asmiblock = same_text(USE_ASMIBLOCK.get_value(true), "ON");
    info.use_bulk_erase = in_use(PORT_BULK_ERASE, bulk_erase);
    info.use_die_erase = in_use(PORT_DIE_ERASE, die_erase);
    info.use_ex4b_addr = in_use(PORT_EX4B_ADDR, ex4b_addr);
    // Must be set before use_read_dummyclk below, which is combined with it.
    info.use_fast_read = in_use(PORT_FAST_READ, fast_read);
    info.use_illegal_erase = in_use(PORT_ILLEGAL_ERASE, illegal_erase);
    info.use_illegal_write = in_use(PORT_ILLEGAL_WRITE, illegal_write);
    info.use_read_address = in_use(PORT_READ_ADDRESS, read_address);
    // The dummy-clock sequence belongs to fast reads.
    info.use_read_dummyclk = in_use(PORT_READ_DUMMYCLK, read_dummyclk) && info.use_fast_read;
    info.use_read_rdid = in_use(PORT_READ_RDID, read_rdid);
    info.use_read_sid = in_use(PORT_READ_SID, read_sid);
    info.use_read_status = in_use(PORT_READ_STATUS, read_status);
    info.use_en4b_addr = in_use(PORT_EN4B_ADDR, en4b_addr);
    info.use_sector_erase = in_use(PORT_SECTOR_ERASE, sector_erase);
    info.use_sector_protect = in_use(PORT_SECTOR_PROTECT, sector_protect);
    info.use_shift_bytes = in_use(PORT_SHIFT_BYTES, shift_bytes);
    info.use_wren = in_use(PORT_WREN, wren);
    info.use_write = in_use(PORT_WRITE, write);
    // Whole names are compared, so KFDQ16 doesn't count as KFDQ16A. The flag is cleared first
    // because the caller may pass a record that was filled before.
    info.is_kfdq_a = false;
    for (const char *name : {"KFDQ4A", "KFDQ16A", "KFDQ32A", "KFDQ64A", "KFDQ128A"})
        if (same_text(info.device_type, name)) {
            info.is_kfdq_a = true;
            break;
        }
    // A value outside 1 to 15 turns the setting off without an error. So does a value such as 8
    // when read_dummyclk or fast_read is not in use.
    int dummy_clocks = WRITE_DUMMY_CLK.get_value(true);
    info.use_write_dummy_clk = dummy_clocks >= 1 && dummy_clocks <= 15 && info.use_read_dummyclk;
}

// Accepts exactly the families of the two narrower tests below taken together.
bool TZL_MRVASMI_PARALLEL::device_family_check()
{
    NBL_DEVICE_INFO family(this);
    return family.family_korvelv() || family.family_quillov() || family.family_semblor();
}

bool TZL_MRVASMI_PARALLEL::device_family_check_28nm()
{
    NBL_DEVICE_INFO family(this);
    return family.family_korvelv() || family.family_quillov();
}

bool TZL_MRVASMI_PARALLEL::device_family_check_20nm() { return NBL_DEVICE_INFO(this).family_semblor(); }

bool TZL_MRVASMI_PARALLEL::ports_and_params_check()
{
    PARAM_INFO info;
    get_param_info_value(info);
    CONFIG_DEVICE_RECORD device;
    const std::string &name = info.device_type;
    if (!find_flash_device(name, device)) {
        nbl_msg_assert(true, error("Selected configuration device, (%1!s!), is illegal."
                                   "/ETZL_MRVASMI_PARALLEL_ILLEGAL_KFDS_DEVICE",
                                   name));
        // Without a row every support flag would be false, and the checks below would post errors
        // about a device that doesn't exist.
        return false;
    }

    bool passed = true;
    // Called once a rule is known to be broken, hence the constant true. It clears passed but
    // doesn't return, so later rules are still checked.
    auto post = [&](NBL_MSG_POST *message) {
        nbl_msg_assert(true, message);
        passed = false;
    };
    // The clash with read is reported only if the device has fast read at all. read has no PORT_
    // parameter, so its use is judged by the port alone.
    if (!device.supports_fast_read && info.use_fast_read)
        post(fastread_not_supported(name));
    else if (read.is_used() && info.use_fast_read)
        post(error("fast read port should not be used in combination with read port"
                   "/ETZL_MRVASMI_PARALLEL_READ_AND_FAST_READ_USED"));
    if (!device.supports_rsid && info.use_read_sid)
        post(rsid_not_supported(name));
    if (!device.supports_rdid && info.use_read_rdid)
        post(rdid_not_supported(name));
    // Any word other than STANDARD counts as dual or quad, both here and in the family check at
    // the end.
    bool standard = same_text(info.data_width, "STANDARD");
    if (!device.supports_dual_quad && !standard)
        post(device_standard_spi_only(name));
    if (!device.supports_4byte_addr && (info.use_en4b_addr || info.use_ex4b_addr))
        post(four_byte_addr_not_supported(name));
    if (!device.supports_die_erase && info.use_die_erase)
        post(die_erase_not_supported(name));
    if (!device.supports_bulk_erase && info.use_bulk_erase)
        post(bulk_erase_not_supported(name));

    // The limit is inclusive: 256 passes and 257 is rejected.
    if (info.page_size > 256) {
        NBL_MSG_E *message = new NBL_MSG_E;
        message->fill_args("Value for PAGE_SIZE (%1!d!) is larger than the maximum value of (%2!d!)"
                           "/ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE",
                           info.page_size, 256);
        post(message);
    }
    // A write with no byte to send would leave the write path without its
    // page buffer.
    if (info.page_size == 0 && info.use_write) {
        NBL_MSG_E *message = new NBL_MSG_E;
        message->fill_args("Value for PAGE_SIZE (%1!d!) is smaller than the minimum value of (%2!d!)"
                           "/ETZL_MRVASMI_PARALLEL_ILLEGAL_PAGE_SIZE",
                           0, 1);
        post(message);
    }

    // Looks at shift_bytes, write and PAGE_SIZE together. With write in use, shift_bytes must be
    // used for pages above one byte and unused for a single byte. A mismatch doesn't end the
    // checks: write with PAGE_SIZE 256 and neither shift_bytes nor illegal_write in use posts two
    // errors.
    bool write_rules = true;
    if (info.use_shift_bytes) {
        if (info.use_write && info.page_size == 1)
            post(single_write_no_shift_bytes());
    } else if (!info.use_write) {
        write_rules = false;
    } else if (info.page_size > 1) {
        post(page_write_need_shift_bytes());
    }
    if (write_rules && info.use_write && !info.use_illegal_write)
        post(error("illegal_write output port must be used in combination with write circuit"
                   "/ETZL_MRVASMI_PARALLEL_NEED_ILLWRITE_IN_WRITE"));
    // One message however many of the three erase ports are in use.
    if ((info.use_sector_erase || info.use_bulk_erase || info.use_die_erase) && !info.use_illegal_erase)
        post(error("illegal_erase output port must be used in combination with sector erase or bulk erase circuit"
                   "/ETZL_MRVASMI_PARALLEL_NEED_ILLERASE_IN_ERASE"));

    // Read only for the message texts; the family tests themselves go through NBL_DEVICE_INFO.
    std::string family = DEVICE_FAMILY.get_value(true);
    if (!NBL_DEVICE_INFO(this).family_has_asmi())
        post(error("Selected device family, (%1!s!), does not support active serial memory interface (ASMI)"
                   "/ETZL_MRVASMI_PARALLEL_FAMILY_DOES_NOT_SUPPORT_ASMI",
                   family));
    if (!standard && !device_family_check())
        post(family_standard_spi_only(family));
    return passed;
}
