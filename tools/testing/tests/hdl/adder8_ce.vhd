-- 8-bit adder with registered inputs and outputs (latency 2), a clock
-- enable and an asynchronous clear, both active high.  hold = 0 makes the
-- output register ignore the enable, clear_output = 0 leaves it uncleared.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity adder8_ce is
  generic (hold : integer := 1; clear_output : integer := 1);
  port (clk, en, clr, ci : in std_logic;
        a, b : in std_logic_vector(7 downto 0);
        s : out std_logic_vector(7 downto 0);
        co : out std_logic);
end entity adder8_ce;

architecture rtl of adder8_ce is
  signal ra, rb : unsigned(8 downto 0);
  signal rci : unsigned(0 downto 0);
  signal sum : std_logic_vector(8 downto 0);
begin
  process (clk, clr)
  begin
    if clr = '1' then
      ra <= (others => '0');
      rb <= (others => '0');
      rci <= "0";
      if clear_output = 1 then
        sum <= (others => '0');
      end if;
    elsif rising_edge(clk) then
      if en = '1' then
        ra <= unsigned('0' & a);
        rb <= unsigned('0' & b);
        rci(0) <= ci;
      end if;
      if en = '1' or hold = 0 then
        sum <= std_logic_vector(ra + rb + rci);
      end if;
    end if;
  end process;
  s <= sum(7 downto 0);
  co <= sum(8);
end architecture rtl;
