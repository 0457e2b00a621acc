-- Simulation model of the Korvel V DSP block (rules in tzl_korvelv.h);
-- analyse into any library, or into korvelv together with
-- korvelv_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY korvelv_mac IS
	GENERIC (
		ax_width : NATURAL := 18;
		ay_width : NATURAL := 18;
		ay_use_scan_in : STRING := "false";
		bx_width : NATURAL := 18;
		by_width : NATURAL := 18;
		by_use_scan_in : STRING := "false";
		result_a_width : NATURAL := 64;
		operation_mode : STRING := "m36x36_dynamic";
		chain_position : NATURAL := 0;
		ax_clock : STRING := "0";
		ay_clock : STRING := "0";
		bx_clock : STRING := "0";
		by_clock : STRING := "0";
		complex_clock : STRING := "0";
		output_clock : STRING := "0";
		ax_signed : STRING := "false";
		ay_signed : STRING := "false";
		bx_signed : STRING := "false";
		by_signed : STRING := "false");
	PORT (
		clk, aclr, complex : IN STD_LOGIC := '0';
		ena : IN STD_LOGIC := '1';
		ax : IN STD_LOGIC_VECTOR(ax_width - 1 DOWNTO 0) := (OTHERS => '0');
		ay : IN STD_LOGIC_VECTOR(ay_width - 1 DOWNTO 0) := (OTHERS => '0');
		bx : IN STD_LOGIC_VECTOR(bx_width - 1 DOWNTO 0) := (OTHERS => '0');
		by : IN STD_LOGIC_VECTOR(by_width - 1 DOWNTO 0) := (OTHERS => '0');
		chainin : IN STD_LOGIC_VECTOR(63 DOWNTO 0) := (OTHERS => '0');
		resulta : OUT STD_LOGIC_VECTOR(result_a_width - 1 DOWNTO 0);
		chainout : OUT STD_LOGIC_VECTOR(63 DOWNTO 0));
END korvelv_mac;

ARCHITECTURE model OF korvelv_mac IS
	CONSTANT WIDE : NATURAL := 96;

	FUNCTION is_true (text : STRING) RETURN BOOLEAN IS
	BEGIN
		RETURN text = "true" OR text = "TRUE";
	END is_true;

	-- The operand as a WIDE-bit number, sign-extended when is_signed.
	FUNCTION widened (v : STD_LOGIC_VECTOR; is_signed : BOOLEAN) RETURN SIGNED IS
	BEGIN
		IF is_signed THEN
			RETURN resize(SIGNED(v), WIDE);
		END IF;
		RETURN SIGNED(resize(UNSIGNED(v), WIDE));
	END widened;

	CONSTANT UPPER : BOOLEAN := chain_position = 1;
	SIGNAL ax_reg : STD_LOGIC_VECTOR(ax_width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL ay_reg : STD_LOGIC_VECTOR(ay_width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL bx_reg : STD_LOGIC_VECTOR(bx_width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL by_reg : STD_LOGIC_VECTOR(by_width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL complex_reg : STD_LOGIC := '0';
	SIGNAL result_reg : STD_LOGIC_VECTOR(result_a_width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL sum, wide_sum : SIGNED(WIDE - 1 DOWNTO 0);
BEGIN
	PROCESS (ax_reg, ay_reg, bx_reg, by_reg, complex_reg, chainin)
		VARIABLE in_complex : BOOLEAN;
		VARIABLE ax_v, ay_v, bx_v, by_v, low, high, chain_v : SIGNED(WIDE - 1 DOWNTO 0);
	BEGIN
		in_complex := complex_reg = '1';
		-- In the wide product ax is the low, unsigned half; ay and by are the
		-- low half on block 0.
		ax_v := widened(ax_reg, is_true(ax_signed) AND in_complex);
		ay_v := widened(ay_reg, is_true(ay_signed) AND (in_complex OR UPPER));
		bx_v := widened(bx_reg, is_true(bx_signed));
		by_v := widened(by_reg, is_true(by_signed) AND (in_complex OR UPPER));
		low := resize(ax_v * ay_v, WIDE);
		high := resize(bx_v * by_v, WIDE);
		chain_v := (OTHERS => '0');
		IF UPPER THEN
			chain_v := resize(SIGNED(chainin), WIDE);
		END IF;
		wide_sum <= low + shift_left(high, 18) + chain_v;
		IF NOT in_complex THEN
			sum <= low + shift_left(high, 18) + chain_v;
		ELSIF UPPER THEN
			sum <= high - low;
		ELSE
			sum <= low + high;
		END IF;
	END PROCESS;

	chainout <= (OTHERS => '0') WHEN complex_reg = '1' ELSE STD_LOGIC_VECTOR(resize(shift_right(wide_sum, 18), 64));
	resulta <= result_reg;

	PROCESS (clk, aclr)
	BEGIN
		IF aclr = '1' THEN
			ax_reg <= (OTHERS => '0');
			ay_reg <= (OTHERS => '0');
			bx_reg <= (OTHERS => '0');
			by_reg <= (OTHERS => '0');
			complex_reg <= '0';
			result_reg <= (OTHERS => '0');
		ELSIF clk = '1' AND clk'EVENT THEN
			IF ena = '1' THEN
				ax_reg <= ax;
				ay_reg <= ay;
				bx_reg <= bx;
				by_reg <= by;
				complex_reg <= complex;
				result_reg <= STD_LOGIC_VECTOR(sum(result_a_width - 1 DOWNTO 0));
			END IF;
		END IF;
	END PROCESS;
END model;
