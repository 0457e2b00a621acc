-- Simulation models of the framework's register primitives (rules in
-- morvane_primitives.v); analyse into any library, or into morvane
-- together with morvane_primitives_components.vhd.
LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY dffe IS
	PORT (
		d, clk : IN STD_LOGIC := '0';
		ena, clrn, prn : IN STD_LOGIC := '1';
		q : OUT STD_LOGIC);
END dffe;

ARCHITECTURE model OF dffe IS
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk, clrn, prn)
	BEGIN
		IF clrn = '0' THEN
			state <= '0';
		ELSIF prn = '0' THEN
			state <= '1';
		ELSIF rising_edge(clk) THEN
			IF ena = '1' THEN
				state <= d;
			END IF;
		END IF;
	END PROCESS;
	q <= state;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY dffea IS
	PORT (
		d, clk : IN STD_LOGIC := '0';
		ena, clrn, prn : IN STD_LOGIC := '1';
		aload : IN STD_LOGIC := '0';
		adata : IN STD_LOGIC := '1';
		q : OUT STD_LOGIC);
END dffea;

ARCHITECTURE model OF dffea IS
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk, clrn, prn, aload, adata)
	BEGIN
		IF clrn = '0' THEN
			state <= '0';
		ELSIF prn = '0' THEN
			state <= '1';
		ELSIF aload = '1' THEN
			state <= adata;
		ELSIF rising_edge(clk) THEN
			IF ena = '1' THEN
				state <= d;
			END IF;
		END IF;
	END PROCESS;
	q <= state;
END model;

LIBRARY ieee;
USE ieee.std_logic_1164.all;

ENTITY dffeas IS
	PORT (
		d, clk : IN STD_LOGIC := '0';
		ena, clrn, prn : IN STD_LOGIC := '1';
		aload : IN STD_LOGIC := '0';
		asdata : IN STD_LOGIC := '1';
		sclr, sload : IN STD_LOGIC := '0';
		q : OUT STD_LOGIC);
END dffeas;

ARCHITECTURE model OF dffeas IS
	SIGNAL state : STD_LOGIC := '0';
BEGIN
	PROCESS (clk, clrn, prn, aload, asdata)
	BEGIN
		IF clrn = '0' THEN
			state <= '0';
		ELSIF prn = '0' THEN
			state <= '1';
		ELSIF aload = '1' THEN
			state <= asdata;
		ELSIF rising_edge(clk) THEN
			IF ena = '1' THEN
				IF sclr = '1' THEN
					state <= '0';
				ELSIF sload = '1' THEN
					state <= asdata;
				ELSE
					state <= d;
				END IF;
			END IF;
		END IF;
	END PROCESS;
	q <= state;
END model;
