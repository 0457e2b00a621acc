-- Behavioural model of the memory-based shift register, for simulation;
-- analyse into the library morvane_pm.  Every enabled clock edge shifts
-- `shiftin` in; tap k (from 0, in the low bits of `taps` first) shows the
-- word that entered (k + 1) * tap_distance enabled edges earlier, and
-- `shiftout` the oldest of them.  The memory starts at zero and has no
-- clear.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY mrvshift_taps IS
  GENERIC (
    lpm_hint : string := "UNUSED";
    lpm_type : string := "mrvshift_taps";
    number_of_taps : natural := 1;
    tap_distance : natural := 3;
    width : natural := 8);
  PORT (
    shiftin : IN std_logic_vector(width - 1 DOWNTO 0);
    clock : IN std_logic;
    clken : IN std_logic := '1';
    shiftout : OUT std_logic_vector(width - 1 DOWNTO 0);
    taps : OUT std_logic_vector(width * number_of_taps - 1 DOWNTO 0));
END mrvshift_taps;

ARCHITECTURE model OF mrvshift_taps IS
  TYPE memory_t IS ARRAY (1 TO number_of_taps * tap_distance) OF std_logic_vector(width - 1 DOWNTO 0);
  SIGNAL memory : memory_t := (OTHERS => (OTHERS => '0'));
BEGIN
  PROCESS (clock)
  BEGIN
    IF rising_edge(clock) AND clken = '1' THEN
      memory(1) <= shiftin;
      FOR k IN 2 TO number_of_taps * tap_distance LOOP
        memory(k) <= memory(k - 1);
      END LOOP;
    END IF;
  END PROCESS;

  shiftout <= memory(number_of_taps * tap_distance);
  tapping: FOR k IN 0 TO number_of_taps - 1 GENERATE
    taps((k + 1) * width - 1 DOWNTO k * width) <= memory((k + 1) * tap_distance);
  END GENERATE;
END model;
