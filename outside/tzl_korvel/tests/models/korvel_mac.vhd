-- Simulation models of the Korvel DSP multiply-accumulate atoms (rules in
-- tzl_korvel_mac.h); analyse into korvel together with
-- korvel_components.vhd and korvel_lcell.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

-- One register of an atom: clock selection "0".."3" or "unused" (q follows
-- d), clear selection "0".."3" or "unused" (never cleared).
ENTITY korvel_mac_reg IS
	GENERIC (
		width : NATURAL := 1;
		clock : STRING := "unused";
		clear : STRING := "unused");
	PORT (
		d : IN STD_LOGIC_VECTOR(width - 1 DOWNTO 0);
		clk, ena, aclr : IN STD_LOGIC_VECTOR(3 DOWNTO 0);
		q : OUT STD_LOGIC_VECTOR(width - 1 DOWNTO 0));
END korvel_mac_reg;

ARCHITECTURE model OF korvel_mac_reg IS
	FUNCTION index_of (s : STRING) RETURN NATURAL IS
	BEGIN
		IF s = "0" THEN
			RETURN 0;
		ELSIF s = "1" THEN
			RETURN 1;
		ELSIF s = "2" THEN
			RETURN 2;
		END IF;
		RETURN 3;
	END index_of;
	FUNCTION selected (s : STRING) RETURN BOOLEAN IS
	BEGIN
		RETURN s = "0" OR s = "1" OR s = "2" OR s = "3";
	END selected;
	CONSTANT CI : NATURAL := index_of(clock);
	CONSTANT AI : NATURAL := index_of(clear);
	SIGNAL state : STD_LOGIC_VECTOR(width - 1 DOWNTO 0) := (OTHERS => '0');
	SIGNAL r : STD_LOGIC;
BEGIN
	r <= aclr(AI) WHEN selected(clear) ELSE '0';
	PROCESS (clk(CI), r)
	BEGIN
		IF r = '1' THEN
			state <= (OTHERS => '0');
		ELSIF rising_edge(clk(CI)) THEN
			IF ena(CI) = '1' THEN
				state <= d;
			END IF;
		END IF;
	END PROCESS;
	q <= state WHEN selected(clock) ELSE d;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY korvel_mac_mult IS
	GENERIC (
		dataa_width, datab_width : NATURAL := 18;
		dataa_clock, datab_clock, signa_clock, signb_clock, output_clock, round_clock, saturate_clock : STRING := "unused";
		dataa_clear, datab_clear, signa_clear, signb_clear, output_clear, round_clear, saturate_clear : STRING := "unused";
		bypass_multiplier : STRING := "no");
	PORT (
		dataa, scanina : IN STD_LOGIC_VECTOR(dataa_width - 1 DOWNTO 0) := (OTHERS => '0');
		datab, scaninb : IN STD_LOGIC_VECTOR(datab_width - 1 DOWNTO 0) := (OTHERS => '0');
		signa, signb, sourcea, sourceb, round, saturate : IN STD_LOGIC := '0';
		clk, aclr : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		ena : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '1');
		dataout : OUT STD_LOGIC_VECTOR(dataa_width + datab_width - 1 DOWNTO 0);
		scanouta : OUT STD_LOGIC_VECTOR(dataa_width - 1 DOWNTO 0);
		scanoutb : OUT STD_LOGIC_VECTOR(datab_width - 1 DOWNTO 0));
END korvel_mac_mult;

ARCHITECTURE model OF korvel_mac_mult IS
	CONSTANT P : NATURAL := dataa_width + datab_width;
	SIGNAL a_in, a : STD_LOGIC_VECTOR(dataa_width - 1 DOWNTO 0);
	SIGNAL b_in, b : STD_LOGIC_VECTOR(datab_width - 1 DOWNTO 0);
	SIGNAL sa, sb : STD_LOGIC_VECTOR(0 DOWNTO 0);
	SIGNAL product : STD_LOGIC_VECTOR(P - 1 DOWNTO 0);
	SIGNAL full_product : SIGNED(P + 1 DOWNTO 0);
BEGIN
	a_in <= scanina WHEN sourcea = '1' ELSE dataa;
	b_in <= scaninb WHEN sourceb = '1' ELSE datab;
	ra : ENTITY work.korvel_mac_reg GENERIC MAP (dataa_width, dataa_clock, dataa_clear)
		PORT MAP (a_in, clk, ena, aclr, a);
	rb : ENTITY work.korvel_mac_reg GENERIC MAP (datab_width, datab_clock, datab_clear)
		PORT MAP (b_in, clk, ena, aclr, b);
	rsa : ENTITY work.korvel_mac_reg GENERIC MAP (1, signa_clock, signa_clear)
		PORT MAP (d(0) => signa, clk => clk, ena => ena, aclr => aclr, q => sa);
	rsb : ENTITY work.korvel_mac_reg GENERIC MAP (1, signb_clock, signb_clear)
		PORT MAP (d(0) => signb, clk => clk, ena => ena, aclr => aclr, q => sb);
	scanouta <= a;
	scanoutb <= b;
	full_product <= SIGNED((sa(0) AND a(dataa_width - 1)) & a) * SIGNED((sb(0) AND b(datab_width - 1)) & b);
	product <= a & b WHEN bypass_multiplier = "yes" ELSE STD_LOGIC_VECTOR(full_product(P - 1 DOWNTO 0));
	ro : ENTITY work.korvel_mac_reg GENERIC MAP (P, output_clock, output_clear)
		PORT MAP (product, clk, ena, aclr, dataout);
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY korvel_mac_out IS
	GENERIC (
		operation_mode : STRING := "accumulator";
		multiplier1_direction, multiplier3_direction, accum_direction : STRING := "add";
		dataa_width, datab_width, datac_width, datad_width : NATURAL := 1;
		dataout_width : NATURAL := 52;
		addnsub0_clock, zeroacc_clock, signa_clock, signb_clock, output_clock : STRING := "unused";
		output1_clock, output2_clock, output3_clock, output4_clock : STRING := "none";
		output5_clock, output6_clock, output7_clock : STRING := "none";
		addnsub0_clear, zeroacc_clear, signa_clear, signb_clear, output_clear : STRING := "unused";
		addnsub0_pipeline_clock, zeroacc_pipeline_clock, signa_pipeline_clock, signb_pipeline_clock : STRING := "unused";
		addnsub0_pipeline_clear, zeroacc_pipeline_clear, signa_pipeline_clear, signb_pipeline_clear : STRING := "unused";
		multiplier01_clock, multiplier01_clear, multiplier23_clock, multiplier23_clear : STRING := "unused";
		round0_clock, round0_clear, round0_pipeline_clock, round0_pipeline_clear : STRING := "unused";
		saturate_clock, saturate_clear, saturate_pipeline_clock, saturate_pipeline_clear : STRING := "unused";
		multabsaturate_clock, multabsaturate_clear : STRING := "unused";
		multabsaturate_pipeline_clock, multabsaturate_pipeline_clear : STRING := "unused";
		round_mode : STRING := "nearest_integer";
		round_width : NATURAL := 15;
		saturate_mode : STRING := "asymmetric";
		saturate_width : NATURAL := 1);
	PORT (
		dataa : IN STD_LOGIC_VECTOR(dataa_width - 1 DOWNTO 0) := (OTHERS => '0');
		datab : IN STD_LOGIC_VECTOR(datab_width - 1 DOWNTO 0) := (OTHERS => '0');
		datac : IN STD_LOGIC_VECTOR(datac_width - 1 DOWNTO 0) := (OTHERS => '0');
		datad : IN STD_LOGIC_VECTOR(datad_width - 1 DOWNTO 0) := (OTHERS => '0');
		signa, signb, zeroacc : IN STD_LOGIC := '0';
		addnsub0 : IN STD_LOGIC := '1';
		round0, saturate, multabsaturate : IN STD_LOGIC := '0';
		clk, aclr : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		ena : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '1');
		dataout : OUT STD_LOGIC_VECTOR(dataout_width - 1 DOWNTO 0);
		accoverflow : OUT STD_LOGIC);
END korvel_mac_out;

ARCHITECTURE model OF korvel_mac_out IS
	CONSTANT W : NATURAL := dataout_width;
	CONSTANT LOADABLE : BOOLEAN := output1_clock /= "none";
	-- The accumulator is the output register; an "unused" output clock
	-- takes bit 3.
	FUNCTION accumulator_clock (s : STRING) RETURN STRING IS
	BEGIN
		IF s = "0" OR s = "1" OR s = "2" THEN
			RETURN s;
		END IF;
		RETURN "3";
	END accumulator_clock;
	-- A data input extended to W + 2 bits, signed while sgn is 1.
	FUNCTION extended (v : STD_LOGIC_VECTOR; sgn : STD_LOGIC) RETURN SIGNED IS
	BEGIN
		IF sgn = '1' THEN
			RETURN RESIZE(SIGNED(v), W + 2);
		END IF;
		RETURN SIGNED(RESIZE(UNSIGNED(v), W + 2));
	END extended;
	SIGNAL sa1, sb1, add1, zero1, sa, sb, add, zero : STD_LOGIC_VECTOR(0 DOWNTO 0);
	SIGNAL ma : STD_LOGIC_VECTOR(dataa_width - 1 DOWNTO 0);
	SIGNAL mb : STD_LOGIC_VECTOR(datab_width - 1 DOWNTO 0);
	SIGNAL mc : STD_LOGIC_VECTOR(datac_width - 1 DOWNTO 0);
	SIGNAL md : STD_LOGIC_VECTOR(datad_width - 1 DOWNTO 0);
	CONSTANT SUBTRACT : BOOLEAN := accum_direction = "sub";
	SIGNAL next_state, state : STD_LOGIC_VECTOR(W DOWNTO 0);
BEGIN
	rsa1 : ENTITY work.korvel_mac_reg GENERIC MAP (1, signa_clock, signa_clear)
		PORT MAP (d(0) => signa, clk => clk, ena => ena, aclr => aclr, q => sa1);
	rsb1 : ENTITY work.korvel_mac_reg GENERIC MAP (1, signb_clock, signb_clear)
		PORT MAP (d(0) => signb, clk => clk, ena => ena, aclr => aclr, q => sb1);
	radd1 : ENTITY work.korvel_mac_reg GENERIC MAP (1, addnsub0_clock, addnsub0_clear)
		PORT MAP (d(0) => addnsub0, clk => clk, ena => ena, aclr => aclr, q => add1);
	rzero1 : ENTITY work.korvel_mac_reg GENERIC MAP (1, zeroacc_clock, zeroacc_clear)
		PORT MAP (d(0) => zeroacc, clk => clk, ena => ena, aclr => aclr, q => zero1);
	rsa2 : ENTITY work.korvel_mac_reg GENERIC MAP (1, signa_pipeline_clock, signa_pipeline_clear)
		PORT MAP (sa1, clk, ena, aclr, sa);
	rsb2 : ENTITY work.korvel_mac_reg GENERIC MAP (1, signb_pipeline_clock, signb_pipeline_clear)
		PORT MAP (sb1, clk, ena, aclr, sb);
	radd2 : ENTITY work.korvel_mac_reg GENERIC MAP (1, addnsub0_pipeline_clock, addnsub0_pipeline_clear)
		PORT MAP (add1, clk, ena, aclr, add);
	rzero2 : ENTITY work.korvel_mac_reg GENERIC MAP (1, zeroacc_pipeline_clock, zeroacc_pipeline_clear)
		PORT MAP (zero1, clk, ena, aclr, zero);
	-- The multiplier-stage registers of the four data inputs.
	rma : ENTITY work.korvel_mac_reg GENERIC MAP (dataa_width, multiplier01_clock, multiplier01_clear)
		PORT MAP (dataa, clk, ena, aclr, ma);
	rmb : ENTITY work.korvel_mac_reg GENERIC MAP (datab_width, multiplier01_clock, multiplier01_clear)
		PORT MAP (datab, clk, ena, aclr, mb);
	rmc : ENTITY work.korvel_mac_reg GENERIC MAP (datac_width, multiplier23_clock, multiplier23_clear)
		PORT MAP (datac, clk, ena, aclr, mc);
	rmd : ENTITY work.korvel_mac_reg GENERIC MAP (datad_width, multiplier23_clock, multiplier23_clear)
		PORT MAP (datad, clk, ena, aclr, md);

	-- The next accumulator (low bits) and whether the exact sum leaves the
	-- range (top bit); two guard bits hold every exact sum.
	PROCESS (ma, mb, mc, md, sa, sb, add, zero, state)
		VARIABLE sgn : STD_LOGIC;
		VARIABLE load, base, term, sum : SIGNED(W + 1 DOWNTO 0);
		VARIABLE top : STD_LOGIC_VECTOR(2 DOWNTO 0);
	BEGIN
		sgn := sa(0) OR sb(0);
		-- The load value, aligned to the top of the accumulator.
		load := (OTHERS => '0');
		IF dataa_width <= W THEN
			load(W - 1 DOWNTO W - dataa_width) := SIGNED(ma);
		ELSE
			load(W - 1 DOWNTO 0) := SIGNED(ma(dataa_width - 1 DOWNTO dataa_width - W));
		END IF;
		load(W + 1) := sgn AND load(W - 1);
		load(W) := sgn AND load(W - 1);
		IF zero(0) = '1' THEN
			IF LOADABLE THEN
				base := load;
			ELSE
				base := (OTHERS => '0');
			END IF;
		ELSE
			base := extended(state(W - 1 DOWNTO 0), sgn);
		END IF;
		term := extended(mb, sgn) + extended(mc, sgn) + extended(md, sgn);
		IF NOT LOADABLE THEN
			term := term + extended(ma, sgn);
		END IF;
		IF (add(0) = '1') /= SUBTRACT THEN
			sum := base + term;
		ELSE
			sum := base - term;
		END IF;
		next_state(W - 1 DOWNTO 0) <= STD_LOGIC_VECTOR(sum(W - 1 DOWNTO 0));
		top := STD_LOGIC_VECTOR(sum(W + 1 DOWNTO W - 1));
		IF sgn = '1' THEN
			IF top = "000" OR top = "111" THEN
				next_state(W) <= '0';
			ELSE
				next_state(W) <= '1';
			END IF;
		ELSIF top(2 DOWNTO 1) = "00" THEN
			next_state(W) <= '0';
		ELSE
			next_state(W) <= '1';
		END IF;
	END PROCESS;
	racc : ENTITY work.korvel_mac_reg GENERIC MAP (W + 1, accumulator_clock(output_clock), output_clear)
		PORT MAP (next_state, clk, ena, aclr, state);
	dataout <= state(W - 1 DOWNTO 0);
	accoverflow <= state(W);
END model;
