-- Component declarations of the cells for generated VHDL that names
-- quillov.quillov_components; analyse into the library quillov, with the
-- model of quillov_asmiblock.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE quillov_components IS
	COMPONENT quillov_asmiblock
		PORT (
			dclkin, oe : IN STD_LOGIC := '0';
			scein : IN STD_LOGIC := '1';
			datain, dataoe : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
			dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
	END COMPONENT;
END quillov_components;
