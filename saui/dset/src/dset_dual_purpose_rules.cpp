// What a configuration scheme does to the dual-purpose pins: the default it
// gives each pin and the rules of the device's base family (fixed values,
// a single allowed value, hidden pins).
#include <memory>

#include "core_msg.h"
#include "dset_dual_purpose_page.h"
#include "dset_msgs.h"

namespace {

bool dp_in(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

// One row of a family's rule table: the scheme and, per variable, the value
// (0 hides the pin).
struct DP_RULE {
  // Zero cannot serve as a real value in this table, because set_pin takes it as the order to hide
  // the pin.
  ACF_VARIABLE_TYPE_ENUM variable;
  ACF_ENUM_VALUE_ENUM value;
};

}  // namespace

// Changes only m_settings. The table shows the result after the next fill_table, which showEvent
// and on_reset call.
void DSET_DUAL_PURPOSE_PAGE::on_scheme_changed(ACF_ENUM_VALUE_ENUM scheme) {
  update_for_scheme(scheme, true, true);
  m_scheme_applied = m_built;
}

// Gives an empty string when the scheme has no default of its own for the pin, and callers then
// use the family default. For base family 51, pin 609 gets the text of 9 under schemes 132 and
// 137, the text of 124 under 138, and an empty string under any other.
std::string DSET_DUAL_PURPOSE_PAGE::scheme_default_value(ACF_ENUM_VALUE_ENUM scheme,
                                                         ACF_VARIABLE_TYPE_ENUM variable) const {
  ACF_ENUM_VALUE_ENUM value = 0;
  switch (m_base_family) {
    case 14:
      if ((scheme == 137 && dp_in(variable, {612, 613})) || (scheme == 138 && dp_in(variable, {612, 615})) ||
          (scheme == 140 && dp_in(variable, {612, 613, 616})))
        value = 9;
      break;
    case 44:
      if (scheme == 138 && variable == 611) value = 9;
      break;
    case 51:
      if (variable == 609) {
        if (dp_in(scheme, {132, 137})) value = 9;
        if (scheme == 138) value = 124;
      }
      break;
    default:
      break;
  }
  return value != 0 ? acf_variable_enum_to_ui_string(variable, value, false) : std::string();
}

// Undoes what an earlier scheme left behind, both narrowed lists and hidden pins, before new rules
// are applied.
void DSET_DUAL_PURPOSE_PAGE::reload_defaults(ACF_ENUM_VALUE_ENUM scheme, bool warn) {
  for (DSET_DP_STRUCT& setting : m_settings) {
    setting.allowed_values = setting.values;
    setting.hidden = false;
    const std::string scheme_default = scheme_default_value(scheme, setting.variable);
    setting.default_value = !scheme_default.empty() ? scheme_default : setting.family_default_value;
    if (warn) {
      setting.value = setting.default_value;
      m_changed = true;
    } else if (setting.value.empty() || (!setting.assigned && !setting.write_back)) {
      setting.value = setting.default_value;
    }
  }
  if (warn) {
    // The unique_ptr owns the message and deletes it when the block ends, after the post call has
    // returned.
    std::unique_ptr<MSG_W> warning(dset_msg_dual_purpose_pins_revert());
    MSG_POST::post(warning.get());
  }
}

// Moves the current value but leaves default_value alone, unlike set_pin_and_default. With force
// the list shrinks to that single value; without it the list stays as it was, even if an earlier
// call had narrowed it.
bool DSET_DUAL_PURPOSE_PAGE::set_pin(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value, bool force) {
  DSET_DP_STRUCT* setting = find_setting(variable);
  if (setting == nullptr) return false;
  setting->write_back = true;
  m_changed = true;
  if (value != 0) {
    setting->value = acf_variable_enum_to_ui_string(variable, value, false);
    setting->hidden = false;
    if (force) setting->allowed_values = {setting->value};
  } else {
    // Clearing the list as well as the value keeps on_reset from giving a hidden pin its default
    // back.
    setting->value.clear();
    setting->allowed_values.clear();
    setting->hidden = true;
  }
  return true;
}

// Keeps value and default equal, so a reset does not move the pin away from what the scheme asked
// for.
bool DSET_DUAL_PURPOSE_PAGE::set_pin_and_default(ACF_VARIABLE_TYPE_ENUM variable, ACF_ENUM_VALUE_ENUM value) {
  DSET_DP_STRUCT* setting = find_setting(variable);
  if (setting == nullptr) return false;
  setting->value = setting->default_value = acf_variable_enum_to_ui_string(variable, value, false);
  setting->write_back = true;
  m_changed = true;
  setting->hidden = false;
  return true;
}

// The reload must come first, as it would otherwise wipe out the values and limits set by the
// family rules. Each family block returns on its own, so the general rules at the end serve only
// the base families not named here.
void DSET_DUAL_PURPOSE_PAGE::update_for_scheme(ACF_ENUM_VALUE_ENUM scheme, bool reload, bool warn) {
  if (reload) reload_defaults(scheme, warn);

  if (m_base_family == 48) {
    // 607, 608, 609, 610 per scheme, their defaults moved too.
    const int* row = nullptr;
    static const int kAll124[] = {124, 124, 124, 124};
    static const int kPs[] = {124, 124, 124, 9};
    static const int kAll9[] = {9, 9, 9, 9};
    static const int k134[] = {124, 9, 9, 9};
    static const int k136[] = {124, 124, 9, 9};
    if (dp_in(scheme, {131, 135})) row = kAll124;
    if (scheme == 132) row = kPs;
    if (scheme == 133) row = kAll9;
    if (scheme == 134) row = k134;
    if (scheme == 136) row = k136;
    // Column i belongs to variable 607 + i. Scheme 132 picks kPs, which gives 607, 608 and 609 the
    // value 124 and 610 the value 9. A scheme without a row changes nothing here.
    if (row != nullptr)
      for (int i = 0; i < 4; ++i) set_pin_and_default(607 + i, row[i]);
    return;
  }

  if (m_base_family == 8 || m_base_family == 17) {
    // 608 and 614 per scheme, their defaults moved too.
    if (dp_in(scheme, {131, 132, 135})) {
      set_pin_and_default(608, 124);
      set_pin_and_default(614, 124);
    } else if (scheme == 134) {
      set_pin_and_default(608, 9);
      set_pin_and_default(614, 9);
    } else if (scheme == 136) {
      set_pin_and_default(608, 124);
      set_pin_and_default(614, 9);
    }
    return;
  }

  if (dp_in(m_base_family, {14, 44, 49})) {
    if (!dp_in(scheme, {132, 137, 138, 140})) return;
    const bool a = m_part_has_trait_23 || m_part_has_trait_24;
    const bool b = m_part_has_trait_24;
    const bool passive = scheme == 132;
    const bool parallel = scheme == 137;
    // Take scheme 138 on a part with only trait 23: a is true and b is false, so 610, 612 and 615
    // get 9, 613 gets 124 and 616 gets 0, which hides it.
    const DP_RULE rules[] = {
        {610, 9},
        {612, passive ? 124 : 9},
        {613, !a ? 0 : (dp_in(scheme, {132, 138}) ? 124 : 9)},
        {615, dp_in(scheme, {132, 137}) ? 124 : 9},
        {616, !b ? 0 : (scheme == 140 ? 9 : 124)},
    };
    for (const DP_RULE& rule : rules) set_pin(rule.variable, rule.value, false);
    // Pin 617 gets 125 under all four schemes, but only 132 and 137 lock it there. Under 138 and
    // 140 the user may still pick another value from its list.
    set_pin(617, 125, passive || parallel);
    return;
  }

  if (dp_in(m_base_family, {31, 32, 50, 51})) {
    if (scheme == 132) {
      set_pin(610, 9, false);
      set_pin(609, 124, false);
    } else if (scheme == 137) {
      set_pin(610, 9, false);
      set_pin(609, 9, false);
    } else if (scheme == 138) {
      // Scheme 138 locks both pins to one value, where 132 and 137 only preset them.
      set_pin(610, 9, true);
      set_pin(609, 124, true);
    }
    return;
  }

  if (m_base_family == 42) {
    if (scheme == 132 || scheme == 138) set_pin(609, 124, false);
    if (scheme == 137) set_pin(609, 9, false);
    return;
  }

  apply_other_family_rules(scheme);
}

// Later calls override earlier ones for the same pin, so their order is part of the rules. Note
// that families 15 and 52 are tested by m_family, the others by m_base_family.
void DSET_DUAL_PURPOSE_PAGE::apply_other_family_rules(ACF_ENUM_VALUE_ENUM scheme) {
  const bool family_15_or_52 = m_family == 52 || m_family == 15;
  const bool base_6_or_30 = m_base_family == 6 || m_base_family == 30;
  // This lock holds for every scheme but 138, whose case replaces it with 9. Scheme 132 sets the
  // same 124 again without touching the narrowed list.
  if (family_15_or_52) set_pin(611, 124, true);
  switch (scheme) {
    case 132:
      if (m_base_family == 56) set_pin(610, 9, false);
      set_pin(611, 124, false);
      break;
    case 137:
      set_pin(609, 9, false);
      if (m_base_family == 56) set_pin(610, 9, false);
      break;
    case 138:
      // 12 is the general value for pin 611. For families 15 and 52 and base families 6 and 30 the
      // forced 9 below replaces both the value and the list, so it has to come after.
      set_pin(611, 12, false);
      if (base_6_or_30) set_pin(610, 9, true);
      if (family_15_or_52 || base_6_or_30) set_pin(611, 9, true);
      break;
    case 141:
      set_pin(605, 9, false);
      set_pin(606, 12, false);
      // Base family 28 matches neither branch, so under scheme 141 its pin 609 stays as the reload
      // left it.
      if (m_base_family == 56) {
        set_pin(610, 9, false);
        set_pin(609, 9, false);
      } else if (m_base_family != 28) {
        set_pin(609, 9, false);
      }
      break;
    case 142:
      if (m_base_family == 56) {
        set_pin(610, 9, false);
        set_pin(609, 9, false);
      } else {
        set_pin(606, 12, false);
        set_pin(609, 9, false);
      }
      break;
    case 143:
      if (m_base_family == 28) {
        set_pin(605, 9, false);
        set_pin(606, 12, false);
      }
      if (m_base_family == 56) set_pin(610, 9, false);
      break;
    default:
      break;
  }
}
