-- Component declarations of the strobe-path cells of the Korvel family: the delay-locked loop
-- and the I/O cell of a DQS pin for designs that name korvel.korvel_io_components; analyse into
-- the library korvel.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korvel_io_components IS
	COMPONENT korvel_dll
		GENERIC (
			input_frequency : STRING := "10000 ps";
			phase_shift : STRING := "90";
			sim_valid_lock : INTEGER := 1;
			sim_invalid_lock : INTEGER := 100000);
		PORT (
			clk : IN STD_LOGIC := '0';
			delayctrlout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korvel_io
		GENERIC (
			operation_mode : STRING := "input";
			ddio_mode : STRING := "none";
			open_drain_output : STRING := "false";
			output_register_mode : STRING := "none";
			output_async_reset : STRING := "none";
			output_power_up : STRING := "low";
			output_sync_reset : STRING := "none";
			tie_off_output_clock_enable : STRING := "false";
			oe_register_mode : STRING := "none";
			oe_async_reset : STRING := "none";
			oe_power_up : STRING := "low";
			oe_sync_reset : STRING := "none";
			tie_off_oe_clock_enable : STRING := "false";
			extend_oe_disable : STRING := "false";
			sim_dqs_input_frequency : STRING := "10000 ps";
			sim_dll_phase_shift : STRING := "0");
		PORT (
			datain : IN STD_LOGIC := '0';
			ddiodatain : IN STD_LOGIC := '0';
			oe : IN STD_LOGIC := '1';
			outclk : IN STD_LOGIC := '0';
			outclkena : IN STD_LOGIC := '1';
			areset : IN STD_LOGIC := '0';
			sreset : IN STD_LOGIC := '0';
			delayctrlin : IN STD_LOGIC := '0';
			padio : INOUT STD_LOGIC;
			combout : OUT STD_LOGIC;
			dqsundelayedout : OUT STD_LOGIC);
	END COMPONENT;
END korvel_io_components;
