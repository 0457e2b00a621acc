// Matrix multiplier: the last step of the generation, which removes the
// compiler's intermediate files, has the core library file written and
// builds the top-level netlist from the stores, the sequencer, the result
// cache and the two kernel wrappers.
#include <algorithm>
#include <strings.h>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_mrvfp_matrix_mult_aamat.h"
#include "tzl_mrvfp_matrix_mult_bbmat.h"
#include "tzl_mrvfp_matrix_mult_cache.h"
#include "tzl_mrvfp_matrix_mult_ctl.h"
#include "tzl_mrvfp_matrix_mult_netlist.h"
#include "tzl_mrvfp_matrix_mult_wrappers.h"
#include "tzl_mrvfpc_lib.h"
#include "tzl_util.h"

using namespace mrvfp_matrix;

// Wires the whole data path around the control block. Loaded words enter the AA and BB stores; the
// control addresses them, and AA reads are gathered in a hold register until they fill a vector.
// The vector kernel combines that register with one BB word, its results are written to the cache,
// and the six-input adder sums the cache columns into the output. File names and kernel latencies
// are read from members and not set here, so the steps that determine them must have run before.
void TZL_MRVFP_MATRIX_MULT::gemm_designs_generator()
{
    // All three must be in use. In that case the vector kernel's .c and .c.out files are left in
    // place, and only those of the adder are removed.
    const bool outside_vector = selbus.is_used() && VECTOR_FILE.is_used() && VC_LATENCY.is_used();
    tzl_remove_file(m_add6_fpc_name + ".c");
    tzl_remove_file(m_add6_fpc_name + ".c.out");
    if (!outside_vector) {
        tzl_remove_file(m_vec_fpc_name + ".c");
        tzl_remove_file(m_vec_fpc_name + ".c.out");
    }
    TZL_MRVFPC_LIB *library = new TZL_MRVFPC_LIB(this, "fpc_lib", 0);
    // The same name is given to the clear element further down, so the file and the element that
    // refers to it have to change together.
    library->set_filename(m_lib_filename.c_str());
    if (is_vhdl())
        library->get_vhd_lib("matrix_mult");
    else
        library->get_vlg_lib("matrix_mult");

    const bool complex = is_complex();
    const int e = WIDTH_EXP.get_value(true), m = WIDTH_MAN.get_value(true);
    const int ca = COLUMNSAA.get_value(true), ra = ROWSAA.get_value(true), cb = COLUMNSBB.get_value(true);
    const int b = BLOCKS.get_value(true), v = VECTORSIZE.get_value(true);
    // One sign bit is added to exponent and mantissa: 8 + 23 + 1 = 32 bits.
    const int w = m + e + 1;
    // r is the number of AA reads that fill one vector and g the number of elements each read adds
    // to a hold register. With v = 8 and b = 2 a real matrix has r = 2 and g = 4, a complex one r
    // = 4 and g = 2. The division must be exact, since r * g has to equal v for every element of
    // the hold register to be driven.
    const int r = complex ? v / b : v / (2 * b);
    const int g = complex ? b : 2 * b;
    // A complex word holds one element, so the AA store gets one more
    // address bit to keep a whole matrix in one half; every address is at
    // least two bits wide (the bank bit and one more).
    const int aaw = std::max(tzl_ceil_log2(static_cast<long long>(ra) * ca / b) + (complex ? 1 : 0), 2);
    // A BB word holds v elements, and the factor 2 again provides two halves. For cb = ca = 16 and
    // v = 8 there are 64 words and 6 address bits.
    const int bbw = std::max(tzl_ceil_log2(static_cast<long long>(cb) * ca * 2 / v), 2);
    // There is one cache column for each vector-long piece of an AA row, plus one more. For ca =
    // 16 and v = 8 this gives 3.
    const int csw = ca / v + 1;
    const int vw = v * w;

    // The wires are created before anything drives them, so that blocks can be connected in any
    // order. The hold registers, for instance, take enable_w and aclr_w before the clear element
    // below drives those wires.
    NBL_WIRE *aclr_w = new NBL_WIRE(this, "aclr_w", 0);
    NBL_WIRE *enable_w = new NBL_WIRE(this, "enable_w", 0);
    NBL_WIRE *aardadd = new NBL_WIRE(this, "aardadd", aaw);
    NBL_WIRE *latchaa = new NBL_WIRE(this, "latchaa", 0);
    NBL_WIRE *bbrdadd = new NBL_WIRE(this, "bbrdadd", bbw);
    NBL_WIRE *cachememsel = new NBL_WIRE(this, "cachememsel", csw);
    NBL_WIRE *zerocache = new NBL_WIRE(this, "zerocache", csw);
    NBL_WIRE *cacherdadd = new NBL_WIRE(this, "cacherdadd", bbw);
    NBL_WIRE *cachewradd = new NBL_WIRE(this, "cachewradd", bbw);
    NBL_WIRE *aavector = new NBL_WIRE(this, "aavector", 2 * b * w);
    // Only the pointers of the chosen mode are filled in; the others stay null, and the shift loop
    // below relies on this to skip them.
    NBL_DFFE *aaholdff = nullptr, *aaholdrealff = nullptr, *aaholdimagff = nullptr;
    NBL_WIRE *bbvector = nullptr, *bbvectorreal = nullptr, *bbvectorimag = nullptr;
    NBL_WIRE *fpcoreresult = nullptr, *fpcoreresultreal = nullptr, *fpcoreresultimag = nullptr;
    NBL_WIRE *cachevector = nullptr, *cachevectorreal = nullptr, *cachevectorimag = nullptr;
    if (complex) {
        aaholdrealff = make_register(this, sysclk, *enable_w, *aclr_w, "aaholdrealff", vw);
        aaholdimagff = make_register(this, sysclk, *enable_w, *aclr_w, "aaholdimagff", vw);
        bbvectorreal = new NBL_WIRE(this, "bbvectorreal", vw);
        bbvectorimag = new NBL_WIRE(this, "bbvectorimag", vw);
        fpcoreresultreal = new NBL_WIRE(this, "fpcoreresultreal", w);
        fpcoreresultimag = new NBL_WIRE(this, "fpcoreresultimag", w);
        cachevectorreal = new NBL_WIRE(this, "cachevectorreal", csw * w);
        cachevectorimag = new NBL_WIRE(this, "cachevectorimag", csw * w);
    } else {
        aaholdff = make_register(this, sysclk, *enable_w, *aclr_w, "aaholdff", vw);
        bbvector = new NBL_WIRE(this, "bbvector", vw);
        fpcoreresult = new NBL_WIRE(this, "fpcoreresult", w);
        cachevector = new NBL_WIRE(this, "cachevector", csw * w);
    }

    TZL_MRVFP_MATRIX_FPCLIB_WRP *clear = new TZL_MRVFP_MATRIX_FPCLIB_WRP(this, m_lib_filename.c_str(), 0);
    clear->change_name(m_lib_filename);
    clear->set_instance_basename(m_lib_filename);
    // Reset and enable pass through this element, and the blocks and registers below use its
    // outputs, not the input ports. A new block should be connected to aclr_w and enable_w as
    // well, to stay in step with the rest.
    clear->aclr_in = reset;
    clear->ena_in = enable;
    *aclr_w = clear->aclr_out;
    *enable_w = clear->ena_out;

    TZL_MRVFP_MATRIX_MULT_CTL *ctl = new TZL_MRVFP_MATRIX_MULT_CTL(this, "ctl", 0);
    ctl->COLUMNSAA = ca;
    ctl->ROWSAA = ra;
    ctl->COLUMNSBB = cb;
    ctl->BLOCKS = b;
    ctl->VECTORSIZE = v;
    ctl->ADDWIDTHAA = aaw;
    ctl->ADDWIDTHBB = bbw;
    // These latencies must match the kernels in use. The kernels' startin is tied to 0 and their
    // startout is not read, so the control can only count clocks to know when a result is due.
    ctl->LATENCYTOP = m_vector_latency;
    ctl->LATENCYBOT = m_add6_latency;
    ctl->CACHESELW = csw;
    // Cache addresses have the width of BB addresses. The cache block below receives the same bbw
    // and csw, and the wires between the two are sized from them.
    ctl->CACHEADDW = bbw;
    ctl->MODE = m_mode.c_str();
    ctl->sysclk = sysclk;
    ctl->enable = *enable_w;
    ctl->reset = *aclr_w;
    ctl->calcmatrix = calcmatrix;
    ready = ctl->ready;
    *aardadd = ctl->readaa;
    *latchaa = ctl->latchaa;
    *bbrdadd = ctl->readbb;
    *cachememsel = ctl->cachememsel;
    *cachewradd = ctl->cachewradd;
    *cacherdadd = ctl->cacherdadd;
    outvalid = ctl->outvalid;
    *zerocache = ctl->zerocache;
    done = ctl->done;

    TZL_MRVFP_MATRIX_MULT_AAMAT *aamem = new TZL_MRVFP_MATRIX_MULT_AAMAT(this, "aamem", 0);
    aamem->WIDTH_EXP = e;
    aamem->WIDTH_MAN = m;
    aamem->COLUMNSAA = ca;
    aamem->ROWSAA = ra;
    aamem->BLOCKS = b;
    aamem->ADDWIDTHAA = aaw;
    aamem->AAMATRIXSIZE = 2 * b * w;
    aamem->MODE = m_mode.c_str();
    aamem->sysclk = sysclk;
    aamem->enable = *enable_w;
    aamem->reset = *aclr_w;
    // Both stores share the load data ports; loadaa and loadbb decide which of them takes a word.
    aamem->load = loadaa;
    if (complex) {
        aamem->loaddatareal = loaddatareal;
        aamem->loaddataimag = loaddataimag;
    } else {
        aamem->loaddata = loaddata;
    }
    aamem->readadd = *aardadd;
    *aavector = aamem->readdata;

    // The AA hold register: each latch shifts it down by one group and
    // enters one read of the AA store at the top.
    auto hold = [&](NBL_DFFE *ff, int element, NBL_PORT &entering) {
        // Operands that both make elements are made one a statement, left
        // first (a compiler evaluates them in an order of its own).
        NBL_PORT &entered = *latchaa & entering;
        // The register's own enable is the global one, so without this path an element would lose
        // its value in a clock without a latch.
        NBL_PORT &keep = !*latchaa;
        NBL_PORT &kept = keep & ff->q.range((element + 1) * w - 1, element * w);
        ff->d.range((element + 1) * w - 1, element * w) = entered | kept;
    };
    // Index of the first element in the top group, 4 for r = 2 and g = 4. With r = 1 it is 0, and
    // the shift loop below does nothing.
    const int top = (r - 1) * g;
    for (int k = 0; k < b; ++k) {
        // Each block supplies two neighbouring words of aavector. For k = 1 and w = 32 they are
        // bits 95 to 64 and 127 to 96. A real matrix places them in adjacent elements, a complex
        // one takes them as the real and imaginary part of the same element.
        NBL_PORT &lower = aavector->range(k * 2 * w + w - 1, k * 2 * w);
        NBL_PORT &upper = aavector->range(k * 2 * w + 2 * w - 1, k * 2 * w + w);
        if (complex) {
            hold(aaholdrealff, top + k, lower);
            hold(aaholdimagff, top + k, upper);
        } else {
            hold(aaholdff, top + 2 * k, lower);
            hold(aaholdff, top + 2 * k + 1, upper);
        }
    }
    for (int group = r - 2; group >= 0; --group) {
        for (int j = 0; j < g; ++j) {
            // Each element takes the one a group higher. With r = 2 and g = 4, element 1 takes
            // element 5, so after two latches the first read lies in elements 0 to 3 and the
            // second in 4 to 7.
            const int element = group * g + j, above = element + g;
            for (NBL_DFFE *ff : {aaholdff, aaholdrealff, aaholdimagff})
                if (ff)
                    hold(ff, element, ff->q.range((above + 1) * w - 1, above * w));
        }
    }

    TZL_MRVFP_MATRIX_MULT_BBMAT *bbmem = new TZL_MRVFP_MATRIX_MULT_BBMAT(this, "bbmem", 0);
    bbmem->WIDTH_EXP = e;
    bbmem->WIDTH_MAN = m;
    bbmem->COLUMNSAA = ca;
    bbmem->COLUMNSBB = cb;
    bbmem->ADDWIDTH = bbw;
    bbmem->VECTORSIZE = v;
    bbmem->BBMATRIXSIZE = vw;
    bbmem->MODE = m_mode.c_str();
    bbmem->sysclk = sysclk;
    bbmem->enable = *enable_w;
    bbmem->reset = *aclr_w;
    bbmem->load = loadbb;
    bbmem->readadd = *bbrdadd;
    if (complex) {
        bbmem->loaddatareal = loaddatareal;
        bbmem->loaddataimag = loaddataimag;
        *bbvectorreal = bbmem->readdatareal;
        *bbvectorimag = bbmem->readdataimag;
    } else {
        bbmem->loaddata = loaddata;
        *bbvector = bbmem->readdata;
    }

    TZL_MRVFP_MATRIX_VEC_WRP *vec = new TZL_MRVFP_MATRIX_VEC_WRP(this, "vec", 0);
    vec->WIDTH_EXP = e;
    vec->WIDTH_MAN = m;
    vec->VECTOR_SIZE = vw;
    vec->sysclk = sysclk;
    vec->enable = *enable_w;
    vec->reset = *aclr_w;
    vec->startin = 0;
    // The kernel can be lent to outside vectors only in real mode and with all three ports in use.
    // If one is missing, the branch below drops all three from the declaration.
    if (!complex && selbus.is_used() && vector_l_data.is_used() && vector_m_data.is_used()) {
        NBL_WIRE *vldata = new NBL_WIRE(this, "vldata", vw);
        NBL_WIRE *vmdata = new NBL_WIRE(this, "vmdata", vw);
        // The one-bit selbus gates each whole vector: 1 passes the outside ports, 0 the hold
        // register and the BB word.
        NBL_PORT &l_selected = selbus & vector_l_data;
        *vldata = l_selected | ((!selbus) & aaholdff->q);
        NBL_PORT &m_selected = selbus & vector_m_data;
        *vmdata = m_selected | ((!selbus) & *bbvector);
        vec->vector_l_data = *vldata;
        vec->vector_m_data = *vmdata;
        *fpcoreresult = vec->result;
        // The kernel's result goes out directly here and still feeds the cache through
        // fpcoreresult.
        result = vec->result;
    } else {
        selbus.set_as_not_included_in_declaration();
        vector_l_data.set_as_not_included_in_declaration();
        vector_m_data.set_as_not_included_in_declaration();
        if (complex) {
            vec->vector_l_datar = aaholdrealff->q;
            vec->vector_l_datai = aaholdimagff->q;
            vec->vector_m_datar = *bbvectorreal;
            vec->vector_m_datai = *bbvectorimag;
            *fpcoreresultreal = vec->resultr;
            *fpcoreresultimag = vec->resulti;
        } else {
            vec->vector_l_data = aaholdff->q;
            vec->vector_m_data = *bbvector;
            *fpcoreresult = vec->result;
        }
    }

    TZL_MRVFP_MATRIX_MULT_CACHE *ccmem = new TZL_MRVFP_MATRIX_MULT_CACHE(this, "ccmem", 0);
    ccmem->WIDTH_EXP = e;
    ccmem->WIDTH_MAN = m;
    ccmem->CACHESELW = csw;
    ccmem->CACHEADDW = bbw;
    ccmem->CACHESIZE = csw * w;
    ccmem->MODE = m_mode.c_str();
    ccmem->sysclk = sysclk;
    ccmem->enable = *enable_w;
    ccmem->reset = *aclr_w;
    // The cache takes one result word at a time but is read csw words wide, which lets the adder
    // receive the partial sums of one output element together.
    ccmem->writemem = *cachememsel;
    ccmem->writeadd = *cachewradd;
    ccmem->readadd = *cacherdadd;
    ccmem->zerocache = *zerocache;
    if (complex) {
        ccmem->writedatareal = *fpcoreresultreal;
        ccmem->writedataimag = *fpcoreresultimag;
        *cachevectorreal = ccmem->readdatareal;
        *cachevectorimag = ccmem->readdataimag;
    } else {
        ccmem->writedata = *fpcoreresult;
        *cachevector = ccmem->readdata;
    }

    TZL_MRVFP_MATRIX_ADD6_WRP *adder = new TZL_MRVFP_MATRIX_ADD6_WRP(this, "adder", 0);
    adder->WIDTH_EXP = e;
    adder->WIDTH_MAN = m;
    adder->sysclk = sysclk;
    adder->enable = *enable_w;
    adder->reset = *aclr_w;
    adder->startin = 0;
    // The position in these arrays is the cache column, so the order of the names must be kept.
    NBL_PORT_INPUT *const normal_inputs[] = {&adder->one, &adder->two, &adder->three,
                                             &adder->four, &adder->five, &adder->six};
    NBL_PORT_INPUT *const real_inputs[] = {&adder->oner, &adder->twor, &adder->threer,
                                           &adder->fourr, &adder->fiver, &adder->sixr};
    NBL_PORT_INPUT *const imag_inputs[] = {&adder->onei, &adder->twoi, &adder->threei,
                                           &adder->fouri, &adder->fivei, &adder->sixi};
    for (int k = 1; k <= 6; ++k) {
        // The first input is always connected, the others only while k is below csw, so the extra
        // top column is never added. With csw = 3, inputs one and two are driven and three to six
        // keep their default of 0. Six inputs limit ca / v to 6.
        if (k >= 2 && csw <= k)
            break;
        const int hi = k * w - 1, lo = (k - 1) * w;
        if (complex) {
            *real_inputs[k - 1] = cachevectorreal->range(hi, lo);
            *imag_inputs[k - 1] = cachevectorimag->range(hi, lo);
        } else {
            *normal_inputs[k - 1] = cachevector->range(hi, lo);
        }
    }
    if (complex) {
        // The sum leaves without a register of its own, so outvalid from the control has to be
        // timed for the adder's latency.
        outdatareal = adder->resultr;
        outdataimag = adder->resulti;
    } else {
        outdata = adder->result;
    }
}
