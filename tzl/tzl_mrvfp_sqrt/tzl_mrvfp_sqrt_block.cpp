// The square-root array: one adder per root bit, the partial remainder
// moving down the rows, the root bits collected in shift lines that meet
// the rows reading them and leave together at the array's latency.
#include "tzl_mrvfp_sqrt_block.h"

#include <cmath>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_mrvfp_sqrt.h"
#include "tzl_util.h"

// Generates the root as rows of combinational adders: row m shifts the remainder of row m - 1,
// adds an operand chosen by that remainder's sign, and yields root bit r_m as the inverted sign of
// the sum. SL is a row's shifted input, QL the root bits it reads and A its sum, with the sign in
// bit S + 1. rtl_body makes these wires and the registers first, since the rows refer to one
// another, and connects them afterwards. a_read hides whether a register lies between two rows, so
// the row arithmetic is the same at both latencies.
TZL_MRVFP_SQRT_BLOCK::TZL_MRVFP_SQRT_BLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrv_sqrt_block", parameters, count),
      WIDTH_SQRT(this, "WIDTH_SQRT", 25),
      PIPELINE(this, "PIPELINE", 28),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clken(this, "clken"),
      aclr(this, "aclr"),
      rad(this, "rad", "WIDTH_SQRT+1", ""),
      root_result(this, "root_result", "WIDTH_SQRT", "")
{
    set_instance_basename("mrv_sqrt_block");
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_MRVFP_SQRT_BLOCK::~TZL_MRVFP_SQRT_BLOCK() = default;

void TZL_MRVFP_SQRT_BLOCK::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_SQRT_BLOCK *copy = new TZL_MRVFP_SQRT_BLOCK(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_SQRT_BLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_sqrt_version(versions); }

void TZL_MRVFP_SQRT_BLOCK::get_inheritable()
{
    // This adder has no parent and lives only for the call that tells its inheritable parameters.
    TZL_LPM_ADD_SUB adder(nullptr, nullptr, 0);
    tell_inheritable(adder);
}

void TZL_MRVFP_SQRT_BLOCK::rtl_body(std::ostream &out)
{
    const int S = WIDTH_SQRT.get_value(true);
    // Rows that consume radicand bits, the ceiling taken in single precision.
    const int H = static_cast<int>(std::ceil(static_cast<float>(S + 1) * 0.5f));
    // 1 for an even S, whose S + 1 radicand bits do not split into whole pairs. S = 25 gives H =
    // 13 and o = 0; S = 26 gives H = 14 and o = 1.
    const int o = (S + 1) % 2;
    // S = 25 gives 25 - 12 + 3 = 16, the low latency of a 23-bit mantissa. Any other value selects
    // the array with a register after every row but the last.
    const bool low =
        PIPELINE.get_value(true) == S - static_cast<int>(std::floor(static_cast<float>(S) * 0.5f)) + 3;
    // The last row needs no remainder register, as only its sign is used. In low mode the odd rows
    // are registered, so rows 0 and 1 form the first stage, rows 2 and 3 the next.
    auto registered = [&](int m) { return m <= S - 2 && (!low || m % 2 == 1); };
    auto name = [](const char *prefix, int index) { return std::string(prefix) + tzl_int_to_string(index) + "c"; };
    auto reg = [&](const std::string &instance, int width) {
        return mrvfp_nr_register(this, instance, width, clock, clken, aclr);
    };

    std::vector<NBL_WIRE *> SL(S), QL(S), A(S);
    for (int m = 0; m < S; ++m)
        SL[m] = new NBL_WIRE(this, name("slevel_w", m), S + 2);
    // From the top, QL_m holds 0, 1, r_1 to r_(m-1), 1, 1, which makes m + 3 bits.
    for (int m = 0; m < S; ++m)
        QL[m] = new NBL_WIRE(this, name("qlevel_w", m), m + 3);
    for (int m = 0; m < S; ++m)
        A[m] = new NBL_WIRE(this, name("addnode_w", m), S + 2);

    // Remainder registers: the bits of A_m that row m + 1 reads.
    std::vector<NBL_DFFE *> rad_ff(S, nullptr);
    // The stored part shrinks while radicand bits are used up, then grows with the remainder: for
    // S = 25, row 12 stores 14 bits, row 13 stores 13 and row 23 stores 23. From row 1 on, the
    // bits left out are constants that the next row writes itself.
    for (int m = 0; m < S; ++m)
        if (registered(m))
            rad_ff[m] = reg(name("rad_ff", m), m <= H - 1 ? S + 1 - m : m);
    // The lowest bit of A_m that its register holds.
    auto held_low = [&](int m) { return m <= H - 1 ? m + 1 : S + 2 - m; };
    // A_j[hi : lo] as the row below reads it: through the register of row j
    // where there is one.
    auto a_read = [&](int j, int hi, int lo) -> NBL_PORT & {
        // Bit 0 of the register is bit held_low(j) of A_j, so both ends move down by that amount.
        if (rad_ff[j])
            return rad_ff[j]->q.range(hi - held_low(j), lo - held_low(j));
        return A[j]->range(hi, lo);
    };
    auto s_read = [&](int j) -> NBL_PORT & { return a_read(j, S + 1, S + 1); };
    // The root bit of row k, straight from its adder.
    auto root = [&](int k) -> NBL_PORT & { return !(*A[k])[S + 1]; };

    // Root-bit lines, the one of r_1 first.
    std::vector<NBL_DFFE *> q_ff(S, nullptr);
    if (!low) {
        for (int n = S - 2; n >= 0; --n)
            q_ff[n] = reg(name("q_ff", n), S - 1);
    } else {
        // r_1 has a line of its own; the later bits travel in pairs, two for each stage.
        q_ff[S - 2] = reg(name("q_ff", S - 2), (S + 1) / 2);
        for (int n = S - 4; n >= 1; n -= 2)
            q_ff[n] = reg(name("q_ff", n), S % 2 == 0 ? S - 2 : S - 1);
        // The last stage yields two root bits for an even S and one for an odd S.
        q_ff[0] = reg(name("q_ff", 0), S % 2 == 0 ? 2 : 1);
    }

    auto adder = [&](const char *text, int width, NBL_PORT &a, NBL_PORT &b) -> NBL_PORT & {
        TZL_LPM_ADD_SUB *add = new TZL_LPM_ADD_SUB(this, text, 0);
        add->LPM_WIDTH = width;
        add->LPM_DIRECTION = "ADD";
        // The adders hold no registers, so the latency comes from rad_ff and q_ff alone. Sums wrap
        // at the given width, which lets an addition subtract.
        add->LPM_PIPELINE = 0;
        add->dataa = a;
        add->datab = b;
        return add->result;
    };

    // Row 0: subtract 1 from the top pair of the radicand.
    (*SL[0])[S + 1] = 0;
    SL[0]->range(S, 0) = rad;
    *QL[0] = 7;
    // 7 is -1 in three bits. A radicand of at least 2^(S-1) has a top pair of 1 to 3, so this
    // remainder is never negative and the leading root bit needs no line.
    A[0]->range(S + 1, S - 1) = adder("addnode_1", 3, SL[0]->range(S + 1, S - 1), *QL[0]);
    A[0]->range(S - 2, 0) = SL[0]->range(S - 2, 0);
    // Row 1: subtract 4 + 1 from the next remainder.
    SL[1]->range(S + 1, 2) = a_read(0, S, 1);
    // Bit 0 of the radicand would land in bit 1 here; the constant is what makes the array ignore
    // it.
    SL[1]->range(1, 0) = 0;
    *QL[1] = 11;
    // 11 is -5 in four bits. A top pair 10 leaves 1, a next pair 00 makes that 4, and 4 - 5 = -1
    // gives r_1 = 0.
    A[1]->range(S + 1, S - 2) = adder("addnode_2", 4, SL[1]->range(S + 1, S - 2), *QL[1]);
    A[1]->range(S - 3, 0) = SL[1]->range(S - 3, 0);

    for (int m = 0; m < S; ++m)
        if (rad_ff[m])
            rad_ff[m]->d = A[m]->range(S + 1, held_low(m));

    // The root bits each row reads, QL_m[m : 2] = r_1 .. r_(m-1).
    if (!low) {
        for (int k = 1; k <= S - 1; ++k) {
            NBL_DFFE *line = q_ff[S - 1 - k];
            line->d[0] = root(k);
            line->d.range(S - 2, 1) = line->q.range(S - 3, 0);
        }
        // Row m works m - k clocks after row k, and the line's bit 0 is already one clock late,
        // hence the tap m - 1 - k: row 5 reads r_3 from bit 1.
        for (int m = 2; m <= S - 1; ++m)
            for (int k = 1; k <= m - 1; ++k)
                (*QL[m])[m + 1 - k] = q_ff[S - 1 - k]->q[m - 1 - k];
    } else {
        NBL_DFFE *first = q_ff[S - 2];
        first->d[0] = root(1);
        if ((S + 1) / 2 > 1)
            first->d.range((S + 1) / 2 - 1, 1) = first->q.range((S + 1) / 2 - 2, 0);
        const int pair_width = S % 2 == 0 ? S - 2 : S - 1;
        for (int n = S - 4; n >= 1; n -= 2) {
            // t counts the pairs from the top: line S - 4 takes r_2 and r_3, the next one r_4 and
            // r_5. The line moves two bits a clock to keep a pair together.
            const int t = (S - 4 - n) / 2;
            NBL_DFFE *line = q_ff[n];
            line->d[1] = root(2 + 2 * t);
            line->d[0] = root(3 + 2 * t);
            for (int e = 2; e < S - 2 && e + 1 < pair_width; e += 2)
                line->d.range(e + 1, e) = line->q.range(e - 1, e - 2);
        }
        if (S % 2 == 0) {
            q_ff[0]->d[1] = root(S - 2);
            q_ff[0]->d[0] = root(S - 1);
        } else {
            q_ff[0]->d[0] = root(S - 1);
        }
        // Two rows share a stage, so rows 2 and 3 both find r_1 in bit 0, rows 4 and 5 in bit 1.
        for (int j = 2; j <= S - 1; ++j) {
            (*QL[j])[j] = first->q[(j - 2) / 2];
            if (j % 2 == 0) {
                for (int i = 0; i <= j / 2 - 2; ++i)
                    QL[j]->range(2 * i + 3, 2 * i + 2) = q_ff[S - j + 2 * i]->q.range(2 * i + 1, 2 * i);
            } else {
                (*QL[j])[2] = root(j - 1);
                // An odd row follows row j - 1 within one stage, so that row's bit comes straight
                // from its adder and the registered pairs sit one place higher: row 5 has r_4 in
                // bit 2 and r_2, r_3 in bits 4 and 3.
                for (int i = 0; i <= (j - 5) / 2 && j >= 5; ++i)
                    QL[j]->range(2 * i + 4, 2 * i + 3) = q_ff[S - j + 1 + 2 * i]->q.range(2 * i + 1, 2 * i);
            }
        }
    }

    // The row's second operand after the previous remainder's sign: 4Q + 3
    // after a negative one, -(4Q + 1) otherwise. Operands and arguments that
    // both make elements are made one a statement, left first (a compiler
    // evaluates them in an order of its own, and each element takes the next
    // number).
    auto sel = [&](int m, NBL_PORT &x) -> NBL_PORT & {
        // x passes unchanged after a negative remainder and inverted otherwise. Both operands end
        // in 11, so those bits bypass the gates. For Q = 2 in five bits, 010 inverted and followed
        // by 11 is 10111, which is 32 - 9.
        NBL_PORT &s = s_read(m - 1);
        NBL_PORT &when_set = s & x;
        NBL_PORT &s_clear = !s;
        NBL_PORT &when_clear = s_clear & (!x);
        return when_set | when_clear;
    };
    auto fixed_ql = [&](int m) {
        (*QL[m])[m + 2] = 0;
        (*QL[m])[m + 1] = 1;
        QL[m]->range(1, 0) = 3;
    };
    for (int m = 2; m <= S - 1; ++m) {
        NBL_WIRE &sl = *SL[m];
        NBL_WIRE &a = *A[m];
        NBL_WIRE &ql = *QL[m];
        if (m <= H) {
            // The shift drops the old sign, which sel reads through s_read. As the adder also
            // reaches one position lower than in the row above, each row takes in two more
            // radicand bits.
            sl.range(S + 1, m + 1) = a_read(m - 1, S, m);
            fixed_ql(m);
        }
        if (m <= H - 2) {
            sl.range(m, 0) = 0;
            NBL_WIRE *b = new NBL_WIRE(this, "", m + 3);
            b->range(m + 2, 2) = sel(m, ql.range(m + 2, 2));
            b->range(1, 0) = ql.range(1, 0);
            a.range(S + 1, S - 1 - m) = adder("addnode_adder", m + 3, sl.range(S + 1, S - 1 - m), *b);
            a.range(S - 2 - m, 0) = sl.range(S - 2 - m, 0);
        } else if (m == H - 1) {
            // The lowest operand positions hold known zeros: a shorter adder.
            sl.range(m, 0) = 0;
            // An even S has zeros in the two lowest adder positions, an odd S in one. The sum
            // there is the constant from ql and no carry arises, so row 13 of S = 26 needs 14
            // adder bits instead of 16.
            if (S % 2 == 0) {
                NBL_PORT &top = sl.range(S + 1, S - m + 1);
                NBL_PORT &operand = sel(m, ql.range(m + 2, 2));
                a.range(S + 1, S - m + 1) = adder("addnode_adder", m + 1, top, operand);
                a.range(S - m, S - m - 1) = ql.range(1, 0);
            } else {
                NBL_WIRE *b = new NBL_WIRE(this, "", m + 2);
                b->range(m + 1, 1) = sel(m, ql.range(m + 2, 2));
                (*b)[0] = ql[1];
                a.range(S + 1, S - m) = adder("addnode_adder", m + 2, sl.range(S + 1, S - m), *b);
                a[S - m - 1] = ql[0];
            }
            a.range(S - m - 2, 0) = sl.range(S - m - 2, 0);
        } else if (m == H) {
            // These ones are the constant low bits of the sum of row H - 1, moved up one place,
            // and must match what that row wrote: two bits for an even S, one for an odd S.
            sl[H] = 1;
            if (S % 2 == 0)
                sl[H - 1] = 1;
            sl.range(H - o - 1, 0) = 0;
            NBL_PORT &top = sl.range(S + 1, S - H + 2);
            // ql[2] is left out: it is the inverse of the very sign that sel tests, so sel would
            // turn it into 0 in both cases. The position below the adder is therefore 1 + 0, with
            // no carry.
            NBL_PORT &operand = sel(m, ql.range(H + 2, 3));
            a.range(S + 1, S - H + 2) = adder("addnode_adder", H, top, operand);
            a[S - H + 1] = 1;
            a.range(S - H, S - H - 1) = ql.range(1, 0);
            a.range(S - H - 2, 0) = sl.range(S - H - 2, 0);
        } else if (m <= S - 2) {
            sl.range(S + 1, S + 4 - m) = a_read(m - 1, S, S + 3 - m);
            // The row above ended in three constant ones, which the shift moves up one place; for
            // S = 25, row 14 has them in bits 14 to 12.
            sl.range(S + 3 - m, S + 1 - m) = 7;
            sl.range(S - m, 0) = 0;
            fixed_ql(m);
            NBL_PORT &top = sl.range(S + 1, S + 2 - m);
            NBL_PORT &operand = sel(m, ql.range(m + 2, 3));
            a.range(S + 1, S + 2 - m) = adder("addnode_adder", m, top, operand);
            a[S + 1 - m] = 1;
            a.range(S - m, S - m - 1) = ql.range(1, 0);
            if (S - 2 - m >= 0)
                a.range(S - 2 - m, 0) = sl.range(S - 2 - m, 0);
        } else {
            // The last row: the previous sign enters the top of the operand.
            sl.range(S + 1, 5) = a_read(m - 1, S, 4);
            sl.range(4, 2) = 7;
            sl.range(1, 0) = 0;
            // sel would turn the usual constants 0 and 1 into exactly these two signals, so they
            // enter the operand without passing through it.
            ql[S + 1] = !s_read(m - 1);
            ql[S] = s_read(m - 1);
            ql.range(1, 0) = 3;
            NBL_WIRE *b = new NBL_WIRE(this, "", S - 1);
            b->range(S - 2, S - 3) = ql.range(S + 1, S);
            b->range(S - 4, 0) = sel(m, ql.range(S - 1, 3));
            a.range(S + 1, 3) = adder("addnode_adder_last", S - 1, sl.range(S + 1, 3), *b);
            a[2] = 1;
            a.range(1, 0) = ql.range(1, 0);
        }
    }

    // The root: the top bit is always 1.
    root_result[S - 1] = 1;
    if (!low) {
        // Line j catches its bit S - j clocks after the radicand and bit j adds j more, so the
        // whole root leaves after S clocks.
        for (int j = 0; j <= S - 2; ++j)
            root_result[j] = q_ff[j]->q[j];
    } else {
        root_result[S - 2] = q_ff[S - 2]->q[(S + 1) / 2 - 1];
        if (S % 2 == 0) {
            for (int j = 0; j <= S - 4; j += 2)
                root_result.range(j + 1, j) = q_ff[j]->q.range(j + 1, j);
        } else {
            root_result[0] = q_ff[0]->q[0];
            for (int j = 0; j <= S - 5; j += 2)
                root_result.range(j + 2, j + 1) = q_ff[j + 1]->q.range(j + 3, j + 2);
        }
    }
    dump_hdl(out);
}
