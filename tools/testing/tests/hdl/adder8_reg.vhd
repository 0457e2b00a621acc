-- 8-bit adder with registered inputs and outputs (latency 2), a clock
-- enable and a synchronous reset given as a one-element vector.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity adder8_reg is
  port (
    clk : in  std_logic;
    en  : in  std_logic;
    rst : in  std_logic_vector(0 downto 0);
    a   : in  std_logic_vector(7 downto 0);
    b   : in  std_logic_vector(7 downto 0);
    ci  : in  std_logic;
    s   : out std_logic_vector(7 downto 0);
    co  : out std_logic_vector(0 downto 0));
end entity adder8_reg;

architecture rtl of adder8_reg is
  signal ra, rb : unsigned(7 downto 0);
  signal rci    : unsigned(0 downto 0);
begin
  process (clk)
    variable sum : unsigned(8 downto 0);
  begin
    if rising_edge(clk) then
      if rst(0) = '1' then
        ra <= (others => '0');
        rb <= (others => '0');
        rci <= (others => '0');
        s <= (others => '0');
        co <= (others => '0');
      elsif en = '1' then
        ra <= unsigned(a);
        rb <= unsigned(b);
        rci(0) <= ci;
        sum := resize(ra, 9) + resize(rb, 9) + resize(rci, 9);
        s <= std_logic_vector(sum(7 downto 0));
        co(0) <= sum(8);
      end if;
    end if;
  end process;
end architecture rtl;
