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
END korvel_components;
