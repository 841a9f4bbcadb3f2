#pragma once

#include <QByteArrayView>

#include <cstdarg>

namespace platform::ffmpeg_log {

// FFmpeg writes its own messages to the terminal unless told otherwise. Parlio routes them
// through its logging ("parlio.ffmpeg"): warnings and errors only, less the two lines every
// dictation would print — the MP4 muxer's "extension is not .m4a" about the scratch file's
// temporary name, and the AAC encoder's "Qavg" summary.

// Whether a line FFmpeg logs at `level` (its own scale: 16 error, 24 warning, 32 info) goes
// to Parlio's log.
bool kept(int level, QByteArrayView line);

// The callback FFmpeg is given: formats the line with FFmpeg's own prefix ("[ipod @ 0x…]")
// and hands what is kept to Parlio's log. `format` is the function FFmpeg formats with.
using LineFormat = int (*)(void *, int, const char *, va_list, char *, int, int *);
void route(LineFormat format);
void callback(void *context, int level, const char *message, va_list arguments);

} // namespace platform::ffmpeg_log
