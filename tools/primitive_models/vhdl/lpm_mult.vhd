-- Behavioural model of the LPM multiplier, for simulation; analyse into the
-- library lpm.  The product dataa * datab (+ sum), signed or unsigned, leaves
-- `lpm_pipeline` enabled clock edges after its operands.  A result port
-- narrower than the full product carries its most significant bits; a
-- wider one the product extended by its representation.
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY lpm_mult IS
  GENERIC (
    lpm_widtha : natural := 8;
    lpm_widthb : natural := 8;
    lpm_widthp : natural := 16;
    lpm_widths : natural := 1;
    lpm_representation : string := "UNSIGNED";
    lpm_pipeline : natural := 0;
    lpm_type : string := "LPM_MULT";
    lpm_hint : string := "UNUSED");
  PORT (
    dataa : IN std_logic_vector(lpm_widtha - 1 DOWNTO 0) := (OTHERS => '0');
    datab : IN std_logic_vector(lpm_widthb - 1 DOWNTO 0) := (OTHERS => '0');
    sum : IN std_logic_vector(lpm_widths - 1 DOWNTO 0) := (OTHERS => '0');
    aclr : IN std_logic := '0';
    clock : IN std_logic := '0';
    clken : IN std_logic := '1';
    result : OUT std_logic_vector(lpm_widthp - 1 DOWNTO 0));
END lpm_mult;

ARCHITECTURE model OF lpm_mult IS
  CONSTANT full : positive := lpm_widtha + lpm_widthb;
  CONSTANT last : positive := lpm_pipeline + 1 - boolean'pos(lpm_pipeline > 0);
  SUBTYPE word_t IS std_logic_vector(lpm_widthp - 1 DOWNTO 0);
  TYPE stages_t IS ARRAY (1 TO lpm_pipeline + 1) OF word_t;
  SIGNAL now : word_t;
  SIGNAL stages : stages_t := (OTHERS => (OTHERS => '0'));
BEGIN
  PROCESS (dataa, datab, sum)
    VARIABLE product : std_logic_vector(full - 1 DOWNTO 0);
  BEGIN
    IF lpm_representation = "SIGNED" THEN
      product := std_logic_vector(signed(dataa) * signed(datab) + resize(signed(sum), full));
      IF lpm_widthp >= full THEN
        now <= std_logic_vector(resize(signed(product), lpm_widthp));
      ELSE
        now <= product(full - 1 DOWNTO full - lpm_widthp);
      END IF;
    ELSE
      product := std_logic_vector(unsigned(dataa) * unsigned(datab) + resize(unsigned(sum), full));
      IF lpm_widthp >= full THEN
        now <= std_logic_vector(resize(unsigned(product), lpm_widthp));
      ELSE
        now <= product(full - 1 DOWNTO full - lpm_widthp);
      END IF;
    END IF;
  END PROCESS;

  comb: IF lpm_pipeline = 0 GENERATE
    stages(1) <= now;
  END GENERATE;

  piped: IF lpm_pipeline > 0 GENERATE
    PROCESS (clock, aclr)
    BEGIN
      IF aclr = '1' THEN
        stages <= (OTHERS => (OTHERS => '0'));
      ELSIF rising_edge(clock) THEN
        IF clken = '1' THEN
          stages(1) <= now;
          FOR k IN 2 TO lpm_pipeline LOOP
            stages(k) <= stages(k - 1);
          END LOOP;
        END IF;
      END IF;
    END PROCESS;
  END GENERATE;

  result <= stages(last);
END model;
