-- Simulation model of the Gray-code counter (see tzl_mrv_graycounter.h).
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY mrv_graycounter IS
	GENERIC (width : INTEGER := 2);
	PORT (
		clock : IN STD_LOGIC := '0';
		cnt_en : IN STD_LOGIC := '1';
		aclr, sclr : IN STD_LOGIC := '0';
		q : OUT STD_LOGIC_VECTOR(width - 1 DOWNTO 0));
END mrv_graycounter;

ARCHITECTURE model OF mrv_graycounter IS
	SIGNAL n : UNSIGNED(width - 1 DOWNTO 0) := (OTHERS => '0');
BEGIN
	q <= STD_LOGIC_VECTOR(n XOR shift_right(n, 1));

	PROCESS (clock, aclr)
	BEGIN
		IF aclr = '1' THEN
			n <= (OTHERS => '0');
		ELSIF rising_edge(clock) THEN
			IF cnt_en = '1' THEN
				IF sclr = '1' THEN
					n <= (OTHERS => '0');
				ELSE
					n <= n + 1;
				END IF;
			END IF;
		END IF;
	END PROCESS;
END model;
