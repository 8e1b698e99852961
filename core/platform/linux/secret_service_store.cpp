/*
 * Reads, writes and removes binary credentials in the Secret Service through libsecret's
 * synchronous calls. Every call uses one shared schema, whose string attributes "service" and
 * "user" pick out the item. A GError from any call is turned into an Error by from_gerror, which
 * also frees it.
 */
#include "platform/linux/secret_service_store.h"

#include <libsecret/secret.h>

#include <string>

#include "commands/error_codes.h"

namespace talvoris::platform {
namespace {

const SecretSchema* credential_schema() {
  // Built once and returned by address on every call; the entry with a null name ends the
  // attribute list.
  static const SecretSchema schema = {
      "eu.talvoris.app.Credential",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

Error from_gerror(GError* error) {
  // A null error, or one without a message, gives "?"; g_clear_error frees the GError, so callers
  // must not touch it afterwards.
  Error converted = credential_store_error(error && error->message ? error->message : "?");
  g_clear_error(&error);
  return converted;
}

}  // namespace

Result<CredentialStore::Lookup> SecretServiceStore::read(std::string_view service,
                                                         std::string_view user,
                                                         const Reader& reader) {
  GError* error = nullptr;
  std::string service_text(service), user_text(user);
  // The attributes are copied into std::string because string_view data need not end in a zero;
  // the variadic list itself ends with nullptr.
  SecretValue* value = secret_password_lookup_binary_sync(
      credential_schema(), nullptr, &error, "service", service_text.c_str(), "user",
      user_text.c_str(), nullptr);
  // The error is checked first, because a failed lookup also returns a null value.
  if (error != nullptr) return from_gerror(error);
  if (value == nullptr) return Lookup::missing;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // The length from secret_value_get keeps embedded zero bytes, and the span is only valid during
  // this call, since the value is released right after.
  reader({reinterpret_cast<const std::uint8_t*>(bytes), length});
  // libsecret keeps secret values in its own non-pageable memory and wipes
  // it when the last reference goes.
  secret_value_unref(value);
  return Lookup::found;
}

Status SecretServiceStore::write(std::string_view service, std::string_view user,
                                 std::span<const std::uint8_t> secret) {
  GError* error = nullptr;
  std::string service_text(service), user_text(user);
  // The label is the item name the keyring shows, for example "eu.talvoris.app / database-key".
  std::string label = service_text + " / " + user_text;
  // The size is passed explicitly, so a secret containing zero bytes is stored whole.
  SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                                        static_cast<gssize>(secret.size()),
                                        "application/octet-stream");
  // Storing with the same service and user replaces the earlier secret, as the replace step in the
  // test relies on.
  gboolean stored = secret_password_store_binary_sync(
      credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
      "service", service_text.c_str(), "user", user_text.c_str(), nullptr);
  secret_value_unref(value);
  // A store that reports failure without a GError still becomes an error, with the text "?".
  if (!stored || error != nullptr) return from_gerror(error);
  return success();
}

Status SecretServiceStore::remove(std::string_view service, std::string_view user) {
  GError* error = nullptr;
  std::string service_text(service), user_text(user);
  secret_password_clear_sync(credential_schema(), nullptr, &error, "service",
                             service_text.c_str(), "user", user_text.c_str(), nullptr);
  // Clearing an item that does not exist sets no error, so removing twice succeeds.
  if (error != nullptr) return from_gerror(error);
  return success();
}

}  // namespace talvoris::platform
