// suite_bench: the flash programmer on the simulated target, in JTAG clocks
// per data bit (the node scans' bits over the image's bits) and time, through
// the flash monitors and in host mode.
#include "suite_bench.h"

#include "core_gen.h"
#include "flash_target.h"
#include "flashprog_cfi.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

// A 1 MiB x16 AMD part with a 32-byte write buffer, 64 KiB blocks.
CFI_FLASH_CONFIG part() {
    CFI_FLASH_CONFIG c = flashtest::small_part(16, 1, 2, 5);
    c.size_bytes = 1u << 20;
    c.regions = {{16, 65536}};
    c.ext_bytes[0x0F - 5] = 0;
    return c;
}

// Programs `bytes` of random data into an erased part; false on failure.
bool program(bool host, uint32_t bytes, double* seconds, double* clocks_per_bit) {
    flashtest::Globals g;
    GEN_MANUAL_CLOCK clock;
    clock.set_auto_step_us(1);
    GEN_CLOCK_SCOPE scope(&clock);
    flashtest::Rig rig(part(), 2, 1, false);
    if (rig.flash == nullptr || !rig.ok)
        return false;
    jlk_fake::set_logging(false);
    rig.flash->set_host_mode(host);
    FLASHPROG_CFI cfi(rig.flash, flashtest::BASE, 0);
    if (cfi.prepare() != 0)
        return false;
    std::mt19937 rng(1);
    std::vector<uint8_t> data(bytes);
    for (uint8_t &b : data)
        b = static_cast<uint8_t>(rng());
    MEMAREA image;
    image.insert_data(0, data.data(), bytes);
    const uint64_t before = jlk_fake::node_scan_bits(rig.target->chain);
    const auto start = std::chrono::steady_clock::now();
    if (cfi.erase_program(0, 0, image, false) != 0)
        return false;
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *clocks_per_bit = double(jlk_fake::node_scan_bits(rig.target->chain) - before) / (8.0 * bytes);
    return std::equal(data.begin(), data.end(), rig.raw[0]->memory().begin());
}

}  // namespace

void run_flash_jobs(int rounds)
{
    struct Job {
        const char *name;
        bool host;
        uint32_t bytes;
    };
    const Job jobs[] = {{"monitor mode", false, 512u << 10}, {"host mode", true, 16u << 10}};
    for (const Job &job : jobs) {
        double clocks = 0;
        const Measure m = measure(rounds, [&]() {
            Sample s;
            s.ok = program(job.host, job.bytes, &s.seconds, &clocks);
            return s;
        });
        if (!m.ok) {
            std::printf("flash programmer, %s: failed\n", job.name);
            continue;
        }
        std::printf("flash programmer, %s, %u KB image: %.3f JTAG clocks per data bit (node DR scans), %.3f s\n",
                    job.name, job.bytes / 1024, clocks, m.seconds);
    }
}
