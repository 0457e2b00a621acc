-- Component declaration of the Gray-code counter for generated VHDL that
-- names graycounter.graycounter_components; analyse into the library
-- graycounter, with the model of mrv_graycounter.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE graycounter_components IS
	COMPONENT mrv_graycounter
		GENERIC (width : INTEGER := 2);
		PORT (
			clock : IN STD_LOGIC := '0';
			cnt_en : IN STD_LOGIC := '1';
			aclr, sclr : IN STD_LOGIC := '0';
			q : OUT STD_LOGIC_VECTOR(width - 1 DOWNTO 0));
	END COMPONENT;
END graycounter_components;
