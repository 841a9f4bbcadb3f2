/*
 * Decides which kernel family may run, caching each processor check in a function-local static on
 * first use. Two atomic flags, seeded from environment variables, let tests and users step down to
 * fewer kernels. AVX-512 is reported only while the AVX2 kernels are allowed, so forcing the
 * portable kernels turns both off. The force functions can only add to what the environment asked:
 * passing false restores the environment's setting, not the processor's full ability.
 */
#include "speech/cpu_features.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace speech {

namespace {

bool processorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // Both AVX2 and FMA are required; missing either means the portable kernels.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return false;
    // F16C straight from CPUID (leaf 1, ECX): clang's __builtin_cpu_supports does not know
    // the name, and the static analysis compiles this file with clang.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) != 0;
#else
    return false;
#endif
}

bool processorHasAvx512()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

bool portableRequested()
{
    const char *value = std::getenv("PARLIO_SPEECH_PORTABLE");
    return value && std::strcmp(value, "1") == 0;
}

std::atomic<bool> &portableForced()
{
    static std::atomic<bool> forced{portableRequested()};
    return forced;
}

} // namespace

bool hasAvx2Kernels()
{
    static const bool available = processorHasAvx2();
    // Relaxed ordering suffices because only the flag itself is read.
    return available && !portableForced().load(std::memory_order_relaxed);
}

std::atomic<bool> &avx2Forced()
{
    static std::atomic<bool> forced{[] {
        const char *value = std::getenv("PARLIO_SPEECH_NO_AVX512");
        return value && std::strcmp(value, "1") == 0;
    }()};
    return forced;
}

bool hasAvx512Kernels()
{
    static const bool available = processorHasAvx512();
    return available && hasAvx2Kernels() && !avx2Forced().load(std::memory_order_relaxed);
}

void forceAvx2Kernels(bool avx2Only)
{
    // Records the environment's request on the first call, before any store here overwrites the
    // flag, so later calls with false fall back to it.
    static const bool requested = avx2Forced().load();
    avx2Forced().store(avx2Only || requested);
}

void forcePortableKernels(bool portable)
{
    // The environment is read again on each call, so false still keeps PARLIO_SPEECH_PORTABLE=1 in
    // force.
    portableForced().store(portable || portableRequested());
}

} // namespace speech
