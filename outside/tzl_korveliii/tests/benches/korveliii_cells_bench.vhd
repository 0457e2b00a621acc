-- Each Korvel III cell model against the rules of tzl_korveliii.h: reports
-- "FAIL ..." for every broken rule and "DONE" at the end (the checks of
-- korveliii_cells_bench.v).
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY bench IS
END bench;

ARCHITECTURE checks OF bench IS
	SIGNAL pin, dqsupdateen : STD_LOGIC := '0';
	SIGNAL delay4 : STD_LOGIC_VECTOR(3 DOWNTO 0) := "0101";
	SIGNAL phase : STD_LOGIC_VECTOR(3 DOWNTO 0) := "0001";
	SIGNAL delayed, static_phase, dynamic_phase, latched : STD_LOGIC;
	SIGNAL rise, t_delayed, t_static, t_dynamic, t_latched : TIME := 0 ps;
	SIGNAL gate_strobe : STD_LOGIC := '0';
	SIGNAL gate_enable : STD_LOGIC := '1';
	SIGNAL gated : STD_LOGIC;
	SIGNAL clk, ctrl_in : STD_LOGIC := '0';
	SIGNAL transfer_ena : STD_LOGIC := '1';
	SIGNAL ctrl_plain, ctrl_inverted, ctrl_half, ctrl_transfer : STD_LOGIC;
	SIGNAL hi, ena : STD_LOGIC := '1';
	SIGNAL lo, areset, sreset, oe, din : STD_LOGIC := '0';
	SIGNAL ddio_out, ddio_out_clear, oe_out, in_hi, in_lo : STD_LOGIC;
	SIGNAL pair : STD_LOGIC_VECTOR(1 DOWNTO 0) := "00";
	SIGNAL bypass, direct : STD_LOGIC := '0';
	SIGNAL wide : STD_LOGIC_VECTOR(3 DOWNTO 0);
	SIGNAL ipa1, ipa2, ipa4, opa_ddio, opa_oe : STD_LOGIC;
	SIGNAL master_clkout, master_state, slave_clkout, inverted_clkout : STD_LOGIC;
	SIGNAL config_datain, config_clk, config_update : STD_LOGIC := '0';
	SIGNAL io_ena, dqs_ena : STD_LOGIC := '1';
	SIGNAL input_delay, output_delay1 : STD_LOGIC_VECTOR(3 DOWNTO 0);
	SIGNAL output_delay2 : STD_LOGIC_VECTOR(2 DOWNTO 0);
	SIGNAL opa1, opa2, oct4 : STD_LOGIC;
	SIGNAL divider_setting : STD_LOGIC_VECTOR(1 DOWNTO 0);
	SIGNAL busout_delay : STD_LOGIC_VECTOR(3 DOWNTO 0);
	SIGNAL buf_i, buf_oe, clock_ena : STD_LOGIC := '0';
	SIGNAL pad_plain, pad_open, selected : STD_LOGIC;
	SIGNAL clocks : STD_LOGIC_VECTOR(3 DOWNTO 0) := "0100";
	SIGNAL sel : STD_LOGIC_VECTOR(1 DOWNTO 0) := "10";
BEGIN
	plain_buffer : ENTITY work.korveliii_io_obuf PORT MAP (i => buf_i, oe => buf_oe, o => pad_plain);
	open_buffer : ENTITY work.korveliii_io_obuf GENERIC MAP (open_drain_output => "TRUE")
		PORT MAP (i => buf_i, oe => buf_oe, o => pad_open);
	clock_control : ENTITY work.pendraiii_clkctrl
		PORT MAP (inclk => clocks, clkselect => sel, ena => clock_ena, outclk => selected);
	chain : ENTITY work.korveliii_delay_chain PORT MAP (datain => pin, delayctrlin => delay4, dataout => delayed);
	dqs_static : ENTITY work.korveliii_dqs_delay_chain GENERIC MAP (phase_setting => 2)
		PORT MAP (strobe_in => pin, delayctrlin => "000011", dqsbusout => static_phase);
	dqs_dynamic : ENTITY work.korveliii_dqs_delay_chain
		GENERIC MAP (use_phasectrlin => "true", phase_setting => 2, dqs_offsetctrl_enable => "TRUE")
		PORT MAP (strobe_in => pin, delayctrlin => "000010", phasectrlin => phase, offsetctrlin => "000011",
		          dqsbusout => dynamic_phase);
	dqs_latched : ENTITY work.korveliii_dqs_delay_chain GENERIC MAP (dqs_ctrl_latches_enable => "TRUE")
		PORT MAP (strobe_in => pin, delayctrlin => "000100", dqsupdateen => dqsupdateen, dqsbusout => latched);
	t_delayed <= now - rise WHEN rising_edge(delayed);
	t_static <= now - rise WHEN rising_edge(static_phase);
	t_dynamic <= now - rise WHEN rising_edge(dynamic_phase);
	t_latched <= now - rise WHEN rising_edge(latched);

	gate : ENTITY work.korveliii_dqs_enable PORT MAP (strobe_in => gate_strobe, dqsenable => gate_enable, dqsbusout => gated);

	plain : ENTITY work.korveliii_dqs_enable_ctrl
		PORT MAP (enable_ctrl_in => ctrl_in, clk => clk, enable_ctrl_out => ctrl_plain);
	inverted : ENTITY work.korveliii_dqs_enable_ctrl GENERIC MAP (invert_phase => "DYNAMIC")
		PORT MAP (enable_ctrl_in => ctrl_in, clk => clk, phase_invert_in => '1', enable_ctrl_out => ctrl_inverted);
	half : ENTITY work.korveliii_dqs_enable_ctrl GENERIC MAP (delay_dqs_enable_by_half_cycle => "TRUE")
		PORT MAP (enable_ctrl_in => ctrl_in, clk => clk, enable_ctrl_out => ctrl_half);
	transfer : ENTITY work.korveliii_dqs_enable_ctrl GENERIC MAP (add_phase_transfer_reg => "dynamic")
		PORT MAP (enable_ctrl_in => ctrl_in, clk => clk, phase_transfer_ena => transfer_ena,
		          enable_ctrl_out => ctrl_transfer);

	output : ENTITY work.korveliii_ddio_out
		GENERIC MAP (separate_clocks_mode => "TRUE", async_mode => "PRESET", sync_mode => "CLEAR")
		PORT MAP (datainhi => hi, datainlo => lo, clka => clk, clkb => clk, clkc => clk, ena => ena,
		          areset => areset, sreset => sreset, dataout => ddio_out);
	output_plain : ENTITY work.korveliii_ddio_out GENERIC MAP (power_up => "HIGH")
		PORT MAP (datainhi => hi, datainlo => lo, clk => clk, dataout => ddio_out_clear);
	oe_reg : ENTITY work.korveliii_ddio_oe GENERIC MAP (async_mode => "CLEAR", sync_mode => "PRESET")
		PORT MAP (oe => oe, clk => clk, ena => ena, areset => areset, sreset => sreset, dataout => oe_out);
	input : ENTITY work.korveliii_ddio_in PORT MAP (datain => din, clk => clk, dataouthi => in_hi, dataoutlo => in_lo);

	widen : ENTITY work.korveliii_half_rate_input GENERIC MAP (use_dataoutbypass => "TRUE")
		PORT MAP (datain => pair, direct_data_in => direct, clk => clk, dataoutbypass => bypass, dataout => wide);
	ipa_plain : ENTITY work.korveliii_input_phase_alignment PORT MAP (datain => din, clk => clk, dataout => ipa2);
	ipa_bypass : ENTITY work.korveliii_input_phase_alignment GENERIC MAP (bypass_output_register => "TRUE")
		PORT MAP (datain => din, clk => clk, dataout => ipa1);
	ipa_long : ENTITY work.korveliii_input_phase_alignment
		GENERIC MAP (add_input_cycle_delay => "DYNAMIC", add_phase_transfer_reg => "TRUE")
		PORT MAP (datain => din, clk => clk, cycle_delay_ena => '1', dataout => ipa4);
	opa_out : ENTITY work.korveliii_output_phase_alignment GENERIC MAP (operation_mode => "ddio_out")
		PORT MAP (datain(1) => hi, datain(0) => lo, clk => clk, dataout => opa_ddio);
	opa_enable : ENTITY work.korveliii_output_phase_alignment GENERIC MAP (operation_mode => "oe")
		PORT MAP (datain(1) => '0', datain(0) => oe, clk => clk, dataout => opa_oe);

	master : ENTITY work.korveliii_io_clock_divider PORT MAP (clk => clk, clkout => master_clkout, slaveout => master_state);
	slave : ENTITY work.korveliii_io_clock_divider GENERIC MAP (use_masterin => "TRUE")
		PORT MAP (clk => clk, masterin => master_state, clkout => slave_clkout);
	inverted_divider : ENTITY work.korveliii_io_clock_divider GENERIC MAP (invert_phase => "TRUE")
		PORT MAP (clk => clk, clkout => inverted_clkout);

	io_config : ENTITY work.korveliii_io_config
		PORT MAP (datain => config_datain, clk => config_clk, ena => io_ena, update => config_update,
		          input_delay_setting => input_delay, output_delay_setting1 => output_delay1,
		          output_delay_setting2 => output_delay2, opa_setting_1 => opa1, opa_setting_2 => opa2);
	dqs_config : ENTITY work.korveliii_dqs_config
		PORT MAP (datain => config_datain, clk => config_clk, ena => dqs_ena, update => config_update,
		          io_clock_divider_setting => divider_setting, dqs_busout_delay_setting => busout_delay,
		          oct_setting_4 => oct4);

	PROCESS
		PROCEDURE check (actual, expected : STD_LOGIC; what : STRING) IS
		BEGIN
			IF actual /= expected THEN
				REPORT "FAIL " & what & ": " & STD_LOGIC'IMAGE(actual) SEVERITY NOTE;
			END IF;
		END check;
		PROCEDURE check_time (actual, expected : TIME; what : STRING) IS
		BEGIN
			IF actual /= expected THEN
				REPORT "FAIL " & what & ": " & TIME'IMAGE(actual) SEVERITY NOTE;
			END IF;
		END check_time;
		PROCEDURE strobe IS
		BEGIN
			rise <= now; pin <= '1'; WAIT FOR 1000 ps; pin <= '0'; WAIT FOR 1000 ps;
		END strobe;
		PROCEDURE cycle IS
		BEGIN
			WAIT FOR 500 ps; clk <= '1'; WAIT FOR 1000 ps; clk <= '0'; WAIT FOR 500 ps;
		END cycle;
		PROCEDURE shift (value : STD_LOGIC_VECTOR) IS
		BEGIN
			FOR i IN value'RANGE LOOP
				config_datain <= value(i);
				WAIT FOR 100 ps; config_clk <= '1'; WAIT FOR 100 ps; config_clk <= '0';
			END LOOP;
		END shift;
		VARIABLE before : STD_LOGIC;
	BEGIN
		WAIT FOR 100 ps;
		strobe;
		check_time(t_delayed, 125 ps, "delay chain, control 5");
		check_time(t_static, 475 ps, "dqs chain, phase 2, control 3");
		check_time(t_dynamic, 325 ps, "dqs chain, phase port 1, 2 + offset 3");
		check_time(t_latched, 0 ps, "dqs chain, latches not updated");
		dqsupdateen <= '1'; WAIT FOR 10 ps; dqsupdateen <= '0';
		strobe;
		check_time(t_latched, 100 ps, "dqs chain, latches updated to 4");
		delay4 <= "0000"; phase <= "0000";
		strobe;
		check_time(t_delayed, 0 ps, "delay chain, control 0");
		check_time(t_dynamic, 125 ps, "dqs chain, phase port 0, 2 + offset 3");

		gate_strobe <= '1'; WAIT FOR 10 ps; check(gated, '1', "gate open");
		gate_enable <= '0'; WAIT FOR 10 ps; check(gated, '1', "gate keeps a started pulse");
		gate_strobe <= '0'; WAIT FOR 10 ps; gate_strobe <= '1'; WAIT FOR 10 ps; check(gated, '0', "gate shut");
		gate_strobe <= '0'; gate_enable <= '1'; WAIT FOR 10 ps; gate_strobe <= '1'; WAIT FOR 10 ps;
		check(gated, '1', "gate open again");
		gate_strobe <= '0';

		WAIT FOR 100 ps; ctrl_in <= '1';
		WAIT FOR 400 ps; clk <= '1'; WAIT FOR 10 ps;
		check(ctrl_plain, '1', "enable control, rising edge");
		check(ctrl_inverted, '0', "inverted control before the falling edge");
		check(ctrl_half, '0', "half-cycle control before the falling edge");
		check(ctrl_transfer, '0', "transfer control one edge later");
		WAIT FOR 990 ps; clk <= '0'; WAIT FOR 10 ps;
		check(ctrl_inverted, '1', "inverted control at the falling edge");
		check(ctrl_half, '1', "half-cycle control at the falling edge");
		WAIT FOR 490 ps; clk <= '1'; WAIT FOR 10 ps;
		check(ctrl_transfer, '1', "transfer control at the second rising edge");
		WAIT FOR 990 ps; clk <= '0'; WAIT FOR 500 ps;
		transfer_ena <= '0'; ctrl_in <= '0'; WAIT FOR 10 ps;
		check(ctrl_transfer, '1', "transfer register off: the first register");

		hi <= '1'; lo <= '0';
		cycle;
		WAIT FOR 500 ps; clk <= '1'; WAIT FOR 10 ps;
		check(ddio_out, '1', "ddio_out high half");
		check(ddio_out_clear, '1', "ddio_out on clk, high half");
		WAIT FOR 990 ps; clk <= '0'; WAIT FOR 10 ps;
		check(ddio_out, '0', "ddio_out low half");
		check(opa_ddio, '0', "opa ddio_out low half");
		WAIT FOR 490 ps;
		hi <= '0'; lo <= '1';
		WAIT FOR 500 ps; clk <= '1'; WAIT FOR 10 ps;
		check(ddio_out, '0', "ddio_out next high half");
		check(opa_ddio, '0', "opa ddio_out high half");
		WAIT FOR 990 ps; clk <= '0'; WAIT FOR 10 ps;
		check(ddio_out, '1', "ddio_out next low half");
		WAIT FOR 490 ps;
		areset <= '1'; WAIT FOR 10 ps;
		check(ddio_out, '1', "ddio_out preset at once");
		check(oe_out, '0', "ddio_oe cleared at once");
		areset <= '0'; sreset <= '1'; oe <= '0';
		cycle;
		WAIT FOR 10 ps; check(ddio_out, '0', "ddio_out synchronous clear");
		check(oe_out, '1', "ddio_oe synchronous preset");
		sreset <= '0'; ena <= '0'; oe <= '0';
		cycle;
		check(oe_out, '1', "ddio_oe holds without ena");
		ena <= '1';
		cycle;
		check(oe_out, '0', "ddio_oe takes oe");
		check(opa_oe, '0', "opa oe mode takes datain(0)");
		oe <= '1';
		cycle;
		check(opa_oe, '1', "opa oe mode takes datain(0) again");

		WAIT FOR 500 ps; din <= '0'; clk <= '1'; WAIT FOR 500 ps; din <= '1'; WAIT FOR 500 ps; clk <= '0';
		WAIT FOR 500 ps; din <= '0';
		WAIT FOR 500 ps; clk <= '1'; WAIT FOR 10 ps;
		check(in_hi, '0', "ddio_in high: the rising edge");
		check(in_lo, '1', "ddio_in low: the falling edge before");
		WAIT FOR 990 ps; clk <= '0'; WAIT FOR 500 ps;

		pair <= "01"; WAIT FOR 500 ps; clk <= '1'; WAIT FOR 500 ps; pair <= "10"; WAIT FOR 500 ps; clk <= '0';
		WAIT FOR 500 ps; pair <= "11";
		WAIT FOR 500 ps; clk <= '1'; WAIT FOR 10 ps;
		IF wide /= "1110" THEN REPORT "FAIL half-rate input" SEVERITY NOTE; END IF;
		bypass <= '1'; direct <= '1'; WAIT FOR 10 ps;
		IF wide /= "1111" THEN REPORT "FAIL half-rate bypass 1" SEVERITY NOTE; END IF;
		direct <= '0'; WAIT FOR 10 ps;
		IF wide /= "0000" THEN REPORT "FAIL half-rate bypass 0" SEVERITY NOTE; END IF;
		WAIT FOR 980 ps; clk <= '0'; WAIT FOR 500 ps;

		din <= '1';
		cycle;
		check(ipa1, '1', "ipa bypassed after one edge"); check(ipa2, '0', "ipa plain not after one edge");
		cycle;
		check(ipa2, '1', "ipa plain after two edges"); check(ipa4, '0', "ipa long not after two edges");
		cycle;
		check(ipa4, '0', "ipa long not after three edges");
		cycle;
		check(ipa4, '1', "ipa long after four edges");

		FOR k IN 0 TO 3 LOOP
			before := master_clkout;
			WAIT FOR 500 ps; clk <= '1'; WAIT FOR 10 ps;
			check(master_clkout, NOT before, "divider toggles at the rising edge");
			check(slave_clkout, master_clkout, "slave follows the master");
			check(inverted_clkout, NOT master_clkout, "inverted divider");
			WAIT FOR 990 ps; clk <= '0'; WAIT FOR 10 ps;
			check(master_clkout, NOT before, "divider holds at the falling edge");
			WAIT FOR 490 ps;
		END LOOP;

		shift("1010100111001");
		IF input_delay /= "0000" THEN REPORT "FAIL io_config before update" SEVERITY NOTE; END IF;
		dqs_ena <= '0'; io_ena <= '1';
		WAIT FOR 100 ps; config_update <= '1'; WAIT FOR 100 ps; config_update <= '0'; WAIT FOR 10 ps;
		IF opa2 & opa1 & output_delay2 & output_delay1 & input_delay /= "1010100111001" THEN
			REPORT "FAIL io_config fields" SEVERITY NOTE;
		END IF;
		io_ena <= '0'; dqs_ena <= '1';
		shift("1" & (25 DOWNTO 0 => '0') & "0110" & (8 DOWNTO 0 => '0') & "10");
		WAIT FOR 100 ps; config_update <= '1'; WAIT FOR 100 ps; config_update <= '0'; WAIT FOR 10 ps;
		IF divider_setting /= "10" OR busout_delay /= "0110" OR oct4 /= '1' THEN
			REPORT "FAIL dqs_config fields" SEVERITY NOTE;
		END IF;
		IF input_delay /= "1001" THEN REPORT "FAIL io_config changed without ena" SEVERITY NOTE; END IF;
		WAIT FOR 10 ps;
		IF pad_plain /= 'Z' THEN REPORT "FAIL buffer released without oe" SEVERITY NOTE; END IF;
		buf_oe <= '1'; WAIT FOR 10 ps;
		IF pad_plain /= '0' OR pad_open /= '0' THEN REPORT "FAIL buffers drive 0" SEVERITY NOTE; END IF;
		buf_i <= '1'; WAIT FOR 10 ps;
		IF pad_plain /= '1' THEN REPORT "FAIL buffer drives 1" SEVERITY NOTE; END IF;
		IF pad_open /= 'Z' THEN REPORT "FAIL open drain releases for 1" SEVERITY NOTE; END IF;
		clock_ena <= '1'; WAIT FOR 10 ps;
		IF selected /= '1' THEN REPORT "FAIL clock control passes inclk(2)" SEVERITY NOTE; END IF;
		sel <= "01"; WAIT FOR 10 ps;
		IF selected /= '0' THEN REPORT "FAIL clock control passes inclk(1)" SEVERITY NOTE; END IF;
		sel <= "10"; clock_ena <= '0'; WAIT FOR 10 ps;
		IF selected /= '0' THEN REPORT "FAIL clock control off without ena" SEVERITY NOTE; END IF;
		REPORT "DONE" SEVERITY NOTE;
		WAIT;
	END PROCESS;
END checks;
