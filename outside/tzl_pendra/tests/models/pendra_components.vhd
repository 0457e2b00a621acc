-- Component declarations of the cells for generated VHDL that names
-- pendra.pendra_components; analyse into the library pendra, with the
-- model of pendra_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE pendra_components IS
	COMPONENT pendra_asmiblock
		PORT (
			dclkin, scein, oe, sdoin : IN STD_LOGIC := '0';
			data0out : OUT STD_LOGIC);
	END COMPONENT;
END pendra_components;
