--flat_gen MODE="B" WIDTH=4 data en flag q zero
--VERSION_BEGIN 1.0 tzl_nbl 2017:12:04:11:08:08:PN  VERSION_END


-- Copyright (C) 2026 The FPGA design suite developers
--  This file was written by a netlist generator of the FPGA design suite.
--  You may use it, and the design that it describes, for any lawful purpose,
--  among them synthesis, simulation, and programming of any device.
--  The generator writes what its parameters ask for; it does not check that
--  the result is fit for the purpose you have in mind.
--  The suite developers give no warranty, express or implied, for the
--  generators, for this file or for anything made from it, to the extent
--  that the law in force allows; you use them at your own risk.
--  The suite developers are not liable for any damage, loss or cost that
--  comes from the use of the generators or of their output files.
--  A change made to this file by hand is lost when the file is generated
--  again; change the parameters of the generator instead.


--synthesis_resources = 
 LIBRARY ieee;
 USE ieee.std_logic_1164.all;

 ENTITY  flat IS 
	 PORT 
	 ( 
		 data	:	IN  STD_LOGIC_VECTOR (3 DOWNTO 0);
		 en	:	IN  STD_LOGIC := '1';
		 flag	:	OUT  STD_LOGIC;
		 q	:	OUT  STD_LOGIC_VECTOR (3 DOWNTO 0);
		 zero	:	OUT  STD_LOGIC_VECTOR (1 DOWNTO 0)
	 ); 
 END flat;

 ARCHITECTURE RTL OF flat IS

	 ATTRIBUTE synthesis_tessel : natural;
	 ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS 1;
	 SIGNAL  inner :	STD_LOGIC_VECTOR (3 DOWNTO 0);
 BEGIN

	flag <= en;
	inner <= data;
	q <= inner;
	zero <= (OTHERS => '0');

 END RTL; --flat
--VALID FILE
