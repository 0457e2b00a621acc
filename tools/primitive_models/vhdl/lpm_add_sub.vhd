-- Behavioural model of the LPM adder/subtractor, for simulation; analyse
-- into the library lpm.  The sum (or difference) of dataa and datab with
-- the carry in leaves `lpm_pipeline` enabled clock edges after its
-- operands; aclr clears every stage at once.  An unconnected cin reads as
-- 0 when adding and 1 when subtracting.
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY lpm_add_sub IS
  GENERIC (
    lpm_width : natural := 8;
    lpm_representation : string := "SIGNED";
    lpm_direction : string := "UNUSED";
    lpm_pipeline : natural := 0;
    lpm_type : string := "LPM_ADD_SUB";
    lpm_hint : string := "UNUSED");
  PORT (
    dataa, datab : IN std_logic_vector(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
    cin : IN std_logic := 'Z';
    add_sub : IN std_logic := '1';
    clock : IN std_logic := '0';
    aclr : IN std_logic := '0';
    clken : IN std_logic := '1';
    result : OUT std_logic_vector(lpm_width - 1 DOWNTO 0);
    cout : OUT std_logic;
    overflow : OUT std_logic);
END lpm_add_sub;

ARCHITECTURE model OF lpm_add_sub IS
  -- result, carry out and overflow of one operation
  SUBTYPE word_t IS std_logic_vector(lpm_width + 1 DOWNTO 0);
  TYPE stages_t IS ARRAY (1 TO lpm_pipeline + 1) OF word_t;
  -- the stage that drives the outputs: the operation itself when unpipelined
  CONSTANT last : positive := lpm_pipeline + 1 - boolean'pos(lpm_pipeline > 0);
  SIGNAL now : word_t;
  SIGNAL stages : stages_t := (OTHERS => (OTHERS => '0'));
BEGIN
  PROCESS (dataa, datab, cin, add_sub)
    VARIABLE subtract : boolean;
    VARIABLE b : std_logic_vector(lpm_width - 1 DOWNTO 0);
    VARIABLE carry : unsigned(lpm_width DOWNTO 0);
    VARIABLE s : unsigned(lpm_width DOWNTO 0);
    VARIABLE ov : std_logic;
  BEGIN
    subtract := lpm_direction = "SUB" OR (lpm_direction /= "ADD" AND add_sub = '0');
    IF subtract THEN
      b := NOT datab;
    ELSE
      b := datab;
    END IF;
    carry := (OTHERS => '0');
    IF cin = '1' OR (cin /= '0' AND subtract) THEN
      carry(0) := '1';
    END IF;
    s := unsigned('0' & dataa) + unsigned('0' & b) + carry;
    IF lpm_representation = "UNSIGNED" THEN
      IF subtract THEN
        ov := NOT s(lpm_width);
      ELSE
        ov := s(lpm_width);
      END IF;
    ELSE
      ov := (dataa(lpm_width - 1) XNOR b(lpm_width - 1)) AND (dataa(lpm_width - 1) XOR s(lpm_width - 1));
    END IF;
    now <= ov & std_logic_vector(s);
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

  result <= stages(last)(lpm_width - 1 DOWNTO 0);
  cout <= stages(last)(lpm_width);
  overflow <= stages(last)(lpm_width + 1);
END model;
