// Tests of the datapath section's cast cores.
