#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the on-device model lives on disk and where it comes from.
//
// The variant is a name ("PL_WHISPER_VARIANT", else the default); each variant has its folder
// $XDG_DATA_HOME/Parlio/models/<variant>/ holding one whisper.cpp file "ggml-<name>.bin", and a
// marker "<variant>.ok" beside the folders that holds the folder's absolute path. A variant
// counts as installed when the marker reads and the model file is in the folder it names.
namespace audio::local::model_files {

// "PL_WHISPER_VARIANT" when set and not empty, else the default variant.
QString variant();
inline constexpr auto defaultVariant = "openai_whisper-large-v3-v20240930_turbo_632MB";

// The whisper.cpp model name of a variant ("large-v3-turbo-q5_0" for the default; whisper.cpp
// names such as "base", "small.en", "large-v3-q5_0" as they are); none for any other text,
// which is never used in a path or an address.
std::optional<QString> modelName(const QString &variant);

// $XDG_DATA_HOME/Parlio/models (not created here); the three are empty when the support folder
// is refused. A models folder (or variant folder) that is a link or another user's is not
// read: the variant counts as not installed, and its download refuses the folder.
QString modelsDir();
QString markerPath(const QString &variant);
// Where a download of the variant goes.
QString variantDir(const QString &variant);
// "ggml-<name>.bin".
QString modelFileName(const QString &name);
// The most bytes a hub may announce for the model of that name: a little above the largest
// file of its size class, so that a hostile or broken hub cannot fill the disk.
qint64 largestFileBytes(const QString &name);

// The folder of a complete installed variant, or none.
std::optional<QString> installedFolder(const QString &variant);
// The model file in the variant's own folder under its own name, marker or not: where a
// verified download lands, and where a user may put the file by hand. None when absent or
// empty. Such a file without a marker is not installed yet: the preparation takes it, and
// writes the marker once it loads.
std::optional<QString> placedFile(const QString &variant);
// A path as the user reads it: the path the user knows (not this run's name of a held
// folder), the home folder written "~".
QString shownPath(const QString &path);
// The model file of a complete installed variant, or none.
std::optional<QString> installedFile(const QString &variant);
// Bytes used by the installed variant's files; 0 when none is installed.
qint64 diskSize(const QString &variant);

// Writes the marker (atomically, 0600, the folder's path as the user knows it, without a line
// break). False on failure.
bool writeMarker(const QString &variant, const QString &folder);

// The model hub's base address: the setting "modelHub" when set and not empty, else the
// environment's PARLIO_MODEL_HUB, else the public hub.
QUrl hubAddress();
// The download address of a model on the hub at `hub`.
QUrl downloadAddress(const QUrl &hub, const QString &name);

} // namespace audio::local::model_files
