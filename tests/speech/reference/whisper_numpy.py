#!/usr/bin/python3
"""An independent NumPy forward pass of a Whisper model stored in whisper.cpp's file format,
written from the model's definition (not from the C++ engine), to check the engine against.

    whisper_numpy.py MODEL.bin SAMPLES.f32 OUT_PREFIX TOKEN [TOKEN ...]

SAMPLES.f32 holds 16 kHz mono samples as little-endian float32. Writes, as little-endian
float32: OUT_PREFIX.mel ([mels][3000], the first window), OUT_PREFIX.encoded ([1500][n]) and
OUT_PREFIX.logits (the logits of the last token after feeding TOKEN... to the decoder).
Everything is computed in float64 from the stored values.
"""
import math
import struct
import sys

import numpy as np

TYPES = {0: ("<f4", 4), 1: ("<f2", 2)}


def read_model(path):
    data = open(path, "rb").read()
    pos = 0

    def take(fmt):
        nonlocal pos
        values = struct.unpack_from(fmt, data, pos)
        pos += struct.calcsize(fmt)
        return values

    magic, *hp = take("<I11i")
    assert magic == 0x67676D6C
    keys = ["n_vocab", "n_audio_ctx", "n_audio_state", "n_audio_head", "n_audio_layer", "n_text_ctx",
            "n_text_state", "n_text_head", "n_text_layer", "n_mels", "ftype"]
    hp = dict(zip(keys, hp))
    n_mel, n_fft = take("<2i")
    filters = np.frombuffer(data, "<f4", n_mel * n_fft, pos).reshape(n_mel, n_fft).astype(np.float64)
    pos += 4 * n_mel * n_fft
    (n_tokens,) = take("<i")
    for _ in range(n_tokens):
        (length,) = take("<I")
        pos += length
    tensors = {}
    while pos < len(data):
        n_dims, name_len, ttype = take("<3i")
        ne = take(f"<{n_dims}i")
        name = data[pos:pos + name_len].decode()
        pos += name_len
        dtype, size = TYPES[ttype]
        count = int(np.prod(ne))
        values = np.frombuffer(data, dtype, count, pos).astype(np.float64)
        pos += count * size
        tensors[name] = values.reshape(tuple(reversed(ne)))
    return hp, filters, tensors


def log_mel(samples, filters):
    n = len(samples)
    padded = np.concatenate([samples, np.zeros(480000)])
    padded = np.pad(padded, (200, 200), mode="reflect")
    window = 0.5 * (1 - np.cos(2 * np.pi * np.arange(400) / 400))
    frames = (len(padded) - 400) // 160 + 1
    index = np.arange(400)[None, :] + 160 * np.arange(frames)[:, None]
    spectrum = np.fft.rfft(padded[index] * window, axis=1)
    power = np.abs(spectrum[:-1]) ** 2  # the last frame is dropped
    mel = filters @ power.T
    log = np.log10(np.maximum(mel, 1e-10))
    log = np.maximum(log, log.max() - 8.0)
    return (log + 4.0) / 4.0, n // 160


def layer_norm(x, w, b):
    mean = x.mean(-1, keepdims=True)
    var = ((x - mean) ** 2).mean(-1, keepdims=True)
    return (x - mean) / np.sqrt(var + 1e-5) * w + b


def gelu(x):
    erf = np.vectorize(math.erf)
    return 0.5 * x * (1 + erf(x / math.sqrt(2)))


def softmax(x):
    e = np.exp(x - x.max(-1, keepdims=True))
    return e / e.sum(-1, keepdims=True)


def attention(x, kv, t, prefix, heads, causal):
    q = x @ t[prefix + ".query.weight"].T + t[prefix + ".query.bias"]
    k = kv @ t[prefix + ".key.weight"].T
    v = kv @ t[prefix + ".value.weight"].T + t[prefix + ".value.bias"]
    d = q.shape[1] // heads
    out = np.zeros_like(q)
    for h in range(heads):
        s = slice(h * d, (h + 1) * d)
        scores = q[:, s] @ k[:, s].T / math.sqrt(d)
        if causal:
            scores = scores + np.triu(np.full(scores.shape, -np.inf), 1)
        out[:, s] = softmax(scores) @ v[:, s]
    return out @ t[prefix + ".out.weight"].T + t[prefix + ".out.bias"]


def mlp(x, t, p):
    h = gelu(x @ t[p + "mlp.0.weight"].T + t[p + "mlp.0.bias"])
    return h @ t[p + "mlp.2.weight"].T + t[p + "mlp.2.bias"]


def conv(x, w, b, stride):
    # x [channels][positions]; w [out][in][3]; padding 1
    padded = np.pad(x, ((0, 0), (1, 1)))
    positions = (x.shape[1] + 2 - 3) // stride + 1
    out = np.zeros((w.shape[0], positions))
    for k in range(3):
        out += w[:, :, k] @ padded[:, k:k + stride * positions:stride]
    return gelu(out + b.reshape(-1, 1))


def encode(mel, hp, t):
    x = conv(mel, t["encoder.conv1.weight"], t["encoder.conv1.bias"], 1)
    x = conv(x, t["encoder.conv2.weight"], t["encoder.conv2.bias"], 2).T
    x = x + t["encoder.positional_embedding"][: x.shape[0]]
    for i in range(hp["n_audio_layer"]):
        p = f"encoder.blocks.{i}."
        h = layer_norm(x, t[p + "attn_ln.weight"], t[p + "attn_ln.bias"])
        x = x + attention(h, h, t, p + "attn", hp["n_audio_head"], False)
        x = x + mlp(layer_norm(x, t[p + "mlp_ln.weight"], t[p + "mlp_ln.bias"]), t, p)
    return layer_norm(x, t["encoder.ln_post.weight"], t["encoder.ln_post.bias"])


def decode(tokens, audio, hp, t):
    emb = t["decoder.token_embedding.weight"]
    x = emb[tokens] + t["decoder.positional_embedding"][: len(tokens)]
    for i in range(hp["n_text_layer"]):
        p = f"decoder.blocks.{i}."
        h = layer_norm(x, t[p + "attn_ln.weight"], t[p + "attn_ln.bias"])
        x = x + attention(h, h, t, p + "attn", hp["n_text_head"], True)
        h = layer_norm(x, t[p + "cross_attn_ln.weight"], t[p + "cross_attn_ln.bias"])
        x = x + attention(h, audio, t, p + "cross_attn", hp["n_text_head"], False)
        x = x + mlp(layer_norm(x, t[p + "mlp_ln.weight"], t[p + "mlp_ln.bias"]), t, p)
    x = layer_norm(x, t["decoder.ln.weight"], t["decoder.ln.bias"])
    return x[-1] @ emb.T


def main():
    model, samples_path, out = sys.argv[1:4]
    tokens = [int(v) for v in sys.argv[4:]]
    hp, filters, t = read_model(model)
    samples = np.fromfile(samples_path, "<f4").astype(np.float64)
    mel, _ = log_mel(samples, filters)
    frames = 2 * hp["n_audio_ctx"]
    window = np.zeros((mel.shape[0], frames))
    window[:, : min(frames, mel.shape[1])] = mel[:, :frames]
    audio = encode(window, hp, t)
    logits = decode(tokens, audio, hp, t)
    window.astype("<f4").tofile(out + ".mel")
    audio.astype("<f4").tofile(out + ".encoded")
    logits.astype("<f4").tofile(out + ".logits")


if __name__ == "__main__":
    sys.exit(main())
