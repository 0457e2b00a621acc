-- Simulation models of the Dovra II cells (see tzl_dovraii.h and the
-- units in dovraii_cells.v). Analyse into the library dovraii after
-- dovraii_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;
LIBRARY dovraii;
USE dovraii.dovraii_components.all;

ENTITY dovraii_ufm IS
	GENERIC (
		address_width : INTEGER := 9;
		init_file : STRING := "none";
		osc_frequency : INTEGER := 180000;
		program_time : INTEGER := 1600000;
		erase_time : INTEGER := 500000000;
		mem_init : STD_LOGIC_VECTOR(8191 DOWNTO 0) := (OTHERS => '1'));
	PORT (
		prog, erase : IN STD_LOGIC := '0';
		oscena : IN STD_LOGIC := '1';
		arclk, arshft, ardin, drclk, drshft, drdin : IN STD_LOGIC := '0';
		busy, osc, drdout, bgpbusy : OUT STD_LOGIC);
END dovraii_ufm;

ARCHITECTURE model OF dovraii_ufm IS
	TYPE memory_t IS ARRAY (0 TO 511) OF STD_LOGIC_VECTOR(15 DOWNTO 0);
	FUNCTION initial_content RETURN memory_t IS
		VARIABLE m : memory_t;
		VARIABLE bits : STD_LOGIC_VECTOR(8191 DOWNTO 0) := mem_init;
	BEGIN
		FOR i IN 0 TO 511 LOOP
			m(i) := bits(16 * i + 15 DOWNTO 16 * i);
		END LOOP;
		RETURN m;
	END FUNCTION;
	SHARED VARIABLE mem : memory_t := initial_content;
	SIGNAL ar : UNSIGNED(8 DOWNTO 0) := (OTHERS => '0');
	SIGNAL dr : STD_LOGIC_VECTOR(15 DOWNTO 0) := (OTHERS => '1');
	SIGNAL osc_r : STD_LOGIC := '0';
	SIGNAL program_busy, erase_busy : STD_LOGIC := '0';
BEGIN
	osc <= osc_r;
	busy <= program_busy OR erase_busy;
	bgpbusy <= ufm_bgpbusy_drive;
	drdout <= dr(15);

	oscillator : PROCESS
	BEGIN
		IF oscena = '1' THEN
			WAIT FOR (osc_frequency / 2) * 1 ps;
			IF oscena = '1' THEN
				osc_r <= NOT osc_r;
			ELSE
				osc_r <= '0';
			END IF;
		ELSE
			osc_r <= '0';
			WAIT ON oscena;
		END IF;
	END PROCESS;

	address_register : PROCESS (arclk)
	BEGIN
		IF rising_edge(arclk) THEN
			IF arshft = '1' THEN
				ar <= ar(7 DOWNTO 0) & ardin;
			ELSE
				ar <= ar + 1;
			END IF;
		END IF;
	END PROCESS;

	data_register : PROCESS (drclk)
	BEGIN
		IF rising_edge(drclk) THEN
			IF drshft = '0' THEN
				dr <= mem(to_integer(ar));
			ELSE
				dr <= dr(14 DOWNTO 0) & drdin;
			END IF;
		END IF;
	END PROCESS;

	-- Nothing starts while the block is busy or busy on its own: a request
	-- then is a fault of the circuit driving the block.
	refused : PROCESS (prog, erase)
	BEGIN
		IF (rising_edge(prog) OR rising_edge(erase)) AND
		   (program_busy = '1' OR erase_busy = '1' OR ufm_bgpbusy_drive = '1') THEN
			REPORT "FAIL program or erase rises while the flash block is busy" SEVERITY error;
		END IF;
	END PROCESS;

	programming : PROCESS
	BEGIN
		WAIT UNTIL rising_edge(prog);
		IF erase_busy = '0' AND ufm_bgpbusy_drive = '0' THEN
			program_busy <= '1';
			WAIT FOR program_time * 1 ns;
			mem(to_integer(ar)) := mem(to_integer(ar)) AND dr;
			program_busy <= '0';
		END IF;
	END PROCESS;

	erasing : PROCESS
		VARIABLE base : INTEGER;
	BEGIN
		WAIT UNTIL rising_edge(erase);
		IF program_busy = '0' AND ufm_bgpbusy_drive = '0' THEN
			erase_busy <= '1';
			WAIT FOR erase_time * 1 ns;
			base := 256 * to_integer(ar(8 DOWNTO 8));
			FOR i IN 0 TO 255 LOOP
				mem(base + i) := (OTHERS => '1');
			END LOOP;
			erase_busy <= '0';
		END IF;
	END PROCESS;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY dovraii_io IS
	GENERIC (
		operation_mode : STRING := "bidir";
		open_drain_output : STRING := "false");
	PORT (
		datain, oe : IN STD_LOGIC := '0';
		padio : INOUT STD_LOGIC;
		combout : OUT STD_LOGIC);
END dovraii_io;

ARCHITECTURE model OF dovraii_io IS
BEGIN
	padio <= 'Z' WHEN oe /= '1' ELSE
	         datain WHEN open_drain_output /= "true" AND open_drain_output /= "TRUE" ELSE
	         '0' WHEN datain = '0' ELSE 'Z';
	-- The input buffer delivers a logic level: a pad pulled up weakly
	-- ('H', as an open-drain bus is) reads as '1'.
	combout <= To_X01(padio);
END model;
