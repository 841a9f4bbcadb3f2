// A sound-server client for tests: records from one source with the properties it is given,
// as another program (a call application, a sandboxed one) would, until it is killed.
//
//     record_client SOURCE [--corked] [KEY=VALUE...]
//
// The properties go on the client and on its stream. It prints "ready" once the stream
// records (or waits, corked), and "failed" when it cannot.
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Client {
    const char *source = nullptr;
    bool corked = false;
    pa_proplist *properties = nullptr;
    pa_mainloop *loop = nullptr;
    pa_stream *stream = nullptr;
};

void say(const char *word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

void onRead(pa_stream *stream, size_t, void *)
{
    const void *data = nullptr;
    size_t size = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &size) == 0 && size > 0)
        pa_stream_drop(stream);
}

void onStreamState(pa_stream *stream, void *userdata)
{
    auto *client = static_cast<Client *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        say("ready");
    } else if (state == PA_STREAM_FAILED) {
        say("failed");
        pa_mainloop_quit(client->loop, 1);
    }
}

void onContextState(pa_context *context, void *userdata)
{
    auto *client = static_cast<Client *>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 16000, 1};
        client->stream
            = pa_stream_new_with_proplist(context, "capture", &format, nullptr, client->properties);
        pa_stream_set_state_callback(client->stream, onStreamState, client);
        pa_stream_set_read_callback(client->stream, onRead, client);
        const auto flags = client->corked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS;
        if (pa_stream_connect_record(client->stream, client->source, nullptr, flags) < 0) {
            say("failed");
            pa_mainloop_quit(client->loop, 1);
        }
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        say("failed");
        pa_mainloop_quit(client->loop, 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: record_client SOURCE [--corked] [KEY=VALUE...]\n");
        return 2;
    }
    Client client;
    client.source = argv[1];
    client.properties = pa_proplist_new();
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--corked") == 0)
            client.corked = true;
        else if (pa_proplist_setp(client.properties, argv[i]) < 0)
            return 2;
    }
    client.loop = pa_mainloop_new();
    pa_context *context
        = pa_context_new_with_proplist(pa_mainloop_get_api(client.loop), "record_client", client.properties);
    pa_context_set_state_callback(context, onContextState, &client);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        say("failed");
        return 1;
    }
    int result = 0;
    pa_mainloop_run(client.loop, &result);
    return result;
}
