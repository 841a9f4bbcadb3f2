/*
 * Makes libpulse's API available through a table of function pointers resolved at run time instead
 * of through linking. The pulse headers are included for their types, constants and declarations.
 * PARLIO_PULSE_FUNCTIONS is the one list of functions: it defines Pulse's fields here and drives
 * the lookup in pulse_library.cpp, where each name is found with dlsym and a single missing one
 * makes the whole table unavailable. Code writes pulse().pa_name(...) where it would have called
 * pa_name(...) directly, and pulseLibrary() lets it test first whether the table exists.
 */
#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

// The libpulse functions Parlio calls.
#define PARLIO_PULSE_FUNCTIONS(F)                                                                            \
    F(pa_context_connect)                                                                                    \
    F(pa_context_disconnect)                                                                                 \
    F(pa_context_get_server_info)                                                                            \
    F(pa_context_get_sink_info_by_name)                                                                      \
    F(pa_context_get_source_info_by_index)                                                                   \
    F(pa_context_get_source_info_by_name)                                                                    \
    F(pa_context_get_source_info_list)                                                                       \
    F(pa_context_get_source_output_info_list)                                                                \
    F(pa_context_get_state)                                                                                  \
    F(pa_context_new_with_proplist)                                                                          \
    F(pa_context_rttime_new)                                                                                 \
    F(pa_context_set_default_source)                                                                         \
    F(pa_context_set_sink_mute_by_name)                                                                      \
    F(pa_context_set_state_callback)                                                                         \
    F(pa_context_set_subscribe_callback)                                                                     \
    F(pa_context_subscribe)                                                                                  \
    F(pa_context_unref)                                                                                      \
    F(pa_frame_size)                                                                                         \
    F(pa_gettimeofday)                                                                                       \
    F(pa_operation_cancel)                                                                                   \
    F(pa_operation_get_state)                                                                                \
    F(pa_operation_set_state_callback)                                                                       \
    F(pa_operation_unref)                                                                                    \
    F(pa_proplist_free)                                                                                      \
    F(pa_proplist_gets)                                                                                      \
    F(pa_proplist_new)                                                                                       \
    F(pa_proplist_sets)                                                                                      \
    F(pa_rtclock_now)                                                                                        \
    F(pa_sample_spec_valid)                                                                                  \
    F(pa_stream_connect_playback)                                                                            \
    F(pa_stream_connect_record)                                                                              \
    F(pa_stream_disconnect)                                                                                  \
    F(pa_stream_drain)                                                                                       \
    F(pa_stream_drop)                                                                                        \
    F(pa_stream_get_latency)                                                                                 \
    F(pa_stream_get_state)                                                                                   \
    F(pa_stream_new_with_proplist)                                                                           \
    F(pa_stream_peek)                                                                                        \
    F(pa_stream_readable_size)                                                                               \
    F(pa_stream_set_read_callback)                                                                           \
    F(pa_stream_set_state_callback)                                                                          \
    F(pa_stream_set_write_callback)                                                                          \
    F(pa_stream_trigger)                                                                                     \
    F(pa_stream_unref)                                                                                       \
    F(pa_stream_write)                                                                                       \
    F(pa_threaded_mainloop_free)                                                                             \
    F(pa_threaded_mainloop_get_api)                                                                          \
    F(pa_threaded_mainloop_in_thread)                                                                        \
    F(pa_threaded_mainloop_lock)                                                                             \
    F(pa_threaded_mainloop_new)                                                                              \
    F(pa_threaded_mainloop_start)                                                                            \
    F(pa_threaded_mainloop_stop)                                                                             \
    F(pa_threaded_mainloop_unlock)                                                                           \
    F(pa_usec_to_bytes)

namespace platform {

// libpulse, opened when the program first reaches the sound server rather than linked: the
// library and the codecs it depends on (sndfile, FLAC, Vorbis, Opus, MP3, systemd, gcrypt)
// cost an idle Parlio some 2 MB of resident memory although most runs sit in the tray
// without playing or recording anything.
struct Pulse {
// Each field has exactly the type of the libpulse function it names, taken with decltype from the
// header declaration, so calls through it are checked like direct calls and the loader's cast
// needs no hand-written signature. The :: prefix names the global function rather than the field
// being declared with the same name. Example: pa_context_get_state becomes a field of type
// pa_context_state_t (*)(const pa_context *), starting as null.
#define PARLIO_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one field per listed function, so a new function needs only a new entry in the
    // list; the struct and the loader follow. A function left off the list is no field, and a call
    // to it through pulse() fails to compile. The loader hands out no table when any lookup fails,
    // so callers never see a null field.
    PARLIO_PULSE_FUNCTIONS(PARLIO_PULSE_POINTER)
#undef PARLIO_PULSE_POINTER
};

// The loaded functions, or null when the library or a function is missing (said once in
// the log; the sound server then counts as absent). Opens the library on the first call;
// any thread.
const Pulse *pulseLibrary();

// The functions of the library pulseLibrary() opened. Only code that reached a running
// connection (whose loop exists only when the library opened) calls it.
const Pulse &pulse();

// Whether the library was opened (or tried) already; never opens it.
bool pulseLoaded();

} // namespace platform
