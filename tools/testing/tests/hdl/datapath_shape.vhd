-- A hand-written datapath of the compiled shape: n = -x, a = |y|, m = -d
-- and h = x with its lowest bit set (within one unit in the last place),
-- all after data_delay enabled edges; startout follows startin after
-- start_delay enabled edges.  swap = 1 exchanges n and a; hold = 0 lets the
-- data registers load with the enable low.
library ieee;
use ieee.std_logic_1164.all;

entity datapath_shape is
  generic (start_delay : positive := 3; data_delay : positive := 3; swap : integer := 0; hold : integer := 1);
  port (sysclk, reset, enable, startin : in std_logic;
        x, y : in std_logic_vector(32 downto 1);
        d : in std_logic_vector(64 downto 1);
        startout : out std_logic;
        n, a : out std_logic_vector(32 downto 1);
        m : out std_logic_vector(64 downto 1);
        h : out std_logic_vector(32 downto 1));
end entity datapath_shape;

architecture rtl of datapath_shape is
  type pipe_t is array (1 to data_delay) of std_logic_vector(160 downto 1);
  signal pipe : pipe_t;
  signal startff : std_logic_vector(start_delay downto 1);
  signal now : std_logic_vector(160 downto 1);
begin
  now <= (not x(32)) & x(31 downto 1) & '0' & y(31 downto 1) & (not d(64)) & d(63 downto 1) & x(32 downto 2) & '1';

  process (sysclk, reset)
  begin
    if reset = '1' then
      pipe <= (others => (others => '0'));
      startff <= (others => '0');
    elsif rising_edge(sysclk) then
      if enable = '1' or hold = 0 then
        pipe(1) <= now;
        for k in 2 to data_delay loop
          pipe(k) <= pipe(k - 1);
        end loop;
      end if;
      if enable = '1' then
        startff(1) <= startin;
        for k in 2 to start_delay loop
          startff(k) <= startff(k - 1);
        end loop;
      end if;
    end if;
  end process;

  startout <= startff(start_delay);
  n <= pipe(data_delay)(160 downto 129) when swap = 0 else pipe(data_delay)(128 downto 97);
  a <= pipe(data_delay)(128 downto 97) when swap = 0 else pipe(data_delay)(160 downto 129);
  m <= pipe(data_delay)(96 downto 33);
  h <= pipe(data_delay)(32 downto 1);
end architecture rtl;
