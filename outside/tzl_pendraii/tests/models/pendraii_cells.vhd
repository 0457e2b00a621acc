-- Simulation models (rules in the library's header); analyse into any
-- library, or into pendraii together with pendraii_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraii_lcell_comb IS
	GENERIC (
		truth_table : STD_LOGIC_VECTOR(15 DOWNTO 0) := (OTHERS => '1');
		sum_lutc_input : STRING := "DATAC");
	PORT (
		lut_a, lut_b, lut_c, lut_d, carry_in : IN STD_LOGIC := '0';
		comb_out, carry_out : OUT STD_LOGIC);
END pendraii_lcell_comb;

ARCHITECTURE model OF pendraii_lcell_comb IS
	FUNCTION pick (bits : STD_LOGIC_VECTOR(15 DOWNTO 0); d, c, b, a : STD_LOGIC) RETURN STD_LOGIC IS
		VARIABLE n : NATURAL := 0;
	BEGIN
		IF a = '1' THEN n := n + 1; END IF;
		IF b = '1' THEN n := n + 2; END IF;
		IF c = '1' THEN n := n + 4; END IF;
		IF d = '1' THEN n := n + 8; END IF;
		RETURN bits(n);
	END pick;
	CONSTANT cin : BOOLEAN := sum_lutc_input = "CIN" OR sum_lutc_input = "cin";
	SIGNAL c : STD_LOGIC;
BEGIN
	c <= carry_in WHEN cin ELSE lut_c;
	comb_out <= pick(truth_table, lut_d, c, lut_b, lut_a);
	carry_out <= pick(truth_table, '0', c, lut_b, lut_a);
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraii_lcell_ff IS
	GENERIC (
		power_up : STRING := "LOW";
		x_on_violation : STRING := "ON";
		register_cascade_mode : STRING := "OFF");
	PORT (
		data_in, clk_in, async_clear, sync_clear, sync_load : IN STD_LOGIC := '0';
		clock_enable : IN STD_LOGIC := '1';
		sync_data, reg_cascade_in : IN STD_LOGIC := '0';
		reg_out : OUT STD_LOGIC);
END pendraii_lcell_ff;

ARCHITECTURE model OF pendraii_lcell_ff IS
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk_in, async_clear)
	BEGIN
		IF async_clear = '1' THEN
			state <= '0';
		ELSIF rising_edge(clk_in) THEN
			IF clock_enable = '1' THEN
				IF sync_clear = '1' THEN
					state <= '0';
				ELSIF sync_load = '1' THEN
					state <= sync_data;
				ELSE
					state <= data_in;
				END IF;
			END IF;
		END IF;
	END PROCESS;
	reg_out <= state;
END model;
