-- Component declarations of the cells for generated VHDL that names
-- korvelii.korvelii_components; analyse into the library korvelii, with the
-- models of brellin_cells.vhd and korvelii_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korvelii_components IS
	COMPONENT brellin_lcell_comb
		GENERIC (
			truth_table : STD_LOGIC_VECTOR(63 DOWNTO 0) := (OTHERS => '0');
			shared_arith : STRING := "OFF";
			extended_lut : STRING := "OFF");
		PORT (
			lut_a, lut_b, lut_c, lut_d, lut_e, lut_f, lut_g, carry_in, share_in : IN STD_LOGIC := '0';
			comb_out, sum_out, carry_out, share_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT brellin_lcell_ff
		GENERIC (
			power_up : STRING := "LOW";
			x_on_violation : STRING := "ON");
		PORT (
			data_in, clk_in, async_clear, async_load, sync_clear, sync_load : IN STD_LOGIC := '0';
			clock_enable : IN STD_LOGIC := '1';
			load_data : IN STD_LOGIC := '0';
			reg_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT korvelii_asmiblock
		PORT (
			dclkin, scein, oe, sdoin : IN STD_LOGIC := '0';
			data0out : OUT STD_LOGIC);
	END COMPONENT;
END korvelii_components;
