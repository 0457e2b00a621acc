-- Simulation model of the library soft buffer: the output follows the
-- input.  Its ports are named a_in and a_out in VHDL, where in and out are
-- reserved words.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY soft IS
	PORT
	(
		a_in	:	IN STD_LOGIC;
		a_out	:	OUT STD_LOGIC
	);
END soft;

ARCHITECTURE behaviour OF soft IS
BEGIN
	a_out <= a_in;
END behaviour;
