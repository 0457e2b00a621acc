-- The test PLL and test channel of dpa_pll_models.v, the same rules in VHDL.
library ieee;
use ieee.std_logic_1164.all;

entity dpa_pll_test_pll is
    generic (DELAY : integer := 1);
    port (scanclk, phasestep, phaseupdown : in std_logic;
          counterselect : in std_logic_vector(3 downto 0);
          phasedone : out std_logic;
          phase, steps : out integer);
end dpa_pll_test_pll;

architecture model of dpa_pll_test_pll is
    signal done_q : std_logic := '1';
    signal phase_q, steps_q, wait_q : integer := 0;
begin
    phasedone <= done_q;
    phase <= phase_q;
    steps <= steps_q;
    process (scanclk)
    begin
        if rising_edge(scanclk) then
            if done_q = '1' and phasestep = '1' then
                done_q <= '0';
                wait_q <= DELAY + (steps_q mod 3);
                if phaseupdown = '1' then
                    phase_q <= phase_q + 1;
                else
                    phase_q <= phase_q - 1;
                end if;
                steps_q <= steps_q + 1;
            elsif done_q = '0' then
                if wait_q = 0 then
                    done_q <= '1';
                else
                    wait_q <= wait_q - 1;
                end if;
            end if;
        end if;
    end process;
end model;

library ieee;
use ieee.std_logic_1164.all;

entity dpa_pll_test_channel is
    generic (FIRST : integer := 0; RELOCK : integer := 0);
    port (clock, lock_reset : in std_logic; locked : out std_logic);
end dpa_pll_test_channel;

architecture model of dpa_pll_test_channel is
    signal locked_q : std_logic := '0';
    signal count : integer := FIRST;
begin
    locked <= locked_q;
    process (clock)
    begin
        if rising_edge(clock) then
            if lock_reset = '1' then
                locked_q <= '0';
                count <= RELOCK;
            elsif locked_q = '0' and count >= 0 then
                if count = 0 then
                    locked_q <= '1';
                else
                    count <= count - 1;
                end if;
            end if;
        end if;
    end process;
end model;
