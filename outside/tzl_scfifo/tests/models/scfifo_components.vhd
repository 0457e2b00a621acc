-- Component declaration of the single-clock FIFO for generated VHDL that
-- names scfifo.scfifo_components; analyse into the library scfifo, with the
-- model of mrv_scfifo.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE scfifo_components IS
	COMPONENT mrv_scfifo
		GENERIC (
			lpm_width : INTEGER := 8;
			lpm_numwords : INTEGER := 4;
			lpm_widthu : INTEGER := 2;
			use_eab : STRING := "ON");
		PORT (
			data : IN STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
			wrreq, rdreq, clock : IN STD_LOGIC := '0';
			sclr, aclr : IN STD_LOGIC := '0';
			q : OUT STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0'));
	END COMPONENT;
END scfifo_components;
