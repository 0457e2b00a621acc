-- Component declarations of the strobe-path cells of the Pendra II family: the I/O cell, the
-- clock delay control and the clock control for designs that name
-- pendraii.pendraii_io_components; analyse into the library pendraii.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE pendraii_io_components IS
	COMPONENT pendraii_io
		GENERIC (
			operation_mode : STRING := "input";
			open_drain_output : STRING := "false");
		PORT (
			datain : IN STD_LOGIC := '0';
			oe : IN STD_LOGIC := '1';
			padio : INOUT STD_LOGIC;
			combout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT pendraii_clk_delay_ctrl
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
	END COMPONENT;
	COMPONENT pendraii_clkctrl
		GENERIC (
			ena_register_mode : STRING := "falling edge");
		PORT (
			inclk : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			clkselect : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			ena : IN STD_LOGIC := '1';
			outclk : OUT STD_LOGIC);
	END COMPONENT;
END pendraii_io_components;
