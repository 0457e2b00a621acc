-- Component declarations of the cells for generated VHDL that names
-- semblor.semblor_components; analyse into the library semblor, with the
-- model of semblor_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE semblor_components IS
	COMPONENT semblor_asmiblock
		PORT (
			dclkin, oe : IN STD_LOGIC := '0';
			scein : IN STD_LOGIC_VECTOR(2 DOWNTO 0) := (OTHERS => '1');
			datain, dataoe : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
	END COMPONENT;
END semblor_components;
