#pragma once

namespace speech {

// Whether this processor runs the AVX2 + FMA + F16C kernels. Every x86-64 processor made since
// about 2015 does; the portable kernels are the fallback and the tests' reference. Setting
// PARLIO_SPEECH_PORTABLE=1 in the environment forces the portable kernels.
bool hasAvx2Kernels();

// Whether the AVX-512 matrix tile may run too (AVX-512F besides the AVX2 kernels). Setting
// PARLIO_SPEECH_NO_AVX512=1 keeps to the AVX2 tile.
bool hasAvx512Kernels();

// For tests: keep to the AVX2 kernels (true) or use what the processor allows (false).
void forceAvx2Kernels(bool avx2Only);

// For tests: use the portable kernels (true) or what the processor allows (false).
void forcePortableKernels(bool portable);

} // namespace speech
