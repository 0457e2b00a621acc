-- Simulation models of the Korvel III I/O cells and the Pendra III clock
-- control (rules in tzl_korveliii.h);
-- analyse into any library, or into korveliii together with
-- korveliii_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korveliii_model_support IS
	-- A text parameter equals word in upper or lower case.
	FUNCTION is_word (value : STRING; upper : STRING; lower : STRING) RETURN BOOLEAN;
	FUNCTION to_bit (value : BOOLEAN) RETURN STD_LOGIC;
	FUNCTION to_count (value : STD_LOGIC_VECTOR) RETURN NATURAL;
END korveliii_model_support;

PACKAGE BODY korveliii_model_support IS
	FUNCTION is_word (value : STRING; upper : STRING; lower : STRING) RETURN BOOLEAN IS
	BEGIN
		RETURN value = upper OR value = lower;
	END is_word;
	FUNCTION to_bit (value : BOOLEAN) RETURN STD_LOGIC IS
	BEGIN
		IF value THEN RETURN '1'; END IF;
		RETURN '0';
	END to_bit;
	FUNCTION to_count (value : STD_LOGIC_VECTOR) RETURN NATURAL IS
		VARIABLE n : NATURAL := 0;
	BEGIN
		FOR i IN value'RANGE LOOP
			IF value(i) = '1' THEN n := n + 2 ** (i - value'LOW); END IF;
		END LOOP;
		RETURN n;
	END to_count;
END korveliii_model_support;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_delay_chain IS
	PORT (
		datain : IN STD_LOGIC := '0';
		delayctrlin : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		dataout : OUT STD_LOGIC);
END korveliii_delay_chain;

ARCHITECTURE model OF korveliii_delay_chain IS
BEGIN
	dataout <= TRANSPORT datain AFTER to_count(delayctrlin) * 25 ps;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_dqs_delay_chain IS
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
END korveliii_dqs_delay_chain;

ARCHITECTURE model OF korveliii_dqs_delay_chain IS
	CONSTANT phase_port : BOOLEAN := is_word(use_phasectrlin, "TRUE", "true");
	CONSTANT offset : BOOLEAN := is_word(dqs_offsetctrl_enable, "TRUE", "true");
	CONSTANT latches : BOOLEAN := is_word(dqs_ctrl_latches_enable, "TRUE", "true");
	SIGNAL held : NATURAL := 0;
	SIGNAL control : NATURAL;
BEGIN
	control <= (to_count(delayctrlin) + to_count(offsetctrlin)) MOD 64 WHEN offset ELSE to_count(delayctrlin);
	PROCESS (control, dqsupdateen)
	BEGIN
		IF dqsupdateen = '1' THEN held <= control; END IF;
	END PROCESS;
	PROCESS (strobe_in)
		VARIABLE phase, used : NATURAL;
	BEGIN
		IF phase_port THEN phase := to_count(phasectrlin); ELSE phase := phase_setting MOD 16; END IF;
		IF latches THEN used := held; ELSE used := control; END IF;
		dqsbusout <= TRANSPORT strobe_in AFTER (phase * 8 + used) * 25 ps;
	END PROCESS;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_dqs_enable IS
	PORT (
		strobe_in : IN STD_LOGIC := '0';
		dqsenable : IN STD_LOGIC := '1';
		dqsbusout : OUT STD_LOGIC);
END korveliii_dqs_enable;

ARCHITECTURE model OF korveliii_dqs_enable IS
	SIGNAL enabled : STD_LOGIC := '1';
BEGIN
	PROCESS (strobe_in, dqsenable)
	BEGIN
		IF strobe_in = '0' THEN enabled <= dqsenable; END IF;
	END PROCESS;
	dqsbusout <= strobe_in AND enabled;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_dqs_enable_ctrl IS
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
END korveliii_dqs_enable_ctrl;

ARCHITECTURE model OF korveliii_dqs_enable_ctrl IS
	CONSTANT invert : BOOLEAN := is_word(invert_phase, "TRUE", "true");
	CONSTANT invert_dynamic : BOOLEAN := is_word(invert_phase, "DYNAMIC", "dynamic");
	CONSTANT half_cycle : BOOLEAN := is_word(delay_dqs_enable_by_half_cycle, "TRUE", "true");
	CONSTANT transfer_on : BOOLEAN := is_word(add_phase_transfer_reg, "TRUE", "true");
	CONSTANT transfer_dynamic : BOOLEAN := is_word(add_phase_transfer_reg, "DYNAMIC", "dynamic");
	SIGNAL rise, fall, half, transfer, first, second : STD_LOGIC := '0';
BEGIN
	PROCESS (clk)
	BEGIN
		IF rising_edge(clk) THEN
			rise <= enable_ctrl_in;
			transfer <= second;
		ELSIF falling_edge(clk) THEN
			fall <= enable_ctrl_in;
			half <= first;
		END IF;
	END PROCESS;
	first <= fall WHEN invert OR (invert_dynamic AND phase_invert_in = '1') ELSE rise;
	second <= half WHEN half_cycle ELSE first;
	enable_ctrl_out <= transfer WHEN transfer_on OR (transfer_dynamic AND phase_transfer_ena = '1') ELSE second;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_ddio_out IS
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
END korveliii_ddio_out;

ARCHITECTURE model OF korveliii_ddio_out IS
	CONSTANT separate : BOOLEAN := is_word(separate_clocks_mode, "TRUE", "true");
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	CONSTANT sclr : BOOLEAN := is_word(sync_mode, "CLEAR", "clear");
	CONSTANT spre : BOOLEAN := is_word(sync_mode, "PRESET", "preset");
	SIGNAL clock : STD_LOGIC;
	SIGNAL high, low, low_fall : STD_LOGIC := init;
BEGIN
	clock <= clka WHEN separate ELSE clk;
	PROCESS (clock, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			high <= to_bit(apre); low <= to_bit(apre); low_fall <= to_bit(apre);
		ELSIF rising_edge(clock) THEN
			IF ena = '1' THEN
				IF sreset = '1' AND (sclr OR spre) THEN
					high <= to_bit(spre); low <= to_bit(spre);
				ELSE
					high <= datainhi; low <= datainlo;
				END IF;
			END IF;
		ELSIF falling_edge(clock) THEN
			low_fall <= low;
		END IF;
	END PROCESS;
	dataout <= high WHEN clock = '1' ELSE low_fall;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_ddio_oe IS
	GENERIC (
		power_up : STRING := "LOW";
		async_mode : STRING := "NONE";
		sync_mode : STRING := "NONE");
	PORT (
		oe, clk : IN STD_LOGIC := '0';
		ena : IN STD_LOGIC := '1';
		areset, sreset : IN STD_LOGIC := '0';
		dataout : OUT STD_LOGIC);
END korveliii_ddio_oe;

ARCHITECTURE model OF korveliii_ddio_oe IS
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	CONSTANT sclr : BOOLEAN := is_word(sync_mode, "CLEAR", "clear");
	CONSTANT spre : BOOLEAN := is_word(sync_mode, "PRESET", "preset");
	SIGNAL state : STD_LOGIC := init;
BEGIN
	PROCESS (clk, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			state <= to_bit(apre);
		ELSIF rising_edge(clk) THEN
			IF ena = '1' THEN
				IF sreset = '1' AND (sclr OR spre) THEN state <= to_bit(spre); ELSE state <= oe; END IF;
			END IF;
		END IF;
	END PROCESS;
	dataout <= state;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_ddio_in IS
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
END korveliii_ddio_in;

ARCHITECTURE model OF korveliii_ddio_in IS
	CONSTANT use_n : BOOLEAN := is_word(use_clkn, "TRUE", "true");
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	CONSTANT sclr : BOOLEAN := is_word(sync_mode, "CLEAR", "clear");
	CONSTANT spre : BOOLEAN := is_word(sync_mode, "PRESET", "preset");
	SIGNAL low_clock : STD_LOGIC;
	SIGNAL high, low, low_edge : STD_LOGIC := init;
BEGIN
	low_clock <= clkn WHEN use_n ELSE NOT clk;
	PROCESS (low_clock, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			low_edge <= to_bit(apre);
		ELSIF rising_edge(low_clock) THEN
			low_edge <= datain;
		END IF;
	END PROCESS;
	PROCESS (clk, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			high <= to_bit(apre); low <= to_bit(apre);
		ELSIF rising_edge(clk) THEN
			IF ena = '1' THEN
				IF sreset = '1' AND (sclr OR spre) THEN
					high <= to_bit(spre); low <= to_bit(spre);
				ELSE
					high <= datain; low <= low_edge;
				END IF;
			END IF;
		END IF;
	END PROCESS;
	dataouthi <= high;
	dataoutlo <= low;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_half_rate_input IS
	GENERIC (
		power_up : STRING := "LOW";
		async_mode : STRING := "NONE";
		use_dataoutbypass : STRING := "FALSE");
	PORT (
		datain : IN STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => '0');
		direct_data_in, clk, areset, dataoutbypass : IN STD_LOGIC := '0';
		dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
END korveliii_half_rate_input;

ARCHITECTURE model OF korveliii_half_rate_input IS
	CONSTANT bypass : BOOLEAN := is_word(use_dataoutbypass, "TRUE", "true");
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	SIGNAL kept : STD_LOGIC_VECTOR(1 DOWNTO 0) := (OTHERS => init);
	SIGNAL state : STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => init);
BEGIN
	PROCESS (clk, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			kept <= (OTHERS => to_bit(apre)); state <= (OTHERS => to_bit(apre));
		ELSIF rising_edge(clk) THEN
			state <= datain & kept;
		ELSIF falling_edge(clk) THEN
			kept <= datain;
		END IF;
	END PROCESS;
	dataout <= (OTHERS => direct_data_in) WHEN bypass AND dataoutbypass = '1' ELSE state;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_input_phase_alignment IS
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
END korveliii_input_phase_alignment;

ARCHITECTURE model OF korveliii_input_phase_alignment IS
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	CONSTANT invert : BOOLEAN := is_word(invert_phase, "TRUE", "true");
	CONSTANT invert_dynamic : BOOLEAN := is_word(invert_phase, "DYNAMIC", "dynamic");
	CONSTANT cycle_on : BOOLEAN := is_word(add_input_cycle_delay, "TRUE", "true");
	CONSTANT cycle_dynamic : BOOLEAN := is_word(add_input_cycle_delay, "DYNAMIC", "dynamic");
	CONSTANT transfer_on : BOOLEAN := is_word(add_phase_transfer_reg, "TRUE", "true");
	CONSTANT transfer_dynamic : BOOLEAN := is_word(add_phase_transfer_reg, "DYNAMIC", "dynamic");
	CONSTANT bypass : BOOLEAN := is_word(bypass_output_register, "TRUE", "true");
	SIGNAL rise, fall, cycle, transfer, output : STD_LOGIC := init;
	SIGNAL first, after_cycle, after_transfer : STD_LOGIC;
BEGIN
	first <= fall WHEN invert OR (invert_dynamic AND phase_invert_in = '1') ELSE rise;
	after_cycle <= cycle WHEN cycle_on OR (cycle_dynamic AND cycle_delay_ena = '1') ELSE first;
	after_transfer <= transfer WHEN transfer_on OR (transfer_dynamic AND phase_transfer_ena = '1') ELSE after_cycle;
	PROCESS (clk, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			rise <= to_bit(apre); fall <= to_bit(apre); cycle <= to_bit(apre);
			transfer <= to_bit(apre); output <= to_bit(apre);
		ELSIF rising_edge(clk) THEN
			rise <= datain; cycle <= first; transfer <= after_cycle; output <= after_transfer;
		ELSIF falling_edge(clk) THEN
			fall <= datain;
		END IF;
	END PROCESS;
	dataout <= after_transfer WHEN bypass ELSE output;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_output_phase_alignment IS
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
END korveliii_output_phase_alignment;

ARCHITECTURE model OF korveliii_output_phase_alignment IS
	CONSTANT ddio : BOOLEAN := is_word(operation_mode, "DDIO_OUT", "ddio_out");
	CONSTANT init : STD_LOGIC := to_bit(is_word(power_up, "HIGH", "high"));
	CONSTANT aclr : BOOLEAN := is_word(async_mode, "CLEAR", "clear");
	CONSTANT apre : BOOLEAN := is_word(async_mode, "PRESET", "preset");
	CONSTANT sclr : BOOLEAN := is_word(sync_mode, "CLEAR", "clear");
	CONSTANT spre : BOOLEAN := is_word(sync_mode, "PRESET", "preset");
	SIGNAL high, low, low_fall : STD_LOGIC := init;
BEGIN
	PROCESS (clk, areset)
	BEGIN
		IF areset = '1' AND (aclr OR apre) THEN
			high <= to_bit(apre); low <= to_bit(apre); low_fall <= to_bit(apre);
		ELSIF rising_edge(clk) THEN
			IF clkena = '1' THEN
				IF sreset = '1' AND (sclr OR spre) THEN
					high <= to_bit(spre); low <= to_bit(spre);
				ELSIF ddio THEN
					high <= datain(1); low <= datain(0);
				ELSE
					high <= datain(0); low <= datain(0);
				END IF;
			END IF;
		ELSIF falling_edge(clk) THEN
			low_fall <= low;
		END IF;
	END PROCESS;
	dataout <= low_fall WHEN ddio AND clk = '0' ELSE high;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_io_clock_divider IS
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
END korveliii_io_clock_divider;

ARCHITECTURE model OF korveliii_io_clock_divider IS
	CONSTANT invert : BOOLEAN := is_word(invert_phase, "TRUE", "true");
	CONSTANT invert_dynamic : BOOLEAN := is_word(invert_phase, "DYNAMIC", "dynamic");
	CONSTANT master : BOOLEAN := is_word(use_masterin, "TRUE", "true");
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk)
	BEGIN
		IF rising_edge(clk) THEN
			IF master THEN state <= NOT masterin; ELSE state <= NOT state; END IF;
		END IF;
	END PROCESS;
	slaveout <= state;
	clkout <= state XOR to_bit(invert OR (invert_dynamic AND phase_invert_in = '1'));
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_io_config IS
	PORT (
		datain, clk : IN STD_LOGIC := '0';
		ena : IN STD_LOGIC := '1';
		update : IN STD_LOGIC := '0';
		input_delay_setting, output_delay_setting1 : OUT STD_LOGIC_VECTOR(3 DOWNTO 0);
		output_delay_setting2 : OUT STD_LOGIC_VECTOR(2 DOWNTO 0);
		opa_setting_1, opa_setting_2 : OUT STD_LOGIC);
END korveliii_io_config;

ARCHITECTURE model OF korveliii_io_config IS
	SIGNAL shift, settings : STD_LOGIC_VECTOR(12 DOWNTO 0) := (OTHERS => '0');
BEGIN
	PROCESS (clk)
	BEGIN
		IF rising_edge(clk) AND ena = '1' THEN shift <= shift(11 DOWNTO 0) & datain; END IF;
	END PROCESS;
	PROCESS (update)
	BEGIN
		IF rising_edge(update) THEN settings <= shift; END IF;
	END PROCESS;
	input_delay_setting <= settings(3 DOWNTO 0);
	output_delay_setting1 <= settings(7 DOWNTO 4);
	output_delay_setting2 <= settings(10 DOWNTO 8);
	opa_setting_1 <= settings(11);
	opa_setting_2 <= settings(12);
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korveliii_dqs_config IS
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
END korveliii_dqs_config;

ARCHITECTURE model OF korveliii_dqs_config IS
	SIGNAL shift, settings : STD_LOGIC_VECTOR(41 DOWNTO 0) := (OTHERS => '0');
BEGIN
	PROCESS (clk)
	BEGIN
		IF rising_edge(clk) AND ena = '1' THEN shift <= shift(40 DOWNTO 0) & datain; END IF;
	END PROCESS;
	PROCESS (update)
	BEGIN
		IF rising_edge(update) THEN settings <= shift; END IF;
	END PROCESS;
	io_clock_divider_setting <= settings(1 DOWNTO 0);
	resync_phase_setting <= settings(5 DOWNTO 2);
	resync_phase_invert <= settings(6);
	dqs_input_phase_setting <= settings(10 DOWNTO 7);
	dqs_busout_delay_setting <= settings(14 DOWNTO 11);
	dqs_enable_ctrl_phase_setting <= settings(18 DOWNTO 15);
	dqs_enable_ctrl_phase_invert <= settings(19);
	dqs_enable_ctrl_phase_transfer <= settings(20);
	dqs_enable_delay_setting <= settings(23 DOWNTO 21);
	input_cycle_delay_setting <= settings(24);
	ipa_phase_transfer_setting <= settings(25);
	dataoutbypass_setting <= settings(26);
	dqs_output_setting_1 <= settings(27);
	dqs_output_setting_2 <= settings(28);
	dq_output_setting_1 <= settings(29);
	dq_output_setting_2 <= settings(30);
	output_setting_3 <= settings(31);
	output_setting_4 <= settings(32);
	oct_delay_setting1 <= settings(36 DOWNTO 33);
	oct_delay_setting2 <= settings(39 DOWNTO 37);
	oct_setting_3 <= settings(40);
	oct_setting_4 <= settings(41);
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

ENTITY korveliii_io_obuf IS
	GENERIC (
		open_drain_output : STRING := "false");
	PORT (
		i : IN STD_LOGIC := '0';
		oe : IN STD_LOGIC := '1';
		o : INOUT STD_LOGIC);
END korveliii_io_obuf;

ARCHITECTURE model OF korveliii_io_obuf IS
	CONSTANT open_drain : BOOLEAN := is_word(open_drain_output, "TRUE", "true");
BEGIN
	o <= 'Z' WHEN oe /= '1' OR (open_drain AND i = '1') ELSE i;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE work.korveliii_model_support.all;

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
	outclk <= inclk(to_count(clkselect)) AND ena;
END model;
