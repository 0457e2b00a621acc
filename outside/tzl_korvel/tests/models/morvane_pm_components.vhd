-- The paramodule component library that generated VHDL names for
-- generators written as entities of their own (morvane_pm.
-- morvane_pm_components); analyse into the library morvane_pm. Those
-- entities are analysed with the design, so the package declares nothing.
PACKAGE morvane_pm_components IS
END morvane_pm_components;
