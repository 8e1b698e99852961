#include "commands/json.h"

#include <sodium.h>

#include <algorithm>
#include <memory>
#include <new>

namespace talvoris {

std::optional<Json> parse_outside_json(std::string_view text) {
  // The parser itself is iterative; the depth check guards what comes after
  // it (printing, comparing, walking), which recurses.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return std::nullopt;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::string to_line(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Where the serializer writes: a string that, when it must grow, wipes the
// storage it leaves.
class WipingOutput final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit WipingOutput(std::string& out) : out_(out) {}

  void write_character(char c) override {
    make_room(1);
    out_.push_back(c);
  }
  void write_characters(const char* text, std::size_t length) override {
    make_room(length);
    out_.append(text, length);
  }

 private:
  void make_room(std::size_t more) {
    if (out_.size() + more <= out_.capacity()) return;
    std::string larger;
    larger.reserve(std::max(out_.capacity() * 2, out_.size() + more));
    larger.append(out_);
    wipe_text(out_);
    out_.swap(larger);
  }

  std::string& out_;
};

using Serializer = nlohmann::detail::serializer<Json>;

}  // namespace

// The serializer escapes every text through a buffer of its own; it lives in
// storage that is wiped once the line is done.
struct ExactLine::Writer {
  explicit Writer(std::string& line) : output(std::make_shared<WipingOutput>(line)) {
    new (storage) Serializer(output, ' ', Json::error_handler_t::replace);
  }
  ~Writer() {
    serializer().~Serializer();
    sodium_memzero(storage, sizeof storage);
  }
  Serializer& serializer() { return *std::launder(reinterpret_cast<Serializer*>(storage)); }

  std::shared_ptr<WipingOutput> output;
  alignas(Serializer) unsigned char storage[sizeof(Serializer)];
};

ExactLine::ExactLine() {
  line_.reserve(256);
  writer_ = std::make_unique<Writer>(line_);
}

ExactLine::~ExactLine() = default;

void ExactLine::append_raw(std::string_view text) {
  writer_->output->write_characters(text.data(), text.size());
}

void ExactLine::append(const Json& value) {
  writer_->serializer().dump(value, /*pretty_print=*/false, /*ensure_ascii=*/false,
                             /*indent_step=*/0);
}

std::string ExactLine::take() { return std::move(line_); }

std::string to_line_exactly(const Json& value) {
  ExactLine line;
  line.append(value);
  return line.take();
}

void wipe_strings(Json& value) {
  if (value.is_string()) {
    wipe_text(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (Json& item : value) wipe_strings(item);
  }
}

void wipe_text(std::string& text) {
  sodium_memzero(text.data(), text.capacity());
  text.clear();
}

}  // namespace talvoris
