-- Behavioural model of the multiply-add primitive, for simulation; analyse
-- into the library morvane_pm.  It forms the sum of `number_of_multipliers`
-- products, multiplier k taking the k-th slices of dataa and datab, with
-- the representations given.  Three register levels may stand on the way,
-- each present when its register setting is "CLOCK0" (the inputs, the
-- products, the output) and each cleared by aclr3 when its clear setting is
-- "ACLR3"; all advance on clock0 while ena0 is high.  A result narrower than
-- the natural width of the sum carries its most significant bits.  Only the
-- settings the library cores use have an effect; the others are accepted.
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY mrvmult_add IS
  GENERIC (
    accumulator : string := "NO";
    addnsub_multiplier_aclr1 : string := "UNUSED";
    addnsub_multiplier_pipeline_aclr1 : string := "UNUSED";
    addnsub_multiplier_pipeline_register1 : string := "CLOCK0";
    addnsub_multiplier_register1 : string := "CLOCK0";
    chainout_adder : string := "NO";
    chainout_register : string := "UNREGISTERED";
    dedicated_multiplier_circuitry : string := "AUTO";
    input_aclr_a0 : string := "ACLR3";
    input_aclr_a1 : string := "ACLR3";
    input_aclr_b0 : string := "ACLR3";
    input_aclr_b1 : string := "ACLR3";
    input_register_a0 : string := "CLOCK0";
    input_register_a1 : string := "CLOCK0";
    input_register_b0 : string := "CLOCK0";
    input_register_b1 : string := "CLOCK0";
    input_source_a0 : string := "DATAA";
    input_source_a1 : string := "DATAA";
    input_source_b0 : string := "DATAB";
    input_source_b1 : string := "DATAB";
    intended_device_family : string := "Korvel III";
    lpm_hint : string := "UNUSED";
    lpm_type : string := "mrvmult_add";
    multiplier1_direction : string := "ADD";
    multiplier_aclr0 : string := "ACLR3";
    multiplier_aclr1 : string := "ACLR3";
    multiplier_register0 : string := "CLOCK0";
    multiplier_register1 : string := "CLOCK0";
    number_of_multipliers : natural := 1;
    output_aclr : string := "ACLR3";
    output_register : string := "CLOCK0";
    port_addnsub1 : string := "PORT_UNUSED";
    port_signa : string := "PORT_UNUSED";
    port_signb : string := "PORT_UNUSED";
    representation_a : string := "UNSIGNED";
    representation_b : string := "UNSIGNED";
    signed_aclr_a : string := "ACLR3";
    signed_aclr_b : string := "ACLR3";
    signed_pipeline_aclr_a : string := "ACLR3";
    signed_pipeline_aclr_b : string := "ACLR3";
    signed_pipeline_register_a : string := "CLOCK0";
    signed_pipeline_register_b : string := "CLOCK0";
    signed_register_a : string := "CLOCK0";
    signed_register_b : string := "CLOCK0";
    width_a : natural := 18;
    width_b : natural := 18;
    width_chainin : natural := 1;
    width_result : natural := 36;
    zero_chainout_output_aclr : string := "UNUSED";
    zero_chainout_output_register : string := "CLOCK0";
    zero_loopback_aclr : string := "UNUSED";
    zero_loopback_output_aclr : string := "UNUSED";
    zero_loopback_output_register : string := "CLOCK0";
    zero_loopback_pipeline_aclr : string := "UNUSED";
    zero_loopback_pipeline_register : string := "CLOCK0";
    zero_loopback_register : string := "CLOCK0");
  PORT (
    dataa : IN std_logic_vector(width_a * number_of_multipliers - 1 DOWNTO 0) := (OTHERS => '0');
    datab : IN std_logic_vector(width_b * number_of_multipliers - 1 DOWNTO 0) := (OTHERS => '0');
    clock0 : IN std_logic := '1';
    aclr3 : IN std_logic := '0';
    ena0 : IN std_logic := '1';
    result : OUT std_logic_vector(width_result - 1 DOWNTO 0));
END mrvmult_add;

ARCHITECTURE model OF mrvmult_add IS
  FUNCTION log2ceil(n : natural) RETURN natural IS
    VARIABLE bits : natural := 0;
  BEGIN
    WHILE 2 ** bits < n LOOP
      bits := bits + 1;
    END LOOP;
    RETURN bits;
  END FUNCTION;

  -- Natural width of the sum, and the signed width it is formed in.
  CONSTANT natural_width : positive := width_a + width_b + log2ceil(number_of_multipliers);
  CONSTANT inner : positive := width_a + width_b + 2 + log2ceil(number_of_multipliers);
  CONSTANT signed_a : boolean := representation_a = "SIGNED";
  CONSTANT signed_b : boolean := representation_b = "SIGNED";

  SIGNAL a_in : std_logic_vector(dataa'RANGE) := (OTHERS => '0');
  SIGNAL b_in : std_logic_vector(datab'RANGE) := (OTHERS => '0');
  SIGNAL products, products_reg : std_logic_vector(width_result - 1 DOWNTO 0) := (OTHERS => '0');
  SIGNAL out_reg : std_logic_vector(width_result - 1 DOWNTO 0) := (OTHERS => '0');
  SIGNAL a_reg : std_logic_vector(dataa'RANGE) := (OTHERS => '0');
  SIGNAL b_reg : std_logic_vector(datab'RANGE) := (OTHERS => '0');
  SIGNAL at_products : std_logic_vector(width_result - 1 DOWNTO 0);

  -- One operand slice as a signed number one bit wider.
  FUNCTION operand(v : std_logic_vector; is_signed : boolean) RETURN signed IS
    VARIABLE x : signed(v'LENGTH DOWNTO 0);
  BEGIN
    IF is_signed THEN
      x := resize(signed(v), v'LENGTH + 1);
    ELSE
      x := signed('0' & v);
    END IF;
    RETURN x;
  END FUNCTION;
BEGIN
  -- Input registers.
  PROCESS (clock0, aclr3)
  BEGIN
    IF aclr3 = '1' AND input_aclr_a0 = "ACLR3" THEN
      a_reg <= (OTHERS => '0');
    ELSIF rising_edge(clock0) AND ena0 = '1' THEN
      a_reg <= dataa;
    END IF;
  END PROCESS;
  PROCESS (clock0, aclr3)
  BEGIN
    IF aclr3 = '1' AND input_aclr_b0 = "ACLR3" THEN
      b_reg <= (OTHERS => '0');
    ELSIF rising_edge(clock0) AND ena0 = '1' THEN
      b_reg <= datab;
    END IF;
  END PROCESS;
  a_in <= a_reg WHEN input_register_a0 = "CLOCK0" ELSE dataa;
  b_in <= b_reg WHEN input_register_b0 = "CLOCK0" ELSE datab;

  -- The sum of the products.
  PROCESS (a_in, b_in)
    VARIABLE total : signed(inner - 1 DOWNTO 0);
    VARIABLE wide : std_logic_vector(inner - 1 DOWNTO 0);
  BEGIN
    total := (OTHERS => '0');
    FOR k IN 0 TO number_of_multipliers - 1 LOOP
      total := total + resize(operand(a_in((k + 1) * width_a - 1 DOWNTO k * width_a), signed_a) *
                              operand(b_in((k + 1) * width_b - 1 DOWNTO k * width_b), signed_b), inner);
    END LOOP;
    wide := std_logic_vector(total);
    IF width_result >= natural_width THEN
      IF signed_a OR signed_b THEN
        products <= std_logic_vector(resize(total, width_result));
      ELSE
        products <= std_logic_vector(resize(unsigned(wide(natural_width - 1 DOWNTO 0)), width_result));
      END IF;
    ELSE
      products <= wide(natural_width - 1 DOWNTO natural_width - width_result);
    END IF;
  END PROCESS;

  -- Product register.
  PROCESS (clock0, aclr3)
  BEGIN
    IF aclr3 = '1' AND multiplier_aclr0 = "ACLR3" THEN
      products_reg <= (OTHERS => '0');
    ELSIF rising_edge(clock0) AND ena0 = '1' THEN
      products_reg <= products;
    END IF;
  END PROCESS;
  at_products <= products_reg WHEN multiplier_register0 = "CLOCK0" ELSE products;

  -- Output register.
  PROCESS (clock0, aclr3)
  BEGIN
    IF aclr3 = '1' AND output_aclr = "ACLR3" THEN
      out_reg <= (OTHERS => '0');
    ELSIF rising_edge(clock0) AND ena0 = '1' THEN
      out_reg <= at_products;
    END IF;
  END PROCESS;
  result <= out_reg WHEN output_register = "CLOCK0" ELSE at_products;
END model;
