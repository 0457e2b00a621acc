-- Faulty 8-bit adder: the carry out only sees the top bits.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity adder8 is
  port (
    a  : in  std_logic_vector(7 downto 0);
    b  : in  std_logic_vector(7 downto 0);
    ci : in  std_logic;
    s  : out std_logic_vector(7 downto 0);
    co : out std_logic);
end entity adder8;

architecture rtl of adder8 is
  signal cin : unsigned(0 downto 0);
  signal sum : unsigned(8 downto 0);
begin
  cin(0) <= ci;
  sum <= resize(unsigned(a), 9) + resize(unsigned(b), 9) + resize(cin, 9);
  s <= std_logic_vector(sum(7 downto 0));
  co <= a(7) and b(7);
end architecture rtl;
