-- Simulation model of the PLL (see tzl_mrvpll.h); analyse into the library
-- mrvpll, after mrvpll_components.vhd.
-- PLL: its settings and signals, every output held low.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY mrvpll_pll IS
	GENERIC (
		inclk0_period : NATURAL := 5000;
		inclk1_period : NATURAL := 5000;
		clk0_multiply_by : NATURAL := 1;
		clk0_divide_by : NATURAL := 1;
		clk1_multiply_by : NATURAL := 1;
		clk1_divide_by : NATURAL := 1;
		clk2_multiply_by : NATURAL := 1;
		clk2_divide_by : NATURAL := 1;
		clk2_duty_cycle : NATURAL := 50;
		vco_multiply_by : NATURAL := 1;
		vco_divide_by : NATURAL := 1;
		compensation_mode : STRING := "NO_COMPENSATION";
		bandwidth_type : STRING := "auto";
		feedback_mode : STRING := "internal";
		switchover_mode : STRING := "none";
		reconfig_file : STRING := "UNUSED";
		simulation_option : STRING := "UNUSED");
	PORT (
		inclk : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
		clkswitch : IN STD_LOGIC := '0';
		fbin : IN STD_LOGIC := '0';
		areset : IN STD_LOGIC := '0';
		scandata : IN STD_LOGIC := '0';
		scanclk : IN STD_LOGIC := '0';
		scanclkena : IN STD_LOGIC := '0';
		configupdate : IN STD_LOGIC := '0';
		clk : OUT STD_LOGIC_VECTOR(5 DOWNTO 0);
		cdr_clk : OUT STD_LOGIC;
		fref : OUT STD_LOGIC;
		locked : OUT STD_LOGIC;
		scandone : OUT STD_LOGIC;
		scandataout : OUT STD_LOGIC);
END mrvpll_pll;

ARCHITECTURE model OF mrvpll_pll IS
BEGIN
	clk <= (OTHERS => '0');
	cdr_clk <= '0';
	fref <= '0';
	locked <= '0';
	scandone <= '0';
	scandataout <= '0';
END model;
