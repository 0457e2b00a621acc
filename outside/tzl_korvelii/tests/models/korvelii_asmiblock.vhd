-- Port-only model of the active-serial block cell: the pins it stands for
-- are outside the simulated design.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY korvelii_asmiblock IS
	PORT (
		dclkin, scein, oe, sdoin : IN STD_LOGIC := '0';
		data0out : OUT STD_LOGIC);
END korvelii_asmiblock;

ARCHITECTURE ports_only OF korvelii_asmiblock IS
BEGIN
END ports_only;
