-- Simulation model of the single-clock FIFO (see tzl_scfifo.h).
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY mrv_scfifo IS
	GENERIC (
		lpm_width : INTEGER := 8;
		lpm_numwords : INTEGER := 4;
		lpm_widthu : INTEGER := 2;
		use_eab : STRING := "ON");
	PORT (
		data : IN STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
		wrreq, rdreq, clock : IN STD_LOGIC := '0';
		sclr, aclr : IN STD_LOGIC := '0';
		q : OUT STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0'));
END mrv_scfifo;

ARCHITECTURE model OF mrv_scfifo IS
	TYPE words_t IS ARRAY (0 TO lpm_numwords - 1) OF STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0);
BEGIN
	PROCESS (clock, aclr)
		VARIABLE words : words_t;
		VARIABLE head, tail, used : INTEGER := 0;
		VARIABLE reading, writing : BOOLEAN;
	BEGIN
		IF aclr = '1' THEN
			head := 0; tail := 0; used := 0;
			q <= (OTHERS => '0');
		ELSIF rising_edge(clock) THEN
			IF sclr = '1' THEN
				head := 0; tail := 0; used := 0;
			ELSE
				reading := rdreq = '1' AND used > 0;
				writing := wrreq = '1' AND used < lpm_numwords;
				IF reading THEN
					q <= words(head);
					head := (head + 1) MOD lpm_numwords;
				END IF;
				IF writing THEN
					words(tail) := data;
					tail := (tail + 1) MOD lpm_numwords;
				END IF;
				IF reading AND NOT writing THEN
					used := used - 1;
				ELSIF writing AND NOT reading THEN
					used := used + 1;
				END IF;
			END IF;
		END IF;
	END PROCESS;
END model;
