-- Port-only models of the strobe-path cells of the Korvel III class and the Pendra III clock
-- control: the DDR output and output-enable registers, the output buffer and the clock control
-- (see tzl_korveliii_dqs.h): every output held low, every pad released. Analyse into the
-- library korveliii, after korveliii_dqs_components.vhd.

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraiii_clkctrl IS
	GENERIC (
		ena_register_mode : STRING := "falling edge");
	PORT (
		inclk : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		clkselect : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
		ena : IN STD_LOGIC := '1';
		outclk : OUT STD_LOGIC);
END pendraiii_clkctrl;

ARCHITECTURE model OF pendraiii_clkctrl IS
BEGIN
	outclk <= '0';
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_ddio_out IS
	GENERIC (
		power_up : STRING := "low";
		async_mode : STRING := "none";
		sync_mode : STRING := "none";
		use_new_clocking_model : STRING := "false");
	PORT (
		datainhi : IN STD_LOGIC := '0';
		datainlo : IN STD_LOGIC := '0';
		clkhi : IN STD_LOGIC := '0';
		clklo : IN STD_LOGIC := '0';
		muxsel : IN STD_LOGIC := '0';
		ena : IN STD_LOGIC := '1';
		areset : IN STD_LOGIC := '0';
		sreset : IN STD_LOGIC := '0';
		dataout : OUT STD_LOGIC);
END korveliii_ddio_out;

ARCHITECTURE model OF korveliii_ddio_out IS
BEGIN
	dataout <= '0';
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_ddio_oe IS
	GENERIC (
		power_up : STRING := "low";
		async_mode : STRING := "none";
		sync_mode : STRING := "none");
	PORT (
		oe : IN STD_LOGIC := '0';
		clk : IN STD_LOGIC := '0';
		ena : IN STD_LOGIC := '1';
		areset : IN STD_LOGIC := '0';
		sreset : IN STD_LOGIC := '0';
		dataout : OUT STD_LOGIC);
END korveliii_ddio_oe;

ARCHITECTURE model OF korveliii_ddio_oe IS
BEGIN
	dataout <= '0';
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_io_obuf IS
	GENERIC (
		open_drain_output : STRING := "false");
	PORT (
		i : IN STD_LOGIC := '0';
		oe : IN STD_LOGIC := '1';
		o : INOUT STD_LOGIC);
END korveliii_io_obuf;

ARCHITECTURE model OF korveliii_io_obuf IS
BEGIN
	o <= 'Z';
END model;
