// Rule validation: the generator's parameter values and port uses checked
// against its paramodule's rules file, and derived values read back.
#include <cstdlib>
#include <vector>

#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "pm_rules_validator.h"
#include "tzl_util.h"

NBL_GENERATOR::NBL_BUS_RULES_STATE::~NBL_BUS_RULES_STATE()
{
    delete validator;
}

bool NBL_GENERATOR::initialize_validator()
{
    PM_RULES_VALIDATOR *&validator = m_bus_rules.validator;
    if (validator && !nbl_equal_nocase(validator->get_function_name(), m_name)) {
        delete validator;
        validator = nullptr;
    }
    const std::string rules_file = m_name + "_rules.xml";
    if (!validator) {
        validator = new PM_RULES_VALIDATOR(m_name, rules_file, "", "", "", "", "");
        validator->initialize_validator();
        if (validator->has_errors()) {
            // The messages are taken before anything is posted: posting may
            // end rtl_body by an exception.
            std::vector<std::string> messages;
            validator->reset_error_message_list();
            for (std::string text = validator->get_next_error_message(); !text.empty();
                 text = validator->get_next_error_message())
                messages.push_back(text);
            delete validator;
            validator = nullptr;
            for (const std::string &text : messages)
                generator_error(text, "", nullptr);
            generator_error("Paramodule rules validator has errors in file ", rules_file, "");
            return false;
        }
    }

    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            if (PM_PORT_OBJ *record = validator->get_port_object(port->get_name()))
                record->set_in_use(port->is_used() ? 1 : 0);
            continue;
        }
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        const std::string &name = parameter->get_name();
        PM_PARAMETER_OBJ *record = validator->get_parameter_object(name);
        // Values of parameters the rules do not know are not read: reading
        // one without a value would report it missing.
        if (!record)
            continue;
        record->set_in_use(1);
        if (parameter->is_integer_parameter())
            validator->set_integer_parameter_value(
                name, static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_internal_value(true));
        else if (parameter->is_vector_parameter())
            validator->set_integer_parameter_value(
                name, static_cast<int>(static_cast<NBL_PARAMETER_VECTOR *>(parameter)->get_value().uint()));
        else if (parameter->is_string_parameter())
            validator->set_string_parameter_value(
                name, static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(true));
    }

    NBL_PARAMETER *family = get_parameter_object("DEVICE_FAMILY");
    if (validator->get_parameter_object("INTENDED_DEVICE_FAMILY") && family && family->is_string_parameter())
        validator->set_string_parameter_value("INTENDED_DEVICE_FAMILY",
                                              static_cast<NBL_PARAMETER_STRING *>(family)->get_value(true));
    m_bus_rules.validator_dirty = true;
    return true;
}

void NBL_GENERATOR::run_validator_on_demand()
{
    if (m_bus_rules.validator && m_bus_rules.validator_dirty) {
        m_bus_rules.validator->run_validator();
        m_bus_rules.validator_dirty = false;
    }
}

bool NBL_GENERATOR::post_errors_from_validator()
{
    PM_RULES_VALIDATOR *validator = m_bus_rules.validator;
    if (!validator)
        return false;
    run_validator_on_demand();
    if (!validator->has_errors())
        return false;
    validator->reset_error_message_list();
    for (std::string text = validator->get_next_error_message(); !text.empty();
         text = validator->get_next_error_message())
        post_error_msg(text.c_str());
    return true;
}

PM_RANGE_SET NBL_GENERATOR::get_parameter_range_set_from_validator(const std::string &name)
{
    PM_RANGE_SET range("");
    PM_RULES_VALIDATOR *validator = m_bus_rules.validator;
    if (!validator)
        return range;
    run_validator_on_demand();
    if (PM_PARAMETER_OBJ *record = validator->get_parameter_object(name))
        range.set_input(record->has_range_text() ? record->get_range_text() : record->get_alt_value(), true);
    return range;
}

PM_RANGE_SET NBL_GENERATOR::get_macro_range_set_from_validator(const std::string &name)
{
    PM_RANGE_SET range("");
    PM_RULES_VALIDATOR *validator = m_bus_rules.validator;
    if (!validator)
        return range;
    run_validator_on_demand();
    PM_OBJ_INFO *record = validator->get_pm_obj(name);
    if (record && record->get_kind() == PM_RULES_VALIDATOR::MACRO_KIND)
        range.set_input(record->get_first_text(), true);
    return range;
}

namespace {

int first_value_as_int(const PM_RANGE_SET &range)
{
    std::string value = range.get_first_value();
    return tzl_is_integer_value(value) ? std::atoi(value.c_str()) : -1;
}

}  // namespace

int NBL_GENERATOR::get_parameter_int_value_from_validator(const std::string &name)
{
    return first_value_as_int(get_parameter_range_set_from_validator(name));
}

std::string NBL_GENERATOR::get_parameter_str_value_from_validator(const std::string &name)
{
    return get_parameter_range_set_from_validator(name).get_first_value();
}

int NBL_GENERATOR::get_macro_int_value_from_validator(const std::string &name)
{
    return first_value_as_int(get_macro_range_set_from_validator(name));
}

std::string NBL_GENERATOR::get_macro_str_value_from_validator(const std::string &name)
{
    return get_macro_range_set_from_validator(name).get_first_value();
}

bool NBL_GENERATOR::set_parameter_value_in_validator(const std::string &name, const std::string &value)
{
    if (!m_bus_rules.validator)
        return false;
    m_bus_rules.validator->set_parameter_value(name, value);
    m_bus_rules.validator_dirty = true;
    return true;
}

bool NBL_GENERATOR::set_parameter_value_in_validator(const std::string &name, int value)
{
    return set_parameter_value_in_validator(name, tzl_int_to_string(value));
}
