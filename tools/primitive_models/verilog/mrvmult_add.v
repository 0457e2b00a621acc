// Behavioural model of the multiply-add primitive, for simulation.  It
// forms the sum of `number_of_multipliers` products, multiplier k taking
// the k-th slices of dataa and datab, with the representations given.
// Three register levels may stand on the way, each present when its
// register setting is "CLOCK0" (the inputs, the products, the output) and
// each cleared by aclr3 when its clear setting is "ACLR3"; all advance on
// clock0 while ena0 is high.  A result narrower than the natural width of
// the sum carries its most significant bits.  Every port of the primitive
// is declared; only dataa, datab, clock0, aclr3, ena0 and result act, the
// other outputs stay low.
`timescale 1 ps / 1 ps
/* verilator lint_off WIDTH */
module mrvmult_add (
  dataa, datab, datac, scanina, scaninb, sourcea, sourceb,
  clock3, clock2, clock1, clock0, aclr3, aclr2, aclr1, aclr0, ena3, ena2, ena1, ena0,
  signa, signb, addnsub1, addnsub3, result, scanouta, scanoutb,
  mult01_round, mult23_round, mult01_saturation, mult23_saturation, addnsub1_round, addnsub3_round,
  mult0_is_saturated, mult1_is_saturated, mult2_is_saturated, mult3_is_saturated,
  output_round, chainout_round, output_saturate, chainout_saturate, overflow, chainout_sat_overflow,
  chainin, zero_chainout, rotate, shift_right, zero_loopback, accum_sload,
  coefsel0, coefsel1, coefsel2, coefsel3);
  // Settings the model accepts; those it does not act on stay unread.
  /* verilator lint_off UNUSEDPARAM */
  parameter accumulator = "NO";
  parameter addnsub_multiplier_aclr1 = "UNUSED";
  parameter addnsub_multiplier_pipeline_aclr1 = "UNUSED";
  parameter addnsub_multiplier_pipeline_register1 = "CLOCK0";
  parameter addnsub_multiplier_register1 = "CLOCK0";
  parameter chainout_adder = "NO";
  parameter chainout_register = "UNREGISTERED";
  parameter dedicated_multiplier_circuitry = "AUTO";
  parameter input_aclr_a0 = "ACLR3";
  parameter input_aclr_a1 = "ACLR3";
  parameter input_aclr_b0 = "ACLR3";
  parameter input_aclr_b1 = "ACLR3";
  parameter input_register_a0 = "CLOCK0";
  parameter input_register_a1 = "CLOCK0";
  parameter input_register_b0 = "CLOCK0";
  parameter input_register_b1 = "CLOCK0";
  parameter input_source_a0 = "DATAA";
  parameter input_source_a1 = "DATAA";
  parameter input_source_b0 = "DATAB";
  parameter input_source_b1 = "DATAB";
  parameter intended_device_family = "Korvel III";
  parameter lpm_hint = "UNUSED";
  parameter lpm_type = "mrvmult_add";
  parameter multiplier1_direction = "ADD";
  parameter multiplier_aclr0 = "ACLR3";
  parameter multiplier_aclr1 = "ACLR3";
  parameter multiplier_register0 = "CLOCK0";
  parameter multiplier_register1 = "CLOCK0";
  parameter number_of_multipliers = 1;
  parameter output_aclr = "ACLR3";
  parameter output_register = "CLOCK0";
  parameter port_addnsub1 = "PORT_UNUSED";
  parameter port_signa = "PORT_UNUSED";
  parameter port_signb = "PORT_UNUSED";
  parameter representation_a = "UNSIGNED";
  parameter representation_b = "UNSIGNED";
  parameter signed_aclr_a = "ACLR3";
  parameter signed_aclr_b = "ACLR3";
  parameter signed_pipeline_aclr_a = "ACLR3";
  parameter signed_pipeline_aclr_b = "ACLR3";
  parameter signed_pipeline_register_a = "CLOCK0";
  parameter signed_pipeline_register_b = "CLOCK0";
  parameter signed_register_a = "CLOCK0";
  parameter signed_register_b = "CLOCK0";
  parameter width_a = 18;
  parameter width_b = 18;
  parameter width_c = 22;
  parameter width_chainin = 1;
  parameter width_coef = 3;
  parameter width_result = 36;
  parameter zero_chainout_output_aclr = "UNUSED";
  parameter zero_chainout_output_register = "CLOCK0";
  parameter zero_loopback_aclr = "UNUSED";
  parameter zero_loopback_output_aclr = "UNUSED";
  parameter zero_loopback_output_register = "CLOCK0";
  parameter zero_loopback_pipeline_aclr = "UNUSED";
  parameter zero_loopback_pipeline_register = "CLOCK0";
  parameter zero_loopback_register = "CLOCK0";
  /* verilator lint_on UNUSEDPARAM */

  localparam count_bits = number_of_multipliers <= 1 ? 0 : number_of_multipliers <= 2 ? 1 : 2;
  localparam natural_width = width_a + width_b + count_bits;
  localparam inner = width_a + width_b + 4;
  localparam signed_a = representation_a == "SIGNED";
  localparam signed_b = representation_b == "SIGNED";

  // Ports the model accepts without acting on them.
  /* verilator lint_off UNUSEDSIGNAL */
  input tri0 [width_a*number_of_multipliers-1:0] dataa;
  input tri0 [width_b*number_of_multipliers-1:0] datab;
  // The data and coefficient inputs take ties narrower than their widths.
  input [width_c-1:0] datac;
  input tri0 [width_a-1:0] scanina;
  input tri0 [width_b-1:0] scaninb;
  input tri0 [number_of_multipliers-1:0] sourcea, sourceb;
  input tri1 clock3, clock2, clock1, clock0;
  input tri0 aclr3, aclr2, aclr1, aclr0;
  input tri1 ena3, ena2, ena1, ena0;
  input tri0 signa, signb;
  input tri1 addnsub1, addnsub3;
  output [width_result-1:0] result;
  output [width_a-1:0] scanouta;
  output [width_b-1:0] scanoutb;
  input tri0 mult01_round, mult23_round, mult01_saturation, mult23_saturation;
  input tri0 addnsub1_round, addnsub3_round;
  output mult0_is_saturated, mult1_is_saturated, mult2_is_saturated, mult3_is_saturated;
  input tri0 output_round, chainout_round, output_saturate, chainout_saturate;
  output overflow, chainout_sat_overflow;
  input tri0 [width_chainin-1:0] chainin;
  input tri0 zero_chainout, rotate, shift_right, zero_loopback, accum_sload;
  input [width_coef-1:0] coefsel0, coefsel1, coefsel2, coefsel3;
  /* verilator lint_on UNUSEDSIGNAL */

  assign scanouta = 0;
  assign scanoutb = 0;
  assign {mult0_is_saturated, mult1_is_saturated, mult2_is_saturated, mult3_is_saturated} = 4'b0;
  assign {overflow, chainout_sat_overflow} = 2'b0;

  // Input registers.
  reg [width_a*number_of_multipliers-1:0] a_reg = 0;
  reg [width_b*number_of_multipliers-1:0] b_reg = 0;
  generate
    if (input_aclr_a0 == "ACLR3") begin : a_cleared
      always @(posedge clock0 or posedge aclr3)
        if (aclr3) a_reg <= 0;
        else if (ena0) a_reg <= dataa;
    end else begin : a_free
      always @(posedge clock0)
        if (ena0) a_reg <= dataa;
    end
    if (input_aclr_b0 == "ACLR3") begin : b_cleared
      always @(posedge clock0 or posedge aclr3)
        if (aclr3) b_reg <= 0;
        else if (ena0) b_reg <= datab;
    end else begin : b_free
      always @(posedge clock0)
        if (ena0) b_reg <= datab;
    end
  endgenerate
  wire [width_a*number_of_multipliers-1:0] a_in = input_register_a0 == "CLOCK0" ? a_reg : dataa;
  wire [width_b*number_of_multipliers-1:0] b_in = input_register_b0 == "CLOCK0" ? b_reg : datab;

  // The sum of the products, formed modulo 2^inner on operands extended
  // by their representation.
  reg [inner-1:0] total, ea, eb;
  integer k;
  always @* begin
    total = 0;
    for (k = 0; k < number_of_multipliers; k = k + 1) begin
      ea = {{(inner-width_a){signed_a ? a_in[k*width_a+width_a-1] : 1'b0}}, a_in[k*width_a +: width_a]};
      eb = {{(inner-width_b){signed_b ? b_in[k*width_b+width_b-1] : 1'b0}}, b_in[k*width_b +: width_b]};
      total = total + ea * eb;
    end
  end
  wire [width_result-1:0] products;
  generate
    if (width_result >= natural_width) begin : extended
      if (width_result > natural_width) begin : wider
        wire extend = (signed_a || signed_b) ? total[natural_width-1] : 1'b0;
        assign products = {{(width_result-natural_width){extend}}, total[natural_width-1:0]};
      end else begin : same
        assign products = total[natural_width-1:0];
      end
    end else begin : narrowed
      assign products = total[natural_width-1:natural_width-width_result];
    end
  endgenerate

  // Product and output registers.
  reg [width_result-1:0] products_reg = 0;
  reg [width_result-1:0] out_reg = 0;
  wire [width_result-1:0] at_products = multiplier_register0 == "CLOCK0" ? products_reg : products;
  generate
    if (multiplier_aclr0 == "ACLR3") begin : p_cleared
      always @(posedge clock0 or posedge aclr3)
        if (aclr3) products_reg <= 0;
        else if (ena0) products_reg <= products;
    end else begin : p_free
      always @(posedge clock0)
        if (ena0) products_reg <= products;
    end
    if (output_aclr == "ACLR3") begin : o_cleared
      always @(posedge clock0 or posedge aclr3)
        if (aclr3) out_reg <= 0;
        else if (ena0) out_reg <= at_products;
    end else begin : o_free
      always @(posedge clock0)
        if (ena0) out_reg <= at_products;
    end
  endgenerate
  assign result = output_register == "CLOCK0" ? out_reg : at_products;
endmodule
/* verilator lint_on WIDTH */
