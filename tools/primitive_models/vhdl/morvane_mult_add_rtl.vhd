-- Behavioural model of the multiply-add unit morvane_mult_add_rtl of
-- library morvane_lnsim, for simulation; the same behaviour as the Verilog
-- model (verilog/morvane_mult_add_rtl.v), whose header describes it:
-- up to four products of the data or scan-chain operands, signed or not,
-- added or subtracted, plus chainin, on the low width_result bits, with
-- input, product and output registers on any of the four clocks, enables
-- and clears.  Settings outside the model stop the simulation at its start.

library ieee;
use ieee.std_logic_1164.all;

-- One register of the model: on clocks(clock_index) while enables(clock_index) is
-- high, cleared while clears(clear) is high (clear < 0: never); clock_index < 0
-- passes d through.
entity morvane_mult_add_rtl_stage is
	generic (
		width : integer := 1;
		clock_index : integer := -1;
		clear : integer := -1
	);
	port (
		clocks : in std_logic_vector(3 downto 0);
		enables : in std_logic_vector(3 downto 0);
		clears : in std_logic_vector(3 downto 0);
		d : in std_logic_vector(width-1 downto 0);
		q : out std_logic_vector(width-1 downto 0)
	);
end morvane_mult_add_rtl_stage;

architecture behaviour of morvane_mult_add_rtl_stage is
begin
	assert clock_index >= -1 and clock_index <= 3 and clear >= -1 and clear <= 3
		report "morvane_mult_add_rtl: a register or clear setting names no port" severity failure;
	through : if clock_index < 0 generate
		q <= d;
	end generate;
	registered : if clock_index >= 0 and clock_index <= 3 generate
		signal r : std_logic_vector(width-1 downto 0) := (others => '0');
		signal clr : std_logic;
	begin
		cleared : if clear >= 0 and clear <= 3 generate
			clr <= clears(clear);
		end generate;
		kept : if clear < 0 or clear > 3 generate
			clr <= '0';
		end generate;
		process (clocks(clock_index), clr)
		begin
			if clr = '1' then
				r <= (others => '0');
			elsif rising_edge(clocks(clock_index)) then
				if enables(clock_index) = '1' then
					r <= d;
				end if;
			end if;
		end process;
		q <= r;
	end generate;
end behaviour;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity morvane_mult_add_rtl is
	generic (
		number_of_multipliers : integer := 1;
		width_a : integer := 1;
		width_b : integer := 1;
		width_result : integer := 1;
		extra_latency : integer := 0;
		input_register_a0 : string := "UNREGISTERED";
		input_aclr_a0 : string := "NONE";
		input_source_a0 : string := "DATAA";
		input_register_a1 : string := "UNREGISTERED";
		input_aclr_a1 : string := "NONE";
		input_source_a1 : string := "DATAA";
		input_register_a2 : string := "UNREGISTERED";
		input_aclr_a2 : string := "NONE";
		input_source_a2 : string := "DATAA";
		input_register_a3 : string := "UNREGISTERED";
		input_aclr_a3 : string := "NONE";
		input_source_a3 : string := "DATAA";
		representation_a : string := "UNSIGNED";
		signed_register_a : string := "UNREGISTERED";
		signed_aclr_a : string := "NONE";
		signed_pipeline_register_a : string := "UNREGISTERED";
		signed_pipeline_aclr_a : string := "NONE";
		input_register_b0 : string := "UNREGISTERED";
		input_aclr_b0 : string := "NONE";
		input_source_b0 : string := "DATAB";
		input_register_b1 : string := "UNREGISTERED";
		input_aclr_b1 : string := "NONE";
		input_source_b1 : string := "DATAB";
		input_register_b2 : string := "UNREGISTERED";
		input_aclr_b2 : string := "NONE";
		input_source_b2 : string := "DATAB";
		input_register_b3 : string := "UNREGISTERED";
		input_aclr_b3 : string := "NONE";
		input_source_b3 : string := "DATAB";
		representation_b : string := "UNSIGNED";
		signed_register_b : string := "UNREGISTERED";
		signed_aclr_b : string := "NONE";
		signed_pipeline_register_b : string := "UNREGISTERED";
		signed_pipeline_aclr_b : string := "NONE";
		multiplier_register0 : string := "UNREGISTERED";
		multiplier_aclr0 : string := "NONE";
		multiplier_register1 : string := "UNREGISTERED";
		multiplier_aclr1 : string := "NONE";
		multiplier1_direction : string := "ADD";
		addnsub_multiplier_register1 : string := "UNREGISTERED";
		addnsub_multiplier_aclr1 : string := "NONE";
		addnsub_multiplier_pipeline_register1 : string := "UNREGISTERED";
		addnsub_multiplier_pipeline_aclr1 : string := "NONE";
		multiplier_register2 : string := "UNREGISTERED";
		multiplier_aclr2 : string := "NONE";
		multiplier_register3 : string := "UNREGISTERED";
		multiplier_aclr3 : string := "NONE";
		multiplier3_direction : string := "ADD";
		addnsub_multiplier_register3 : string := "UNREGISTERED";
		addnsub_multiplier_aclr3 : string := "NONE";
		addnsub_multiplier_pipeline_register3 : string := "UNREGISTERED";
		addnsub_multiplier_pipeline_aclr3 : string := "NONE";
		output_register : string := "UNREGISTERED";
		output_aclr : string := "NONE";
		device_family : string := "";
		dedicated_multiplier_circuitry : string := "AUTO";
		dsp_block_balancing : string := "Auto";
		selected_device_family : string := "";
		multiplier01_rounding : string := "NO";
		multiplier01_saturation : string := "NO";
		multiplier23_rounding : string := "NO";
		multiplier23_saturation : string := "NO";
		adder1_rounding : string := "NO";
		adder3_rounding : string := "NO";
		port_mult0_is_saturated : string := "UNUSED";
		port_mult1_is_saturated : string := "UNUSED";
		port_mult2_is_saturated : string := "UNUSED";
		port_mult3_is_saturated : string := "UNUSED";
		mult01_round_register : string := "UNREGISTERED";
		mult01_round_aclr : string := "NONE";
		mult23_round_register : string := "UNREGISTERED";
		mult23_round_aclr : string := "NONE";
		mult01_saturation_register : string := "UNREGISTERED";
		mult01_saturation_aclr : string := "ACLR0";
		mult23_saturation_register : string := "UNREGISTERED";
		mult23_saturation_aclr : string := "NONE";
		addnsub1_round_register : string := "UNREGISTERED";
		addnsub1_round_aclr : string := "NONE";
		addnsub1_round_pipeline_register : string := "UNREGISTERED";
		addnsub1_round_pipeline_aclr : string := "NONE";
		addnsub3_round_register : string := "UNREGISTERED";
		addnsub3_round_aclr : string := "NONE";
		addnsub3_round_pipeline_register : string := "UNREGISTERED";
		addnsub3_round_pipeline_aclr : string := "NONE";
		width_chainin : integer := 1;
		scanouta_register : string := "UNREGISTERED";
		scanouta_aclr : string := "NONE";
		accum_direction : string := "ADD";
		chainout_register : string := "UNREGISTERED";
		chainout_aclr : string := "NONE";
		output_rounding : string := "NO";
		output_round_type : string := "NEAREST_INTEGER";
		width_msb : integer := 17;
		output_round_register : string := "UNREGISTERED";
		output_round_aclr : string := "NONE";
		output_round_pipeline_register : string := "UNREGISTERED";
		output_round_pipeline_aclr : string := "NONE";
		output_saturation : string := "NO";
		output_saturate_type : string := "ASYMMETRIC";
		width_saturate_sign : integer := 1;
		output_saturate_register : string := "UNREGISTERED";
		output_saturate_aclr : string := "NONE";
		output_saturate_pipeline_register : string := "UNREGISTERED";
		output_saturate_pipeline_aclr : string := "NONE";
		chainout_rounding : string := "NO";
		chainout_round_register : string := "UNREGISTERED";
		chainout_round_aclr : string := "NONE";
		chainout_round_pipeline_register : string := "UNREGISTERED";
		chainout_round_pipeline_aclr : string := "NONE";
		chainout_round_output_register : string := "UNREGISTERED";
		chainout_round_output_aclr : string := "NONE";
		chainout_saturation : string := "NO";
		chainout_saturate_register : string := "UNREGISTERED";
		chainout_saturate_aclr : string := "NONE";
		chainout_saturate_pipeline_register : string := "UNREGISTERED";
		chainout_saturate_pipeline_aclr : string := "NONE";
		chainout_saturate_output_register : string := "UNREGISTERED";
		chainout_saturate_output_aclr : string := "NONE";
		chainout_adder : string := "NO";
		accumulator : string := "NO";
		double_accum : string := "NO";
		zero_chainout_output_register : string := "UNREGISTERED";
		zero_chainout_output_aclr : string := "NONE";
		zero_loopback_register : string := "UNREGISTERED";
		zero_loopback_aclr : string := "NONE";
		zero_loopback_pipeline_register : string := "UNREGISTERED";
		zero_loopback_pipeline_aclr : string := "NONE";
		zero_loopback_output_register : string := "UNREGISTERED";
		zero_loopback_output_aclr : string := "NONE";
		accum_sload_register : string := "UNREGISTERED";
		accum_sload_aclr : string := "NONE";
		accum_sload_pipeline_register : string := "UNREGISTERED";
		accum_sload_pipeline_aclr : string := "NONE";
		shift_mode : string := "NO";
		rotate_register : string := "UNREGISTERED";
		rotate_aclr : string := "NONE";
		rotate_pipeline_register : string := "UNREGISTERED";
		rotate_pipeline_aclr : string := "NONE";
		rotate_output_register : string := "UNREGISTERED";
		rotate_output_aclr : string := "NONE";
		shift_right_register : string := "UNREGISTERED";
		shift_right_aclr : string := "NONE";
		shift_right_pipeline_register : string := "UNREGISTERED";
		shift_right_pipeline_aclr : string := "NONE";
		shift_right_output_register : string := "UNREGISTERED";
		shift_right_output_aclr : string := "NONE";
		port_output_is_overflow : string := "PORT_UNUSED";
		port_chainout_sat_is_overflow : string := "PORT_UNUSED";
		width_c : integer := 22;
		loadconst_value : integer := 64;
		loadconst_control_register : string := "UNREGISTERED";
		loadconst_control_aclr : string := "NONE";
		preadder_mode : string := "SIMPLE";
		preadder_direction_0 : string := "ADD";
		preadder_direction_1 : string := "ADD";
		preadder_direction_2 : string := "ADD";
		preadder_direction_3 : string := "ADD";
		input_register_c0 : string := "UNREGISTERED";
		input_register_c1 : string := "UNREGISTERED";
		input_register_c2 : string := "UNREGISTERED";
		input_register_c3 : string := "UNREGISTERED";
		input_aclr_c0 : string := "NONE";
		input_aclr_c1 : string := "NONE";
		input_aclr_c2 : string := "NONE";
		input_aclr_c3 : string := "NONE";
		coefsel0_register : string := "UNREGISTERED";
		coefsel1_register : string := "UNREGISTERED";
		coefsel2_register : string := "UNREGISTERED";
		coefsel3_register : string := "UNREGISTERED";
		coefsel0_aclr : string := "NONE";
		coefsel1_aclr : string := "NONE";
		coefsel2_aclr : string := "NONE";
		coefsel3_aclr : string := "NONE";
		systolic_delay1 : string := "UNREGISTERED";
		systolic_delay3 : string := "UNREGISTERED";
		systolic_aclr1 : string := "NONE";
		systolic_aclr3 : string := "NONE";
		coef0_0 : integer := 0;
		coef0_1 : integer := 0;
		coef0_2 : integer := 0;
		coef0_3 : integer := 0;
		coef0_4 : integer := 0;
		coef0_5 : integer := 0;
		coef0_6 : integer := 0;
		coef0_7 : integer := 0;
		coef1_0 : integer := 0;
		coef1_1 : integer := 0;
		coef1_2 : integer := 0;
		coef1_3 : integer := 0;
		coef1_4 : integer := 0;
		coef1_5 : integer := 0;
		coef1_6 : integer := 0;
		coef1_7 : integer := 0;
		coef2_0 : integer := 0;
		coef2_1 : integer := 0;
		coef2_2 : integer := 0;
		coef2_3 : integer := 0;
		coef2_4 : integer := 0;
		coef2_5 : integer := 0;
		coef2_6 : integer := 0;
		coef2_7 : integer := 0;
		coef3_0 : integer := 0;
		coef3_1 : integer := 0;
		coef3_2 : integer := 0;
		coef3_3 : integer := 0;
		coef3_4 : integer := 0;
		coef3_5 : integer := 0;
		coef3_6 : integer := 0;
		coef3_7 : integer := 0;
		width_coef : integer := 18;
		use_sload_accum_port : string := "NO";
		latency : integer := 0;
		input_a0_latency_clock : string := "UNREGISTERED";
		input_a0_latency_aclr : string := "NONE";
		input_a1_latency_clock : string := "UNREGISTERED";
		input_a1_latency_aclr : string := "NONE";
		input_a2_latency_clock : string := "UNREGISTERED";
		input_a2_latency_aclr : string := "NONE";
		input_a3_latency_clock : string := "UNREGISTERED";
		input_a3_latency_aclr : string := "NONE";
		input_b0_latency_clock : string := "UNREGISTERED";
		input_b0_latency_aclr : string := "NONE";
		input_b1_latency_clock : string := "UNREGISTERED";
		input_b1_latency_aclr : string := "NONE";
		input_b2_latency_clock : string := "UNREGISTERED";
		input_b2_latency_aclr : string := "NONE";
		input_b3_latency_clock : string := "UNREGISTERED";
		input_b3_latency_aclr : string := "NONE";
		input_c0_latency_clock : string := "UNREGISTERED";
		input_c0_latency_aclr : string := "NONE";
		input_c1_latency_clock : string := "UNREGISTERED";
		input_c1_latency_aclr : string := "NONE";
		input_c2_latency_clock : string := "UNREGISTERED";
		input_c2_latency_aclr : string := "NONE";
		input_c3_latency_clock : string := "UNREGISTERED";
		input_c3_latency_aclr : string := "NONE";
		coefsel0_latency_clock : string := "UNREGISTERED";
		coefsel0_latency_aclr : string := "NONE";
		coefsel1_latency_clock : string := "UNREGISTERED";
		coefsel1_latency_aclr : string := "NONE";
		coefsel2_latency_clock : string := "UNREGISTERED";
		coefsel2_latency_aclr : string := "NONE";
		coefsel3_latency_clock : string := "UNREGISTERED";
		coefsel3_latency_aclr : string := "NONE";
		signed_latency_clock_a : string := "UNREGISTERED";
		signed_latency_aclr_a : string := "NONE";
		signed_latency_clock_b : string := "UNREGISTERED";
		signed_latency_aclr_b : string := "NONE";
		addnsub_multiplier_latency_clock1 : string := "UNREGISTERED";
		addnsub_multiplier_latency_aclr1 : string := "NONE";
		addnsub_multiplier_latency_clock3 : string := "UNREGISTERED";
		addnsub_multiplier_latency_aclr3 : string := "NONE";
		accum_sload_latency_clock : string := "UNREGISTERED";
		accum_sload_latency_aclr : string := "NONE";
		port_addnsub1 : string := "PORT_CONNECTIVITY";
		port_addnsub3 : string := "PORT_CONNECTIVITY";
		port_signa : string := "PORT_CONNECTIVITY";
		port_signb : string := "PORT_CONNECTIVITY";
		lpm_type : string := "morvane_mult_add_rtl"
	);
	port (
		dataa : in std_logic_vector(width_a*number_of_multipliers-1 downto 0) := (others => '0');
		datab : in std_logic_vector(width_b*number_of_multipliers-1 downto 0) := (others => '0');
		addnsub1 : in std_logic := '1';
		addnsub3 : in std_logic := '1';
		signa : in std_logic := '0';
		signb : in std_logic := '0';
		clock0 : in std_logic := '1';
		clock1 : in std_logic := '1';
		clock2 : in std_logic := '1';
		clock3 : in std_logic := '1';
		ena0 : in std_logic := '1';
		ena1 : in std_logic := '1';
		ena2 : in std_logic := '1';
		ena3 : in std_logic := '1';
		aclr0 : in std_logic := '0';
		aclr1 : in std_logic := '0';
		aclr2 : in std_logic := '0';
		aclr3 : in std_logic := '0';
		scanina : in std_logic_vector(width_a-1 downto 0) := (others => '0');
		scaninb : in std_logic_vector(width_b-1 downto 0) := (others => '0');
		sourcea : in std_logic_vector(number_of_multipliers-1 downto 0) := (others => '0');
		sourceb : in std_logic_vector(number_of_multipliers-1 downto 0) := (others => '0');
		mult01_round : in std_logic := '0';
		mult23_round : in std_logic := '0';
		mult01_saturation : in std_logic := '0';
		mult23_saturation : in std_logic := '0';
		addnsub1_round : in std_logic := '0';
		addnsub3_round : in std_logic := '0';
		output_saturate : in std_logic := '0';
		output_round : in std_logic := '0';
		chainout_saturate : in std_logic := '0';
		chainout_round : in std_logic := '0';
		zero_chainout : in std_logic := '0';
		zero_loopback : in std_logic := '0';
		accum_sload : in std_logic := '0';
		chainin : in std_logic_vector(width_chainin-1 downto 0) := (others => '0');
		rotate : in std_logic := '0';
		shift_right : in std_logic := '0';
		coefsel0 : in std_logic_vector(2 downto 0) := (others => '0');
		coefsel1 : in std_logic_vector(2 downto 0) := (others => '0');
		coefsel2 : in std_logic_vector(2 downto 0) := (others => '0');
		coefsel3 : in std_logic_vector(2 downto 0) := (others => '0');
		datac : in std_logic_vector(width_c*number_of_multipliers-1 downto 0) := (others => '0');
		sload_accum : in std_logic := '0';
		result : out std_logic_vector(width_result-1 downto 0);
		scanouta : out std_logic_vector(width_a-1 downto 0);
		scanoutb : out std_logic_vector(width_b-1 downto 0);
		mult0_is_saturated : out std_logic;
		mult1_is_saturated : out std_logic;
		mult2_is_saturated : out std_logic;
		mult3_is_saturated : out std_logic;
		overflow : out std_logic;
		chainout_sat_overflow : out std_logic
	);
end morvane_mult_add_rtl;

architecture behaviour of morvane_mult_add_rtl is
	-- Whether a setting reads word, without regard to case.
	function same(text : string; word : string) return boolean is
		constant t : string(1 to text'length) := text;
		constant w : string(1 to word'length) := word;
		variable c : character;
	begin
		if t'length /= w'length then
			return false;
		end if;
		for i in t'range loop
			c := t(i);
			if c >= 'a' and c <= 'z' then
				c := character'val(character'pos(c) - 32);
			end if;
			if c /= w(i) then
				return false;
			end if;
		end loop;
		return true;
	end function;

	-- The clock of a register setting: 0 to 3, -1 for "UNREGISTERED", -2
	-- for anything else.
	function clock_of(text : string) return integer is
	begin
		if same(text, "UNREGISTERED") then return -1; end if;
		for i in 0 to 3 loop
			if same(text, "CLOCK" & integer'image(i)) then return i; end if;
		end loop;
		return -2;
	end function;

	-- The clear of a clear setting: 0 to 3, -1 for none, -2 for anything
	-- else.
	function clear_of(text : string) return integer is
	begin
		if same(text, "NONE") or same(text, "UNUSED") then return -1; end if;
		for i in 0 to 3 loop
			if same(text, "ACLR" & integer'image(i)) then return i; end if;
		end loop;
		return -2;
	end function;

	-- The source of an operand: 0 the data bus, 1 the scan chain, 2 chosen
	-- by sourcea / sourceb, -2 a source the model does not have.
	function source_of(text : string; data : string; scan : string) return integer is
	begin
		if same(text, data) then return 0; end if;
		if same(text, scan) then return 1; end if;
		if same(text, "VARIABLE") then return 2; end if;
		return -2;
	end function;

	function pick(k : integer; s0, s1, s2, s3 : integer) return integer is
	begin
		case k is
			when 0 => return s0;
			when 1 => return s1;
			when 2 => return s2;
			when others => return s3;
		end case;
	end function;

	function bit_of(b : boolean) return std_logic is
	begin
		if b then return '1'; end if;
		return '0';
	end function;

	constant n : integer := number_of_multipliers;
	constant product_width : integer := width_a + width_b + 2;
	constant sum_width : integer := product_width + width_chainin + 3;

	constant unmodelled : boolean :=
		not same(preadder_mode, "SIMPLE") or not same(accumulator, "NO") or not same(double_accum, "NO") or
		not same(shift_mode, "NO") or not same(output_rounding, "NO") or not same(output_saturation, "NO") or
		not same(chainout_rounding, "NO") or not same(chainout_saturation, "NO") or
		not same(multiplier01_rounding, "NO") or not same(multiplier01_saturation, "NO") or
		not same(multiplier23_rounding, "NO") or not same(multiplier23_saturation, "NO") or
		not same(adder1_rounding, "NO") or not same(adder3_rounding, "NO") or
		clock_of(systolic_delay1) /= -1 or clock_of(systolic_delay3) /= -1 or latency /= 0 or extra_latency /= 0 or
		clock_of(input_a0_latency_clock) /= -1 or clock_of(input_a1_latency_clock) /= -1 or
		clock_of(input_a2_latency_clock) /= -1 or clock_of(input_a3_latency_clock) /= -1 or
		clock_of(input_b0_latency_clock) /= -1 or clock_of(input_b1_latency_clock) /= -1 or
		clock_of(input_b2_latency_clock) /= -1 or clock_of(input_b3_latency_clock) /= -1 or
		clock_of(signed_latency_clock_a) /= -1 or clock_of(signed_latency_clock_b) /= -1 or
		clock_of(addnsub_multiplier_latency_clock1) /= -1 or clock_of(addnsub_multiplier_latency_clock3) /= -1 or
		clock_of(signed_pipeline_register_a) /= -1 or clock_of(signed_pipeline_register_b) /= -1 or
		clock_of(addnsub_multiplier_pipeline_register1) /= -1 or
		clock_of(addnsub_multiplier_pipeline_register3) /= -1 or
		n < 1 or n > 4;

	type a_array is array (0 to 3) of std_logic_vector(width_a-1 downto 0);
	type b_array is array (0 to 3) of std_logic_vector(width_b-1 downto 0);
	type p_array is array (0 to 3) of std_logic_vector(product_width-1 downto 0);

	signal clocks, enables, clears : std_logic_vector(3 downto 0);
	signal sign_a_in, sign_b_in, add1_in, add3_in : std_logic_vector(0 downto 0);
	signal sign_a, sign_b, add1, add3 : std_logic_vector(0 downto 0);
	signal a_operand : a_array := (others => (others => '0'));
	signal b_operand : b_array := (others => (others => '0'));
	signal product : p_array := (others => (others => '0'));
	signal sum : std_logic_vector(width_result-1 downto 0);
begin
	assert not unmodelled
		report "morvane_mult_add_rtl: a setting that the model does not have" severity failure;

	clocks <= clock3 & clock2 & clock1 & clock0;
	enables <= ena3 & ena2 & ena1 & ena0;
	clears <= aclr3 & aclr2 & aclr1 & aclr0;

	-- Sign and add/subtract controls.
	sign_a_in(0) <= signa when same(port_signa, "PORT_USED") else bit_of(same(representation_a, "SIGNED"));
	sign_b_in(0) <= signb when same(port_signb, "PORT_USED") else bit_of(same(representation_b, "SIGNED"));
	add1_in(0) <= addnsub1 when same(port_addnsub1, "PORT_USED") else bit_of(same(multiplier1_direction, "ADD"));
	add3_in(0) <= addnsub3 when same(port_addnsub3, "PORT_USED") else bit_of(same(multiplier3_direction, "ADD"));
	sign_a_stage : entity work.morvane_mult_add_rtl_stage
		generic map (1, clock_of(signed_register_a), clear_of(signed_aclr_a))
		port map (clocks, enables, clears, sign_a_in, sign_a);
	sign_b_stage : entity work.morvane_mult_add_rtl_stage
		generic map (1, clock_of(signed_register_b), clear_of(signed_aclr_b))
		port map (clocks, enables, clears, sign_b_in, sign_b);
	add1_stage : entity work.morvane_mult_add_rtl_stage
		generic map (1, clock_of(addnsub_multiplier_register1), clear_of(addnsub_multiplier_aclr1))
		port map (clocks, enables, clears, add1_in, add1);
	add3_stage : entity work.morvane_mult_add_rtl_stage
		generic map (1, clock_of(addnsub_multiplier_register3), clear_of(addnsub_multiplier_aclr3))
		port map (clocks, enables, clears, add3_in, add3);

	-- The operands after their input registers, and the products after
	-- theirs.
	multiplier : for k in 0 to 3 generate
		used : if k < n generate
			constant a_from : integer := pick(k, source_of(input_source_a0, "DATAA", "SCANA"),
				source_of(input_source_a1, "DATAA", "SCANA"), source_of(input_source_a2, "DATAA", "SCANA"),
				source_of(input_source_a3, "DATAA", "SCANA"));
			constant b_from : integer := pick(k, source_of(input_source_b0, "DATAB", "SCANB"),
				source_of(input_source_b1, "DATAB", "SCANB"), source_of(input_source_b2, "DATAB", "SCANB"),
				source_of(input_source_b3, "DATAB", "SCANB"));
			signal a_chain, a_in : std_logic_vector(width_a-1 downto 0);
			signal b_chain, b_in : std_logic_vector(width_b-1 downto 0);
			signal exact : std_logic_vector(product_width-1 downto 0);
		begin
			assert a_from >= 0 and b_from >= 0
				report "morvane_mult_add_rtl: an operand source that the model does not have" severity failure;
			first : if k = 0 generate
				a_chain <= scanina;
				b_chain <= scaninb;
			end generate;
			next_one : if k > 0 generate
				a_chain <= a_operand(k-1);
				b_chain <= b_operand(k-1);
			end generate;
			a_in <= a_chain when a_from = 1 or (a_from = 2 and sourcea(k) = '1')
				else dataa(width_a*k+width_a-1 downto width_a*k);
			b_in <= b_chain when b_from = 1 or (b_from = 2 and sourceb(k) = '1')
				else datab(width_b*k+width_b-1 downto width_b*k);
			a_stage : entity work.morvane_mult_add_rtl_stage
				generic map (width_a, pick(k, clock_of(input_register_a0), clock_of(input_register_a1),
					clock_of(input_register_a2), clock_of(input_register_a3)),
					pick(k, clear_of(input_aclr_a0), clear_of(input_aclr_a1), clear_of(input_aclr_a2),
					clear_of(input_aclr_a3)))
				port map (clocks, enables, clears, a_in, a_operand(k));
			b_stage : entity work.morvane_mult_add_rtl_stage
				generic map (width_b, pick(k, clock_of(input_register_b0), clock_of(input_register_b1),
					clock_of(input_register_b2), clock_of(input_register_b3)),
					pick(k, clear_of(input_aclr_b0), clear_of(input_aclr_b1), clear_of(input_aclr_b2),
					clear_of(input_aclr_b3)))
				port map (clocks, enables, clears, b_in, b_operand(k));
			exact <= std_logic_vector(
				signed((sign_a(0) and a_operand(k)(width_a-1)) & a_operand(k)) *
				signed((sign_b(0) and b_operand(k)(width_b-1)) & b_operand(k)));
			p_stage : entity work.morvane_mult_add_rtl_stage
				generic map (product_width, pick(k, clock_of(multiplier_register0), clock_of(multiplier_register1),
					clock_of(multiplier_register2), clock_of(multiplier_register3)),
					pick(k, clear_of(multiplier_aclr0), clear_of(multiplier_aclr1), clear_of(multiplier_aclr2),
					clear_of(multiplier_aclr3)))
				port map (clocks, enables, clears, exact, product(k));
		end generate;
	end generate;

	process (product, add1, add3, chainin, sign_a, sign_b)
		variable total : signed(sum_width-1 downto 0);
		variable chain : signed(width_chainin downto 0);
		variable wide : signed(sum_width + width_result - 1 downto 0);
	begin
		total := resize(signed(product(0)), sum_width) + resize(signed(product(2)), sum_width);
		if add1(0) = '1' then
			total := total + resize(signed(product(1)), sum_width);
		else
			total := total - resize(signed(product(1)), sum_width);
		end if;
		if add3(0) = '1' then
			total := total + resize(signed(product(3)), sum_width);
		else
			total := total - resize(signed(product(3)), sum_width);
		end if;
		chain := signed(((sign_a(0) or sign_b(0)) and chainin(width_chainin-1)) & chainin);
		total := total + resize(chain, sum_width);
		wide := resize(total, sum_width + width_result);
		sum <= std_logic_vector(wide(width_result-1 downto 0));
	end process;

	result_stage : entity work.morvane_mult_add_rtl_stage
		generic map (width_result, clock_of(output_register), clear_of(output_aclr))
		port map (clocks, enables, clears, sum, result);

	scanouta <= a_operand(n-1);
	scanoutb <= b_operand(n-1);
	mult0_is_saturated <= '0';
	mult1_is_saturated <= '0';
	mult2_is_saturated <= '0';
	mult3_is_saturated <= '0';
	overflow <= '0';
	chainout_sat_overflow <= '0';
end behaviour;
