// Tests of the datapath section's divide cores.
