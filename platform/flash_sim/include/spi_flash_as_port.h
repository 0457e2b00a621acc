// A simulated serial flash on a cable's active-serial port:
//   SPI_FLASH_SIM flash(config);
//   SPI_FLASH_AS_PORT port(flash);
//   jlk_fake::attach_active_serial(chain, &port);
#pragma once

#include <cstdint>

#include "chain_client_fake.h"
#include "chain_client_target.h"
#include "spi_flash_sim.h"

class SPI_FLASH_AS_PORT : public JLK_AS_TARGET {
 public:
  explicit SPI_FLASH_AS_PORT(SPI_FLASH_SIM& flash) : m_flash(flash) {}

  JLK_ERROR command(std::uint32_t bits_out, const std::uint8_t* data_out, std::uint32_t bits_in,
                    std::uint8_t* data_in) override;

  // Cable fault: command number `n` (from 1, counted from now) fails with
  // `code` without reaching the flash.
  void fail_command(std::uint32_t n, JLK_ERROR code);
  std::uint32_t commands() const { return m_commands; }

 private:
  SPI_FLASH_SIM& m_flash;
  std::uint32_t m_commands = 0;
  std::uint32_t m_fail_at = 0;
  JLK_ERROR m_fail_code = JLK_OK;
};
