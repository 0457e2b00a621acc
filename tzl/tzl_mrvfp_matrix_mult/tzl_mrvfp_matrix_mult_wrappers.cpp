// The netlist elements of the kernel wrappers.
#include "tzl_mrvfp_matrix_mult_wrappers.h"

#include "tzl_mrvfp_matrix_mult.h"

// Declares the ports, parameters and defaults of three elements that the top level places: the
// six-input adder, the vector kernel and the element that reset and enable pass through. No logic
// is built here. Each constructor sets up its interface, and the top level then connects only the
// ports its mode needs. The macro gives port widths as an expression in the element's own
// parameters, so they follow WIDTH_EXP and WIDTH_MAN; the defaults 8 and 23 make 32 bits.
#define W "WIDTH_EXP+WIDTH_MAN+1"

// Real and complex operation share one class: one to six with result serve real numbers, and the
// ports ending in r and i serve the two parts of complex ones. A caller connects one set and
// leaves the other at its defaults.
TZL_MRVFP_MATRIX_ADD6_WRP::TZL_MRVFP_MATRIX_ADD6_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_add6_wrp", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      startin(this, "startin"),
      one(this, "one", W, ""), two(this, "two", W, ""), three(this, "three", W, ""), four(this, "four", W, ""),
      five(this, "five", W, ""), six(this, "six", W, ""),
      oner(this, "oner", W, ""), twor(this, "twor", W, ""), threer(this, "threer", W, ""),
      fourr(this, "fourr", W, ""), fiver(this, "fiver", W, ""), sixr(this, "sixr", W, ""),
      onei(this, "onei", W, ""), twoi(this, "twoi", W, ""), threei(this, "threei", W, ""),
      fouri(this, "fouri", W, ""), fivei(this, "fivei", W, ""), sixi(this, "sixi", W, ""),
      startout(this, "startout"),
      result(this, "result", W, ""),
      resultr(this, "resultr", W, ""),
      resulti(this, "resulti", W, "")
{
    set_primitive();
    disable_lpm_type_output();
    set_instance_basename("mrvfp_matrix_add6_wrp");
    // With these defaults an element whose control ports are left open runs freely and is not held
    // in reset.
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    startin.set_default_port_value(0);
    // Zero is the neutral value of a sum, so addends left open do not change the result. The top
    // level depends on this when there are fewer than six cache columns to add.
    for (NBL_PORT_INPUT *data : {&one, &two, &three, &four, &five, &six, &oner, &twor, &threer, &fourr, &fiver,
                                 &sixr, &onei, &twoi, &threei, &fouri, &fivei, &sixi})
        data->set_default_port_value(0);
    result.set_default_port_value(0);
    resultr.set_default_port_value(0);
    resulti.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_ADD6_WRP::~TZL_MRVFP_MATRIX_ADD6_WRP() = default;

// The copy is built with no parameter text, and this method transfers no parameter values or
// connections; it sets only the array parent, the slice index and the name.
void TZL_MRVFP_MATRIX_ADD6_WRP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_ADD6_WRP *copy = new TZL_MRVFP_MATRIX_ADD6_WRP(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// The wrappers report the version of the multiplier itself, so they have no version of their own
// to maintain.
void TZL_MRVFP_MATRIX_ADD6_WRP::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_mrvfp_matrix_mult_version(versions);
}

void TZL_MRVFP_MATRIX_ADD6_WRP::get_inheritable() {}

// VECTOR_SIZE counts bits, not elements: the default 256 is eight 32-bit numbers, and the top
// level passes v * w. As in the adder wrapper, real and complex ports stand side by side and only
// one set is connected.
TZL_MRVFP_MATRIX_VEC_WRP::TZL_MRVFP_MATRIX_VEC_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_vec_wrp", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      VECTOR_SIZE(this, "VECTOR_SIZE", 256),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      startin(this, "startin"),
      vector_l_data(this, "vector_l_data", "VECTOR_SIZE", ""),
      vector_m_data(this, "vector_m_data", "VECTOR_SIZE", ""),
      vector_l_datar(this, "vector_l_datar", "VECTOR_SIZE", ""),
      vector_m_datar(this, "vector_m_datar", "VECTOR_SIZE", ""),
      vector_l_datai(this, "vector_l_datai", "VECTOR_SIZE", ""),
      vector_m_datai(this, "vector_m_datai", "VECTOR_SIZE", ""),
      startout(this, "startout"),
      result(this, "result", W, ""),
      resultr(this, "resultr", W, ""),
      resulti(this, "resulti", W, "")
{
    set_primitive();
    disable_lpm_type_output();
    set_instance_basename("mrvfp_matrix_vec_wrp");
    enable.set_default_port_value(1);
    reset.set_default_port_value(0);
    startin.set_default_port_value(0);
    // These defaults cover the set of vector ports that the chosen mode leaves open.
    for (NBL_PORT_INPUT *data :
         {&vector_l_data, &vector_m_data, &vector_l_datar, &vector_m_datar, &vector_l_datai, &vector_m_datai})
        data->set_default_port_value(0);
    result.set_default_port_value(0);
    resultr.set_default_port_value(0);
    resulti.set_default_port_value(0);
    // The top level sets no device family on any of the wrappers, so the value has to come by
    // inheritance.
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_VEC_WRP::~TZL_MRVFP_MATRIX_VEC_WRP() = default;

void TZL_MRVFP_MATRIX_VEC_WRP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_VEC_WRP *copy = new TZL_MRVFP_MATRIX_VEC_WRP(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_VEC_WRP::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_matrix_mult_version(versions); }

void TZL_MRVFP_MATRIX_VEC_WRP::get_inheritable() {}

// All four ports are single bits, and neither input is given a default here, so a caller has to
// connect both. The top level also renames the element after the library file it belongs to.
TZL_MRVFP_MATRIX_FPCLIB_WRP::TZL_MRVFP_MATRIX_FPCLIB_WRP(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_fpclib_wrp", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      aclr_in(this, "aclr_in"),
      ena_in(this, "ena_in"),
      aclr_out(this, "aclr_out"),
      ena_out(this, "ena_out")
{
    set_primitive();
    disable_lpm_type_output();
    set_instance_basename("mrvfp_matrix_fpclib_wrp");
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_MATRIX_FPCLIB_WRP::~TZL_MRVFP_MATRIX_FPCLIB_WRP() = default;

// The copy starts from the constructor's base name; a name set later through change_name is not
// passed on by this method.
void TZL_MRVFP_MATRIX_FPCLIB_WRP::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_FPCLIB_WRP *copy = new TZL_MRVFP_MATRIX_FPCLIB_WRP(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_FPCLIB_WRP::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_mrvfp_matrix_mult_version(versions);
}

void TZL_MRVFP_MATRIX_FPCLIB_WRP::get_inheritable() {}
