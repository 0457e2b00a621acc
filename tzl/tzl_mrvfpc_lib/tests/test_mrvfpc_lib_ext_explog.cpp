// Tests of the datapath section's explog cores.
