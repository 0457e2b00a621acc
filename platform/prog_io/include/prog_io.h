// The programming-file library: chains, devices, bit arrays, programming
// data and file readers and writers.
#pragma once

#include "pgm_bit_array.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgm_instr.h"
#include "pgmio_bitfield.h"
#include "pgmio_ccf.h"
#include "pgmio_dev_info.h"
#include "pgmio_files.h"
#include "pgmio_flash_manager.h"
#include "pgmio_adapter.h"
#include "pgmio_pcf.h"
#include "pgmio_jbi.h"
