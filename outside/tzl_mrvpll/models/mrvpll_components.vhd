-- Component declaration of the PLL for designs that name mrvpll.mrvpll_components;
-- analyse into the library mrvpll.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE mrvpll_components IS
	COMPONENT mrvpll_pll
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
	END COMPONENT;
END mrvpll_components;
