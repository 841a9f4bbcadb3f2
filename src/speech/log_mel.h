#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace speech {

class ThreadPool;

// Audio constants of the model family: 16 kHz, 25 ms frames every 10 ms, 30 s windows.
inline constexpr int sampleRate = 16000;
inline constexpr int fftSize = 400;
inline constexpr int hopLength = 160;
inline constexpr int fftBins = fftSize / 2 + 1;
inline constexpr int windowSamples = 30 * sampleRate;
inline constexpr int windowFrames = windowSamples / hopLength;

// The normalised log-mel spectrogram of a whole recording followed by 30 s of silence (so the
// last window is full). Only the frames that see the recording are computed and stored
// ([mel][frame], `storedFrames` per mel); every later frame sees only the silence and has the
// same value, `silence`, in every mel.
struct LogMel {
    int mels = 0;
    int frames = 0; // the recording and the silence after it
    // Frames that hold the recording itself: where seeking stops.
    int contentFrames = 0;
    int storedFrames = 0;
    float silence = 0;
    std::vector<float> values;

    float at(int mel, int frame) const
    {
        return frame < storedFrames ? values[std::size_t(mel) * storedFrames + frame] : silence;
    }
    // `count` frames from `first` as [mel][frame], zero past the end (the encoder's input).
    std::vector<float> window(int first, int count) const;
};

// Samples at 16 kHz, in [-1, 1]; `filters` are the model's mel filters, [mels][201].
// Reflect padding by 200 samples at the start, periodic Hann window, 400-point DFT power,
// mel filters, log10 of at least 1e-10, then max(x, top − 8) and (x + 4) / 4 over the whole
// spectrogram, silence padding included.
LogMel logMelSpectrogram(
    ThreadPool &pool, std::span<const float> samples, std::span<const float> filters, int mels);

} // namespace speech
