#pragma once

namespace speech {

class Model;
class ThreadPool;
class Workspace;

// Runs once, on silence, everything a window of `positions` encoder positions goes through
// (log-mel, encoder, cross-attention, a prompt and a decoding step), so that the first real
// window finds the workspace's and the threads' buffers in memory, the workers awake and the
// weights in the caches' reach: the first window of a process took 1.3–3.3× the time of the
// next ones. Call it on the thread that will compute the windows (its own buffers warm too).
void warmUp(ThreadPool &pool, const Model &model, Workspace &workspace, int positions);

} // namespace speech
