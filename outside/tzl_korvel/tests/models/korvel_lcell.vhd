-- Simulation model (rules in the library's header); analyse into any
-- library, or into korvel together with korvel_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korvel_lcell IS
	GENERIC (
		operation_mode : STRING := "NORMAL";
		synch_mode : STRING := "OFF";
		sum_lutc_input : STRING := "DATAC";
		truth_table : STRING := "FFFF");
	PORT (
		clk_in, lut_a, lut_b, lut_c, lut_d : IN STD_LOGIC := '0';
		async_clear, async_load, sync_clear, sync_load : IN STD_LOGIC := '0';
		clock_enable : IN STD_LOGIC := '1';
		carry_in, operation_in : IN STD_LOGIC := '0';
		cascade_in : IN STD_LOGIC := '1';
		comb_out, reg_out, carry_out : OUT STD_LOGIC);
END korvel_lcell;

ARCHITECTURE model OF korvel_lcell IS
	FUNCTION table_of (text : STRING) RETURN STD_LOGIC_VECTOR IS
		VARIABLE bits : STD_LOGIC_VECTOR(15 DOWNTO 0) := (OTHERS => '0');
		VARIABLE value : NATURAL;
		VARIABLE k : NATURAL := 0;
	BEGIN
		FOR i IN text'RANGE LOOP
			CASE text(i) IS
				WHEN '0' TO '9' => value := CHARACTER'POS(text(i)) - CHARACTER'POS('0');
				WHEN 'a' TO 'f' => value := CHARACTER'POS(text(i)) - CHARACTER'POS('a') + 10;
				WHEN 'A' TO 'F' => value := CHARACTER'POS(text(i)) - CHARACTER'POS('A') + 10;
				WHEN OTHERS => value := 0;
			END CASE;
			FOR j IN 0 TO 3 LOOP
				IF (value / (2 ** j)) MOD 2 = 1 THEN
					bits(15 - 4 * k - 3 + j) := '1';
				END IF;
			END LOOP;
			k := k + 1;
		END LOOP;
		RETURN bits;
	END table_of;

	-- Equal without regard to the case of letters.
	FUNCTION same_text (a, b : STRING) RETURN BOOLEAN IS
		VARIABLE ca, cb : CHARACTER;
	BEGIN
		IF a'LENGTH /= b'LENGTH THEN
			RETURN FALSE;
		END IF;
		FOR i IN 0 TO a'LENGTH - 1 LOOP
			ca := a(a'LEFT + i);
			cb := b(b'LEFT + i);
			IF ca >= 'a' AND ca <= 'z' THEN
				ca := CHARACTER'VAL(CHARACTER'POS(ca) - 32);
			END IF;
			IF cb >= 'a' AND cb <= 'z' THEN
				cb := CHARACTER'VAL(CHARACTER'POS(cb) - 32);
			END IF;
			IF ca /= cb THEN
				RETURN FALSE;
			END IF;
		END LOOP;
		RETURN TRUE;
	END same_text;
	CONSTANT table_bits : STD_LOGIC_VECTOR(15 DOWNTO 0) := table_of(truth_table);
	CONSTANT arith : BOOLEAN := same_text(operation_mode, "ARITHMETIC");
	CONSTANT sync : BOOLEAN := same_text(synch_mode, "ON");
	CONSTANT cin : BOOLEAN := same_text(sum_lutc_input, "CIN");
	SIGNAL a, c, comb, state : STD_LOGIC := '0';

	FUNCTION pick (bits : STD_LOGIC_VECTOR(15 DOWNTO 0); d3, d2, d1, d0 : STD_LOGIC) RETURN STD_LOGIC IS
		VARIABLE n : NATURAL := 0;
	BEGIN
		IF d0 = '1' THEN n := n + 1; END IF;
		IF d1 = '1' THEN n := n + 2; END IF;
		IF d2 = '1' THEN n := n + 4; END IF;
		IF d3 = '1' THEN n := n + 8; END IF;
		RETURN bits(n);
	END pick;
BEGIN
	a <= lut_a XOR operation_in;
	c <= carry_in WHEN cin ELSE lut_c;
	comb <= pick(table_bits, '1', c, lut_b, a) WHEN arith ELSE pick(table_bits, lut_d, c, lut_b, a);
	comb_out <= comb;
	carry_out <= pick(table_bits, '0', c, lut_b, a) WHEN arith ELSE '0';
	PROCESS (clk_in, async_clear, async_load, lut_c)
	BEGIN
		IF async_clear = '1' THEN
			state <= '0';
		ELSIF async_load = '1' THEN
			state <= lut_c;
		ELSIF rising_edge(clk_in) THEN
			IF clock_enable = '1' THEN
				IF sync AND sync_clear = '1' THEN
					state <= '0';
				ELSIF sync AND sync_load = '1' THEN
					state <= lut_c;
				ELSE
					state <= comb;
				END IF;
			END IF;
		END IF;
	END PROCESS;
	reg_out <= state;
END model;
