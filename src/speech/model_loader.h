#pragma once

#include "speech/model.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace speech {

// Why a model file could not be loaded.
enum class LoadErrorCode {
    None,
    CannotOpen, // missing, unreadable, not a regular file
    Truncated, // ends inside a part
    BadMagic, // not a whisper.cpp model file
    BadHeader, // hyper-parameters out of range or inconsistent
    BadMelFilters,
    BadVocabulary,
    UnsupportedType, // a tensor type this engine does not read (k-quants…)
    BadTensor, // unknown name, wrong shape, type or size
    DuplicateTensor,
    MissingTensor,
    OutOfMemory,
};

struct LoadError {
    LoadErrorCode code = LoadErrorCode::None;
    std::string message; // French, for the user: "Fichier de modèle tronqué …"
};

struct LoadResult {
    std::unique_ptr<Model> model; // set on success
    LoadError error; // set on failure

    explicit operator bool() const { return model != nullptr; }
};

// Reads and checks the whisper.cpp-format model file at `path` ("ggml-base.bin"): header, mel
// filters, vocabulary and every tensor record, each name, shape, type and size against the
// model the header describes. The weights are copied once, in their stored type, into memory
// the model owns; nothing of the file is kept open. Memory taken is bounded by the file's size.
LoadResult loadModel(const std::filesystem::path &path);

// The same from bytes already in memory (tests, fuzzing).
LoadResult loadModelFromBytes(std::span<const std::byte> bytes);

} // namespace speech
