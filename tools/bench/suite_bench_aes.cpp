// suite_bench: the encryption jobs.  The kit's block API and the bitstream
// encryption as the programming-file writer runs it (one call over a whole
// bitstream), each beside OpenSSL's EVP interface in the same process doing
// the same work: one block per call beside the block API, its bulk modes
// beside the bitstream encryption.  The kit's counter stream also runs beside
// the openssl command, as before.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pgmio_aes_kit.h"
#include "pgmio_non_vol_encryption.h"
#include "suite_bench.h"

#ifdef SUITE_BENCH_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

const size_t kBytes = size_t(64) << 20;

using Bytes = std::vector<unsigned char>;

Bytes pattern(size_t n, unsigned seed)
{
    Bytes data(n);
    uint32_t x = seed * 2654435761u + 1;
    for (unsigned char &b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    return data;
}

// Times one run of job (which returns whether it did its work) in this process.
template <typename F>
Sample timed(F job)
{
    auto start = std::chrono::steady_clock::now();
    const bool ok = job();
    Sample sample;
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    sample.peak_kb = usage.ru_maxrss;
    sample.ok = ok;
    return sample;
}

// The kit's counter stream: one aes_encrypt a block, the key stream XORed in
// byte by byte.
Sample aes_counter_stream(size_t bytes)
{
    std::vector<unsigned char> data(bytes, 0x5a);
    unsigned char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i * 17 + 3);
    aes_encrypt_ctx cx;
    aes_encrypt_key128(key, &cx);
    unsigned char counter[16] = {0};
    unsigned char stream[16];
    auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < bytes; at += 16) {
        aes_encrypt(counter, stream, &cx);
        for (int i = 0; i < 16 && at + i < bytes; ++i)
            data[at + i] ^= stream[i];
        for (int i = 15; i >= 0 && ++counter[i] == 0; --i) {
        }
    }
    Sample sample;
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    sample.peak_kb = usage.ru_maxrss;
    sample.ok = data[0] != 0x5a || data[1] != 0x5a;
    return sample;
}

#ifdef SUITE_BENCH_OPENSSL
// One EVP context set up for a cipher and key; false when it cannot be.
struct Evp {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Evp(const EVP_CIPHER *cipher, const unsigned char *key, const unsigned char *iv, bool encrypt)
    {
        ok = ctx && EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
             EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    }
    ~Evp() { EVP_CIPHER_CTX_free(ctx); }
    Evp(const Evp &) = delete;
    Evp &operator=(const Evp &) = delete;
    bool ok = false;
};

// The yardstick of the block API: EVP_CipherUpdate on one block a call.
bool evp_block_by_block(const EVP_CIPHER *cipher, const unsigned char *key, bool encrypt, const Bytes &in,
                        Bytes &out)
{
    Evp evp(cipher, key, nullptr, encrypt);
    if (!evp.ok)
        return false;
    int n = 0;
    for (size_t at = 0; at < in.size(); at += 16)
        if (EVP_CipherUpdate(evp.ctx, out.data() + at, &n, in.data() + at, 16) != 1 || n != 16)
            return false;
    return true;
}

// The yardstick of a whole bitstream: one EVP_EncryptUpdate over all of it.
bool evp_bulk(const EVP_CIPHER *cipher, const unsigned char *key, const unsigned char *iv, const Bytes &in,
              Bytes &out)
{
    Evp evp(cipher, key, iv, true);
    int n = 0;
    return evp.ok && EVP_EncryptUpdate(evp.ctx, out.data(), &n, in.data(), static_cast<int>(in.size())) == 1 &&
           size_t(n) == in.size();
}
#endif

double mb_per_s(const Measure &m) { return m.ok ? kBytes / m.seconds / 1e6 : 0.0; }

}  // namespace

bool run_aes_jobs(int rounds, const std::string &work, bool openssl_program)
{
    bool written = true;
    const Bytes key = pattern(64, 1);
    const Bytes iv = pattern(16, 2);
    const Bytes in = pattern(kBytes, 3);
    // One block more than the input: CBC mode may use it for its chaining value.
    Bytes out(kBytes + 16, 0);
    Bytes out2(kBytes + 16, 0);
    const bool have_evp =
#ifdef SUITE_BENCH_OPENSSL
        true;
#else
        false;
#endif
    if (!have_evp)
        std::printf("missing yardstick: OpenSSL's EVP interface (libssl-dev when this was built)\n");

    // The block API, one block a call, beside EVP_CipherUpdate one block a call.
    aes_encrypt_ctx ecx;
    aes_decrypt_ctx dcx;
    aes_encrypt_key128(key.data(), &ecx);
    aes_decrypt_key128(key.data(), &dcx);
    Measure ours_enc = measure(rounds, [&] {
        return timed([&] {
            for (size_t at = 0; at < kBytes; at += 16)
                aes_encrypt(in.data() + at, out.data() + at, &ecx);
            return out[0] != 0 || out[1] != 0;
        });
    });
    Measure ours_dec = measure(rounds, [&] {
        return timed([&] {
            for (size_t at = 0; at < kBytes; at += 16)
                aes_decrypt(out.data() + at, out2.data() + at, &dcx);
            return std::equal(in.begin(), in.begin() + 4096, out2.begin());
        });
    });
    Measure evp_enc, evp_dec, evp_ctr128, evp_ctr256, evp_cbc;
#ifdef SUITE_BENCH_OPENSSL
    evp_enc = measure(rounds, [&] {
        return timed([&] { return evp_block_by_block(EVP_aes_128_ecb(), key.data(), true, in, out2); });
    });
    evp_dec = measure(rounds, [&] {
        return timed([&] { return evp_block_by_block(EVP_aes_128_ecb(), key.data(), false, in, out2); });
    });
#endif
    print_row("AES-128 aes_encrypt, a block a call, 64 MiB", ours_enc, evp_enc, true);
    print_row("AES-128 aes_decrypt, a block a call, 64 MiB", ours_dec, evp_dec, true);

    // Whole bitstreams through PGM_AES::do_something, beside EVP's bulk modes
    // over the same bytes: counter mode beside counter mode, CBC beside CBC.
    struct Mode {
        const char *name;
        uint32_t key_bits, iv_bits, flags;
    };
    const Mode modes[] = {
        {"bitstream, counter mode, 128-bit key, 64 MiB", 128, 64, PGM_AES_MODE_CTR},
        {"bitstream, counter mode, 256-bit key, 64 MiB", 256, 64,
         PGM_AES_MODE_CTR | PGM_AES_CTR_GEN_LOW_HALF | PGM_AES_CTR_GEN_HIGH_HALF},
        {"bitstream, CBC mode, 64 MiB", 256, 128, PGM_AES_MODE_CBC},
    };
    Measure bitstream[3];
    for (int m = 0; m < 3; ++m) {
        const Mode &mode = modes[m];
        bitstream[m] = measure(rounds, [&] {
            return timed([&] {
                PGM_AES aes;
                uint32_t bits = 0;
                return aes.support_type() == PGM_AES_SUPPORTED &&
                       aes.do_something(in.data(), out.data(), uint32_t(kBytes * 8), &bits, key.data(),
                                        mode.key_bits, iv.data(), mode.iv_bits, mode.flags) == PGM_AES_SUCCESS &&
                       bits == kBytes * 8;
            });
        });
    }
#ifdef SUITE_BENCH_OPENSSL
    evp_ctr128 = measure(rounds, [&] {
        return timed([&] { return evp_bulk(EVP_aes_128_ctr(), key.data(), iv.data(), in, out2); });
    });
    evp_ctr256 = measure(rounds, [&] {
        return timed([&] { return evp_bulk(EVP_aes_256_ctr(), key.data(), iv.data(), in, out2); });
    });
    evp_cbc = measure(rounds, [&] {
        return timed([&] { return evp_bulk(EVP_aes_256_cbc(), key.data(), iv.data(), in, out2); });
    });
#endif
    print_row(modes[0].name, bitstream[0], evp_ctr128, true);
    print_row(modes[1].name, bitstream[1], evp_ctr256, true);
    print_row(modes[2].name, bitstream[2], evp_cbc, true);

    // The kit's counter stream of old, beside the openssl command on the same
    // amount of data (whose start-up and file handling are in its time).
    Measure ours = measure(rounds, [&] { return aes_counter_stream(kBytes); });
    Measure yard;
    if (openssl_program) {
        std::string input = work + "/stream.bin";
        {
            std::ofstream file(input, std::ios::binary);
            std::vector<char> block(1 << 20, 0x5a);
            for (int i = 0; i < 64; ++i)
                file.write(block.data(), static_cast<std::streamsize>(block.size()));
            file.close();
            if (!file) {
                std::fprintf(stderr, "suite_bench: cannot write %s\n", input.c_str());
                written = false;
            }
        }
        if (written)
            yard = measure(rounds, [&] {
                return run_program({"openssl", "enc", "-aes-128-ctr", "-K", "0314253647586978a9bacbdcedfe0f10", "-iv",
                                    "00000000000000000000000000000000", "-in", input, "-out", "/dev/null"});
            });
    }
    print_row("AES-128 counter stream, 64 MiB", ours, yard, true);

    std::printf("aes MB/s: aes_encrypt %.0f (EVP a block a call %.0f), aes_decrypt %.0f (EVP %.0f); "
                "bitstream counter 128 %.0f, counter 256 %.0f (EVP bulk counter 128 %.0f, 256 %.0f), "
                "CBC %.0f (EVP bulk CBC %.0f); stream %.0f\n",
                mb_per_s(ours_enc), mb_per_s(evp_enc), mb_per_s(ours_dec), mb_per_s(evp_dec),
                mb_per_s(bitstream[0]), mb_per_s(bitstream[1]), mb_per_s(evp_ctr128), mb_per_s(evp_ctr256),
                mb_per_s(bitstream[2]), mb_per_s(evp_cbc), mb_per_s(ours));
    return written;
}
