// Writes the loader fuzzer's starting corpus into a folder: the seed models and damaged copies.
//   speech_fuzz_corpus DIR [damaged copies per seed]
#include "fuzz/mutations.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [copies]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int copies = argc > 2 ? std::atoi(argv[2]) : 20;
    std::filesystem::create_directories(dir);
    const auto seeds = speech::fuzz::seedModels();
    speech::fuzz::Mutator mutator(42);
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        for (int c = 0; c <= copies; ++c) {
            std::vector<std::byte> bytes = seeds[s];
            if (c > 0)
                mutator.mutate(bytes);
            std::ofstream out(
                dir / ("seed" + std::to_string(s) + "-" + std::to_string(c) + ".bin"), std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
            if (!out)
                return 1;
        }
    }
    return 0;
}
