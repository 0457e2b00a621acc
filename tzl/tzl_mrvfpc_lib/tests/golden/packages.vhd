
LIBRARY ieee;
USE ieee.std_logic_1164.all;

--***************************************************
--***                                             ***
--***   MORVANE FLOATING POINT DATAPATH COMPILER  ***
--***                                             ***
--***   NFX_PACKAGE.VHD                           ***
--***                                             ***
--***   Function: Component Declarations of       ***
--***             compiler instantiated functions ***
--***                                             ***
--***   Change History                            ***
--***                                             ***
--***                                             ***
--***************************************************

PACKAGE nfx_package IS

  --***********************************
  --*** SINGLE PRECISION COMPONENTS ***
  --***********************************

  component nfx_alufp1x
  GENERIC (mantissa : positive := 36;
           shiftspeed : integer := 1;
           outputpipe : integer := 1
          );
  PORT (sysclk, reset, enable, addsub : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_alufp1_dot
  GENERIC (mantissa : positive := 32;
           shiftspeed : integer := 0;
           outputpipe : integer := 1
          );
  PORT (sysclk, reset, enable, addsub : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_mulfp1x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           multoutput : integer := 0;
           divoutput : integer := 0;
           mantissa : positive := 32;
           outputscale : integer := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput) DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_mulfp1vec
  GENERIC (mantissa : positive := 32;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa, bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_mulfp1_dot
  GENERIC (mantissa : positive := 32;
           device : integer := 2;
           optimization : positive := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa, bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_divfp1x
  GENERIC (mantissa : positive := 32;
           ieeeoutput : integer := 1;
           xoutput : integer := 0;
           multoutput : integer := 0;
           divoutput : integer := 0;
           roundconvert : integer := 0;
           synthesize : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput) DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_test_mulfp1x
  GENERIC (mantissa : positive := 32;
           testmulttype : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  component nfx_normfp1x
  GENERIC (mantissa : positive := 32;
           inputnormalize : integer := 1;
           roundnormalize : integer := 1;
           normspeed : positive := 2;
           target : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_ldexp1x
  GENERIC (mantissa : positive := 32
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_neg1x
  GENERIC (mantissa : positive := 32;
           ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32*ieeeoutput+(mantissa+10)*(xoutput+funcoutput) DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  --***********************************
  --*** DOUBLE PRECISION COMPONENTS ***
  --***********************************

  component nfx_alufp2x
  GENERIC (shiftspeed : integer := 1;
           doublespeed : integer := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, addsub : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (77 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_mulfp2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           multoutput : integer := 0;
           roundconvert : integer := 0;
           roundnormalize : integer := 0;
           doublespeed : integer := 1;
           outputpipe : integer := 0;
           doubleaccuracy : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*multoutput DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_divfp2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           divoutput : integer := 1;
           roundconvert : integer := 1;
           doublespeed : integer := 0;
           doubleaccuracy : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        bbsat, bbzip, bbnan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*divoutput DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_normfp2x
  GENERIC (roundconvert : integer := 1;
           roundnormalize : integer := 1;
           normspeed : positive := 3;
           doublespeed : integer := 1;
           target : integer := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_ldexp2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*funcoutput DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_neg2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (64+13*xoutput+3*funcoutput DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput+3*funcoutput DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  --***********************
  --*** CAST COMPONENTS ***
  --***********************

  component nfx_castftox
  GENERIC (target : integer := 1;
           roundconvert : integer := 1;
           mantissa : positive := 32;
           outputpipe : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castxtof
  GENERIC (mantissa : positive := 32;
           normspeed : positive := 2
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component castftoy
  GENERIC (target : integer := 0;
           roundconvert : integer := 1;
           mantissa : positive := 32
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castdtoy
  GENERIC (target : integer := 1;
           roundconvert : integer := 1;
           outputpipe : integer := 1;
           doublespeed : integer := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component castdtox
  GENERIC (target : integer := 0;
           mantissa : positive := 32;
           roundconvert : integer := 1;
           doublespeed : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component castxtod
  GENERIC (mantissa : positive := 32;
           roundconvert : integer := 1;
           doublespeed : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

  component castxtoy
  GENERIC (target : integer := 1;
           mantissa : positive := 32
          );
  PORT (aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip, aanan : STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (67+10*target DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castytod
  GENERIC (roundconvert : integer := 1;
           normspeed : positive := 3;
           doublespeed : integer := 1;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

  component castytof
  GENERIC (roundconvert : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component castytox
  GENERIC (roundconvert : integer := 1;
           mantissa : positive := 32
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aasat, aazip, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castdtol
  GENERIC (roundconvert : integer := 0;
           doublespeed : integer := 1;
           synthesize : integer := 1;
           normspeed : positive := 2
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castftol
  GENERIC (roundconvert : integer := 1;
           normspeed : positive := 2;
           mantissa : integer := 36
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castxtol
  GENERIC (normspeed : positive := 2;
           mantissa : integer := 36
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aazip, aasat, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castytol
  GENERIC (normspeed : positive := 2
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (77 DOWNTO 1);
        aazip, aasat, aanan : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castltod
  GENERIC (roundconvert : integer := 0;
           normspeed : positive := 3;
           doublespeed : integer := 1;
           synthesize : integer := 1;
           unsigned : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

  component nfx_castltof
  GENERIC (mantissa : integer := 36;
           normspeed : positive := 1;
           unsigned : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castltox
  GENERIC (mantissa : integer := 36;
           unsigned : integer := 0
          );
  PORT (aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castltoy
  GENERIC (unsigned : integer := 0
          );
  PORT (aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (77 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_castdtof
  GENERIC (roundconvert : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (64 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (32 DOWNTO 1)
       );
  end component;

  component nfx_castftod
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (64 DOWNTO 1)
       );
  end component;

  --************************
  --*** OTHER COMPONENTS ***
  --************************

  component nfx_delay
  GENERIC (width : positive := 32;
           delay : positive := 10;
           synthesize : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (width DOWNTO 1);
        cc : OUT STD_LOGIC_VECTOR (width DOWNTO 1)
       );
  end component;

END nfx_package;


LIBRARY ieee;
USE ieee.std_logic_1164.all;

--***************************************************
--***                                             ***
--***   MORVANE FLOATING POINT DATAPATH COMPILER  ***
--***                                             ***
--***   NFX_LIBRARY_PACKAGE.VHD                   ***
--***                                             ***
--***   Function: Component Declarations of       ***
--***             compiler instantiated library functions***
--***                                             ***
--***   Change History                            ***
--***                                             ***
--***                                             ***
--***************************************************

PACKAGE nfx_library_package IS

  --***********************************
  --*** SINGLE PRECISION COMPONENTS ***
  --***********************************

  component nfx_divfp1x
  GENERIC (mantissa : positive := 32;
           ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 0;
           roundconvert : integer := 0;
           synthesize : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        bbsat, bbzip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32+(mantissa-22)*xoutput DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  component fp_inv
  GENERIC (synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        nanout, invalidout, dividebyzeroout : OUT STD_LOGIC
       );
  end component;

  component fp_invsqr
  GENERIC (synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        nanout, invalidout : OUT STD_LOGIC
       );
  end component;

  component nfx_sqr1x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        nanout, invalidout : OUT STD_LOGIC
       );
  end component;

  component nfx_exp1x
  GENERIC (synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        nanout, overflowout, underflowout : OUT STD_LOGIC
       );
  end component;

  component nfx_log1x
  GENERIC (synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        nanout, overflowout, zeroout : OUT STD_LOGIC
       );
  end component;

  component nfx_ln1x
  GENERIC (mantissa : positive := 32;
           ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 0;
           roundconvert : integer := 0;
           synthesize : integer := 0
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (mantissa+10 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (32+(mantissa-22)*xoutput DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  component nfx_ldexp1x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        ccsat, cczip, ccnan : OUT STD_LOGIC
       );
  end component;

  component nfx_abs1x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        satout, zeroout, nanout : OUT STD_LOGIC
       );
  end component;

  component nfx_neg1x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (23 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (8 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (23 DOWNTO 1);
        satout, zeroout, nanout : OUT STD_LOGIC
       );
  end component;

  --***********************************
  --*** DOUBLE PRECISION COMPONENTS ***
  --***********************************

  component nfx_divfp2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 1;
           roundconvert : integer := 1;
           doublespeed : integer := 0;
           doublemult : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        bb : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        bbsat, bbzip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  component dp_inv
  GENERIC (roundconvert : integer := 0;
           doubleaccuracy : integer := 0;
           doublespeed : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        nanout, invalidout, dividebyzeroout : OUT STD_LOGIC
       );
  end component;

  component dp_invsqr
  GENERIC (doubleaccuracy : integer := 0;
           doublespeed : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        nanout, invalidout : OUT STD_LOGIC
       );
  end component;

  component nfx_sqr2x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        nanout, invalidout : OUT STD_LOGIC
       );
  end component;

  component nfx_exp2x
  GENERIC (roundconvert : integer := 0;
           doubleaccuracy : integer := 0;
           doublespeed : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        nanout, overflowout, underflowout : OUT STD_LOGIC
       );
  end component;

  component nfx_log2x
  GENERIC (roundconvert : integer := 0;
           doublespeed : integer := 0;
           device : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        nanout, overflowout, zeroout : OUT STD_LOGIC
       );
  end component;

  component nfx_ln2x
  GENERIC (ieeeoutput : integer := 0;
           xoutput : integer := 1;
           funcoutput : integer := 1;
           roundconvert : integer := 1;
           doublespeed : integer := 0;
           doublemult : integer := 0;
           synthesize : integer := 1
          );
  PORT (sysclk, reset, enable : IN STD_LOGIC;
        aa : IN STD_LOGIC_VECTOR (67 DOWNTO 1);
        aasat, aazip : IN STD_LOGIC;
        cc : OUT STD_LOGIC_VECTOR (64+13*xoutput DOWNTO 1);
        ccsat, cczip : OUT STD_LOGIC
       );
  end component;

  component nfx_ldexp2x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        bb : IN STD_LOGIC_VECTOR (32 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        satout, zeroout, nanout : OUT STD_LOGIC
       );
  end component;

  component nfx_abs2x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        satout, zeroout, nanout : OUT STD_LOGIC
       );
  end component;

  component nfx_neg2x
  PORT (sysclk, reset, enable, signin : IN STD_LOGIC;
        exponentin : IN STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissain : IN STD_LOGIC_VECTOR (52 DOWNTO 1);
        signout : OUT STD_LOGIC;
        exponentout : OUT STD_LOGIC_VECTOR (11 DOWNTO 1);
        mantissaout : OUT STD_LOGIC_VECTOR (52 DOWNTO 1);
        satout, zeroout, nanout : OUT STD_LOGIC
       );
  end component;

END nfx_library_package;


