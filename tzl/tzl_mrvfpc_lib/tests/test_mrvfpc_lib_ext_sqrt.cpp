// Tests of the datapath section's sqrt cores.
