-- Component declarations of the cells for generated VHDL that names
-- korvel.korvel_components; analyse into the library korvel, with the
-- models of korvel_lcell.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korvel_components IS
	COMPONENT korvel_lcell
		GENERIC (
			operation_mode : STRING := "NORMAL";
			synch_mode : STRING := "OFF";
			sum_lutc_input : STRING := "DATAC";
			truth_table : STRING := "FFFF");
		PORT (
			clk_in, lut_a, lut_b, lut_c, lut_d : IN STD_LOGIC := '0';
			async_clear, async_load, sync_clear, sync_load : IN STD_LOGIC := '0';
			clock_enable : IN STD_LOGIC := '1';
			carry_in, operation_in : IN STD_LOGIC := '0';
			cascade_in : IN STD_LOGIC := '1';
			comb_out, reg_out, carry_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korvel_mac_mult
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
	END COMPONENT;
	COMPONENT korvel_mac_out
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
	END COMPONENT;
END korvel_components;
