/*
 * Keeps quick unlock's signing keys in a TPM. Each operation opens its own TpmConnection and
 * recreates the owner storage key from a fixed template. Handles are registered with flush_later
 * and flushed when the connection goes out of scope. create_and_sign makes an RSA key under the
 * storage key with the PIN as its authorisation and writes its wrapped form to key_folder_. It
 * then signs through the same path open_and_sign uses: read and decode the file, load it, set the
 * PIN, sign SHA-256 of the data in a salted HMAC session. The mutex serialises every operation.
 */
#include "platform/linux/tpm_key_credentials.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <tss2/tss2_esys.h>
#include <tss2/tss2_mu.h>
#include <tss2/tss2_rc.h>
#include <tss2/tss2_tctildr.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <variant>

#include "fileio/replace_file.h"
#include "platform/file_system.h"
#include "platform/private_folders.h"

namespace talvoris::platform {
namespace fs = std::filesystem;

namespace {

// Appended to each name to form its key file, so "abc" is stored as "abc.tpm" under key_folder_.
constexpr std::string_view kKeyExtension = ".tpm";

// A TPM's own response code without the bits that only say which handle,
// session or parameter it was about.
std::uint32_t tpm_error(TSS2_RC rc) {
  if ((rc & 0xFFFF0000u) != 0) return 0;  // another layer of the stack
  // Format-one codes keep the FMT1 flag and their low error bits, dropping the handle, session or
  // parameter number, so the result compares equal to constants such as TPM2_RC_BAD_AUTH in
  // sign_with.
  if ((rc & TPM2_RC_FMT1) != 0) return rc & (TPM2_RC_FMT1 | 0x3Fu);
  return rc & 0xFFFu;
}

// Wraps any TSS return code as a failure with its decoded text, or "TPM" when the decoder gives
// nothing.
KeyCredentialCallFailed call_failed(TSS2_RC rc) {
  const char* text = Tss2_RC_Decode(rc);
  return KeyCredentialCallFailed{text != nullptr ? text : "TPM"};
}

// Deleter so that structures the ESAPI allocates are released with Esys_Free when their unique_ptr
// goes away.
template <typename T>
struct EsysFree {
  void operator()(T* p) const { Esys_Free(p); }
};
template <typename T>
using EsysOwned = std::unique_ptr<T, EsysFree<T>>;

// One connection to the TPM, with the objects loaded through it flushed
// when it ends.
class TpmConnection {
 public:
  // Loads the transport named by tcti, then builds the ESAPI context on it. On either failure the
  // half-built connection is destroyed, and its destructor finalises only what is non-null.
  static std::variant<std::unique_ptr<TpmConnection>, KeyCredentialCallFailed> open(
      const std::string& tcti) {
    auto connection = std::unique_ptr<TpmConnection>(new TpmConnection);
    if (TSS2_RC rc = Tss2_TctiLdr_Initialize(tcti.c_str(), &connection->tcti_); rc != TSS2_RC_SUCCESS) {
      return call_failed(rc);
    }
    if (TSS2_RC rc = Esys_Initialize(&connection->esys_, connection->tcti_, nullptr);
        rc != TSS2_RC_SUCCESS) {
      return call_failed(rc);
    }
    return connection;
  }

  // Flushes every registered object and session first, then finalises the ESAPI context before the
  // transport it was built on.
  ~TpmConnection() {
    for (ESYS_TR handle : loaded_) Esys_FlushContext(esys_, handle);
    if (esys_ != nullptr) Esys_Finalize(&esys_);
    if (tcti_ != nullptr) Tss2_TctiLdr_Finalize(&tcti_);
  }

  ESYS_CONTEXT* esys() { return esys_; }
  // Defers the flush to the destructor, so every early return in the callers still frees the TPM's
  // transient slots.
  void flush_later(ESYS_TR handle) { loaded_.push_back(handle); }

 private:
  // Private, so connections come only from open, already owned by a unique_ptr.
  TpmConnection() = default;
  TSS2_TCTI_CONTEXT* tcti_ = nullptr;
  ESYS_CONTEXT* esys_ = nullptr;
  std::vector<ESYS_TR> loaded_;
};

// The owner hierarchy's storage key, made from the TPM's seed with a fixed
// template: the same key every time, so nothing of it is stored.
std::variant<ESYS_TR, KeyCredentialCallFailed> storage_key(TpmConnection& tpm) {
  TPM2B_PUBLIC in_public{};
  TPMT_PUBLIC& area = in_public.publicArea;
  area.type = TPM2_ALG_ECC;
  area.nameAlg = TPM2_ALG_SHA256;
  // A restricted decryption key, as a storage parent must be. NODA keeps authorisation failures on
  // this key out of the dictionary-attack count.
  area.objectAttributes = TPMA_OBJECT_RESTRICTED | TPMA_OBJECT_DECRYPT | TPMA_OBJECT_FIXEDTPM |
                          TPMA_OBJECT_FIXEDPARENT | TPMA_OBJECT_SENSITIVEDATAORIGIN |
                          TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA;
  // AES-128-CFB is the scheme this parent uses to protect its children's sensitive parts.
  area.parameters.eccDetail.symmetric.algorithm = TPM2_ALG_AES;
  area.parameters.eccDetail.symmetric.keyBits.aes = 128;
  area.parameters.eccDetail.symmetric.mode.aes = TPM2_ALG_CFB;
  area.parameters.eccDetail.scheme.scheme = TPM2_ALG_NULL;
  area.parameters.eccDetail.curveID = TPM2_ECC_NIST_P256;
  area.parameters.eccDetail.kdf.scheme = TPM2_ALG_NULL;
  // Empty sensitive area, so the key's own authorisation is empty, matching the plain password
  // session used with it in Esys_Create and Esys_Load.
  TPM2B_SENSITIVE_CREATE sensitive{};
  TPM2B_DATA outside{};
  TPML_PCR_SELECTION pcrs{};
  ESYS_TR handle = ESYS_TR_NONE;
  TPM2B_PUBLIC* out_public = nullptr;
  TPM2B_CREATION_DATA* creation_data = nullptr;
  TPM2B_DIGEST* creation_hash = nullptr;
  TPMT_TK_CREATION* ticket = nullptr;
  TSS2_RC rc = Esys_CreatePrimary(tpm.esys(), ESYS_TR_RH_OWNER, ESYS_TR_PASSWORD, ESYS_TR_NONE,
                                  ESYS_TR_NONE, &sensitive, &in_public, &outside, &pcrs, &handle,
                                  &out_public, &creation_data, &creation_hash, &ticket);
  // Only the handle is kept. The other outputs are freed at once, before the result is checked.
  Esys_Free(out_public);
  Esys_Free(creation_data);
  Esys_Free(creation_hash);
  Esys_Free(ticket);
  if (rc != TSS2_RC_SUCCESS) return call_failed(rc);
  // A transient handle, flushed when the connection ends. The same seed and template give the same
  // key again next time.
  tpm.flush_later(handle);
  return handle;
}

// Copies the PIN into a TPM2B auth value and refuses a PIN longer than the buffer rather than
// truncating it. An empty PIN gives size zero.
bool set_auth(TPM2B_AUTH& auth, std::string_view pin) {
  if (pin.size() > sizeof(auth.buffer)) return false;
  auth.size = static_cast<UINT16>(pin.size());
  std::memcpy(auth.buffer, pin.data(), pin.size());
  return true;
}

// OPENSSL_cleanse clears the whole structure, unused buffer bytes included, in a way that is not
// optimised away.
void wipe(TPM2B_AUTH& auth) { OPENSSL_cleanse(&auth, sizeof auth); }

// The key as the TPM gave it out: its public part and its private part
// encrypted under the storage key, each in the TPM's own encoding.
struct WrappedKey {
  TPM2B_PUBLIC public_part{};
  TPM2B_PRIVATE private_part{};
};

// Marshals both parts into a buffer sized for the largest structures, then trims it to the bytes
// written. The file holds the public part, then the private part, each with its size prefix.
std::string encode(const WrappedKey& key) {
  std::string bytes(sizeof(TPM2B_PUBLIC) + sizeof(TPM2B_PRIVATE), '\0');
  auto* buffer = reinterpret_cast<std::uint8_t*>(bytes.data());
  size_t offset = 0;
  Tss2_MU_TPM2B_PUBLIC_Marshal(&key.public_part, buffer, bytes.size(), &offset);
  Tss2_MU_TPM2B_PRIVATE_Marshal(&key.private_part, buffer, bytes.size(), &offset);
  bytes.resize(offset);
  return bytes;
}

// Reverses encode. Both parts must unmarshal and together use every byte, so a truncated file or
// one with trailing data gives nullopt, which open_and_sign reports as not_found.
std::optional<WrappedKey> decode(const std::string& bytes) {
  WrappedKey key;
  const auto* buffer = reinterpret_cast<const std::uint8_t*>(bytes.data());
  size_t offset = 0;
  if (Tss2_MU_TPM2B_PUBLIC_Unmarshal(buffer, bytes.size(), &offset, &key.public_part) != 0 ||
      Tss2_MU_TPM2B_PRIVATE_Unmarshal(buffer, bytes.size(), &offset, &key.private_part) != 0 ||
      offset != bytes.size()) {
    return std::nullopt;
  }
  return key;
}

// Has the TPM generate an RSA signing key under parent with the PIN as its authorisation value.
// Returns the public part and the private part wrapped by parent.
std::variant<WrappedKey, KeyCredentialCallFailed> create_key(TpmConnection& tpm, ESYS_TR parent,
                                                              std::string_view pin) {
  TPM2B_SENSITIVE_CREATE sensitive{};
  // A PIN too long for the auth buffer fails here, before anything reaches the TPM.
  if (!set_auth(sensitive.sensitive.userAuth, pin)) return KeyCredentialCallFailed{"PIN je príliš dlhý."};
  TPM2B_PUBLIC in_public{};
  TPMT_PUBLIC& area = in_public.publicArea;
  area.type = TPM2_ALG_RSA;
  area.nameAlg = TPM2_ALG_SHA256;
  // Not restricted, so it can sign any outside digest. FIXEDTPM and FIXEDPARENT keep it from being
  // duplicated. Without NODA, wrong PINs count toward the TPM's lock-out.
  area.objectAttributes = TPMA_OBJECT_SIGN_ENCRYPT | TPMA_OBJECT_FIXEDTPM |
                          TPMA_OBJECT_FIXEDPARENT | TPMA_OBJECT_SENSITIVEDATAORIGIN |
                          TPMA_OBJECT_USERWITHAUTH;
  area.parameters.rsaDetail.symmetric.algorithm = TPM2_ALG_NULL;
  area.parameters.rsaDetail.scheme.scheme = TPM2_ALG_RSASSA;
  area.parameters.rsaDetail.scheme.details.rsassa.hashAlg = TPM2_ALG_SHA256;
  area.parameters.rsaDetail.keyBits = 2048;
  TPM2B_DATA outside{};
  TPML_PCR_SELECTION pcrs{};
  TPM2B_PRIVATE* out_private = nullptr;
  TPM2B_PUBLIC* out_public = nullptr;
  TPM2B_CREATION_DATA* creation_data = nullptr;
  TPM2B_DIGEST* creation_hash = nullptr;
  TPMT_TK_CREATION* ticket = nullptr;
  TSS2_RC rc = Esys_Create(tpm.esys(), parent, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE,
                           &sensitive, &in_public, &outside, &pcrs, &out_private, &out_public,
                           &creation_data, &creation_hash, &ticket);
  // The PIN copy is cleared right after the call, whether or not it succeeded.
  wipe(sensitive.sensitive.userAuth);
  // Both results are owned before the check, so they are freed on the failure return too. The
  // returned WrappedKey copies their contents before they are freed.
  EsysOwned<TPM2B_PRIVATE> owned_private(out_private);
  EsysOwned<TPM2B_PUBLIC> owned_public(out_public);
  Esys_Free(creation_data);
  Esys_Free(creation_hash);
  Esys_Free(ticket);
  if (rc != TSS2_RC_SUCCESS) return call_failed(rc);
  return WrappedKey{*out_public, *out_private};
}

// Loads the wrapped key under parent, hands ESAPI the PIN, and signs SHA-256 of data through a
// salted HMAC session. The TPM's refusals map to statuses and anything else to a call failure.
KeyCredentialSignature sign_with(TpmConnection& tpm, ESYS_TR parent, const WrappedKey& key,
                                 std::string_view pin, std::span<const std::uint8_t> data) {
  ESYS_TR handle = ESYS_TR_NONE;
  TSS2_RC rc = Esys_Load(tpm.esys(), parent, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE,
                         &key.private_part, &key.public_part, &handle);
  // A key file this TPM cannot load was made by another TPM, or before the
  // TPM was cleared: for the user the credential is gone.
  if (rc != TSS2_RC_SUCCESS) {
    // A TPM response code means the TPM itself rejected the blob. A code from another layer makes
    // tpm_error return 0 and stays a call failure.
    return tpm_error(rc) != 0 ? KeyCredentialSignature(KeyCredentialStatus::not_found)
                              : KeyCredentialSignature(call_failed(rc));
  }
  tpm.flush_later(handle);
  TPM2B_AUTH auth{};
  // A PIN longer than the buffer cannot be one create_key accepted, so it is reported as wrong
  // without asking the TPM.
  if (!set_auth(auth, pin)) return KeyCredentialStatus::wrong_pin;
  // SetAuth only gives ESAPI the value. The TPM checks it when Esys_Sign uses the session.
  rc = Esys_TR_SetAuth(tpm.esys(), handle, &auth);
  wipe(auth);
  if (rc != TSS2_RC_SUCCESS) return call_failed(rc);

  // A session salted with the storage key, so the PIN never crosses the
  // bus to the TPM, not even as a hash open to guessing.
  TPMT_SYM_DEF symmetric{};
  symmetric.algorithm = TPM2_ALG_AES;
  symmetric.keyBits.aes = 128;
  symmetric.mode.aes = TPM2_ALG_CFB;
  ESYS_TR session = ESYS_TR_NONE;
  // Salted by parent as tpmKey and bound to nothing. It is an HMAC session, so the PIN only keys
  // the HMAC sent with the command.
  rc = Esys_StartAuthSession(tpm.esys(), parent, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE,
                             ESYS_TR_NONE, nullptr, TPM2_SE_HMAC, &symmetric, TPM2_ALG_SHA256,
                             &session);
  if (rc != TSS2_RC_SUCCESS) return call_failed(rc);
  tpm.flush_later(session);

  TPM2B_DIGEST digest{};
  // The TPM signs a digest, so SHA-256 is computed here and its size must match the scheme's hash.
  digest.size = SHA256_DIGEST_LENGTH;
  SHA256(data.data(), data.size(), digest.buffer);
  TPMT_SIG_SCHEME scheme{};
  scheme.scheme = TPM2_ALG_RSASSA;
  scheme.details.rsassa.hashAlg = TPM2_ALG_SHA256;
  // A NULL-hierarchy hashcheck ticket, which a key that is not restricted accepts: no proof that
  // the TPM did the hashing.
  TPMT_TK_HASHCHECK validation{};
  validation.tag = TPM2_ST_HASHCHECK;
  validation.hierarchy = TPM2_RH_NULL;
  TPMT_SIGNATURE* signature = nullptr;
  rc = Esys_Sign(tpm.esys(), handle, session, ESYS_TR_NONE, ESYS_TR_NONE, &digest, &scheme,
                 &validation, &signature);
  // Owned before the check so it is freed on every path. The return statement reads the bytes
  // before owned releases them.
  EsysOwned<TPMT_SIGNATURE> owned(signature);
  if (rc != TSS2_RC_SUCCESS) {
    // AUTH_FAIL and BAD_AUTH both mean the PIN did not match. LOCKOUT means the dictionary-attack
    // counter is blocking authorisation.
    switch (tpm_error(rc)) {
      case TPM2_RC_AUTH_FAIL:
      case TPM2_RC_BAD_AUTH: return KeyCredentialStatus::wrong_pin;
      case TPM2_RC_LOCKOUT: return KeyCredentialStatus::security_device_locked;
      default: return call_failed(rc);
    }
  }
  const TPM2B_PUBLIC_KEY_RSA& sig = signature->signature.rsassa.sig;
  // For this 2048-bit key the signature is 256 bytes.
  return crypto::SecretBytes(std::span<const std::uint8_t>(sig.buffer, sig.size));
}

// Names come from our own catalogue ids; anything else never becomes a path.
bool usable_name(std::string_view name) {
  // One to 100 ASCII letters, digits, '-' or '_'. With no dot or separator allowed, a name such as
  // "../kluce" fails and can never leave key_folder_.
  return !name.empty() && name.size() <= 100 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
         });
}

}  // namespace

TpmKeyCredentials::TpmKeyCredentials(std::string tcti, fs::path key_folder)
    : tcti_(std::move(tcti)), key_folder_(std::move(key_folder)) {}

// Callers pass only names that usable_name accepted.
fs::path TpmKeyCredentials::key_file(std::string_view name) const {
  return key_folder_ / (std::string(name) + std::string(kKeyExtension));
}

bool TpmKeyCredentials::is_supported() {
  std::lock_guard lock(mutex_);
  // Without the device the loader would only log its failure.
  if (tcti_.starts_with("device:")) {
    std::error_code error;
    // For "device:/dev/tpmrm0" this checks that "/dev/tpmrm0" exists. With the error_code
    // overload, an inaccessible path counts as missing instead of throwing.
    if (!fs::exists(tcti_.substr(std::string_view("device:").size()), error)) return false;
  }
  auto opened = TpmConnection::open(tcti_);
  auto* tpm = std::get_if<std::unique_ptr<TpmConnection>>(&opened);
  if (tpm == nullptr) return false;
  TPM2B_DIGEST* random = nullptr;
  // An 8-byte GetRandom is a cheap command showing that the TPM answers, not only that the
  // transport opened.
  TSS2_RC rc = Esys_GetRandom((*tpm)->esys(), ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE, 8, &random);
  Esys_Free(random);
  return rc == TSS2_RC_SUCCESS;
}

KeyCredentialSignature TpmKeyCredentials::create_and_sign(std::string_view name,
                                                          std::string_view pin,
                                                          std::span<const std::uint8_t> data) {
  // A bad name is rejected before locking and reported as unknown_error, while open_and_sign
  // reports one as not_found.
  if (!usable_name(name)) return KeyCredentialStatus::unknown_error;
  std::lock_guard lock(mutex_);
  auto opened = TpmConnection::open(tcti_);
  if (auto* failed = std::get_if<KeyCredentialCallFailed>(&opened)) return *failed;
  TpmConnection& tpm = *std::get<std::unique_ptr<TpmConnection>>(opened);
  // The storage key first, then the child under it. All handles belong to tpm and are flushed when
  // opened is destroyed at return.
  auto parent = storage_key(tpm);
  if (auto* failed = std::get_if<KeyCredentialCallFailed>(&parent)) return *failed;
  auto key = create_key(tpm, std::get<ESYS_TR>(parent), pin);
  if (auto* failed = std::get_if<KeyCredentialCallFailed>(&key)) return *failed;

  SystemFileSystem files;
  if (auto error = create_private_folders(key_folder_)) {
    return KeyCredentialCallFailed{error.message()};
  }
  // The key is saved before its first signature, so a failed save returns a call failure and no
  // signature.
  if (auto saved = fileio::replace_file(files, key_file(name), encode(std::get<WrappedKey>(key)));
      !saved) {
    return KeyCredentialCallFailed{saved.error().message};
  }
  // Signs through the same path open_and_sign uses, loading the new key back into the TPM.
  return sign_with(tpm, std::get<ESYS_TR>(parent), std::get<WrappedKey>(key), pin, data);
}

KeyCredentialSignature TpmKeyCredentials::open_and_sign(std::string_view name,
                                                        std::string_view pin,
                                                        std::span<const std::uint8_t> data) {
  // An unusable name behaves exactly like a missing key file.
  if (!usable_name(name)) return KeyCredentialStatus::not_found;
  std::lock_guard lock(mutex_);
  std::ifstream in(key_file(name), std::ios::binary);
  // A file that cannot be opened or decoded is not_found, just like a key the TPM refuses to load.
  if (!in) return KeyCredentialStatus::not_found;
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto key = decode(bytes);
  if (!key) return KeyCredentialStatus::not_found;
  auto opened = TpmConnection::open(tcti_);
  if (auto* failed = std::get_if<KeyCredentialCallFailed>(&opened)) return *failed;
  TpmConnection& tpm = *std::get<std::unique_ptr<TpmConnection>>(opened);
  auto parent = storage_key(tpm);
  if (auto* failed = std::get_if<KeyCredentialCallFailed>(&parent)) return *failed;
  return sign_with(tpm, std::get<ESYS_TR>(parent), *key, pin, data);
}

Status TpmKeyCredentials::remove(std::string_view name) {
  // A name that can never have a file has nothing to remove, so this reports success.
  if (!usable_name(name)) return success();
  std::lock_guard lock(mutex_);
  SystemFileSystem files;
  // Per the tests, removing a key already gone still succeeds.
  return files.remove(key_file(name));
}

}  // namespace talvoris::platform
