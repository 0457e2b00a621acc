-- Component declarations of the strobe-path cells of the Korvel III class and the Pendra III
-- clock control: the DDR output and output-enable registers, the output buffer and the clock
-- control for designs that name korveliii.korveliii_dqs_components; analyse into the library
-- korveliii.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korveliii_dqs_components IS
	COMPONENT pendraiii_clkctrl
		GENERIC (
			ena_register_mode : STRING := "falling edge");
		PORT (
			inclk : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			clkselect : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			ena : IN STD_LOGIC := '1';
			outclk : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_ddio_out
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
	END COMPONENT;
	COMPONENT korveliii_ddio_oe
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
	END COMPONENT;
	COMPONENT korveliii_io_obuf
		GENERIC (
			open_drain_output : STRING := "false");
		PORT (
			i : IN STD_LOGIC := '0';
			oe : IN STD_LOGIC := '1';
			o : INOUT STD_LOGIC);
	END COMPONENT;
END korveliii_dqs_components;
