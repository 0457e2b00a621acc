// Test environment of the calibration controller (our own rules): a
// reconfiguration port with registers 0xC01, 0xC02 and 0xC06 for each of
// N channels, busy for 1 + (k * LAT_MUL + LAT_ADD) % LAT_MOD clocks on its
// k-th access and logging every access as it completes ("LOG kind channel
// address data", kind 0 read, 1 write, 2 write through retain_addr), and
// test buses whose bits toggle as functions of the codes written.
//
// CFG holds sixteen words a channel: 0xC01, 0xC02, 0xC06 at power-up, the
// remap value, the receive level window (low, high), the four phases'
// code windows (low, high each, phase 0 first) and the levels of the bits
// that do not toggle.
module mrv_cal_test_env #(parameter N = 1, parameter CFG = "cfg.hex", parameter LAT_MUL = 1,
                          parameter LAT_ADD = 0, parameter LAT_MOD = 1)
  (input clock, input rden, input wren, input retain, input [15:0] addr, input [8:0] quad,
   input [15:0] dataout, output reg busy, output reg [15:0] datain, output [11:0] remap,
   output reg [4*N-1:0] testbuses);
  reg [15:0] cfg [0:16*N-1];
  reg [12*N-1:0] remap_all;
  integer t, accesses, count, op, op_channel, last_channel, c, k;
  reg [11:0] op_address, last_address;
  reg [15:0] op_data, word;
  wire [7:0] ch_now = {quad[5:0], addr[13:12]};
  assign remap = ch_now < N ? remap_all[ch_now * 12 +: 12] : 12'd0;

  function integer slot(input integer channel, input [11:0] address);
    slot = (channel < 0 || channel >= N) ? -1 :
           address == 12'hC01 ? channel * 16 : address == 12'hC02 ? channel * 16 + 1 :
           address == 12'hC06 ? channel * 16 + 2 : -1;
  endfunction

  // The test buses as the registers and the time now give them.
  task update_testbuses;
    reg [15:0] c01, c02, c06;
    reg [7:0] field, level;
    reg rx_on, toggles;
    reg [3:0] f;
    begin
      for (c = 0; c < N; c = c + 1) begin
        c01 = cfg[c * 16]; c02 = cfg[c * 16 + 1]; c06 = cfg[c * 16 + 2];
        field = c01[10:3];
        level = field < 16 ? 15 - field : 16 + field[7:4];
        rx_on = level >= cfg[c * 16 + 4] && level <= cfg[c * 16 + 5] && c06[11:8] == 8 && c06[3:0] == 8;
        for (k = 0; k < 4; k = k + 1) begin
          f = c06 >> (12 - 4 * k);
          toggles = c02[6] && ((f >= cfg[c * 16 + 6 + 2 * k] && f <= cfg[c * 16 + 7 + 2 * k]) ||
                               ((k == 0 || k == 2) && rx_on));
          word = cfg[c * 16 + 14];
          testbuses[4 * c + k] <= toggles ? ((t + k) % 2) : word[k];
        end
      end
    end
  endtask

  initial begin
    $readmemh(CFG, cfg);
    for (c = 0; c < N; c = c + 1)
      remap_all[c * 12 +: 12] = cfg[c * 16 + 3][11:0];
    busy = 0; datain = 0; t = 0; accesses = 0; count = 0; op = 0;
    last_channel = 0; last_address = 0; op_channel = 0; op_address = 0; op_data = 0;
    update_testbuses;
  end

  always @(posedge clock) begin
    if (busy) begin
      if (count == 0) begin
        busy <= 0;
        if (op == 0) begin
          datain <= slot(op_channel, op_address) >= 0 ? cfg[slot(op_channel, op_address)] : 16'd0;
          $display("LOG %0d %0d %h %h", op, op_channel, op_address,
                   slot(op_channel, op_address) >= 0 ? cfg[slot(op_channel, op_address)] : 16'd0);
        end else begin
          if (slot(op_channel, op_address) >= 0)
            cfg[slot(op_channel, op_address)] = op_data;
          $display("LOG %0d %0d %h %h", op, op_channel, op_address, op_data);
        end
      end else begin
        count = count - 1;
      end
    end else if (rden || wren || retain) begin
      if (retain) begin
        op = 2; op_channel = last_channel; op_address = last_address;
      end else begin
        op = rden ? 0 : 1; op_channel = ch_now; op_address = addr[11:0];
      end
      op_data = dataout;
      last_channel = op_channel; last_address = op_address;
      busy <= 1;
      count = (accesses * LAT_MUL + LAT_ADD) % LAT_MOD;
      accesses = accesses + 1;
    end
    t = t + 1;
    update_testbuses;
  end
endmodule
