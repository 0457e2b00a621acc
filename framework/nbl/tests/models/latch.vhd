-- Simulation model of the library latch: Q follows D while ENA is 1.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY latch IS
	PORT
	(
		D	:	IN STD_LOGIC;
		ENA	:	IN STD_LOGIC := '1';
		Q	:	OUT STD_LOGIC := '0'
	);
END latch;

ARCHITECTURE behaviour OF latch IS
BEGIN
	PROCESS (D, ENA)
	BEGIN
		IF ENA = '1' THEN
			Q <= D;
		END IF;
	END PROCESS;
END behaviour;
