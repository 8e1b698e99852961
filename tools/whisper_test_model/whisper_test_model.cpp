/*
 * Writes a whisper.cpp-format model whose decoder emits one fixed token chain whatever the audio.
 * write_sentence_model checks the shape and builds the chain: no-timestamps, one id per word, then
 * end of text. It then streams the header, an all-zero mel filter bank, a vocabulary of a space
 * plus the words, and every tensor through ModelWriter. Nearly all matrices are zero; only the
 * token embedding and the first text layer's MLP carry sparse values. Stream errors surface only
 * when ModelWriter::finish is called.
 */
#include "whisper_test_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <vector>

namespace talvoris::tools {
namespace {

constexpr std::uint32_t kMagic = 0x67676d6c;
// Multilingual vocabulary: the "sk" language token and the special tokens
// sit at fixed offsets only with exactly this many tokens.
constexpr int kVocab = 51865;
constexpr int kEndOfText = 50257;
// First token of the chain; the decoder's step from it yields the first word.
constexpr int kNoTimestamps = 50363;
constexpr int kMels = 80;
constexpr int kFftBins = 201;
// Q8_0 rows must hold a whole number of these blocks, so the column count must divide by 32.
constexpr int kQ8Block = 32;

// ggml type ids as the file names them.
constexpr std::int32_t kTypeF32 = 0;
constexpr std::int32_t kTypeF16 = 1;
constexpr std::int32_t kTypeQ8_0 = 8;
// Header ftype: Q8_0 files carry the quantisation version (2) times 1000.
constexpr std::int32_t kFileTypeF16 = 1;
constexpr std::int32_t kFileTypeQ8_0 = 2007;

// Magnitudes that make each next token win by a logit margin of about 30,
// i.e. with certainty (see the header for the idea).
constexpr float kEmbedding = 4.0f;
// After the MLP's unit-weight layer norm, a one-hot embedding gives about sqrt(s-1) in its own
// dimension (7.9 for s = 64) and about -1/sqrt(s-1) elsewhere. Adding this gate leaves only the
// matching unit positive.
constexpr float kStepGate = -3.0f;
constexpr float kStepWeight = 10.0f;

std::uint16_t to_half(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  // Moves the float's sign bit (31) to the half's sign bit (15).
  std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  float magnitude = std::fabs(value);
  if (magnitude < 6.103515625e-05f) return sign;  // below the normal range: zero is all we write
  int exponent = 0;
  float mantissa =
      std::frexp(magnitude, &exponent);  // magnitude = mantissa * 2^exponent, mantissa in [0.5, 1)
  auto fraction = static_cast<std::uint32_t>(std::nearbyint((mantissa * 2.0f - 1.0f) * 1024.0f));
  // frexp's mantissa lies in [0.5, 1), so doubling it gives [1, 2) and lowers the exponent by one.
  // For example, 4.0 gives 0.5·2^3, so fraction 0 and biased 17, which is 0x4400.
  int biased = exponent - 1 + 15;
  // Rounding a mantissa just below 1 reaches 1024, so the carry moves into the exponent.
  if (fraction == 1024) {
    fraction = 0;
    ++biased;
  }
  return static_cast<std::uint16_t>(sign | (biased << 10) | fraction);
}

// Sparse rows: row index → (column, value) pairs. Everything else is zero.
using SparseMatrix = std::map<int, std::vector<std::pair<int, float>>>;

// Streams ggml tensors, each a header followed by its data.
class ModelWriter {
 public:
  explicit ModelWriter(const std::filesystem::path& file)
      : out_(file, std::ios::binary | std::ios::trunc) {}

  bool finish() {
    out_.close();
    return !out_.fail();
  }

  void i32(std::int32_t value) { raw(&value, sizeof value); }
  void u32(std::uint32_t value) { raw(&value, sizeof value); }
  void raw(const void* data, std::size_t size) {
    out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void zeros(std::size_t size) {
    // One shared 64 KiB block written in chunks, so huge zero tensors need no allocation.
    static const std::array<char, 1 << 16> kZeros{};
    while (size > 0) {
      std::size_t part = std::min(size, kZeros.size());
      raw(kZeros.data(), part);
      size -= part;
    }
  }

  void vector_f32(const std::string& name, const std::vector<float>& values) {
    header(name, kTypeF32, {static_cast<int>(values.size())});
    raw(values.data(), values.size() * sizeof(float));
  }

  // The element count is the product of all dims, in the order they are written.
  void zeros_f32(const std::string& name, std::vector<int> dims) {
    std::size_t count = 1;
    for (int dim : dims) count *= static_cast<std::size_t>(dim);
    header(name, kTypeF32, std::move(dims));
    zeros(count * sizeof(float));
  }

  // Convolution kernels stay F16 in every real model.
  void zeros_f16(const std::string& name, std::vector<int> dims) {
    std::size_t count = 1;
    for (int dim : dims) count *= static_cast<std::size_t>(dim);
    header(name, kTypeF16, std::move(dims));
    zeros(count * 2);
  }

  // Writes a dense columns × rows matrix, with any row missing from entries written as zeros. Rows
  // are 2·columns bytes in F16, or 34 bytes per 32 columns in Q8_0; for example, 64 columns take
  // 128 bytes or 68 bytes.
  void matrix(const std::string& name, int columns, int rows, MatrixType type,
              const SparseMatrix& entries = {}) {
    header(name, type == MatrixType::f16 ? kTypeF16 : kTypeQ8_0, {columns, rows});
    std::size_t row_bytes = type == MatrixType::f16
                                ? static_cast<std::size_t>(columns) * 2
                                : static_cast<std::size_t>(columns / kQ8Block) * 34;
    std::vector<float> dense(static_cast<std::size_t>(columns));
    int next_row = 0;
    for (const auto& [row, cells] : entries) {
      // std::map iterates rows in ascending order, so this gap is never negative.
      zeros(row_bytes * static_cast<std::size_t>(row - next_row));
      std::fill(dense.begin(), dense.end(), 0.0f);
      for (auto [column, value] : cells) dense[static_cast<std::size_t>(column)] = value;
      type == MatrixType::f16 ? row_f16(dense) : row_q8_0(dense);
      next_row = row + 1;
    }
    // Pads with zero rows after the last sparse row, up to the full row count.
    zeros(row_bytes * static_cast<std::size_t>(rows - next_row));
  }

 private:
  // Layout: dimension count, name length, type id, each dim, then the name bytes.
  void header(const std::string& name, std::int32_t type, std::vector<int> dims) {
    i32(static_cast<std::int32_t>(dims.size()));
    i32(static_cast<std::int32_t>(name.size()));
    i32(type);
    for (int dim : dims) i32(dim);
    raw(name.data(), name.size());
  }

  void row_f16(const std::vector<float>& row) {
    for (float value : row) {
      std::uint16_t half = to_half(value);
      raw(&half, sizeof half);
    }
  }

  // ggml's reference Q8_0: per block of 32, an F16 scale and 32 signed bytes.
  void row_q8_0(const std::vector<float>& row) {
    for (std::size_t block = 0; block < row.size(); block += kQ8Block) {
      float largest = 0.0f;
      for (int i = 0; i < kQ8Block; ++i) largest = std::max(largest, std::fabs(row[block + i]));
      float scale = largest / 127.0f;
      float inverse = scale != 0.0f ? 1.0f / scale : 0.0f;
      std::uint16_t half = to_half(scale);
      raw(&half, sizeof half);
      std::array<std::int8_t, kQ8Block> quants{};
      for (int i = 0; i < kQ8Block; ++i) {
        quants[i] = static_cast<std::int8_t>(std::lround(row[block + i] * inverse));
      }
      raw(quants.data(), quants.size());
    }
  }

  std::ofstream out_;
};

// Starts a new token at each space, so leading spaces join the word that follows. "hi big day"
// gives "hi", " big", " day". A run of spaces stays in one token: "a  b" gives "a" and "  b".
std::vector<std::string> word_tokens(std::string_view sentence) {
  std::vector<std::string> tokens;
  for (char c : sentence) {
    if (tokens.empty() || (c == ' ' && !tokens.back().empty() && tokens.back() != " ")) {
      tokens.emplace_back();
    }
    tokens.back().push_back(c);
  }
  return tokens;
}

// Unit layer norm, and every projection matrix written all zero.
void write_attention(ModelWriter& out, const std::string& prefix, int state, MatrixType type) {
  std::vector<float> ones(static_cast<std::size_t>(state), 1.0f);
  std::vector<float> zero(static_cast<std::size_t>(state), 0.0f);
  out.vector_f32(prefix + "_ln.weight", ones);
  out.vector_f32(prefix + "_ln.bias", zero);
  out.matrix(prefix + ".query.weight", state, state, type);
  out.vector_f32(prefix + ".query.bias", zero);
  out.matrix(prefix + ".key.weight", state, state, type);
  out.matrix(prefix + ".value.weight", state, state, type);
  out.vector_f32(prefix + ".value.bias", zero);
  // A zero projection makes the block add nothing to the residual stream.
  out.matrix(prefix + ".out.weight", state, state, type);
  out.vector_f32(prefix + ".out.bias", zero);
}

// With the defaults the MLP is all zero; each of the 4·state rows of the up matrix is one hidden
// unit.
void write_mlp(ModelWriter& out, const std::string& prefix, int state, MatrixType type,
               const SparseMatrix& up = {}, const std::vector<float>& up_bias = {},
               const SparseMatrix& down = {}) {
  std::vector<float> ones(static_cast<std::size_t>(state), 1.0f);
  std::vector<float> zero(static_cast<std::size_t>(state), 0.0f);
  out.vector_f32(prefix + ".mlp_ln.weight", ones);
  out.vector_f32(prefix + ".mlp_ln.bias", zero);
  out.matrix(prefix + ".mlp.0.weight", state, 4 * state, type, up);
  out.vector_f32(
      prefix + ".mlp.0.bias",
      up_bias.empty() ? std::vector<float>(static_cast<std::size_t>(4 * state), 0.0f) : up_bias);
  out.matrix(prefix + ".mlp.2.weight", 4 * state, state, type, down);
  out.vector_f32(prefix + ".mlp.2.bias", zero);
}

}  // namespace

std::string write_sentence_model(const std::filesystem::path& file, const WhisperModelShape& shape,
                                 std::string_view sentence) {
  std::vector<std::string> words = word_tokens(sentence);
  // Chain positions: "no timestamps" (the prompt's last token), the words, end of text.
  int chain_length = static_cast<int>(words.size()) + 2;
  if (words.empty()) return "the sentence is empty";
  // Chain position j needs dimension j, so at most state − 2 words fit: 62 for the tiny shape.
  if (chain_length > shape.state)
    return "the sentence has more words than the model has dimensions";
  if (shape.matrices == MatrixType::q8_0 && shape.state % kQ8Block != 0) {
    return "Q8_0 needs a state size divisible by 32";
  }
  if (shape.text_layers == 2)
    return "two text layers would make whisper.cpp treat the model as distilled";

  std::vector<int> chain;
  chain.push_back(kNoTimestamps);
  // Word ids 1..n match the vocabulary below, where id 0 is the space.
  for (int word = 1; word <= static_cast<int>(words.size()); ++word) chain.push_back(word);
  chain.push_back(kEndOfText);

  ModelWriter out(file);
  const int s = shape.state;
  const MatrixType type = shape.matrices;
  out.u32(kMagic);
  // Audio and text share the state width and head count, hence s and heads appear twice.
  for (int value :
       {kVocab, shape.audio_ctx, s, shape.heads, shape.audio_layers, shape.text_ctx, s, shape.heads,
        shape.text_layers, kMels, type == MatrixType::f16 ? kFileTypeF16 : kFileTypeQ8_0}) {
    out.i32(value);
  }

  out.i32(kMels);
  out.i32(kFftBins);
  out.zeros(static_cast<std::size_t>(kMels) * kFftBins * sizeof(float));

  // Token 0 is " ", which suppress_blank looks up; the words follow. The
  // loader names the remaining ids itself.
  out.i32(static_cast<std::int32_t>(words.size() + 1));
  out.u32(1);
  out.raw(" ", 1);
  for (const std::string& word : words) {
    out.u32(static_cast<std::uint32_t>(word.size()));
    out.raw(word.data(), word.size());
  }

  std::vector<float> ones(static_cast<std::size_t>(s), 1.0f);
  std::vector<float> zero(static_cast<std::size_t>(s), 0.0f);

  // Zero convolutions and positional embedding, with zero encoder blocks; the cross-attention
  // output projections below are zero as well, so the audio never reaches the decoder's stream.
  out.zeros_f32("encoder.positional_embedding", {s, shape.audio_ctx});
  out.zeros_f16("encoder.conv1.weight", {3, kMels, s});
  out.zeros_f32("encoder.conv1.bias", {1, s});
  out.zeros_f16("encoder.conv2.weight", {3, s, s});
  out.zeros_f32("encoder.conv2.bias", {1, s});
  out.vector_f32("encoder.ln_post.weight", ones);
  out.vector_f32("encoder.ln_post.bias", zero);
  for (int layer = 0; layer < shape.audio_layers; ++layer) {
    std::string prefix = "encoder.blocks." + std::to_string(layer);
    write_attention(out, prefix + ".attn", s, type);
    write_mlp(out, prefix, s, type);
  }

  // Chain position j lives in dimension j of the embedding.
  SparseMatrix embedding;
  for (int j = 0; j < chain_length; ++j)
    embedding[chain[static_cast<std::size_t>(j)]] = {{j, kEmbedding}};
  // Zero positional embedding, so the stream depends only on the current token.
  out.zeros_f32("decoder.positional_embedding", {s, shape.text_ctx});
  out.matrix("decoder.token_embedding.weight", s, kVocab, type, embedding);
  out.vector_f32("decoder.ln.weight", ones);
  out.vector_f32("decoder.ln.bias", zero);

  // Hidden unit j fires only for the token at chain position j and writes
  // dimension j + 1, the embedding of the token that follows.
  SparseMatrix up;
  SparseMatrix down;
  std::vector<float> up_bias(static_cast<std::size_t>(4 * s), 0.0f);
  // Unit j reads dimension j with weight 1 and bias kStepGate, then writes dimension j+1 with
  // kStepWeight. End of text, the last position, gets no unit, so nothing follows it.
  for (int j = 0; j + 1 < chain_length; ++j) {
    up[j] = {{j, 1.0f}};
    up_bias[static_cast<std::size_t>(j)] = kStepGate;
    down[j + 1] = {{j, kStepWeight}};
  }
  for (int layer = 0; layer < shape.text_layers; ++layer) {
    std::string prefix = "decoder.blocks." + std::to_string(layer);
    write_attention(out, prefix + ".attn", s, type);
    write_attention(out, prefix + ".cross_attn", s, type);
    // Only the first text layer steps the chain; later layers add nothing.
    if (layer == 0) {
      write_mlp(out, prefix, s, type, up, up_bias, down);
    } else {
      write_mlp(out, prefix, s, type);
    }
  }

  // Closing the stream is the only point where write errors are detected.
  if (!out.finish()) return "the model file could not be written";
  return {};
}

}  // namespace talvoris::tools
