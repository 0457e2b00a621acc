-- Component declarations of the cells for generated VHDL that names
-- pendraii.pendraii_components; analyse into the library pendraii, with the
-- models of pendraii_cells.vhd and pendraii_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE pendraii_components IS
	COMPONENT pendraii_lcell_comb
		GENERIC (
			truth_table : STD_LOGIC_VECTOR(15 DOWNTO 0) := (OTHERS => '1');
			sum_lutc_input : STRING := "DATAC");
		PORT (
			lut_a, lut_b, lut_c, lut_d, carry_in : IN STD_LOGIC := '0';
			comb_out, carry_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT pendraii_lcell_ff
		GENERIC (
			power_up : STRING := "LOW";
			x_on_violation : STRING := "ON";
			register_cascade_mode : STRING := "OFF");
		PORT (
			data_in, clk_in, async_clear, sync_clear, sync_load : IN STD_LOGIC := '0';
			clock_enable : IN STD_LOGIC := '1';
			sync_data, reg_cascade_in : IN STD_LOGIC := '0';
			reg_out : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT pendraii_asmiblock
		PORT (
			dclkin, scein, oe, sdoin : IN STD_LOGIC := '0';
			data0out : OUT STD_LOGIC);
	END COMPONENT;
END pendraii_components;
