-- Port-only models of the strobe-path cells of the Korvel II class (Brellin): the delay-locked
-- loop and the I/O cell of a DQS or DQSN pin (see tzl_brellin_io.h): every output held low,
-- every pad released. Analyse into the library korvelii, after brellin_io_components.vhd.

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY brellin_dll IS
	GENERIC (
		input_frequency : STRING := "10000 ps";
		delay_buffer_mode : STRING := "low";
		delay_chain_length : INTEGER := 12;
		delayctrlout_mode : STRING := "normal";
		offsetctrlout_mode : STRING := "static";
		static_offset : STRING := "0";
		jitter_reduction : STRING := "false";
		use_upndnin : STRING := "false";
		use_upndninclkena : STRING := "false";
		sim_valid_lock : INTEGER := 1;
		sim_loop_intrinsic_delay : INTEGER := 1000;
		sim_loop_delay_increment : INTEGER := 100;
		sim_valid_lockcount : INTEGER := 90);
	PORT (
		clk : IN STD_LOGIC := '0';
		offset : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
		addnsub : IN STD_LOGIC := '0';
		aload : IN STD_LOGIC := '0';
		upndnin : IN STD_LOGIC := '0';
		upndninclkena : IN STD_LOGIC := '1';
		delayctrlout : OUT STD_LOGIC_VECTOR(5 DOWNTO 0);
		upndnout : OUT STD_LOGIC;
		offsetctrlout : OUT STD_LOGIC_VECTOR(5 DOWNTO 0);
		dqsupdate : OUT STD_LOGIC);
END brellin_dll;

ARCHITECTURE model OF brellin_dll IS
BEGIN
	delayctrlout <= (OTHERS => '0');
	upndnout <= '0';
	offsetctrlout <= (OTHERS => '0');
	dqsupdate <= '0';
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY brellin_io IS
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
		dqs_input_frequency : STRING := "none";
		dqs_out_mode : STRING := "none";
		dqs_delay_buffer_mode : STRING := "low";
		dqs_phase_shift : INTEGER := 0;
		dqs_offsetctrl_enable : STRING := "false";
		sim_dqs_intrinsic_delay : INTEGER := 0;
		sim_dqs_offset_increment : INTEGER := 0;
		sim_dqs_delay_increment : INTEGER := 0;
		dqs_ctrl_latches_enable : STRING := "false";
		dqs_edge_detect_enable : STRING := "false";
		gated_dqs : STRING := "false";
		input_register_mode : STRING := "none";
		input_async_reset : STRING := "none";
		input_power_up : STRING := "low";
		input_sync_reset : STRING := "none";
		inclk_input : STRING := "normal");
	PORT (
		inclk : IN STD_LOGIC := '0';
		areset : IN STD_LOGIC := '0';
		sreset : IN STD_LOGIC := '0';
		datain : IN STD_LOGIC := '0';
		ddiodatain : IN STD_LOGIC := '0';
		oe : IN STD_LOGIC := '1';
		outclk : IN STD_LOGIC := '0';
		outclkena : IN STD_LOGIC := '1';
		delayctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
		offsetctrlin : IN STD_LOGIC_VECTOR(5 DOWNTO 0) := (OTHERS => '0');
		dqsupdateen : IN STD_LOGIC := '0';
		linkin : IN STD_LOGIC := '0';
		padio : INOUT STD_LOGIC;
		dqsbusout : OUT STD_LOGIC;
		combout : OUT STD_LOGIC;
		linkout : OUT STD_LOGIC);
END brellin_io;

ARCHITECTURE model OF brellin_io IS
BEGIN
	padio <= 'Z';
	dqsbusout <= '0';
	combout <= '0';
	linkout <= '0';
END model;
