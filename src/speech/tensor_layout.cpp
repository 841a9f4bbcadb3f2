/*
 * Lists the tensors a model with the given hyper-parameters must hold, each with its name, role
 * and stored dimensions, in the converter's order. Layout collects entries into its public list,
 * and its helpers add the groups that repeat in every block; expectedTensors walks the encoder and
 * then the decoder and moves the list out. typeAllowed then tells which storage types each role
 * accepts.
 */
#include "speech/tensor_layout.h"

namespace speech {
namespace {

class Layout {
public:
    explicit Layout(const HyperParameters &hp)
        : n_(hp.nAudioState)
    {
    }

    void vector(const std::string &name, std::int64_t size) { add(name, TensorRole::Vector, {size}); }
    // Dimensions fill ne from index 0 in the order given, and the rest keep their default of 1, so
    // {n} gives ne {n, 1, 1, 1} with nDims 1.
    void add(const std::string &name, TensorRole role, std::initializer_list<std::int64_t> ne)
    {
        ExpectedTensor t;
        t.name = name;
        t.role = role;
        t.nDims = int(ne.size());
        int i = 0;
        for (std::int64_t d : ne)
            t.ne[std::size_t(i++)] = d;
        list.push_back(std::move(t));
    }
    void layerNorm(const std::string &prefix)
    {
        vector(prefix + ".weight", n_);
        vector(prefix + ".bias", n_);
    }
    // Seven tensors: the key has a weight but no bias.
    void attention(const std::string &prefix)
    {
        add(prefix + ".query.weight", TensorRole::Matrix, {n_, n_});
        vector(prefix + ".query.bias", n_);
        add(prefix + ".key.weight", TensorRole::Matrix, {n_, n_});
        add(prefix + ".value.weight", TensorRole::Matrix, {n_, n_});
        vector(prefix + ".value.bias", n_);
        add(prefix + ".out.weight", TensorRole::Matrix, {n_, n_});
        vector(prefix + ".out.bias", n_);
    }
    // Six tensors; the hidden width is four times n_, so n_ = 384 gives mlp.0.weight ne {384,
    // 1536}.
    void mlp(const std::string &prefix)
    {
        layerNorm(prefix + "mlp_ln");
        add(prefix + "mlp.0.weight", TensorRole::Matrix, {n_, 4 * n_});
        vector(prefix + "mlp.0.bias", 4 * n_);
        add(prefix + "mlp.2.weight", TensorRole::Matrix, {4 * n_, n_});
        vector(prefix + "mlp.2.bias", n_);
    }

    std::vector<ExpectedTensor> list;

private:
    std::int64_t n_;
};

} // namespace

std::vector<ExpectedTensor> expectedTensors(const HyperParameters &hp)
{
    Layout l(hp);
    const std::int64_t n = hp.nAudioState;
    // These five plus ln_post make the 7 fixed encoder tensors; each encoder block adds 2 + 7 + 6
    // = 15.
    l.add("encoder.positional_embedding", TensorRole::Vector, {n, hp.nAudioCtx});
    l.add("encoder.conv1.weight", TensorRole::Convolution, {3, hp.nMels, n});
    l.add("encoder.conv1.bias", TensorRole::Vector, {1, n});
    l.add("encoder.conv2.weight", TensorRole::Convolution, {3, n, n});
    l.add("encoder.conv2.bias", TensorRole::Vector, {1, n});
    for (int i = 0; i < hp.nAudioLayer; ++i) {
        const std::string p = "encoder.blocks." + std::to_string(i) + ".";
        l.layerNorm(p + "attn_ln");
        l.attention(p + "attn");
        l.mlp(p);
    }
    l.layerNorm("encoder.ln_post");
    // These two plus decoder.ln make 4; each decoder block adds 2 + 7 + 2 + 7 + 6 = 24.
    l.add("decoder.positional_embedding", TensorRole::Vector, {n, hp.nTextCtx});
    l.add("decoder.token_embedding.weight", TensorRole::Matrix, {n, hp.nVocab});
    for (int i = 0; i < hp.nTextLayer; ++i) {
        const std::string p = "decoder.blocks." + std::to_string(i) + ".";
        l.layerNorm(p + "attn_ln");
        l.attention(p + "attn");
        l.layerNorm(p + "cross_attn_ln");
        l.attention(p + "cross_attn");
        l.mlp(p);
    }
    l.layerNorm("decoder.ln");
    return std::move(l.list);
}

bool typeAllowed(TensorRole role, TensorType type)
{
    switch (role) {
    case TensorRole::Vector:
        return type == TensorType::F32;
    case TensorRole::Convolution:
        return type == TensorType::F32 || type == TensorType::F16;
    case TensorRole::Matrix:
        return true;
    }
    // Reached only for a role value outside the three enumerators.
    return false;
}

} // namespace speech
