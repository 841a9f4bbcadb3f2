// libFuzzer entry point for the model loader (built with clang by scripts/fuzz-speech-loader.sh).
#include "fuzz/load_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string problem
        = speech::fuzz::checkLoad(std::span(reinterpret_cast<const std::byte *>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
