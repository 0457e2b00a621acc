-- 256-bit exclusive or, with one scalar output taken from both ends.
library ieee;
use ieee.std_logic_1164.all;

entity wide_xor is
  port (
    a : in  std_logic_vector(255 downto 0);
    b : in  std_logic_vector(255 downto 0);
    y : out std_logic_vector(255 downto 0);
    p : out std_logic);
end entity wide_xor;

architecture rtl of wide_xor is
begin
  y <= a xor b;
  p <= a(255) and b(0);
end architecture rtl;
