// The generation of whole groups: the limits on the counts, the strobe bus
// wires, the rules check, then for each group its configuration registers
// and clock dividers (six pins a pair), every pin's paths in a fixed order
// and the fitter group assignments that keep a group's pins together.
#include <string>
#include <vector>

#include "nbl_port.h"
#include "nbl_post_error.h"
#include "nbl_timing.h"
#include "tzl_korveliii.h"
#include "tzl_mrvdq_dqs.h"

namespace mrvdq_dqs_groups {

// Larger counts would make wires, ports and per-pin cells without end.
const int LARGEST_COUNT = 1024;
const char *const NUMBER_TOO_LARGE =
    "Parameter error: %1!s! parameter value is %2!d!, but must not be greater than "
    "%3!d!/ETZL_MRVDQ_DQS_NUMBER_TOO_LARGE";
// A generator holds one group or two; none would build ports without logic.
const char *const ILLEGAL_NUMBER_OF_DQS =
    "Parameter error: NUMBER_OF_DQS parameter value is %1!d!, but must be 1 or 2/ETZL_MRVDQ_DQS_ILLEGAL_NUMBER_OF_DQS";

// The pins one DQS configuration register and clock divider serve.
const int PLACES_PER_PAIR = 6;

// The written forms of the family whose I/Os have no configuration
// registers or clock dividers.
const char *const QUILLO_II_GX_FORMS[] = {"Quillo II GX", "QuilloIIGX",      "Quillo IIGX",
                                          "QuilloII GX",  "Quillo II",       "QuilloII",
                                          "Quillo II (GX/E)", "QuilloII(GX/E)", "DUNVAR"};

// The strobe modes, in the order of the rows below.
const char *const DQSN_MODES[] = {"NONE", "DIFFERENTIAL", "COMPLEMENTARY"};

// The size of a group that a strobe captures (0: none), by the row of its
// strobe mode (-1: none), from the number of its DQ pins.
int strobe_group_size(int mode_row, int pins)
{
    struct LIMITS {
        int up_to[4];  // largest pin count of each size, -1 none
        int size[4];
    };
    static const LIMITS TABLE[] = {
        {{5, 11, 23, 47}, {4, 9, 18, 36}},
        {{4, 10, 22, 46}, {4, 9, 18, 36}},
        {{10, 22, 46, -1}, {9, 18, 36, 0}},
    };
    if (mode_row < 0)
        return 0;
    const LIMITS &row = TABLE[mode_row];
    for (int i = 0; i < 4 && row.up_to[i] >= 0; ++i)
        if (pins <= row.up_to[i])
            return row.size[i];
    return 0;
}

// The size of a group without a captured strobe (0: none).
int data_group_size(int pins)
{
    return pins <= 6 ? 4 : pins <= 12 ? 9 : pins <= 24 ? 18 : pins <= 48 ? 36 : 0;
}

// The text of an assignment of that type and size; empty without a size.
std::string group_text(const char *type, int size)
{
    return size > 0 ? std::string(type) + "=" + std::to_string(size) : std::string();
}

}  // namespace mrvdq_dqs_groups

bool TZL_MRVDQ_DQS::is_quillo_ii_gx()
{
    for (const char *form : mrvdq_dqs_groups::QUILLO_II_GX_FORMS)
        if (is(device_family, form))
            return true;
    return false;
}

void TZL_MRVDQ_DQS::rtl_body(std::ostream &out)
{
    using mrvdq_dqs_groups::LARGEST_COUNT;
    bool too_large = false;
    for (NBL_PARAMETER_INTEGER *count : {&NUMBER_OF_DQS, &NUMBER_OF_BIDIR_DQ, &NUMBER_OF_INPUT_DQ,
                                         &NUMBER_OF_OUTPUT_DQ, &NUMBER_OF_DK, &NUMBER_OF_CLK_DIVIDER}) {
        int value = count->get_value();
        if (value > LARGEST_COUNT) {
            nbl_post_error(*this, mrvdq_dqs_groups::NUMBER_TOO_LARGE, count->get_name().c_str(), value,
                           LARGEST_COUNT);
            too_large = true;
        }
    }
    int groups = NUMBER_OF_DQS.get_value();
    if (!too_large && (groups < 1 || groups > 2)) {
        nbl_post_error(*this, mrvdq_dqs_groups::ILLEGAL_NUMBER_OF_DQS, groups);
        too_large = true;
    }
    if (too_large)
        return;

    m_dqs_bus_wire = new NBL_WIRE(this, "dqs_bus_wire", NUMBER_OF_DQS.get_value(), 0);
    m_dqsn_bus_wire = new NBL_WIRE(this, "dqsn_bus_wire", NUMBER_OF_DQS.get_value(), 0);

    // A rules file that cannot be read, or that rejects a value, ends the
    // generation with its errors posted.
    bool validator_built = initialize_validator();
    bool rejected = post_errors_from_validator();
    if (!validator_built || rejected)
        return;
    if (!check_capture_clock() || !check_strobe_termination())
        return;

    for (int group = 0; group < NUMBER_OF_DQS.get_value(); ++group)
        generate_subgroup(group);
    dump_hdl(out);
}

void TZL_MRVDQ_DQS::generate_subgroup(int group)
{
    using namespace mrvdq_dqs_groups;
    const int bidir_count = number_of_io_of_type_in_subgroup(IO_TYPE_BIDIR_DQ, group);
    const int input_count = number_of_io_of_type_in_subgroup(IO_TYPE_INPUT_DQ, group);
    const int output_count = number_of_io_of_type_in_subgroup(IO_TYPE_OUTPUT_DQ, group);
    const bool has_dm = number_of_io_of_type_in_subgroup(IO_TYPE_DM, group) > 0;
    const bool has_qvld = number_of_io_of_type_in_subgroup(IO_TYPE_QVLD, group) > 0;
    const int dk_count = number_of_io_of_type_in_subgroup(IO_TYPE_DK, group);
    const bool has_dk = dk_count > 0;
    const int dk_base = group * number_of_io_of_type_in_subgroup(IO_TYPE_DK, 0);
    const int bidir_base = group * number_of_io_of_type_in_subgroup(IO_TYPE_BIDIR_DQ, 0);
    const int input_base = group * number_of_io_of_type_in_subgroup(IO_TYPE_INPUT_DQ, 0);
    const int output_base = group * number_of_io_of_type_in_subgroup(IO_TYPE_OUTPUT_DQ, 0);
    const bool without_configuration = is_quillo_ii_gx();

    // The registers and divider serving the pins being made.
    TZL_KORVELIII_DQS_CONFIG *dqs_config = nullptr;
    TZL_KORVELIII_IO_CLOCK_DIVIDER *divider = nullptr;
    int free_places = 0;
    int next_pair = 0;
    if (!without_configuration) {
        dqs_config = create_dqs_config(0, group);
        divider = create_io_clock_divider(0, dqs_config, nullptr, group);
        free_places = PLACES_PER_PAIR;
        next_pair = 1;
    }
    // A pin's I/O configuration register, on a new pair when the current
    // one is full (the strobe pins always find room on the first pair).
    auto allocate = [&](TZL_MRVDQ_DQS_IO_TYPE kind, int index, bool may_open_pair) -> TZL_KORVELIII_IO_CONFIG * {
        if (without_configuration)
            return nullptr;
        if (may_open_pair && free_places <= 0) {
            TZL_KORVELIII_DQS_CONFIG *next_config = create_dqs_config(next_pair, group);
            divider = create_io_clock_divider(next_pair, next_config, divider, group);
            dqs_config = next_config;
            free_places = PLACES_PER_PAIR;
            ++next_pair;
        }
        --free_places;
        return create_io_config(kind, index);
    };

    // The first cell of each pin's paths.
    NBL_GENERATOR *dqs_slot = nullptr, *dqsn_slot = nullptr, *dm_slot = nullptr, *qvld_slot = nullptr;
    std::vector<NBL_GENERATOR *> dk_slots(has_dk ? dk_count : 0, nullptr);
    std::vector<NBL_GENERATOR *> dkn_slots(has_dk ? dk_count : 0, nullptr);
    std::vector<NBL_GENERATOR *> bidir_slots(bidir_count > 0 ? bidir_count : 0, nullptr);
    std::vector<NBL_GENERATOR *> output_slots(output_count > 0 ? output_count : 0, nullptr);
    std::vector<NBL_GENERATOR *> input_slots(input_count > 0 ? input_count : 0, nullptr);

    const bool strobe_input = is_true(USE_DQS_INPUT_PATH);
    const bool strobe_output = is_true(USE_DQS_OUTPUT_PATH);
    const bool strobe_oe = strobe_output && (is_true(USE_DQS_OE_PATH) || strobe_input);
    const bool dynamic_oct = is_true(USE_DYNAMIC_OCT);
    const bool strobe_oct = dynamic_oct && strobe_output && strobe_input;
    const bool data_oe = is_true(USE_DQ_OE_PATH);
    // The strobe pin, or the complementary one, with all its paths.
    auto strobe_paths = [&](TZL_MRVDQ_DQS_IO_TYPE kind, NBL_GENERATOR *&slot, TZL_KORVELIII_IO_CONFIG *io_config) {
        if (strobe_input)
            configure_dqs_style_input_path(kind, &slot, io_config, dqs_config, divider, group);
        if (strobe_output)
            configure_output_path(kind, slot, io_config, dqs_config, group);
        if (strobe_oe)
            configure_oe_path(kind, io_config, dqs_config, group);
        if (strobe_oct)
            configure_dynamic_oct_path(kind, dqs_config, group);
    };

    if (is_true(USE_DQS)) {
        strobe_paths(IO_TYPE_DQS, dqs_slot, allocate(IO_TYPE_DQS, group, false));
        if (is(DQS_DQSN_MODE, "DIFFERENTIAL")) {
            // The complement of a differential strobe has its own
            // register but shares the strobe's input and output paths.
            TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_DQSN, group, false);
            if (strobe_oe)
                configure_oe_path(IO_TYPE_DQSN, io_config, dqs_config, group);
            if (strobe_oct)
                configure_dynamic_oct_path(IO_TYPE_DQSN, dqs_config, group);
        } else if (is(DQS_DQSN_MODE, "COMPLEMENTARY")) {
            strobe_paths(IO_TYPE_DQSN, dqsn_slot, allocate(IO_TYPE_DQSN, group, true));
        }
    }

    for (int i = 0; i < bidir_count; ++i) {
        int index = bidir_base + i;
        TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_BIDIR_DQ, index, true);
        configure_output_path(IO_TYPE_BIDIR_DQ, bidir_slots[i], io_config, dqs_config, index);
        configure_oe_path(IO_TYPE_BIDIR_DQ, io_config, dqs_config, index);
        if (dynamic_oct)
            configure_dynamic_oct_path(IO_TYPE_BIDIR_DQ, dqs_config, index);
        configure_dq_style_input_path(IO_TYPE_BIDIR_DQ, &bidir_slots[i], io_config, dqs_config, divider, index,
                                      group);
    }
    for (int i = 0; i < output_count; ++i) {
        int index = output_base + i;
        TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_OUTPUT_DQ, index, true);
        configure_output_path(IO_TYPE_OUTPUT_DQ, output_slots[i], io_config, dqs_config, index);
        if (data_oe)
            configure_oe_path(IO_TYPE_OUTPUT_DQ, io_config, dqs_config, index);
    }
    for (int i = 0; i < input_count; ++i) {
        int index = input_base + i;
        TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_INPUT_DQ, index, true);
        configure_dq_style_input_path(IO_TYPE_INPUT_DQ, &input_slots[i], io_config, dqs_config, divider, index,
                                      group);
        if (dynamic_oct)
            configure_dynamic_oct_path(IO_TYPE_INPUT_DQ, dqs_config, index);
    }
    if (has_dm) {
        TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_DM, -1, true);
        configure_output_path(IO_TYPE_DM, dm_slot, io_config, dqs_config, -1);
        if (data_oe)
            configure_oe_path(IO_TYPE_DM, io_config, dqs_config, -1);
    }
    if (has_qvld) {
        // The read-valid pin is one bit: its ports are taken whole, and it
        // is captured on its own group's strobe.
        TZL_KORVELIII_IO_CONFIG *io_config = allocate(IO_TYPE_QVLD, -1, true);
        configure_dq_style_input_path(IO_TYPE_QVLD, &qvld_slot, io_config, dqs_config, divider, -1, group);
        if (dynamic_oct)
            configure_dynamic_oct_path(IO_TYPE_QVLD, dqs_config, -1);
    }
    // A single group has every clock pair; with two groups the second has
    // half of them and the first the rest.
    for (int i = 0; i < dk_count; ++i) {
        int index = dk_base + i;
        for (auto clock : {std::make_pair(IO_TYPE_DK, &dk_slots[i]), std::make_pair(IO_TYPE_DKN, &dkn_slots[i])}) {
            TZL_KORVELIII_IO_CONFIG *io_config = allocate(clock.first, index, true);
            configure_output_path(clock.first, *clock.second, io_config, dqs_config, index);
            if (data_oe)
                configure_oe_path(clock.first, io_config, dqs_config, index);
        }
    }

    if (!is_true(ADD_MEM_FITTER_GROUP_ASSIGNMENTS))
        return;
    const int pins = bidir_count + input_count + output_count;
    std::vector<NBL_GENERATOR *> data_slots = bidir_slots;
    data_slots.insert(data_slots.end(), output_slots.begin(), output_slots.end());
    data_slots.insert(data_slots.end(), input_slots.begin(), input_slots.end());
    if (is_true(USE_DQS) && dqs_slot) {
        // The strobe's capture ties every data pin to it, and the pins
        // that travel with the data.
        int size = 0;
        if (is(RLDRAMII_MODE, "X9") || is(RLDRAMII_MODE, "X18")) {
            size = 9;
        } else if (is(RLDRAMII_MODE, "X36")) {
            size = 18;
        } else {
            int mode_row = -1;
            for (int row = 0; row < 3; ++row)
                if (is(DQS_DQSN_MODE, DQSN_MODES[row]))
                    mode_row = row;
            size = strobe_group_size(mode_row, pins);
        }
        std::vector<NBL_GENERATOR *> members = data_slots;
        if (has_qvld && !is(QVLD_LOC, "NONE"))
            members.push_back(qvld_slot);
        if (has_dm && !is(DM_LOC, "NONE"))
            members.push_back(dm_slot);
        if (has_dk && is(RLDRAMII_MODE, "X36")) {
            for (int i = 0; i < dk_count; ++i) {
                members.push_back(dk_slots[i]);
                members.push_back(dkn_slots[i]);
            }
        }
        std::string text = group_text("DQ_GROUP", size);
        for (NBL_GENERATOR *member : members)
            if (member)
                new NBL_TIMING_ASSIGNMENT(this, "DQ_GROUP", text, dqs_slot, member, false);
        return;
    }
    // Without a captured strobe the data pins form a group of their own,
    // anchored on the first pin of the first kind the group has.
    NBL_GENERATOR *anchor = nullptr;
    for (const std::vector<NBL_GENERATOR *> *kind : {&bidir_slots, &output_slots, &input_slots})
        if (!anchor && !kind->empty() && kind->front())
            anchor = kind->front();
    if (!anchor)
        return;
    std::string text = group_text("MEMORY_INTERFACE_DATA_PIN_GROUP", data_group_size(pins));
    for (NBL_GENERATOR *member : data_slots)
        if (member)
            new NBL_TIMING_ASSIGNMENT(this, "MEMORY_INTERFACE_DATA_PIN_GROUP", text, anchor, member, false);
}
