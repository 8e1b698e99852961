/*
 * Parses, re-encodes and vets the messages the practice's key signs. read_frame splits the bytes
 * into a kind and length-prefixed fields, FieldReader consumes those fields in the order each kind
 * prescribes while checking sizes, UTF-8 and number limits, and read_fields and read_manifest
 * build the variant. Writer is the inverse used by encode_prepared_message. acceptable_for_signing
 * joins them: parse, check the first field's prefix and the signer, then demand that the
 * re-encoding equal the input byte for byte.
 */
#include "sealing/prepared_message.h"

#include <algorithm>
#include <limits>

#include "sealing/utf8.h"

namespace talvoris::sealing {
namespace {

constexpr std::string_view kMagic = "KSM-SIG1";
constexpr std::string_view kData = "data";
constexpr std::string_view kWrap = "wrap";
constexpr std::string_view kManifest = "manifest";
constexpr std::string_view kMemberKey = "member-key";
constexpr std::string_view kContextPrefix = "talvoris|";

// Limits in bytes: kMaxText bounds contexts, scopes and object ids, kMaxMemberText bounds member
// ids and roles, kMaxSeal bounds seals; kAnyLength leaves a data field bounded only by its 32-bit
// length prefix.
constexpr std::size_t kMaxText = 1024;
constexpr std::size_t kMaxMemberText = 256;
constexpr std::size_t kMaxSeal = 1024;
constexpr std::size_t kMaxRecipientKey = 1024;
constexpr std::size_t kMaxWrappedKey = 65536;
constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
// Id, role, admin flag, signing key, seal version and seal; read_manifest uses this to check the
// stated member count against the fields left.
constexpr std::size_t kFieldsPerMember = 6;

// An overload set for std::visit, one lambda per alternative of the variant.
template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Folds the bytes most significant first; 00 00 01 02 gives 258. Callers pass at most 8 bytes, or
// an empty view (giving 0) after a failed read.
std::uint64_t read_big_endian(ByteView bytes) {
  std::uint64_t value = 0;
  for (std::uint8_t byte : bytes) value = (value << 8) | byte;
  return value;
}

// Reinterprets without copying, so the view lives only as long as the bytes behind it.
std::string_view as_text(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ByteView as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The kind and the fields of a message, before the kind gives them meaning.
struct Frame {
  std::string_view kind;
  std::vector<ByteView> fields;
};

// Checks the magic, takes the kind as the first length-prefixed part, then takes fields until the
// bytes run out. A length prefix cut short, or one claiming more bytes than remain, fails the
// whole frame, so no stray bytes can follow the last field.
std::optional<Frame> read_frame(ByteView bytes) {
  if (bytes.size() < kMagic.size() || as_text(bytes.first(kMagic.size())) != kMagic) {
    return std::nullopt;
  }
  ByteView rest = bytes.subspan(kMagic.size());
  // Reads a 4-byte big-endian length, then that many bytes, advancing rest past both; the length
  // is compared with what remains before any slicing.
  auto take = [&rest]() -> std::optional<ByteView> {
    if (rest.size() < 4) return std::nullopt;
    std::uint64_t length = read_big_endian(rest.first(4));
    rest = rest.subspan(4);
    if (rest.size() < length) return std::nullopt;
    ByteView part = rest.first(length);
    rest = rest.subspan(length);
    return part;
  };
  auto kind = take();
  if (!kind) return std::nullopt;
  // The kind is not judged here; an unknown kind makes a valid frame and is refused in
  // read_fields.
  Frame frame{as_text(*kind), {}};
  while (!rest.empty()) {
    auto field = take();
    if (!field) return std::nullopt;
    frame.fields.push_back(*field);
  }
  return frame;
}

// Reads the fields of a kind in their order. The first field of the wrong
// size or content marks the whole reading failed; the values read after that
// are placeholders nobody looks at.
class FieldReader {
 public:
  explicit FieldReader(std::span<const ByteView> fields) : fields_(fields) {}

  // At least one byte, so an empty text is refused in every text field.
  std::string_view text(std::size_t max) {
    ByteView field = next(1, max);
    if (!is_utf8(as_text(field))) failed_ = true;
    return as_text(field);
  }
  ByteView bytes(std::size_t min, std::size_t max) { return next(min, max); }
  // Exactly 8 bytes and at most kMaxMessageNumber: a 7-byte field fails on size and 2^53 fails on
  // value.
  std::uint64_t number() {
    std::uint64_t value = read_big_endian(next(8, 8));
    if (value > kMaxMessageNumber) failed_ = true;
    return value;
  }
  // Exactly 4 bytes; no upper limit here, read_manifest bounds the count.
  std::uint32_t count() { return static_cast<std::uint32_t>(read_big_endian(next(4, 4))); }
  bool flag() {
    ByteView field = next(1, 1);
    // The failed_ test comes first because a failed next returns an empty view, which field[0]
    // must not read; any byte other than 0 or 1 fails.
    if (!failed_ && field[0] > 1) failed_ = true;
    return !failed_ && field[0] == 1;
  }
  Bytes32 bytes32() {
    Bytes32 value{};
    ByteView field = next(value.size(), value.size());
    // On failure the all-zero placeholder is returned instead of copying from the empty view.
    if (!failed_) std::copy_n(field.begin(), value.size(), value.begin());
    return value;
  }

  bool ok() const { return !failed_; }
  std::size_t remaining() const { return fields_.size() - used_; }
  // No failure and every field consumed, which is how each kind refuses extra fields.
  bool finished() const { return ok() && remaining() == 0; }

 private:
  // Once failed, every later call fails too and returns an empty view; running out of fields also
  // fails. A data message with only its context fails here on the second read.
  ByteView next(std::size_t min, std::size_t max) {
    if (failed_ || used_ == fields_.size()) {
      failed_ = true;
      return {};
    }
    ByteView field = fields_[used_++];
    if (field.size() < min || field.size() > max) {
      failed_ = true;
      return {};
    }
    return field;
  }

  std::span<const ByteView> fields_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

bool all_zero(const Bytes32& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Version must be at least 1 with an all-zero previous hash exactly when it is 1; ids must ascend;
// a seal is empty exactly when its version is 0; signing keys must be distinct. Version 2 with a
// zero previous hash fails, as does version 1 with a nonzero one.
bool manifest_rules_hold(const ManifestMessage& manifest) {
  if (manifest.version < 1 || all_zero(manifest.previous_list_hash) != (manifest.version == 1)) {
    return false;
  }
  // Strictly ascending ids also rule out a repeated id.
  for (std::size_t i = 1; i < manifest.members.size(); ++i) {
    // string_view comparison is bytewise lexicographic, so "m0000" comes before "m0001".
    if (!(manifest.members[i - 1].id < manifest.members[i].id)) return false;
  }
  std::vector<Bytes32> keys;
  keys.reserve(manifest.members.size());
  for (const auto& member : manifest.members) {
    if (member.seal.empty() != (member.seal_version == 0)) return false;
    keys.push_back(member.signing_key);
  }
  // Sorting a copy and checking neighbours finds any repeated key without comparing every pair.
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

std::optional<PreparedMessage> read_manifest(FieldReader& reader) {
  // The arguments of a braced initialiser are evaluated left to right, which keeps the reader's
  // calls in field order: scope, version, epoch, previous hash, signer.
  ManifestMessage manifest{reader.text(kMaxText), reader.number(), reader.number(),
                           reader.bytes32(),      reader.bytes32(), {}};
  std::uint32_t count = reader.count();
  // The count must be at most kMaxManifestMembers and exactly six fields per member must remain;
  // the product is taken in size_t so it cannot overflow. A count of 3 with two members leaves 12
  // fields against 18 and is refused.
  if (!reader.ok() || count > kMaxManifestMembers ||
      reader.remaining() != std::size_t{count} * kFieldsPerMember) {
    return std::nullopt;
  }
  // Safe to reserve because the count was bounded above, and the loop cannot run out of fields
  // after the check.
  manifest.members.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    manifest.members.push_back({reader.text(kMaxMemberText), reader.text(kMaxMemberText),
                                reader.flag(), reader.bytes32(), reader.number(),
                                reader.bytes(0, kMaxSeal)});
  }
  // finished catches any member field that failed inside the loop.
  if (!reader.finished() || !manifest_rules_hold(manifest)) return std::nullopt;
  return manifest;
}

std::optional<PreparedMessage> read_fields(std::string_view kind, FieldReader& reader) {
  auto finished = [&reader](PreparedMessage message) -> std::optional<PreparedMessage> {
    if (!reader.finished()) return std::nullopt;
    return message;
  };
  if (kind == kData) {
    // Data may be empty, unlike every text field.
    return finished(DataMessage{reader.text(kMaxText), reader.bytes(0, kAnyLength)});
  }
  if (kind == kWrap) {
    // Field order: context, object id, version, member-list hash, recipient key, signer, wrapped
    // key; the recipient and wrapped keys need at least one byte.
    return finished(WrapMessage{reader.text(kMaxText), reader.text(kMaxText), reader.number(),
                                reader.bytes32(), reader.bytes(1, kMaxRecipientKey),
                                reader.bytes32(), reader.bytes(1, kMaxWrappedKey)});
  }
  if (kind == kMemberKey) {
    // Here the seal needs at least one byte, whereas a manifest member's seal may be empty.
    return finished(MemberKeyMessage{reader.text(kMaxText), reader.text(kMaxMemberText),
                                     reader.number(), reader.bytes(1, kMaxSeal)});
  }
  if (kind == kManifest) return read_manifest(reader);
  // Kinds compare byte for byte, so a differently cased kind is refused.
  return std::nullopt;
}

class Writer {
 public:
  // Starts with the magic unprefixed, then the kind as the first length-prefixed field, matching
  // read_frame.
  explicit Writer(std::string_view kind) : out_(kMagic.begin(), kMagic.end()) {
    field(as_bytes(kind));
  }
  Writer& field(ByteView bytes) {
    put_big_endian(bytes.size(), 4);
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Writer& field(std::string_view text) { return field(as_bytes(text)); }
  Writer& field(const Bytes32& bytes) { return field(ByteView(bytes)); }
  // Writes size as the length prefix, then value in size bytes: number(5, 8) gives 00 00 00 08
  // followed by seven zero bytes and 05. Widths 8, 4 and 1 match number, count and flag in
  // FieldReader.
  Writer& number(std::uint64_t value, std::size_t size) {
    put_big_endian(size, 4);
    put_big_endian(value, size);
    return *this;
  }
  // Moves the buffer out, so the writer is empty afterwards.
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  void put_big_endian(std::uint64_t value, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  std::vector<std::uint8_t> out_;
};

}  // namespace

// The returned message holds views into bytes and is valid only while they are.
std::optional<PreparedMessage> parse_prepared_message(ByteView bytes) {
  auto frame = read_frame(bytes);
  if (!frame) return std::nullopt;
  FieldReader reader(frame->fields);
  return read_fields(frame->kind, reader);
}

// Field order and widths here must stay in step with read_fields and read_manifest; a mismatch
// would make every message of that kind fail the byte comparison in acceptable_for_signing.
std::vector<std::uint8_t> encode_prepared_message(const PreparedMessage& message) {
  return std::visit(
      Overloaded{
          [](const DataMessage& m) { return Writer(kData).field(m.context).field(m.data).take(); },
          [](const WrapMessage& m) {
            return Writer(kWrap)
                .field(m.context)
                .field(m.object_id)
                .number(m.version, 8)
                .field(m.member_list_hash)
                .field(m.recipient_key)
                .field(m.signer)
                .field(m.wrapped_key)
                .take();
          },
          [](const ManifestMessage& m) {
            Writer writer(kManifest);
            writer.field(m.scope)
                .number(m.version, 8)
                .number(m.epoch, 8)
                .field(m.previous_list_hash)
                .field(m.signer)
                .number(m.members.size(), 4);
            for (const auto& member : m.members) {
              writer.field(member.id)
                  .field(member.role)
                  .number(member.admin ? 1 : 0, 1)
                  .field(member.signing_key)
                  .number(member.seal_version, 8)
                  .field(member.seal);
            }
            return writer.take();
          },
          [](const MemberKeyMessage& m) {
            return Writer(kMemberKey)
                .field(m.scope)
                .field(m.member_id)
                .number(m.version, 8)
                .field(m.seal)
                .take();
          },
      },
      message);
}

bool acceptable_for_signing(ByteView bytes, const Bytes32& own_public_key) {
  auto message = parse_prepared_message(bytes);
  if (!message) return false;
  // Picks the first field and, for wraps and manifests, the signer; data and member-key messages
  // carry no signer, so for them only the prefix is checked.
  auto [context, signer] = std::visit(
      Overloaded{
          [](const DataMessage& m) { return std::pair(m.context, std::optional<Bytes32>()); },
          [](const WrapMessage& m) { return std::pair(m.context, std::optional(m.signer)); },
          [](const ManifestMessage& m) { return std::pair(m.scope, std::optional(m.signer)); },
          [](const MemberKeyMessage& m) { return std::pair(m.scope, std::optional<Bytes32>()); },
      },
      *message);
  // The prefix includes the bar, so a context such as "talvoris-case" fails.
  if (!context.starts_with(kContextPrefix)) return false;
  if (signer && *signer != own_public_key) return false;
  std::vector<std::uint8_t> encoded = encode_prepared_message(*message);
  // The four-iterator std::equal also compares lengths, so a re-encoding that is shorter or longer
  // than the input fails.
  return std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end());
}

}  // namespace talvoris::sealing
