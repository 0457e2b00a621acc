-- Component declarations of the framework's register primitives for
-- generated VHDL that names morvane.morvane_primitives_components; analyse
-- into the library morvane, with the models of morvane_primitives.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE morvane_primitives_components IS
	COMPONENT dffe
		PORT (
			d, clk : IN STD_LOGIC := '0';
			ena, clrn, prn : IN STD_LOGIC := '1';
			q : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT dffea
		PORT (
			d, clk : IN STD_LOGIC := '0';
			ena, clrn, prn : IN STD_LOGIC := '1';
			aload : IN STD_LOGIC := '0';
			adata : IN STD_LOGIC := '1';
			q : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT dffeas
		PORT (
			d, clk : IN STD_LOGIC := '0';
			ena, clrn, prn : IN STD_LOGIC := '1';
			aload : IN STD_LOGIC := '0';
			asdata : IN STD_LOGIC := '1';
			sclr, sload : IN STD_LOGIC := '0';
			q : OUT STD_LOGIC);
	END COMPONENT;
END morvane_primitives_components;
