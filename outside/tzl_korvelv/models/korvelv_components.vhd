-- Component declarations of the cells for generated VHDL that names
-- korvelv.korvelv_components; analyse into the library korvelv, with the
-- models of korvelv_mac.vhd and korvelv_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE korvelv_components IS
	COMPONENT korvelv_mac
		GENERIC (
			ax_width : NATURAL := 18;
			ay_width : NATURAL := 18;
			ay_use_scan_in : STRING := "false";
			bx_width : NATURAL := 18;
			by_width : NATURAL := 18;
			by_use_scan_in : STRING := "false";
			result_a_width : NATURAL := 64;
			operation_mode : STRING := "m36x36_dynamic";
			chain_position : NATURAL := 0;
			ax_clock : STRING := "0";
			ay_clock : STRING := "0";
			bx_clock : STRING := "0";
			by_clock : STRING := "0";
			complex_clock : STRING := "0";
			output_clock : STRING := "0";
			ax_signed : STRING := "false";
			ay_signed : STRING := "false";
			bx_signed : STRING := "false";
			by_signed : STRING := "false");
		PORT (
			clk, aclr, complex : IN STD_LOGIC := '0';
			ena : IN STD_LOGIC := '1';
			ax : IN STD_LOGIC_VECTOR(ax_width - 1 DOWNTO 0) := (OTHERS => '0');
			ay : IN STD_LOGIC_VECTOR(ay_width - 1 DOWNTO 0) := (OTHERS => '0');
			bx : IN STD_LOGIC_VECTOR(bx_width - 1 DOWNTO 0) := (OTHERS => '0');
			by : IN STD_LOGIC_VECTOR(by_width - 1 DOWNTO 0) := (OTHERS => '0');
			chainin : IN STD_LOGIC_VECTOR(63 DOWNTO 0) := (OTHERS => '0');
			resulta : OUT STD_LOGIC_VECTOR(result_a_width - 1 DOWNTO 0);
			chainout : OUT STD_LOGIC_VECTOR(63 DOWNTO 0));
	END COMPONENT;
	COMPONENT korvelv_asmiblock
		PORT (
			dclkin, oe : IN STD_LOGIC := '0';
			scein : IN STD_LOGIC := '1';
			datain, dataoe : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
	END COMPONENT;
END korvelv_components;
