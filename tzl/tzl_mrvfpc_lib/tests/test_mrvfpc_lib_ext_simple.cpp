// Tests of the datapath section's simple cores.
