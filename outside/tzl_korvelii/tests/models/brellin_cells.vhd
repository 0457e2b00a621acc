-- Simulation models (rules in the library's header); analyse into any
-- library, or into korvelii together with korvelii_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY brellin_lcell_comb IS
	GENERIC (
		truth_table : STD_LOGIC_VECTOR(63 DOWNTO 0) := (OTHERS => '0');
		shared_arith : STRING := "OFF";
		extended_lut : STRING := "OFF");
	PORT (
		lut_a, lut_b, lut_c, lut_d, lut_e, lut_f, lut_g, carry_in, share_in : IN STD_LOGIC := '0';
		comb_out, sum_out, carry_out, share_out : OUT STD_LOGIC);
END brellin_lcell_comb;

ARCHITECTURE model OF brellin_lcell_comb IS
	FUNCTION pick (bits : STD_LOGIC_VECTOR(63 DOWNTO 0); offset : NATURAL; f, e, d, c, b, a : STD_LOGIC)
		RETURN STD_LOGIC IS
		VARIABLE n : NATURAL := offset;
	BEGIN
		IF a = '1' THEN n := n + 1; END IF;
		IF b = '1' THEN n := n + 2; END IF;
		IF c = '1' THEN n := n + 4; END IF;
		IF d = '1' THEN n := n + 8; END IF;
		IF e = '1' THEN n := n + 16; END IF;
		IF f = '1' THEN n := n + 32; END IF;
		RETURN bits(n);
	END pick;
	CONSTANT shared_mode : BOOLEAN := shared_arith = "ON" OR shared_arith = "on";
	SIGNAL first, second : STD_LOGIC;
BEGIN
	first <= pick(truth_table, 0, '0', '0', lut_d, lut_c, lut_b, lut_a);
	second <= share_in WHEN shared_mode ELSE NOT pick(truth_table, 32, '0', '0', lut_f, lut_c, lut_b, lut_a);
	comb_out <= pick(truth_table, 0, lut_f, lut_e, lut_d, lut_c, lut_b, lut_a);
	sum_out <= first XOR second XOR carry_in;
	carry_out <= (first AND second) OR (carry_in AND (first OR second));
	share_out <= pick(truth_table, 32, '0', '0', lut_d, lut_c, lut_b, lut_a) WHEN shared_mode ELSE '0';
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY brellin_lcell_ff IS
	GENERIC (
		power_up : STRING := "LOW";
		x_on_violation : STRING := "ON");
	PORT (
		data_in, clk_in, async_clear, async_load, sync_clear, sync_load : IN STD_LOGIC := '0';
		clock_enable : IN STD_LOGIC := '1';
		load_data : IN STD_LOGIC := '0';
		reg_out : OUT STD_LOGIC);
END brellin_lcell_ff;

ARCHITECTURE model OF brellin_lcell_ff IS
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk_in, async_clear, async_load, load_data)
	BEGIN
		IF async_clear = '1' THEN
			state <= '0';
		ELSIF async_load = '1' THEN
			state <= load_data;
		ELSIF rising_edge(clk_in) THEN
			IF clock_enable = '1' THEN
				IF sync_clear = '1' THEN
					state <= '0';
				ELSIF sync_load = '1' THEN
					state <= load_data;
				ELSE
					state <= data_in;
				END IF;
			END IF;
		END IF;
	END PROCESS;
	reg_out <= state;
END model;
