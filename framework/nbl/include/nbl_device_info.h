// Device-family questions: named predicates over a family name, taken from
// the generator's DEVICE_FAMILY parameter or set on the object directly.
#ifndef NBL_DEVICE_INFO_H
#define NBL_DEVICE_INFO_H

#include <string>

#include "nbl_family_table.h"

class NBL_GENERATOR;

class NBL_DEVICE_INFO {
public:
    // Without a family name the predicates follow the generator's
    // DEVICE_FAMILY parameter; with one they test that name only.
    explicit NBL_DEVICE_INFO(NBL_GENERATOR *generator, const char *family = nullptr);
    NBL_DEVICE_INFO(const NBL_DEVICE_INFO &other) = default;
    NBL_DEVICE_INFO &operator=(const NBL_DEVICE_INFO &other) = default;

    NBL_GENERATOR *get_generator() const { return m_generator; }
    // Null clears the name, so that the generator's parameter counts again.
    void set_family_name(const char *family);
    // Null when no name is set.
    const char *get_family_name() const { return m_has_family ? m_family.c_str() : nullptr; }

    // Family predicates; names on one line are one and the same test.
    bool family_drumlow() const; bool family_dovraii() const;
    bool family_pendra() const;
    bool family_wendrel() const;
    bool family_korvel_sellan() const;
    bool family_is_sellan() const;
    bool family_brellin() const;
    bool family_korvel() const;
    bool family_halden() const;
    bool family_tamsk6000() const;
    bool family_tamsk8000() const;
    bool family_tamsk10k() const;
    bool family_tamsk10ke() const;
    bool family_orvo20k() const;
    bool family_orvo20ke() const;
    bool family_orvoii() const;
    bool family_tamsk() const;
    bool family_dsp_has_two_level_reg() const; bool family_pendraii() const;
    bool family_sellanii() const; bool family_cobbin() const;
    bool family_korveliigx() const;
    bool family_korveliii() const; bool family_dsp_korveliii() const;
    bool family_korveliv() const;
    bool family_korvelv() const;
    bool family_quillovgz() const;
    bool family_quillov() const; bool family_has_m10k() const;
    bool family_crallow() const;
    bool family_pendraiii() const;
    bool family_pendraiiigx() const;
    bool family_quilloii() const;
    bool family_dovrav() const;
    bool family_has_dsp_block() const;
    bool family_has_cascade() const;
    bool family_has_dual_port_eab() const;
    bool family_has_eab() const;
    bool family_has_lutram() const;
    bool family_has_m512() const;
    bool family_has_m4k() const;
    bool family_has_m8k() const;
    bool family_has_m20k() const;
    bool family_has_grandram() const;
    bool family_has_asmi() const;
    bool family_has_morvane_mult_add_flow() const;
    bool family_semblor() const; bool family_is_mrvmult_add_eol() const;
    bool family_base_korveliii() const;

    int ram_max_address_width() const { return 25; }
    unsigned maximum_adder_width() const { return family_brellin() ? 3 : 2; }
    // Cascade chains are written by hand in MHDL only.
    bool use_cascade_chains() const;
    bool use_carry_chains() const;

private:
    // True when the family name in force is accepted by one of the rows.
    bool family_in(unsigned long long rows) const;

    NBL_GENERATOR *m_generator;
    std::string m_family;
    bool m_has_family;
};

// The same tests over a family name given as text.
bool family_drumlow(const char *family);
bool family_dovraii(const char *family);
bool family_pendra(const char *family);
bool family_wendrel(const char *family);
bool family_korvel_sellan(const char *family);
bool family_is_sellan(const char *family);
bool family_brellin(const char *family);
bool family_korvel(const char *family);
bool family_halden(const char *family);
bool family_tamsk6000(const char *family);
bool family_tamsk8000(const char *family);
bool family_tamsk10k(const char *family);
bool family_tamsk10ke(const char *family);
bool family_orvo20k(const char *family);
bool family_orvo20ke(const char *family);
bool family_orvoii(const char *family);
bool family_tamsk(const char *family);
bool family_dsp_has_two_level_reg(const char *family);
bool family_pendraii(const char *family);
bool family_sellanii(const char *family);
bool family_cobbin(const char *family);
bool family_korveliigx(const char *family);
bool family_korveliii(const char *family);
bool family_dsp_korveliii(const char *family);
bool family_korveliv(const char *family);
bool family_korvelv(const char *family);
bool family_quillovgz(const char *family);
bool family_quillov(const char *family);
bool family_has_m10k(const char *family);
bool family_crallow(const char *family);
bool family_pendraiii(const char *family);
bool family_pendraiiigx(const char *family);
bool family_quilloii(const char *family);
bool family_dovrav(const char *family);
bool family_has_dsp_block(const char *family);
bool family_has_cascade(const char *family);
bool family_has_dual_port_eab(const char *family);
bool family_has_eab(const char *family);
bool family_has_lutram(const char *family);
bool family_has_m512(const char *family);
bool family_has_m4k(const char *family);
bool family_has_m8k(const char *family);
bool family_has_m20k(const char *family);
bool family_has_grandram(const char *family);
bool family_has_asmi(const char *family);
bool family_has_morvane_mult_add_flow(const char *family);
bool family_semblor(const char *family);
bool family_is_mrvmult_add_eol(const char *family);
bool family_base_korveliii(const char *family);
// The Korvel IV family's written forms only (the wider family_korveliv also
// takes the families that share its blocks); a null name counts as true.
extern "C" bool family_name_is_korveliv(const char *family);
// The families whose registers are counted separately from their logic.
bool family_counts_registers(const char *family);

#endif
