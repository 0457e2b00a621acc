-- Component declarations of the LPM family for generated VHDL that names
-- lpm.lpm_components; analyse into the library lpm. The generators of the
-- family write entities of their own, so the package only has to make the
-- library clauses of their parents resolve; it declares the three functions
-- whose ports and parameters are those of the generator classes.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

PACKAGE lpm_components IS
	COMPONENT lpm_add_sub
		GENERIC (
			lpm_width : NATURAL;
			lpm_representation : STRING := "SIGNED";
			lpm_direction : STRING := "DEFAULT";
			lpm_pipeline : NATURAL := 0;
			one_input_is_constant : STRING := "NO");
		PORT (
			dataa, datab : IN STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
			cin : IN STD_LOGIC := '0';
			add_sub : IN STD_LOGIC := '1';
			clock, aclr : IN STD_LOGIC := '0';
			clken : IN STD_LOGIC := '1';
			result : OUT STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0);
			cout, overflow : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT lpm_abs
		GENERIC (lpm_width : NATURAL);
		PORT (
			data : IN STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
			result : OUT STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0);
			overflow : OUT STD_LOGIC);
	END COMPONENT;
	COMPONENT lpm_decode
		GENERIC (
			lpm_width : NATURAL;
			lpm_decodes : NATURAL);
		PORT (
			data : IN STD_LOGIC_VECTOR(lpm_width - 1 DOWNTO 0) := (OTHERS => '0');
			enable : IN STD_LOGIC := '1';
			eq : OUT STD_LOGIC_VECTOR(lpm_decodes - 1 DOWNTO 0));
	END COMPONENT;
END lpm_components;
