// Sequencer of the matrix multiplier.
#include "tzl_mrvfp_matrix_mult_ctl.h"

#include <strings.h>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_mm.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"

// Builds the counters that turn the strobes of a state machine into memory addresses and cache
// controls. Each loadreadbb starts a pass that takes one segment of an AA row past the BB columns;
// after COLUMNSAA / VECTORSIZE passes the row is complete and the read of the cache starts.
// clearcountbb and lastreadaa go back to the state machine to mark the last column and the last
// pass. The cache controls then run through delaybus, and outvalid and done through delaybit, to
// meet the data further down the datapath. The registers share one enable, so counters and delays
// stop and resume together.
#define SOURCE_NAME "tzl/tzl_mrvfp_matrix_mult/tzl_mrvfp_matrix_mult_ctl"

using namespace mrvfp_matrix;

TZL_MRVFP_MATRIX_MULT_CTL::TZL_MRVFP_MATRIX_MULT_CTL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_matrix_mult_ctl", parameters, count),
      COLUMNSAA(this, "COLUMNSAA", 8),
      ROWSAA(this, "ROWSAA", 7),
      COLUMNSBB(this, "COLUMNSBB", 9),
      BLOCKS(this, "BLOCKS", 2),
      VECTORSIZE(this, "VECTORSIZE", 8),
      ADDWIDTHAA(this, "ADDWIDTHAA", 6),
      ADDWIDTHBB(this, "ADDWIDTHBB", 5),
      LATENCYTOP(this, "LATENCYTOP", 27),
      LATENCYBOT(this, "LATENCYBOT", 24),
      CACHESELW(this, "CACHESELW", 6),
      CACHEADDW(this, "CACHEADDW", 8),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      MODE(this, "MODE", "NORMAL|COMPLEX", 0),
      sysclk(this, "sysclk"),
      enable(this, "enable"),
      reset(this, "reset"),
      calcmatrix(this, "calcmatrix"),
      ready(this, "ready"),
      readaa(this, "readaa", "ADDWIDTHAA", ""),
      latchaa(this, "latchaa"),
      readbb(this, "readbb", "ADDWIDTHBB", ""),
      cachememsel(this, "cachememsel", "CACHESELW", ""),
      cachewradd(this, "cachewradd", "CACHEADDW", ""),
      cacherdadd(this, "cacherdadd", "CACHEADDW", ""),
      outvalid(this, "outvalid"),
      zerocache(this, "zerocache", "CACHESELW", ""),
      done(this, "done")
{
    set_instance_basename("mrvfp_matrix_mult_ctl");
    reset.set_default_port_value(0);
    enable.set_default_port_value(1);
    // An unconnected calcmatrix stays 0 and requests no calculation.
    calcmatrix.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

void TZL_MRVFP_MATRIX_MULT_CTL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_MATRIX_MULT_CTL *copy = new TZL_MRVFP_MATRIX_MULT_CTL(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_MATRIX_MULT_CTL::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_matrix_mult_version(versions); }

void TZL_MRVFP_MATRIX_MULT_CTL::delaybit(int length, NBL_PORT &input, NBL_WIRE &output)
{
    // The shift below needs bits length - 1 down to 1, a range that is empty for a single bit.
    nbl_assert_check(length >= 2, __LINE__, SOURCE_NAME);
    // The generated name keeps the registers of several calls apart.
    NBL_DFFE *ff = make_register(this, sysclk, enable, reset, generate_instance_name("delaybit") + "_dffe", length);
    ff->d[0] = input;
    // Each bit takes its lower neighbour, so a value entering at bit 0 shows at bit length - 1
    // after length clocks.
    ff->d.range(length - 1, 1) = ff->q.range(length - 2, 0);
    output = ff->q[length - 1];
}

void TZL_MRVFP_MATRIX_MULT_CTL::delaybus(int width, int stages, NBL_PORT &input, NBL_WIRE &output)
{
    // With no stage the output would be wired straight to the input and the delay lost.
    nbl_assert_check(stages >= 1, __LINE__, SOURCE_NAME);
    const std::string base = generate_instance_name("delaybus");
    NBL_PORT *previous = &input;
    for (int i = 0; i < stages; ++i) {
        NBL_DFFE *ff = make_register(this, sysclk, enable, reset, base + std::to_string(i) + "_dffe", width);
        ff->d = *previous;
        // The output of this stage feeds the next one, and after the loop the last stage feeds the
        // output.
        previous = &ff->q;
    }
    output = *previous;
}

void TZL_MRVFP_MATRIX_MULT_CTL::rtl_body(std::ostream &out)
{
    const bool complex = strcasecmp(MODE.get_value(true).c_str(), "COMPLEX") == 0;
    const int vs = VECTORSIZE.get_value(true);
    const int blocks = BLOCKS.get_value(true);
    const int ca = COLUMNSAA.get_value(true);
    const int ra = ROWSAA.get_value(true);
    const int cb = COLUMNSBB.get_value(true);
    const int awa = ADDWIDTHAA.get_value(true);
    const int awb = ADDWIDTHBB.get_value(true);
    const int csw = CACHESELW.get_value(true);
    const int caw = CACHEADDW.get_value(true);
    const int lt = LATENCYTOP.get_value(true);
    const int lb = LATENCYBOT.get_value(true);
    nbl_assert_check(vs >= 1 && blocks >= 1, __LINE__, SOURCE_NAME);
    // The top bit of each read address is the bank, so at least one bit must remain below it. The
    // cache select is a shift register and needs two bits, and delaybus needs lt + 2 to be at
    // least 1.
    nbl_assert_check(awa >= 2 && awb >= 2 && csw >= 2 && caw >= 1 && lt + 2 >= 1, __LINE__, SOURCE_NAME);
    // Number of loads per AA vector, handed to the state machine as AALOADS: a vector size of 8 in
    // 2 blocks gives 4 in complex mode and 2 in real mode.
    const int n = complex ? vs / blocks : vs / (2 * blocks);
    // Segments per AA row, which is also the number of words one BB column takes in a lane: 16
    // columns with a vector size of 8 give 2.
    const int s = ca / vs;
    // Passes for the whole matrix, one per segment of each row: 7 rows of 16 columns with a vector
    // size of 8 give 14. The cast comes before the product so that the product cannot overflow an
    // int. It equals ra * s only when ca is a multiple of vs.
    const long long p = static_cast<long long>(ra) * ca / vs;

    NBL_WIRE *sm_ready = new NBL_WIRE(this, "sm_ready", 0);
    NBL_WIRE *sm_clearreadaa = new NBL_WIRE(this, "sm_clearreadaa", 0);
    NBL_WIRE *sm_increadaa = new NBL_WIRE(this, "sm_increadaa", 0);
    NBL_WIRE *sm_latchaa = new NBL_WIRE(this, "sm_latchaa", 0);
    NBL_WIRE *sm_loadreadbb = new NBL_WIRE(this, "sm_loadreadbb", 0);
    NBL_WIRE *sm_increadbb = new NBL_WIRE(this, "sm_increadbb", 0);
    NBL_DFFE *latchaaff = make_register(this, sysclk, enable, reset, "latchaaff", 2);
    NBL_WIRE *num_matrixaa = make_constant(this, "num_matrixaa", awa, p);
    NBL_DFFE *countaaff = make_register(this, sysclk, enable, reset, "countaaff", awa);
    NBL_DFFE *readaaff = make_register(this, sysclk, enable, reset, "readaaff", awa);
    NBL_WIRE *chkmatrixaa = new NBL_WIRE(this, "chkmatrixaa", awa);
    NBL_WIRE *lastreadaa = new NBL_WIRE(this, "lastreadaa", 0);
    NBL_DFFE *memorybankff = make_register(this, sysclk, enable, reset, "memorybankff", 1);
    // s has two uses below: it is the step from one BB column to the next, and the value of
    // startbbff at which the segments of a row are used up.
    NBL_WIRE *num_incbb = make_constant(this, "num_incbb", awb, s);
    NBL_WIRE *num_colbb = make_constant(this, "num_colbb", awb, cb - 1);
    NBL_DFFE *startbbff = make_register(this, sysclk, enable, reset, "startbbff", awb);
    NBL_DFFE *countbbff = make_register(this, sysclk, enable, reset, "countbbff", awb);
    NBL_DFFE *readbbff = make_register(this, sysclk, enable, reset, "readbbff", awb);
    NBL_WIRE *chkstartbb = new NBL_WIRE(this, "chkstartbb", awb);
    NBL_WIRE *chkcountbb = new NBL_WIRE(this, "chkcountbb", awb);
    NBL_WIRE *zipstartbb = new NBL_WIRE(this, "zipstartbb", awb);
    NBL_WIRE *clearstartbb = new NBL_WIRE(this, "clearstartbb", 0);
    NBL_WIRE *clearcountbb = new NBL_WIRE(this, "clearcountbb", 0);
    NBL_WIRE *zerostartbb = new NBL_WIRE(this, "zerostartbb", 0);
    NBL_DFFE *cacheselff = make_register(this, sysclk, enable, reset, "cacheselff", csw);
    NBL_WIRE *cachememselnode = new NBL_WIRE(this, "cachememselnode", csw);
    NBL_DFFE *cachewraddff = make_register(this, sysclk, enable, reset, "cachewraddff", caw);
    NBL_DFFE *cacherdaddff = make_register(this, sysclk, enable, reset, "cacherdaddff", caw);
    NBL_WIRE *cachewraddnode = new NBL_WIRE(this, "cachewraddnode", element_width(caw));
    NBL_WIRE *cacherdaddnode = new NBL_WIRE(this, "cacherdaddnode", element_width(caw));
    NBL_WIRE *zerocachenode = new NBL_WIRE(this, "zerocachenode", csw);
    NBL_DFFE *startreadcacheff = make_register(this, sysclk, enable, reset, "startreadcacheff", 1);
    NBL_WIRE *outvalidnode = new NBL_WIRE(this, "outvalidnode", 0);
    NBL_WIRE *chkcacherd = new NBL_WIRE(this, "chkcacherd", element_width(caw));
    NBL_WIRE *clearcacherd = new NBL_WIRE(this, "clearcacherd", 0);
    NBL_WIRE *donenode = new NBL_WIRE(this, "donenode", 0);

    TZL_MRVFP_MATRIX_MULT_MM *sm = new TZL_MRVFP_MATRIX_MULT_MM(this, "sma", 0);
    // The state machine gets the load count before its ports are connected; clearcountbb and
    // lastreadaa are wires that receive their drivers further down, which closes the loop.
    sm->AALOADS = n;
    sm->sysclk = sysclk;
    sm->reset = reset;
    sm->enable = enable;
    sm->calcmatrix = calcmatrix;
    sm->clearcountbb = *clearcountbb;
    sm->lastreadaa = *lastreadaa;
    *sm_ready = sm->m_sm_ready;
    *sm_clearreadaa = sm->m_sm_clearreadaa;
    *sm_increadaa = sm->m_sm_increadaa;
    *sm_latchaa = sm->m_sm_latchaa;
    *sm_loadreadbb = sm->m_sm_loadreadbb;
    *sm_increadbb = sm->m_sm_increadbb;

    // AA side.
    NBL_WIRE *addwidthaa_zero = make_constant(this, "addwidthaa_zero", awa, 0);
    NBL_WIRE *addwidthaa_one = make_constant(this, "addwidthaa_one", awa, 1);
    NBL_WIRE *countaaff_add_w = new NBL_WIRE(this, "countaaff_add_w", awa);
    make_adder(this, "countaaff_adder", awa, countaaff->q, *addwidthaa_one, *countaaff_add_w);
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates them in an order of its own, and each element
    // takes the next number).
    NBL_PORT &countaa_wrap = *sm_clearreadaa & *addwidthaa_zero;
    // The counters here are AND-OR selectors whose terms exclude each other. For countaaff a clear
    // wins over a count, and without either the value is held. It counts passes, one per
    // loadreadbb.
    NBL_PORT &countaa_moved = countaa_wrap | (((!*sm_clearreadaa) & *sm_loadreadbb) & *countaaff_add_w);
    NBL_PORT &countaa_open = !*sm_clearreadaa;
    NBL_PORT &countaa_held = (countaa_open & (!*sm_loadreadbb)) & countaaff->q;
    countaaff->d = countaa_moved | countaa_held;
    NBL_WIRE *readaaff_add_w = new NBL_WIRE(this, "readaaff_add_w", awa);
    make_adder(this, "readaaff_adder", awa, readaaff->q, *addwidthaa_one, *readaaff_add_w);
    NBL_PORT &readaa_wrap = *sm_clearreadaa & *addwidthaa_zero;
    // The AA address moves with sm_increadaa and not with the passes, since one pass can need
    // several loads.
    NBL_PORT &readaa_moved = readaa_wrap | (((!*sm_clearreadaa) & *sm_increadaa) & *readaaff_add_w);
    NBL_PORT &readaa_open = !*sm_clearreadaa;
    NBL_PORT &readaa_held = (readaa_open & (!*sm_increadaa)) & readaaff->q;
    readaaff->d = readaa_moved | readaa_held;
    // The bank flips in the same clock in which the AA address returns to 0, so the next matrix is
    // read from the other half of both memories. This must keep step with the alternation on the
    // loading side.
    NBL_PORT &memorybank_flip = *sm_clearreadaa & (!memorybankff->q);
    memorybankff->d = memorybank_flip | ((!*sm_clearreadaa) & memorybankff->q);
    latchaaff->d[0] = *sm_latchaa;
    // Two stages in a row make latchaa follow sm_latchaa by two enabled clocks.
    latchaaff->d[1] = latchaaff->q[0];
    // lastreadaa rises once p passes have been started, since countaaff goes up with the start of
    // a pass and not with its end.
    make_equal_chain(countaaff->q, *num_matrixaa, *chkmatrixaa, awa, *lastreadaa);

    // BB side.
    NBL_WIRE *addwidthbb_zero = make_constant(this, "addwidthbb_zero", awb, 0);
    NBL_WIRE *addwidthbb_one = make_constant(this, "addwidthbb_one", awb, 1);
    NBL_WIRE *countbbff_add_w = new NBL_WIRE(this, "countbbff_add_w", awb);
    make_adder(this, "countbbff_adder", awb, countbbff->q, *addwidthbb_one, *countbbff_add_w);
    NBL_PORT &not_loading = !*sm_loadreadbb;
    // True when neither a load nor the wrap at the last column is due; the step and hold terms of
    // countbbff and readbbff both hang on it.
    NBL_PORT &running = not_loading & (!*clearcountbb);
    NBL_PORT &countbb_load = *sm_loadreadbb & *addwidthbb_zero;
    NBL_PORT &countbb_cleared = countbb_load | (((!*sm_loadreadbb) & *clearcountbb) & *addwidthbb_zero);
    // countbbff is the BB column, 0 to cb - 1. The start of a pass and the last column both return
    // it to 0, ahead of any step.
    NBL_PORT &countbb_moved = countbb_cleared | ((running & *sm_increadbb) & *countbbff_add_w);
    countbbff->d = countbb_moved | ((running & (!*sm_increadbb)) & countbbff->q);
    NBL_WIRE *startbbff_add_w = new NBL_WIRE(this, "startbbff_add_w", awb);
    make_adder(this, "startbbff_adder", awb, startbbff->q, *addwidthbb_one, *startbbff_add_w);
    // startbbff is the segment of the row that the next pass will read. With s = 2 it goes 0, 1,
    // 2, and the 2 lasts until clearstartbb puts it back to 0.
    NBL_PORT &startbb_wrap = *sm_loadreadbb & *startbbff_add_w;
    NBL_PORT &startbb_moved = startbb_wrap | (((!*sm_loadreadbb) & *clearstartbb) & *addwidthbb_zero);
    NBL_PORT &startbb_open = !*sm_loadreadbb;
    NBL_PORT &startbb_held = (startbb_open & (!*clearstartbb)) & startbbff->q;
    startbbff->d = startbb_moved | startbb_held;
    NBL_WIRE *readbbff_add_w = new NBL_WIRE(this, "readbbff_add_w", awb);
    make_adder(this, "readbbff_adder", awb, readbbff->q, *num_incbb, *readbbff_add_w);
    // The pass takes the segment number before its increment, because both registers load from the
    // same strobe.
    NBL_PORT &readbb_load = *sm_loadreadbb & startbbff->q;
    NBL_PORT &readbb_cleared = readbb_load | (((!*sm_loadreadbb) & *clearcountbb) & *addwidthbb_zero);
    // Adding s moves to the same segment of the next column. With s = 2 the first pass reads words
    // 0, 2, 4 and so on, the second 1, 3, 5, which matches the word order r / VECTORSIZE + c * s
    // in the BB store.
    NBL_PORT &readbb_moved = readbb_cleared | ((running & *sm_increadbb) & *readbbff_add_w);
    readbbff->d = readbb_moved | ((running & (!*sm_increadbb)) & readbbff->q);
    // Three comparisons built as OR chains: each bit collects the differences up to its position,
    // so the top bit is 0 only if the whole values agree. They test startbbff against s, startbbff
    // against 0 and countbbff against cb - 1.
    NBL_PORT &start0 = startbbff->q[0];
    (*chkstartbb)[0] = start0 ^ (*num_incbb)[0];
    (*zipstartbb)[0] = startbbff->q[0];
    NBL_PORT &count0 = countbbff->q[0];
    (*chkcountbb)[0] = count0 ^ (*num_colbb)[0];
    for (int i = 1; i < awb; ++i) {
        NBL_PORT &start_before = (*chkstartbb)[i - 1];
        NBL_PORT &start_bit = startbbff->q[i];
        (*chkstartbb)[i] = start_before | (start_bit ^ (*num_incbb)[i]);
        NBL_PORT &zip_before = (*zipstartbb)[i - 1];
        (*zipstartbb)[i] = zip_before | startbbff->q[i];
        NBL_PORT &count_before = (*chkcountbb)[i - 1];
        NBL_PORT &count_bit = countbbff->q[i];
        (*chkcountbb)[i] = count_before | (count_bit ^ (*num_colbb)[i]);
    }
    *clearstartbb = !(*chkstartbb)[awb - 1];
    *zerostartbb = !(*zipstartbb)[awb - 1];
    *clearcountbb = !(*chkcountbb)[awb - 1];

    // Cache side.
    NBL_WIRE *cacheaddw_zero = make_constant(this, "cacheaddw_zero", caw, 0);
    NBL_WIRE *cacheaddw_one = make_constant(this, "cacheaddw_one", caw, 1);
    // A pass that starts at segment 0 puts a 1 into bit 0 of the write mask, so that its results
    // go to bank 0.
    NBL_PORT &cachesel_first = *sm_loadreadbb & *zerostartbb;
    NBL_PORT &cachesel_keep = !*sm_loadreadbb;
    NBL_PORT &cachesel_held = cachesel_keep & cacheselff->q[0];
    cacheselff->d[0] = cachesel_first | cachesel_held;
    // Each further pass moves the mask up one bank. The old 1 is not removed at a new row: with s
    // = 2 and 6 banks the mask runs 000001, 000010, 000101, 001010. The extra writes go to banks
    // from s upward, which zerocache masks out.
    NBL_PORT &cachesel_shift = *sm_loadreadbb & cacheselff->q.range(csw - 2, 0);
    NBL_PORT &cachesel_still = !*sm_loadreadbb;
    NBL_PORT &cachesel_rest = cachesel_still & cacheselff->q.range(csw - 1, 1);
    cacheselff->d.range(csw - 1, 1) = cachesel_shift | cachesel_rest;
    NBL_WIRE *cachewraddff_add_w = new NBL_WIRE(this, "cachewraddff_add_w", element_width(caw));
    make_adder(this, "cachewraddff_adder", caw, cachewraddff->q, *cacheaddw_one, *cachewraddff_add_w);
    NBL_PORT &cachewradd_clear = *sm_loadreadbb & *cacheaddw_zero;
    // The write address has no hold: it returns to 0 at the start of a pass and then counts each
    // enabled clock. It therefore matches the column only while sm_increadbb stays high from clock
    // to clock.
    cachewraddff->d = cachewradd_clear | ((!*sm_loadreadbb) & *cachewraddff_add_w);
    NBL_PORT &start_open = !*clearstartbb;
    NBL_PORT &start_reading = start_open & (!*clearcacherd);
    // Set when the last segment of a row has been started, and kept until the read address reaches
    // the last column. A set wins over a clear, so the next row can follow at once. The bit stays
    // high for cb clocks, one per result of the row.
    startreadcacheff->d = *clearstartbb | (start_reading & startreadcacheff->q);
    NBL_WIRE *cacherdaddff_add_w = new NBL_WIRE(this, "cacherdaddff_add_w", element_width(caw));
    make_adder(this, "cacherdaddff_adder", caw, cacherdaddff->q, *cacheaddw_one, *cacherdaddff_add_w);
    NBL_PORT &cacherdadd_wrap = *clearcacherd & *cacheaddw_zero;
    // The read address steps only while startreadcacheff is set, and rests at 0 otherwise. It
    // reaches each column one clock after the write address of the last segment, so that the word
    // is written before it is read.
    NBL_PORT &cacherdadd_moved = cacherdadd_wrap | (((!*clearcacherd) & startreadcacheff->q) & *cacherdaddff_add_w);
    NBL_PORT &cacherdadd_open = !*clearcacherd;
    NBL_PORT &cacherdadd_held = (cacherdadd_open & (!startreadcacheff->q)) & cacherdaddff->q;
    cacherdaddff->d = cacherdadd_moved | cacherdadd_held;
    // cb - 1 again, this time in the width of the cache address, because num_colbb has the width
    // of the BB address. For 9 columns and 8 bits this is 00001000.
    MLIB_UINTEGER padded(0, static_cast<unsigned>(caw));
    for (int i = 0; i < caw && i < awb; ++i)
        padded.set_bit(static_cast<unsigned>(i), ((cb - 1) >> i) & 1);
    NBL_WIRE *padded_num_colbb = new NBL_WIRE(this, "padded_num_colbb", element_width(caw));
    *padded_num_colbb = padded;
    make_equal_chain(cacherdaddff->q, *padded_num_colbb, *chkcacherd, caw, *clearcacherd);

    // Delays to the cache and the outputs.
    NBL_WIRE *cacheselff_w = new NBL_WIRE(this, "cacheselff_w", csw);
    *cacheselff_w = cacheselff->q;
    // Mask, write address and read address get the same delay, lt + 2 clocks or 29 for a latency
    // of 27. Changing one of them alone would break the one-clock gap between write and read.
    delaybus(csw, lt + 2, *cacheselff_w, *cachememselnode);
    NBL_WIRE *cachewraddff_w = new NBL_WIRE(this, "cachewraddff_w", element_width(caw));
    *cachewraddff_w = cachewraddff->q;
    delaybus(element_width(caw), lt + 2, *cachewraddff_w, *cachewraddnode);
    NBL_WIRE *cacherdaddff_w = new NBL_WIRE(this, "cacherdaddff_w", element_width(caw));
    *cacherdaddff_w = cacherdaddff->q;
    delaybus(element_width(caw), lt + 2, *cacherdaddff_w, *cacherdaddnode);
    NBL_WIRE *startreadcacheff_w = new NBL_WIRE(this, "startreadcacheff_w", 0);
    *startreadcacheff_w = startreadcacheff->q;
    // lb + 3 clocks more than the read address, which covers the cache read and the adder behind
    // it. With latencies 27 and 24 outvalid comes 56 clocks after startreadcacheff.
    delaybit(lt + lb + 5, *startreadcacheff_w, *outvalidnode);
    // The same delay as outvalid, so done keeps its place relative to the last results.
    delaybit(lt + lb + 5, *sm_ready, *donenode);

    MLIB_UINTEGER zeros(0, static_cast<unsigned>(csw));
    // Only the s banks that hold segments of a row are let through to the adder. For s = 2 of 6
    // banks the mask is 000011, and it does not change at run time.
    for (int i = 0; i < s && i < csw; ++i)
        zeros.set_bit(static_cast<unsigned>(i), 1);
    *zerocachenode = zeros;

    // ready leaves without the delay that done gets, so it rises while results are still on their
    // way.
    ready = *sm_ready;
    done = *donenode;
    // The bank replaces the top bit of the counter: with 6 address bits, readaa is the bank
    // followed by 5 counter bits, 32 words per bank.
    readaa[awa - 1] = memorybankff->q;
    readaa.range(awa - 2, 0) = readaaff->q.range(awa - 2, 0);
    readbb[awb - 1] = memorybankff->q;
    readbb.range(awb - 2, 0) = readbbff->q.range(awb - 2, 0);
    latchaa = latchaaff->q[1];
    cachememsel = *cachememselnode;
    cachewradd = *cachewraddnode;
    cacherdadd = *cacherdaddnode;
    outvalid = *outvalidnode;
    zerocache = *zerocachenode;

    dump_hdl(out);
}

#undef SOURCE_NAME
