// The range reduction of the sine/cosine unit: the angle's magnitude as a
// fraction of a full turn, from a table of turn fractions per exponent and
// a product of the fraction field with the per-unit increment.
#include <cmath>
#include <vector>

#include "mlib_integer.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_clshift.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_sincos_parts.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_util.h"

namespace {

// The stored increment mantissas: runs of equal neighbouring entries, each
// as its first and last exponent and its 56 bits.
struct INCREMENT_RUN {
    // Both ends belong to the run. The runs below ascend from 110 to 255 without gap or overlap,
    // so an exponent in that range meets exactly one of them. A hole would make the lookup return
    // 0 and zero the product for that exponent.
    int first, last;
    std::uint64_t mantissa;
};

// Each mantissa has its top bit set, and the range reduction relies on it: the product with a
// normalised fraction field then has its leading one in one of the two top places, so a single
// conditional shift normalises it. For e = 127 the step is 2^-23 / 2 pi = 0.6366 * 2^-25 turn, and
// 0.6366 as a binary fraction begins A2F9836E.
const INCREMENT_RUN INCREMENT_RUNS[] = {
    {110, 127, 0xA2F9836E4E4418}, {128, 128, 0xA2F98370DA2A28}, {129, 132, 0xA2F9836E4E4418},
    {133, 133, 0xA2F9836E62A348}, {134, 134, 0xA2F9836E4E4418}, {135, 135, 0xA2F9836E2585B8},
    {136, 143, 0xA2F9836E4E4418}, {144, 144, 0xA2F9836E4E5878}, {145, 151, 0xA2F9836E4E4418},
    {152, 152, 0xA2F9836E4E4410}, {153, 153, 0x8BE60DB9391050}, {154, 154, 0x8BE60DB9391058},
    {155, 155, 0xBE60DB93910570}, {156, 156, 0xBE60DB93910540}, {157, 157, 0xBE60DB93910558},
    {158, 158, 0xBE60DB93910550}, {159, 160, 0xF9836E4E441528}, {161, 161, 0xF306DC9C882A48},
    {162, 162, 0xE60DB9391054A8}, {163, 163, 0xCC1B727220A950}, {164, 164, 0x9836E4E44152A0},
    {165, 165, 0xC1B727220A9508}, {166, 166, 0xC1B727220A94F0}, {167, 167, 0xC1B727220A9508},
    {168, 168, 0x836E4E44152A00}, {169, 169, 0xDB9391054A7E68}, {170, 170, 0xDB9391054A7EB8},
    {171, 171, 0xDB9391054A7F20}, {172, 172, 0xDB9391054A7F08}, {173, 173, 0xDB9391054A7EF8},
    {174, 174, 0xDB9391054A7F08}, {175, 175, 0xB727220A94FE18}, {176, 177, 0xDC9C882A53F858},
    {178, 178, 0xB9391054A7F098}, {179, 179, 0xE4E441529FC268}, {180, 180, 0xE4E441529FC278},
    {181, 181, 0xC9C882A53F84E8}, {182, 182, 0x9391054A7F09D8}, {183, 183, 0x9C882A53F84EB0},
    {184, 185, 0x9C882A53F84EB8}, {186, 186, 0xE441529FC27588}, {187, 187, 0xE441529FC27570},
    {188, 188, 0xE441529FC27578}, {189, 189, 0xC882A53F84EAF8}, {190, 190, 0x91054A7F09D610},
    {191, 193, 0x882A53F84EAFA0}, {194, 194, 0x82A53F84EAFA60}, {195, 195, 0x82A53F84EAFA38},
    {196, 196, 0x82A53F84EAFA50}, {197, 197, 0x82A53F84EAFA48}, {198, 198, 0xA94FE13ABE9030},
    {199, 202, 0xA94FE13ABE8FB8}, {203, 203, 0xA94FE13ABE8FA8}, {204, 205, 0xA53F84EAFA3EA8},
    {206, 206, 0x94FE13ABE8FAA8}, {207, 207, 0x94FE13ABE8FA98}, {208, 208, 0xA7F09D5F47D4D0},
    {209, 209, 0xA7F09D5F47D4E0}, {210, 210, 0xA7F09D5F47D4D0}, {211, 211, 0x9FC2757D1F5360},
    {212, 212, 0x9FC2757D1F5358}, {213, 213, 0xFE13ABE8FA9A70}, {214, 214, 0xFE13ABE8FA9A80},
    {215, 215, 0xFE13ABE8FA9A70}, {216, 216, 0xFC2757D1F534D8}, {217, 217, 0xF84EAFA3EA69B8},
    {218, 218, 0xF09D5F47D4D380}, {219, 219, 0xE13ABE8FA9A6F0}, {220, 220, 0xC2757D1F534DD8},
    {221, 221, 0x84EAFA3EA69BC0}, {222, 222, 0x9D5F47D4D37790}, {223, 225, 0x9D5F47D4D37718},
    {226, 226, 0x9D5F47D4D37700}, {227, 227, 0xEAFA3EA69BB7F8}, {228, 228, 0xEAFA3EA69BB820},
    {229, 229, 0xEAFA3EA69BB830}, {230, 230, 0xD5F47D4D377038}, {231, 231, 0xABE8FA9A6EE070},
    {232, 232, 0xAFA3EA69BB81B0}, {233, 233, 0xAFA3EA69BB81B8}, {234, 234, 0xBE8FA9A6EE06E8},
    {235, 235, 0xBE8FA9A6EE06E0}, {236, 236, 0xFA3EA69BB81B80}, {237, 237, 0xFA3EA69BB81B68},
    {238, 238, 0xF47D4D377036D8}, {239, 239, 0xE8FA9A6EE06DB8}, {240, 240, 0xD1F534DDC0DB50},
    {241, 241, 0xA3EA69BB81B6C8}, {242, 242, 0x8FA9A6EE06DB20}, {243, 243, 0x8FA9A6EE06DB18},
    {244, 244, 0xFA9A6EE06DB128}, {245, 247, 0xFA9A6EE06DB150}, {248, 248, 0xF534DDC0DB6298},
    {249, 249, 0xEA69BB81B6C518}, {250, 250, 0xD4D377036D8A60}, {251, 251, 0xA9A6EE06DB14B0},
    {252, 252, 0xA69BB81B6C52B0}, {253, 253, 0xA69BB81B6C52B8}, {254, 254, 0x9A6EE06DB14AD0},
    {255, 255, 0x9A6EE06DB14AC8},
};

const double PI = 3.141592653589793;
const double TWO_PI = 6.283185307179586;

// The angle y modulo one turn, in [0, 2 pi), from its sine and cosine.
double phase(double y)
{
    const double s = std::sin(y);
    const double c = std::cos(y);
    // The arcsine covers only -pi/2 to pi/2, so the signs of s and c choose the quadrant. For y =
    // 2.5 it gives 0.64 and c < 0, hence pi - 0.64 = 2.5. For y = 4 it gives -0.86, hence pi +
    // 0.86 = 4. For y = 6 it gives -0.28 and c > 0, hence 2 pi - 0.28 = 6.
    double r = std::asin(s);
    if (s > 0 && c < 0)
        r = PI - r;
    if (s < 0) {
        if (c < 0)
            r = PI - r;
        if (c > 0)
            r = r + TWO_PI;
    }
    // A zero sine fits both 0 and half a turn; the cosine's sign tells them apart.
    if (s == 0)
        r = c > 0 ? 0 : PI;
    // At a sine of exactly 1 or -1 the computed cosine may be a tiny number of either sign, so the
    // quarter and three-quarter turn are set directly.
    if (s == 1)
        r = 1.5707963267948966;
    if (s == -1)
        r = 4.71238898038469;
    return r;
}

// The 56 bits as the text of 56 binary digits, most significant first.
std::string binary_text(std::uint64_t value)
{
    // Bit 55 becomes the first character and bit 0 the last; bits above 55 are ignored. The value
    // 1 gives 55 zeros and a final one.
    std::string text(56, '0');
    for (int bit = 0; bit < 56; ++bit)
        if ((value >> bit) & 1)
            text[static_cast<size_t>(55 - bit)] = '1';
    return text;
}

}  // namespace

std::uint64_t tzl_mrvfp_sincos_incmantissa(int e)
{
    // An exponent outside 110 to 255 matches no run and yields 0.
    for (const INCREMENT_RUN &run : INCREMENT_RUNS)
        if (e >= run.first && e <= run.last)
            return run.mantissa;
    return 0;
}

TZL_MRVFP_SINCOS_TURN_WINDOW tzl_mrvfp_sincos_turn_window(int e)
{
    // The first 256 binary digits of 1 / 2 pi.
    static const char DIGITS[] = "28BE60DB9391054A7F09D5F47D4D377036D8A5664F10E4107F9458EAF7AEF158";
    TZL_MRVFP_SINCOS_TURN_WINDOW window{0, 0};
    // The largest exponent let through, 254, has k = 104 and reads digits 105 to 200, which stay
    // inside the 256 stored ones.
    if (e < 110 || e > 254)
        return window;
    // Digit i (from 1) has the weight 2^-i; the window holds digits k + 1
    // to k + 96, k = e - 150, its last one the lowest bit.
    auto digit = [](int i) {
        // Below e = 150 the window starts ahead of the binary point, where the digits are zeros
        // and the string has no character to read.
        if (i < 1)
            return 0;
        const char c = DIGITS[(i - 1) / 4];
        const int nibble = c <= '9' ? c - '0' : c - 'A' + 10;
        // Within a hexadecimal digit the most significant bit comes first. Digit 3 lies in the
        // leading '2' (0010) and is shifted right by 3 - 2 = 1, giving 1: the 1/8 that begins 1 /
        // 2 pi = 0.159.
        return (nibble >> (3 - (i - 1) % 4)) & 1;
    };
    const int k = e - 150;
    for (int i = k + 1; i <= k + 96; ++i) {
        // The first digit lands on place 95, the top bit of high, and the last on place 0 of low.
        // For e = 127, k is -23, so digit 3 gets place 70, which is bit 6 of high.
        const int place = k + 96 - i;
        if (!digit(i))
            continue;
        if (place >= 64)
            window.high |= 1u << (place - 64);
        else
            window.low |= std::uint64_t(1) << place;
    }
    return window;
}

TZL_MRVFP_SINCOS_TABLE_ROW tzl_mrvfp_sincos_table_row(int e)
{
    TZL_MRVFP_SINCOS_TABLE_ROW row{0, 0, 0};
    if (e < 110 || e > 255)
        return row;
    // The magnitude of a number with this exponent and a zero fraction field. a is its phase and b
    // the phase of the next number up, so their difference is the angle that one unit of the
    // fraction field adds, whole turns dropped.
    const double p = std::pow(2.0, e - 127);
    const double unit = std::pow(2.0, 23);
    const double a = phase(1.0 * p);
    const double b = phase((1 / unit + 1) * p);
    // When b is below a the step has passed the end of the turn, so the gap is closed through 2
    // pi: a = 6.2 and b = 0.1 give 2 pi - 6.1 = 0.18. Equal phases count as one whole turn, which
    // leaves zero to mean a failed check.
    double inc = b > a ? b - a : (b == a ? TWO_PI : TWO_PI - (a - b));
    // A library whose results stray too far gives no increment.
    const double lhs = std::floor(std::sin(inc * 2575 + a) * 1000);
    const double rhs = std::floor(std::sin((2575 / unit + 1) * p) * 1000);
    // The negated comparison also catches a NaN on either side, which an unequal test written with
    // less and greater would miss.
    if (!(lhs == rhs))
        inc = 0;
    const double v = (std::pow(2.0, 36) / TWO_PI) * a;
    // Rounds half up to 36 bits. For e = 127 the angle is 1 radian and 2^36 / 2 pi =
    // 10937044409.22, stored as 0x28BE60DB9.
    row.basefraction = static_cast<std::uint64_t>(std::floor(v)) + (v - std::floor(v) >= 0.5 ? 1 : 0);
    const double q = inc / TWO_PI;
    // The smallest left shift that brings the step to half a turn or more. For e = 127 the step is
    // 1.897 * 10^-8 turn and log2(0.5 / q) = 24.65, so 25. The test for zero comes first because q
    // is a divisor here.
    row.incexponent = (inc == 0 || q >= 0.5) ? 0 : static_cast<int>(std::ceil(std::log(0.5 / q) / std::log(2.0)));
    // The mantissa comes from the stored runs, whereas the other two members follow the sine,
    // cosine and arcsine of the machine that runs the generator.
    row.incmantissa = tzl_mrvfp_sincos_incmantissa(e);
    return row;
}

// ---------------------------------------------------------------------------
// The range reduction

TZL_MRVFP_SINCOS_RANGE::TZL_MRVFP_SINCOS_RANGE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos_range", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      data(this, "data", "WIDTH_EXP+WIDTH_MAN+1", ""),
      circle(this, "circle", "WIDTH_EXP+WIDTH_MAN+1+4", ""),
      negcircle(this, "negcircle", "WIDTH_EXP+WIDTH_MAN+1+4", "")
{
    set_instance_basename("mrvfp_sincos_range");
    data.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    // An unconnected enable must read 1, or the registers would never advance; an unconnected
    // clear must read 0.
    clken.set_default_port_value(1);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_SINCOS_RANGE, get_tzl_mrvfp_sincos_version, TZL_MRVPRIORITY_ENCODER,
                        TZL_LPM_ADD_SUB)

void TZL_MRVFP_SINCOS_RANGE::rtl_body(std::ostream &out)
{
    const int w = WIDTH_MAN.get_value(true);
    const int e = WIDTH_EXP.get_value(true);
    nbl_assert_check(w >= 1, 121, "tzl/tzl_mrvfp_sincos/tzl_mrvfp_sincos_range");
    if (w < 1) {
        dump_hdl(out);
        return;
    }
    // With the default widths, w = 23 and e = 8, these are b = 36, l = 5, r = 7 and p = 32. The
    // fixed sizes used below (78, the constant 23, the table's 36 and 8 bits) belong to those
    // widths.
    const int b = w + 13;
    const int l = tzl_ceil_log2(w);
    const int r = tzl_ceil_log2(w + 55);
    const int p = tzl_power(2, l);
    // Parallel branches must meet in the same cycle: 1 input fields, 2 zero count and table
    // address, 3 normalised fraction and table row, 4 to 7 product, 8 its normalisation, 9 the
    // shift, 10 the addends, 11 the sums. A register added to one branch needs a partner in the
    // others.
    const MRVFP_NR_NETLIST net(this, clock, clken, aclr);
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto add_sub = [&](const char *text, int width, const char *direction) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = "UNSIGNED";
        return a;
    };

    NBL_WIRE *leadnode = wire("leadnode_w", l);
    NBL_WIRE *mantissamultipliernode = wire("mantissamultipliernode_w", w);
    NBL_WIRE *basefractionnode = wire("basefractionnode_w", b);
    NBL_WIRE *incmantissanode = wire("incmantissanode_w", 56);
    NBL_WIRE *incexponentnode = wire("incexponentnode_w", 8);
    // The shift counts are one bit wider than the exponent so that they can go negative in two's
    // complement.
    NBL_WIRE *mantissaexponentnode = wire("mantissaexponentnode_w", e + 1);
    NBL_WIRE *multipliernode = wire("multipliernode_w", w + 56);
    NBL_WIRE *multipliernormnode = wire("multipliernormnode_w", w + 55);
    NBL_WIRE *rotatenode = wire("rotatenode_w", 78);
    NBL_WIRE *basefractiondelnode = wire("basefractiondelnode_w", b);
    NBL_WIRE *negbasefractiondelnode = wire("negbasefractiondelnode_w", b);
    NBL_WIRE *circlenode = wire("circlenode_w", b + 1);
    NBL_WIRE *negcirclenode = wire("negcirclenode_w", b + 1);
    NBL_WIRE *negrotatenode = wire("negrotatenode_w", b);

    // Input registers.
    NBL_DFFE *mantissaff = reg("mantissaff", w);
    mantissaff->d = data.range(w - 1, 0);
    NBL_DFFE *mantissadelff = reg("mantissadelff", w);
    mantissadelff->d = mantissaff->q;
    NBL_DFFE *exponentff = reg("exponentff", e);
    // The sign bit above the exponent is not read, which is what makes the result that of |data|.
    exponentff->d = data.range(e + w - 1, w);
    NBL_DFFE *leadff = reg("leadff", l);
    leadff->d = *leadnode;
    NBL_DFFE *mantissamultiplierff = reg("mantissamultiplierff", w);
    mantissamultiplierff->d = *mantissamultipliernode;
    NBL_DFFE *tableaddressff = reg("tableaddressff", e);
    tableaddressff->d = exponentff->q;
    NBL_DFFE *basefractionff = reg("basefractionff", b);
    basefractionff->d = *basefractionnode;
    NBL_DFFE *incmantissaff = reg("incmantissaff", 56);
    incmantissaff->d = *incmantissanode;
    NBL_DFFE *incexponentff = reg("incexponentff", 8);
    incexponentff->d = *incexponentnode;

    // The shift count of the product: 23 - lead - k, less one when the
    // product's top bit is clear, and its negation.
    std::vector<NBL_DFFE *> rangeexponent;
    for (int i = 0; i < 6; ++i)
        rangeexponent.push_back(reg("rangeexponentff_" + tzl_int_to_string(i), e + 1));
    rangeexponent[0]->d = *mantissaexponentnode;
    // Together with the subtraction into register 1, these copies span four cycles, the same as
    // the multiplier's pipeline, so the count reaches register 4 as its product comes out.
    for (int i = 2; i <= 4; ++i)
        rangeexponent[static_cast<size_t>(i)]->d = rangeexponent[static_cast<size_t>(i - 1)]->q;
    NBL_DFFE *negrangeexponentff4 = reg("negrangeexponentff4", e + 1);
    NBL_DFFE *negrangeexponentff5 = reg("negrangeexponentff5", e + 1);
    TZL_LPM_ADD_SUB *sub1 = add_sub("iname=rangeexponent_sub1", e + 1, "SUB");
    sub1->dataa = rangeexponent[0]->q;
    sub1->datab.range(e, 8) = 0;
    sub1->datab.range(7, 0) = incexponentff->q;
    rangeexponent[1]->d = sub1->result;
    TZL_LPM_ADD_SUB *sub5 = add_sub("iname=rangeexponent_sub5", e + 1, "SUB");
    sub5->dataa = rangeexponent[4]->q;
    sub5->datab.range(e, 1) = 0;
    // The product's leading one is then a place lower and the normalised word keeps that extra
    // doubling, so the left shift is one less.
    sub5->datab[0] = !(*multipliernode)[78];
    rangeexponent[5]->d = sub5->result;
    TZL_LPM_ADD_SUB *negsub4 = add_sub("iname=negrangeexponent_sub4", e + 1, "SUB");
    // Computes 2^e minus the count in e + 1 bits, so bit e is set exactly when the count is zero
    // or negative and the low bits then hold the right shift. With e = 8, a count of -3 gives 259:
    // bit 8 set, distance 3. A count of 5 gives 251: bit 8 clear, so the shift goes left.
    negsub4->dataa[e] = 1;
    negsub4->dataa.range(e - 1, 0) = 0;
    negsub4->datab = rangeexponent[3]->q;
    negrangeexponentff4->d = negsub4->result;
    TZL_LPM_ADD_SUB *negsub5 = add_sub("iname=negrangeexponent_sub5", e + 1, "ADD");
    negsub5->dataa = negrangeexponentff4->q;
    negsub5->datab.range(e, 1) = 0;
    // Mirrors the subtraction above: taking one from the count adds one to its negation. Both must
    // test the same product bit or the two distances disagree.
    negsub5->datab[0] = !(*multipliernode)[w + 55];
    negrangeexponentff5->d = negsub5->result;

    NBL_DFFE *multipliernormff = reg("multipliernormff", w + 55);
    multipliernormff->d = *multipliernormnode;
    NBL_DFFE *rotateff = reg("rotateff", 78);
    rotateff->d = *rotatenode;
    NBL_DFFE *basefractiondelff = reg("basefractiondelff", b);
    basefractiondelff->d = *basefractiondelnode;
    NBL_DFFE *negbasefractiondelff = reg("negbasefractiondelff", b);
    negbasefractiondelff->d = *negbasefractiondelnode;
    NBL_DFFE *circleff = reg("circleff", b + 1);
    circleff->d = *circlenode;
    NBL_DFFE *negcircleff = reg("negcircleff", b + 1);
    negcircleff->d = *negcirclenode;
    // Six delays carry the base fraction from cycle 3 to cycle 9; the register after them lines it
    // up with rotateff.
    std::vector<NBL_DFFE *> cbfd = net.chain("cbfd_", 6, b, basefractionff->q);
    *basefractiondelnode = cbfd[5]->q;

    // The fraction field normalised: its leading zeros and the shift.
    MLIB_UINTEGER ones = MLIB_UINTEGER(0, static_cast<unsigned>(p - w)) - MLIB_UINTEGER(1, static_cast<unsigned>(p - w));
    TZL_MRVPRIORITY_ENCODER *clz = new TZL_MRVPRIORITY_ENCODER(this, "iname=clz23", 0);
    clz->WIDTH = p;
    clz->WIDTHAD = l;
    clz->data.range(p - 1, p - w) = mantissaff->q;
    // Ones below the field keep the encoder's input from being zero, so an all-zero fraction
    // counts 23 leading zeros. Inverting the position of the highest one gives the count: for a
    // field of 5 it sits at bit 9 + 2 = 11, and 31 - 11 = 20.
    clz->data.range(p - w - 1, 0) = ones;
    *leadnode = !clz->q;
    TZL_LPM_CLSHIFT *csftin = new TZL_LPM_CLSHIFT(this, "iname=csftin", 0);
    csftin->LPM_WIDTH = w;
    csftin->LPM_WIDTHDIST = l;
    // Direction 0 shifts left, moving the leading one to the top bit: 5 shifted by 20 is 0x500000.
    // A zero field stays zero, and so does its product.
    csftin->direction = 0;
    csftin->data = mantissadelff->q;
    csftin->distance = leadff->q;
    *mantissamultipliernode = csftin->result;
    NBL_WIRE *const_23 = wire("const_23_w", e + 1);
    *const_23 = MLIB_UINTEGER(23, static_cast<unsigned>(e + 1));
    // The fraction field was scaled up by its leading zeros, so the count gives them back here. It
    // runs from 23 for a field with its top bit set to 0 for an empty one.
    TZL_LPM_ADD_SUB *adjust = add_sub("iname=exponent_adjust_sub", e + 1, "SUB");
    adjust->dataa = *const_23;
    adjust->datab.range(e, l) = 0;
    adjust->datab.range(l - 1, 0) = leadff->q;
    *mantissaexponentnode = adjust->result;

    // The table row of the exponent and the product of the fraction field
    // with the per-unit increment.
    TZL_MRVFP_SINCOS_SRRT *table = new TZL_MRVFP_SINCOS_SRRT(this, "iname=fp_range_table1", 0);
    // Below exponent 110 the row is all zeros, so base and product vanish and both outputs become
    // 0.
    table->address = tableaddressff->q;
    *basefractionnode = table->basefraction;
    *incmantissanode = table->incmantissa;
    *incexponentnode = table->incexponent;
    TZL_LPM_MULT *mult = new TZL_LPM_MULT(this, "iname=mult23x56", 0);
    mult->LPM_WIDTHA = w;
    mult->LPM_WIDTHB = 56;
    mult->LPM_WIDTHP = w + 56;
    mult->LPM_REPRESENTATION = "UNSIGNED";
    mult->LPM_PIPELINE = 4;
    net.clocked(mult);
    mult->dataa = mantissamultiplierff->q;
    mult->datab = incmantissaff->q;
    *multipliernode = mult->result;
    // With the top bit set the word moves down one place and loses its lowest bit; otherwise it is
    // taken as it is. Either way a nonzero product ends with its leading one in bit w + 54.
    NBL_PORT &top = (*multipliernode)[w + 55];
    // Operands that both make elements are made one a statement, left first
    // (a compiler evaluates a gate's operands in an order of its own, and
    // each element takes the next number); here and below.
    for (int i = 0; i <= w + 54; ++i) {
        NBL_PORT &when_top = (*multipliernode)[i + 1] & top;
        NBL_PORT &bit = (*multipliernode)[i];
        (*multipliernormnode)[i] = when_top | (bit & !top);
    }

    // The product aligned to the turn: left by a positive count, right by
    // a negative one; whole turns leave at the top.
    NBL_PORT &right = negrangeexponentff5->q[e];
    TZL_LPM_CLSHIFT *rotate = new TZL_LPM_CLSHIFT(this, "iname=fp_lsft_rsft78", 0);
    rotate->LPM_WIDTH = w + 55;
    rotate->LPM_WIDTHDIST = r;
    rotate->LPM_PIPELINE = 1;
    net.clocked(rotate);
    rotate->direction = right;
    rotate->data = multipliernormff->q;
    NBL_PORT &right_distance = right & negrangeexponentff5->q.range(r - 1, 0);
    NBL_PORT &left = !right;
    // At most one of the two terms is nonzero, so the OR acts as a selector between the distances.
    rotate->distance = right_distance | (left & rangeexponent[5]->q.range(r - 1, 0));
    *rotatenode = rotate->result;

    // The turn fraction and its negation; the carries (whole turns) drop.
    TZL_LPM_ADD_SUB *circle_add = add_sub("iname=circle_add", b + 1, "ADD");
    circle_add->dataa[b] = 0;
    circle_add->dataa.range(b - 1, 0) = basefractiondelff->q;
    circle_add->datab[b] = 0;
    // Only the top b bits of the aligned product enter the sum; the lower ones are cut off, not
    // rounded.
    circle_add->datab.range(b - 1, 0) = rotateff->q.range(w + 54, w + 55 - b);
    *circlenode = circle_add->result;
    TZL_LPM_ADD_SUB *negbase = add_sub("iname=negbasedractiondel_sub", b, "SUB");
    negbase->dataa = 0;
    // Reads the base before its last register, so that the negated base is registered in the same
    // cycle as the plain one.
    negbase->datab = basefractiondelnode->range(b - 1, 0);
    *negbasefractiondelnode = negbase->result;
    for (int k = 0; k < b; ++k)
        (*negrotatenode)[k] = !rotateff->q[w + 55 - b + k];
    TZL_LPM_ADD_SUB *negcircle_add = add_sub("iname=negcircle_add", b + 1, "ADD");
    // Completes the two's complement of the inverted product, so the sum is -base - product, the
    // exact negation of circle modulo 2^b. With base 5 and product 3 the low bits are (2^b - 5) +
    // (2^b - 4) + 1, which is 2^b - 8 once the carry drops.
    negcircle_add->cin = 1;
    negcircle_add->dataa[b] = 1;
    negcircle_add->dataa.range(b - 1, 0) = negbasefractiondelff->q;
    negcircle_add->datab[b] = 1;
    negcircle_add->datab.range(b - 1, 0) = *negrotatenode;
    *negcirclenode = negcircle_add->result;
    circle = circleff->q.range(b - 1, 0);
    negcircle = negcircleff->q.range(b - 1, 0);
    dump_hdl(out);
}

// ---------------------------------------------------------------------------
// The table

TZL_MRVFP_SINCOS_SRRT::TZL_MRVFP_SINCOS_SRRT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_sincos_srrt", parameters, count),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      address(this, "address", 8),
      basefraction(this, "basefraction", 36),
      incmantissa(this, "incmantissa", 56),
      incexponent(this, "incexponent", 8)
{
    set_instance_basename("mrvfp_sincos_srrt");
    address.set_default_port_value(0);
    DEVICE_FAMILY.set_as_inherit_only();
}

TZL_SUBGENERATOR_DEFINE(TZL_MRVFP_SINCOS_SRRT, get_tzl_mrvfp_sincos_version, TZL_LPM_MUX)

void TZL_MRVFP_SINCOS_SRRT::rtl_body(std::ostream &out)
{
    const int n = tzl_power(2, 8);
    // Each of the 256 words packs a row into 100 bits: basefraction in 35 to 0, incmantissa in 91
    // to 36 and incexponent in 99 to 92. The slices taken from the result at the end must keep to
    // this layout.
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(this, "rrt_mux", 0);
    mux->LPM_SIZE = n;
    mux->LPM_WIDTH = 100;
    mux->LPM_WIDTHS = 8;
    mux->sel = address;
    for (int i = 0; i < n; ++i) {
        const int base = 100 * i;
        if (i < 110) {
            mux->data.range(base + 99, base) = 0;
            continue;
        }
        const TZL_MRVFP_SINCOS_TABLE_ROW row = tzl_mrvfp_sincos_table_row(i);
        // The 36-bit fraction does not fit the 32-bit unsigned used to build the constants, so it
        // goes in as 8 high and 28 low bits: 0x28BE60DB9 splits into 0x28 and 0xBE60DB9.
        const std::uint64_t hi = row.basefraction >> 28;
        const std::uint64_t lo = row.basefraction - (hi << 28);
        MLIB_UINTEGER mantissa(0, 56);
        // The mantissa is too wide for an unsigned as well and is passed as binary text.
        mantissa.set_value_from_bin_string(binary_text(row.incmantissa).c_str());
        mux->data.range(base + 27, base) = MLIB_UINTEGER(static_cast<unsigned>(lo), 28);
        mux->data.range(base + 35, base + 28) = MLIB_UINTEGER(static_cast<unsigned>(hi), 8);
        mux->data.range(base + 91, base + 36) = mantissa;
        mux->data.range(base + 99, base + 92) = MLIB_UINTEGER(static_cast<unsigned>(row.incexponent), 8);
    }
    basefraction = mux->result.range(35, 0);
    incmantissa = mux->result.range(91, 36);
    incexponent = mux->result.range(99, 92);
    dump_hdl(out);
}
