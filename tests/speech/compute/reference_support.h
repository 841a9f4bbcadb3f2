/*
 * Raw float files carry data to and from the external reference script, and relativeL2 and cosine
 * compare results in double precision. Files are read whole into memory and no failure is
 * reported: a file that cannot be opened reads as empty.
 */
#pragma once

// Helpers of the reference comparisons: temporary files, raw float files, distances.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace speech_test {

inline std::vector<float> readFloats(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Trailing bytes that do not make a whole float are dropped; a 10-byte file gives 2 floats.
    std::vector<float> out(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char *>(out.data()));
    return out;
}

inline void writeFloats(const std::filesystem::path &path, const std::vector<float> &values)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(values.data()), std::streamsize(values.size() * sizeof(float)));
}

// Gives sqrt(Σ(actual−expected)² / Σexpected²); for expected {3, 4} and actual {3, 5} that is
// sqrt(1/25) = 0.2.
inline double relativeL2(std::span<const float> actual, std::span<const float> expected)
{
    double num = 0, den = 0;
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        num += (double(actual[i]) - expected[i]) * (double(actual[i]) - expected[i]);
        den += double(expected[i]) * expected[i];
    }
    // A length mismatch gives infinity, so any EXPECT_LT tolerance check fails instead of
    // comparing a prefix.
    return actual.size() == expected.size() ? std::sqrt(num / den) : INFINITY;
}

inline double cosine(const std::vector<float> &a, const std::vector<float> &b)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// 16-bit PCM samples of a RIFF/WAVE file, scaled to [-1, 1); empty when it is not one.
inline std::vector<float> readWav16(const std::filesystem::path &path)
{
    // Every read uses the host byte order, matching the little-endian layout of the file only on a
    // little-endian host.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples;
    // Skips the 12-byte RIFF header; each chunk then starts with a 4-byte id and a 4-byte size.
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size;
        std::copy_n(bytes.data() + pos + 4, 4, reinterpret_cast<char *>(&size));
        if (std::string(bytes.data() + pos, 4) == "data") {
            // Stops at the chunk's stated size or at the end of the file, whichever comes first,
            // so a truncated file gives fewer samples.
            for (std::size_t i = 0; i + 1 < size && pos + 8 + i + 1 < bytes.size(); i += 2) {
                std::int16_t s;
                std::copy_n(bytes.data() + pos + 8 + i, 2, reinterpret_cast<char *>(&s));
                // Dividing by 32768 maps −32768 to −1 and 32767 to just under 1.
                samples.push_back(float(s) / 32768.0f);
            }
            break;
        }
        pos += 8 + size;
    }
    return samples;
}

// A fresh folder under the test's temporary home.
inline std::filesystem::path scratchFolder(const std::string &name)
{
    const char *home = std::getenv("HOME");
    // Falls back to /tmp when HOME is unset; create_directories keeps whatever the folder already
    // holds.
    const std::filesystem::path folder = std::filesystem::path(home ? home : "/tmp") / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace speech_test
