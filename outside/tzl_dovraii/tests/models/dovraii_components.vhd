-- Component declarations of the cells for generated VHDL that names
-- dovraii.dovraii_components; analyse into the library dovraii, with the
-- models of dovraii_cells.vhd. A testbench raises the user flash block's
-- bgpbusy by driving ufm_bgpbusy_drive to '1'.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE dovraii_components IS
	SIGNAL ufm_bgpbusy_drive : STD_LOGIC := '0';

	COMPONENT dovraii_ufm
		GENERIC (
			address_width : INTEGER := 9;
			init_file : STRING := "none";
			osc_frequency : INTEGER := 180000;
			program_time : INTEGER := 1600000;
			erase_time : INTEGER := 500000000;
			mem_init : STD_LOGIC_VECTOR(8191 DOWNTO 0) := (OTHERS => '1'));
		PORT (
			prog, erase : IN STD_LOGIC := '0';
			oscena : IN STD_LOGIC := '1';
			arclk, arshft, ardin, drclk, drshft, drdin : IN STD_LOGIC := '0';
			busy, osc, drdout, bgpbusy : OUT STD_LOGIC);
	END COMPONENT;

	COMPONENT dovraii_io
		GENERIC (
			operation_mode : STRING := "bidir";
			open_drain_output : STRING := "false");
		PORT (
			datain, oe : IN STD_LOGIC := '0';
			padio : INOUT STD_LOGIC;
			combout : OUT STD_LOGIC);
	END COMPONENT;
END dovraii_components;
