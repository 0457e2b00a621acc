-- A one-entity cell library and the package through which designs name it.
library ieee;
use ieee.std_logic_1164.all;

entity xor_cell is
  port (a, b : in std_logic; y : out std_logic);
end entity xor_cell;

architecture rtl of xor_cell is
begin
  y <= a xor b;
end architecture rtl;

library ieee;
use ieee.std_logic_1164.all;

package cell_pkg is
  component xor_cell
    port (a, b : in std_logic; y : out std_logic);
  end component;
end package cell_pkg;
