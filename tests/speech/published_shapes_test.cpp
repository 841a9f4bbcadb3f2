// Full-size tiny models from tools/speech/gen_ggml_whisper.py (random weights of the published
// shapes): what the loader reads must be, bit for bit, what numpy wrote.
#include "speech/model_loader.h"
#include "speech/tokenizer.h"
#include "synthetic/synthetic_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace speech;

namespace {

// The generator script's path and the interpreter come from preprocessor definitions set by the
// build.
const std::filesystem::path generator = PARLIO_WHISPER_GENERATOR;
const std::string python = PARLIO_PYTHON3;

// Runs the command through the shell and returns its standard output. A nonzero exit status puts
// "FAILED\n" in front, which callers test with rfind("FAILED", 0) == 0; if popen fails the result
// is empty.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        if (::pclose(pipe) != 0)
            out = "FAILED\n" + out;
    }
    return out;
}

// The tensors and elements checked, and what numpy computed for them (stored bits).
const std::vector<std::pair<std::string, std::vector<std::int64_t>>> probes = {
    {"encoder.positional_embedding", {0, 1, 383, 384, 575999}},
    {"encoder.conv1.weight", {0, 1, 239, 92159}},
    {"encoder.conv1.bias", {0, 383}},
    {"encoder.blocks.3.attn.query.weight", {0, 385, 147455}},
    {"encoder.blocks.0.mlp_ln.weight", {7}},
    {"decoder.token_embedding.weight", {0, 19916159, 12345678}},
    {"decoder.positional_embedding", {1, 172031}},
    {"decoder.blocks.2.cross_attn.key.weight", {4242}},
    {"decoder.ln.bias", {383}},
};

// "name index bits" lines from re-running the generator's random sequence.
std::map<std::pair<std::string, std::int64_t>, std::uint32_t> expectedBits(bool f16)
{
    // Renders the probes as a Python dict literal such as 'decoder.ln.bias':[383,], for the script
    // below.
    std::ostringstream wanted;
    for (const auto &[name, indices] : probes) {
        wanted << "'" << name << "':[";
        for (std::int64_t i : indices)
            wanted << i << ",";
        wanted << "],";
    }
    // The script loads the generator module by file path and replays its generator seeded with
    // 1234 through every tiny tensor in order. Each tensor is drawn even when not probed, so the
    // random stream stays aligned with what the generator wrote. When f16 is set, tensors of two
    // or more dimensions other than the kinds b, pe_enc and pe_dec print f16 bits; all others
    // print f32 bits.
    const std::string script
        = "import importlib.util,sys,numpy as np\n"
          "s=importlib.util.spec_from_file_location('g',sys.argv[1]);g=importlib.util.module_from_spec(s);"
          "s.loader.exec_module(g)\n"
          "want={"
        + wanted.str()
        + "}\n"
          "rng=np.random.default_rng(1234);f16=sys.argv[2]=='1'\n"
          "for name,shape,kind in g.tensor_shapes(g.PRESETS['tiny']):\n"
          "  d=g.make(rng,shape,kind).reshape(-1)\n"
          "  h=f16 and len(shape)>=2 and kind not in('b','pe_enc','pe_dec')\n"
          "  for i in want.get(name,[]):\n"
          "    v=d[i]\n"
          "    print(name,i,int(np.float16(v).view(np.uint16)) if h else "
          "int(np.float32(v).view(np.uint32)))\n";
    // The quoted heredoc hands the script to python -c with no shell expansion inside it; the
    // generator path and the f16 flag follow as sys.argv[1] and sys.argv[2].
    const std::string out = run(
        python + " -c \"$(cat <<'PY'\n" + script + "PY\n)\" " + generator.string() + " " + (f16 ? "1" : "0"));
    std::map<std::pair<std::string, std::int64_t>, std::uint32_t> bits;
    std::istringstream lines(out);
    std::string name;
    std::int64_t index;
    std::uint32_t value;
    // Parsing stops at the first line that is not "name index value", so a failed run gives a
    // short map, which the caller detects by counting.
    while (lines >> name >> index >> value)
        bits[{name, index}] = value;
    return bits;
}

class PublishedShapes : public testing::TestWithParam<bool> {
protected:
    // Skips the test when numpy cannot be imported, since both the generator and the expected
    // values need it.
    void SetUp() override
    {
        if (run(python + " -c 'import numpy' 2>&1").rfind("FAILED", 0) == 0)
            GTEST_SKIP() << "python3-numpy is not installed";
    }
};

} // namespace

TEST_P(PublishedShapes, TinyHoldsWhatTheGeneratorWrote)
{
    const bool f16 = GetParam();
    const std::filesystem::path file
        = std::filesystem::path(testing::TempDir()) / ("parlio-tiny-" + std::to_string(::getpid()) + ".bin");
    // The generator writes f16 matrices unless --f32 is given; any output from it counts as a
    // failure.
    const std::string made
        = run(python + " " + generator.string() + " tiny " + file.string() + (f16 ? "" : " --f32"));
    ASSERT_EQ(made, "");
    const LoadResult loaded = loadModel(file);
    // The size must be read before the file is removed.
    const auto size = std::filesystem::file_size(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded) << loaded.error.message;
    const Model &m = *loaded.model;

    // ftype is 1 for an f16 file and 0 for f32.
    const HyperParameters want{51865, 1500, 384, 6, 4, 448, 384, 6, 4, 80, f16 ? 1 : 0};
    EXPECT_EQ(m.hparams(), want);
    // 7 + 15*4 encoder tensors plus 4 + 24*4 decoder tensors make 167.
    EXPECT_EQ(m.tensors().size(), 167u);
    EXPECT_EQ(m.matrixType(), f16 ? TensorType::F16 : TensorType::F32);
    EXPECT_EQ(m.encoder().conv2Weight->type, f16 ? TensorType::F16 : TensorType::F32);
    EXPECT_EQ(m.decoder().positionalEmbedding->type, TensorType::F32);
    // Headers, filters and vocabulary account for under 3% of the file, so weightBytes must lie
    // between 97% and 100% of its size.
    EXPECT_LT(m.weightBytes(), size);
    EXPECT_GT(m.weightBytes(), size * 97 / 100);
    // The end-of-text id is the first id after the 50257 stored tokens.
    EXPECT_EQ(m.vocabulary().storedCount(), 50257);
    EXPECT_EQ(m.vocabulary().special().eot, 50257);
    EXPECT_EQ(m.vocabulary().bytes(0), "!");
    EXPECT_EQ(m.vocabulary().bytes(220), " ");
    EXPECT_EQ(m.vocabulary().bytes(50255), "xhwca"); // the generator's last made-up word
    EXPECT_EQ(m.vocabulary().bytes(50256), "");
    // The synthetic models' C++ Slaney filters agree with librosa's formula as numpy computed it.
    const std::vector<float> slaney = synthetic::slaneyMelFilters(80);
    // Tolerance is 1e-6 absolute plus 1e-5 relative to each filter value.
    ASSERT_EQ(m.melFilters().data.size(), slaney.size());
    for (std::size_t i = 0; i < slaney.size(); ++i)
        ASSERT_NEAR(m.melFilters().data[i], slaney[i], 1e-6f + 1e-5f * slaney[i]) << "filter value " << i;
    // This rules out filters that are zero where they should not be, which the near-equality check
    // alone would accept.
    EXPECT_GT(m.melFilters().data[1], 0.02f);

    const auto bits = expectedBits(f16);
    std::size_t probed = 0;
    for (const auto &probe : probes)
        probed += probe.second.size();
    // Fewer values than probed indices means the Python run failed or printed too little.
    ASSERT_EQ(bits.size(), probed) << "the generator's values could not be computed";
    for (const auto &[key, value] : bits) {
        SCOPED_TRACE(key.first + "[" + std::to_string(key.second) + "]");
        const Tensor *t = m.find(key.first);
        ASSERT_NE(t, nullptr);
        // For F16 only two bytes go into the zeroed word, so on a little-endian host got equals
        // the 16-bit pattern.
        const std::size_t width = t->type == TensorType::F16 ? 2 : 4;
        std::uint32_t got = 0;
        std::memcpy(&got, t->data + std::size_t(key.second) * width, width);
        EXPECT_EQ(got, value);
    }
}

// Named f16 and f32.
INSTANTIATE_TEST_SUITE_P(Types, PublishedShapes, testing::Values(true, false),
    [](const testing::TestParamInfo<bool> &info) { return info.param ? "f16" : "f32"; });

// Byte-pair encoding over the generator's 50257 made-up tokens (many overlapping merges),
// against a plain Python rendering of tiktoken's merge loop and the "regex" module's split.
TEST(PublishedShapesTokenizer, EncodesLikeTheReferenceOverAFullVocabulary)
{
    if (run(python + " -c 'import numpy, regex' 2>&1").rfind("FAILED", 0) == 0)
        GTEST_SKIP() << "python3-numpy or python3-regex is not installed";
    const std::filesystem::path file = std::filesystem::path(testing::TempDir())
        / ("parlio-tiny-bpe-" + std::to_string(::getpid()) + ".bin");
    ASSERT_EQ(run(python + " " + generator.string() + " tiny " + file.string()), "");
    const LoadResult loaded = loadModel(file);
    ASSERT_TRUE(loaded) << loaded.error.message;
    // Accented letters, punctuation, digits, repeated spaces and blank lines all go through the
    // split pattern and many merges.
    const std::vector<std::string> texts{"Bonjour à toutes et à tous, voici l'ordre du jour.",
        "Le cœur de Zoé bat très vite ; ça commence à 10 h 30 !",
        "Où est passée la clé ? Dans l'entrée, près du séchoir.",
        "Déjà vu : « crème brûlée » et « garçon » — naïveté.", "  espaces  multiples\n\net lignes  ",
        "ÉLÉPHANT Ça ÇA éèêë àâä ùûü ôö îï ÿ æœ", "abcdefghijklmnopqrstuvwxyzéèàç"};
    std::string input;
    for (const std::string &t : texts)
        input += t + '\x1e';
    const std::filesystem::path inputFile = file.string() + ".txt";
    std::ofstream(inputFile, std::ios::binary) << input;
    // The script skips the 48-byte header, reads the filter dimensions at offset 48 and starts the
    // vocabulary at 56+m*f*4. It maps each token's bytes to its first id, skipping empty and
    // repeated ones. A piece found whole is one token; otherwise it repeatedly merges the adjacent
    // pair whose joined bytes have the lowest id, the leftmost on a tie.
    const std::string script
        = "import regex,struct,sys\n"
          "P=regex.compile(r\"\"\"'s|'t|'re|'ve|'m|'ll|'d| ?\\p{L}+| ?\\p{N}+| "
          "?[^\\s\\p{L}\\p{N}]+|\\s+(?!\\S)|\\s+\"\"\")\n"
          "b=open(sys.argv[1],'rb').read();m,f=struct.unpack_from('<2i',b,48);a=56+m*f*4\n"
          "n,=struct.unpack_from('<i',b,a);a+=4;r={}\n"
          "for i in range(n):\n"
          "  l,=struct.unpack_from('<I',b,a);a+=4;t=b[a:a+l];a+=l\n"
          "  if t and t not in r: r[t]=i\n"
          "def bpe(p):\n"
          "  if p in r: return [r[p]]\n"
          "  q=[p[i:i+1] for i in range(len(p))]\n"
          "  while True:\n"
          "    best=None\n"
          "    for i in range(len(q)-1):\n"
          "      k=r.get(q[i]+q[i+1])\n"
          "      if k is not None and (best is None or k<best[0]): best=(k,i)\n"
          "    if best is None: break\n"
          "    i=best[1];q[i:i+2]=[q[i]+q[i+1]]\n"
          "  return [r[x] for x in q]\n"
          "for s in open(sys.argv[2],encoding='utf-8',newline='').read().split('\\x1e')[:-1]:\n"
          "  print(' '.join(str(x) for p in P.findall(s) for x in bpe(p.encode())))\n";
    const std::string out = run(
        python + " -c \"$(cat <<'PY'\n" + script + "PY\n)\" " + file.string() + " " + inputFile.string());
    std::filesystem::remove(file);
    std::filesystem::remove(inputFile);
    // Any failure output stops the test and shows what Python printed.
    ASSERT_EQ(out.rfind("FAILED", 0), std::string::npos) << out;
    const Tokenizer tokenizer(loaded.model->vocabulary());
    std::istringstream lines(out);
    for (const std::string &text : texts) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::string got;
        // Space-separated ids, in the same form as the Python lines.
        for (const std::int32_t id : tokenizer.encode(text))
            got += (got.empty() ? "" : " ") + std::to_string(id);
        EXPECT_EQ(got, line) << text;
        EXPECT_EQ(tokenizer.decode(tokenizer.encode(text)), text);
    }
}
