-- Component declarations of the Korvel III I/O cells and the Pendra III clock
-- control for generated VHDL that names korveliii.korveliii_components;
-- analyse into the library korveliii, after korveliii_io.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korveliii_components IS
	COMPONENT korveliii_delay_chain
		PORT (
			datain : IN STD_LOGIC := '0';
			delayctrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			dataout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_dqs_delay_chain
		GENERIC (
			dqs_input_frequency : STRING := "UNUSED";
			use_phasectrlin : STRING := "FALSE";
			phase_setting : INTEGER := 0;
			delay_buffer_mode : STRING := "LOW";
			dqs_phase_shift : INTEGER := 0;
			dqs_offsetctrl_enable : STRING := "FALSE";
			dqs_ctrl_latches_enable : STRING := "FALSE");
		PORT (
			strobe_in : IN STD_LOGIC := '0';
			delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			phasectrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			offsetctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			dqsupdateen : IN STD_LOGIC := '0';
			dqsbusout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_dqs_enable
		PORT (
			strobe_in : IN STD_LOGIC := '0';
			dqsenable : IN STD_LOGIC := '1';
			dqsbusout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_dqs_enable_ctrl
		GENERIC (
			use_phasectrlin : STRING := "FALSE";
			phase_setting : INTEGER := 0;
			level_dqs_enable : STRING := "FALSE";
			delay_dqs_enable_by_half_cycle : STRING := "FALSE";
			add_phase_transfer_reg : STRING := "FALSE";
			invert_phase : STRING := "FALSE");
		PORT (
			enable_ctrl_in, clk : IN STD_LOGIC := '0';
			delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			phasectrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			phase_invert_in, phase_transfer_ena : IN STD_LOGIC := '0';
			enable_ctrl_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_ddio_out
		GENERIC (
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			sync_mode : STRING := "NONE";
			half_rate_mode : STRING := "FALSE";
			separate_clocks_mode : STRING := "FALSE");
		PORT (
			datainhi, datainlo, clk, clka, clkb, clkc : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			areset, sreset : IN STD_LOGIC := '0';
			dataout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_ddio_oe
		GENERIC (
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			sync_mode : STRING := "NONE");
		PORT (
			oe, clk : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			areset, sreset : IN STD_LOGIC := '0';
			dataout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_ddio_in
		GENERIC (
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			sync_mode : STRING := "NONE";
			use_clkn : STRING := "FALSE");
		PORT (
			datain, clk, clkn : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			areset, sreset : IN STD_LOGIC := '0';
			dataouthi, dataoutlo : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_half_rate_input
		GENERIC (
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			use_dataoutbypass : STRING := "FALSE");
		PORT (
			datain : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			direct_data_in, clk, areset, dataoutbypass : IN STD_LOGIC := '0';
			dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
	END COMPONENT;
	COMPONENT korveliii_input_phase_alignment
		GENERIC (
			use_phasectrlin : STRING := "FALSE";
			phase_setting : INTEGER := 0;
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			add_input_cycle_delay : STRING := "FALSE";
			bypass_output_register : STRING := "FALSE";
			add_phase_transfer_reg : STRING := "FALSE";
			invert_phase : STRING := "FALSE");
		PORT (
			datain, clk : IN STD_LOGIC := '0';
			delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			areset : IN STD_LOGIC := '0';
			phasectrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			phase_invert_in, cycle_delay_ena, phase_transfer_ena : IN STD_LOGIC := '0';
			dataout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_output_phase_alignment
		GENERIC (
			operation_mode : STRING := "OUTPUT";
			power_up : STRING := "LOW";
			async_mode : STRING := "NONE";
			sync_mode : STRING := "NONE";
			dynamic_mode_1 : STRING := "STATIC";
			dynamic_mode_2 : STRING := "STATIC";
			dynamic_mode_3 : STRING := "STATIC";
			dqs_mode : STRING := "FALSE";
			config_select : STRING := "NONE");
		PORT (
			datain : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			clk : IN STD_LOGIC := '0';
			clkena : IN STD_LOGIC := '1';
			delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			dqs_config_in_1, dqs_config_in_2, dqs_config_in_3, dqs_config_in_4 : IN STD_LOGIC := '0';
			io_config_in_1, io_config_in_2, areset, sreset : IN STD_LOGIC := '0';
			dataout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_io_clock_divider
		GENERIC (
			use_phasectrlin : STRING := "FALSE";
			phase_setting : INTEGER := 0;
			invert_phase : STRING := "FALSE";
			use_masterin : STRING := "FALSE");
		PORT (
			clk : IN STD_LOGIC := '0';
			phase_select_in : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
			phasectrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			phase_invert_in, masterin : IN STD_LOGIC := '0';
			clkout, slaveout : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_io_config
		PORT (
			datain, clk : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			update : IN STD_LOGIC := '0';
			input_delay_setting, output_delay_setting1 : OUT STD_LOGIC_VECTOR(3 DOWNTO 0);
			output_delay_setting2 : OUT STD_LOGIC_VECTOR(2 DOWNTO 0);
			opa_setting_1, opa_setting_2 : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_dqs_config
		PORT (
			datain, clk : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			update : IN STD_LOGIC := '0';
			io_clock_divider_setting : OUT STD_LOGIC_VECTOR(1 DOWNTO 0);
			resync_phase_setting : OUT STD_LOGIC_VECTOR(3 DOWNTO 0);
			resync_phase_invert : OUT STD_LOGIC;
			dqs_input_phase_setting, dqs_busout_delay_setting, dqs_enable_ctrl_phase_setting : OUT STD_LOGIC_VECTOR(3 DOWNTO 0);
			dqs_enable_ctrl_phase_invert, dqs_enable_ctrl_phase_transfer : OUT STD_LOGIC;
			dqs_enable_delay_setting : OUT STD_LOGIC_VECTOR(2 DOWNTO 0);
			input_cycle_delay_setting, ipa_phase_transfer_setting, dataoutbypass_setting : OUT STD_LOGIC;
			dqs_output_setting_1, dqs_output_setting_2, dq_output_setting_1, dq_output_setting_2 : OUT STD_LOGIC;
			output_setting_3, output_setting_4 : OUT STD_LOGIC;
			oct_delay_setting1 : OUT STD_LOGIC_VECTOR(3 DOWNTO 0);
			oct_delay_setting2 : OUT STD_LOGIC_VECTOR(2 DOWNTO 0);
			oct_setting_3, oct_setting_4 : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korveliii_io_obuf
		GENERIC (
			open_drain_output : STRING := "false");
		PORT (
			i : IN STD_LOGIC := '0';
			oe : IN STD_LOGIC := '1';
			o : INOUT STD_LOGIC);
	END COMPONENT;
	COMPONENT pendraiii_clkctrl
		GENERIC (
			ena_register_mode : STRING := "falling edge");
		PORT (
			inclk : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			clkselect : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
			ena : IN STD_LOGIC := '1';
			outclk : OUT STD_LOGIC);
	END COMPONENT;
END korveliii_components;
