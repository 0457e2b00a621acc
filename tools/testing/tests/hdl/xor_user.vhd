-- Bitwise XOR of two nibbles built from a cell of the `cells` library.
library ieee;
use ieee.std_logic_1164.all;
library cells;
use cells.cell_pkg.all;

entity xor_user is
  port (a, b : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0));
end entity xor_user;

architecture structure of xor_user is
begin
  g : for i in 0 to 3 generate
    c : xor_cell port map (a => a(i), b => b(i), y => y(i));
  end generate;
end architecture structure;
