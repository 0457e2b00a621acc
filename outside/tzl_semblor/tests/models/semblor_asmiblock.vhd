-- Port-only model of the active-serial block cell: the pins it stands for
-- are outside the simulated design.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY semblor_asmiblock IS
	PORT (
		dclkin, oe : IN STD_LOGIC := '0';
		scein : IN STD_LOGIC_VECTOR(2 DOWNTO 0) := (OTHERS => '1');
		datain, dataoe : IN STD_LOGIC_VECTOR(3 DOWNTO 0) := (OTHERS => '0');
		dataout : OUT STD_LOGIC_VECTOR(3 DOWNTO 0));
END semblor_asmiblock;

ARCHITECTURE ports_only OF semblor_asmiblock IS
BEGIN
END ports_only;
