// Bitstream encryption for the programming-file library: counter mode with a
// 128-bit or 256-bit key, and CBC mode with a key derived from a 256-bit key
// and an information block.
#ifndef PGMIO_NON_VOL_ENCRYPTION_H
#define PGMIO_NON_VOL_ENCRYPTION_H

#include <cstdint>

enum PGM_AES_TYPE_SUPPORTED : uint32_t {
  PGM_AES_SUPPORTED = 0,
  PGM_AES_PAGE_NOT_CREATED = 2,
};

enum PGM_AES_ERROR_CODE : uint32_t {
  PGM_AES_SUCCESS = 0,
  PGM_AES_MAKE_KEY_BAD_FLAG = 1,
  PGM_AES_TOO_MANY_ROUNDS = 2,
  PGM_AES_NO_KEY_RECORD = 3,
  PGM_AES_CTR_NO_KEY_RECORD = 5,
  PGM_AES_UNKNOWN_MODE = 10,
  PGM_AES_NO_DATA = 11,
};

// Mode selection in the `flags` argument of do_something.
constexpr uint32_t PGM_AES_MODE_MASK = 0xC;
constexpr uint32_t PGM_AES_MODE_CTR = 0x4;
constexpr uint32_t PGM_AES_MODE_CBC = 0x8;
// Counter mode with a 256-bit key: take the first, respectively second, half
// of each counter block from the key-stream generator instead of the IV.
constexpr uint32_t PGM_AES_CTR_GEN_LOW_HALF = 0x1;
constexpr uint32_t PGM_AES_CTR_GEN_HIGH_HALF = 0x2;

// Size of the locked page that holds the round keys.
constexpr unsigned PGM_AES_PAGE_SIZE = 4096;

struct PGM_AES_KEY_RECORD {
  uint8_t m_flag;
  int m_rounds;    // 10 after an AES-128 expansion, 0 otherwise
  uint32_t *m_rk;  // round-key words, the start of the private page
};

class PGM_AES {
 public:
  PGM_AES();
  ~PGM_AES();
  // Copies get a page of their own holding the same schedule.
  PGM_AES(const PGM_AES &other);
  PGM_AES &operator=(const PGM_AES &other);

  PGM_AES_TYPE_SUPPORTED support_type() const { return m_support_type; }

  // Encrypts n_in_bits bits of in_data into out_ptr, which must hold
  // ceil(n_in_bits / 128) blocks of 16 bytes; out_bit_count receives the
  // number of output bits.  Counter mode: key is 32 bytes (128-bit key) or
  // 64 bytes (256-bit key) of key material and iv 8 bytes (n_iv_bits 64).  CBC
  // mode: key is 32 bytes (n_key_bits 256) and iv the 16-byte information
  // block (n_iv_bits 128).
  PGM_AES_ERROR_CODE do_something(const uint8_t *in_data, uint8_t *out_ptr, uint32_t n_in_bits,
                                  uint32_t *out_bit_count, const uint8_t *key, uint32_t n_key_bits,
                                  const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags);

 private:
  friend class PGM_AES_TEST_PEER;

  int key_init(uint32_t *schedule, const uint8_t *key, uint32_t n_key_bits);
  PGM_AES_ERROR_CODE encrypt(const uint32_t *schedule, int rounds, const uint8_t *in, uint8_t *out);
  PGM_AES_ERROR_CODE make_key(uint8_t flag, uint32_t n_key_bits, const uint8_t *data);
  void make_counter_array(uint32_t low, uint32_t high, uint8_t *out);
  void make_encrypted_bitstream(const uint8_t *data, const uint8_t *key_stream, uint32_t offset,
                                uint8_t *out);
  PGM_AES_ERROR_CODE init_counter(const uint8_t *iv, uint32_t *low, uint32_t *high);
  static void gen_ke_from_kd(uint8_t *ke_key, const uint8_t *kd_key, uint32_t n_key_bits);
  PGM_AES_ERROR_CODE do_aes_cbc_mode(const uint8_t *in_data, uint8_t *out_ptr, uint32_t n_in_bits,
                                     uint32_t *out_bit_count, const uint8_t *key, uint32_t n_key_bits,
                                     const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags);
  PGM_AES_ERROR_CODE do_aes_ctr_mode(const uint8_t *in_data, uint8_t *out_ptr, uint32_t n_in_bits,
                                     uint32_t *out_bit_count, const uint8_t *key, uint32_t n_key_bits,
                                     const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags);

  // Output blocks first .. first + n - 1 from the padded input (blocks below
  // `full` in data, the one after them in tail) and their key streams.
  void xor_key_stream(const uint8_t *data, uint32_t full, const uint8_t *tail, const uint8_t (*stream)[16],
                      uint32_t first, uint32_t n, uint8_t *out_ptr);
  PGM_AES_ERROR_CODE do_aes_ctr128(const uint8_t *in_data, uint8_t *out_ptr, uint32_t n_in_bits,
                                   uint32_t *out_bit_count, const uint8_t *key, const uint8_t *iv);
  // CBC working key (32 bytes) and initial chaining value (16 bytes) from the
  // 256-bit key and the information block.
  static void cbc_derive(const uint8_t *key, const uint8_t *info, uint8_t *working_key,
                         uint8_t *chaining);
  void create_page();
  void wipe_page();
  void copy_schedule_from(const PGM_AES &other);

  PGM_AES_TYPE_SUPPORTED m_support_type;
  PGM_AES_KEY_RECORD *m_key;
  void *m_mapping;  // the locked private page, null when it could not be created
};

#endif
