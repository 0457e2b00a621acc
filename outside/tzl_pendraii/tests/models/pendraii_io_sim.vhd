-- Pass-through simulation models of the strobe-path cells of the Pendra II
-- family, as in pendraii_io_sim.v: the I/O cell drives its pad with datain
-- while oe is high and reads the pad back on combout; the delay control
-- passes its clock on; the clock control passes the selected clock while ena
-- is high. Analyse into the library pendraii, after
-- models/pendraii_io_components.vhd, instead of models/pendraii_io.vhd.

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraii_io IS
	GENERIC (
		operation_mode : STRING := "input";
		open_drain_output : STRING := "false");
	PORT (
		datain : IN STD_LOGIC := '0';
		oe : IN STD_LOGIC := '1';
		padio : INOUT STD_LOGIC;
		combout : OUT STD_LOGIC);
END pendraii_io;

ARCHITECTURE model OF pendraii_io IS
	CONSTANT open_drain : BOOLEAN := open_drain_output = "true" OR open_drain_output = "TRUE";
BEGIN
	padio <= 'Z' WHEN oe /= '1' ELSE
	         'Z' WHEN open_drain AND datain = '1' ELSE
	         datain;
	combout <= padio;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraii_clk_delay_ctrl IS
	GENERIC (
		delay_chain_mode : STRING := "none";
		delay_chain : STRING := "0";
		use_new_style_dq_detection : STRING := "false";
		uses_calibration : STRING := "false";
		delay_time : STRING := "0ps";
		delay_ps : INTEGER := 0);
	PORT (
		clk : IN STD_LOGIC := '0';
		delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
		clkout : OUT STD_LOGIC);
END pendraii_clk_delay_ctrl;

ARCHITECTURE model OF pendraii_clk_delay_ctrl IS
BEGIN
	clkout <= clk;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY pendraii_clkctrl IS
	GENERIC (
		ena_register_mode : STRING := "falling edge");
	PORT (
		inclk : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		clkselect : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
		ena : IN STD_LOGIC := '1';
		outclk : OUT STD_LOGIC);
END pendraii_clkctrl;

ARCHITECTURE model OF pendraii_clkctrl IS
BEGIN
	outclk <= inclk(0) AND ena WHEN clkselect = "00" ELSE
	          inclk(1) AND ena WHEN clkselect = "01" ELSE
	          inclk(2) AND ena WHEN clkselect = "10" ELSE
	          inclk(3) AND ena;
END model;
