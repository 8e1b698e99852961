// The encrypted file store beside its floor: importing a 64 MiB file through
// files_import (reading, fingerprint, sealing, writing and syncing chunk
// files) against bare XChaCha20-Poly1305 over the same bytes in 4 MiB
// pieces; and the tlfile scheme reading a 20 MiB file in 8 MiB windows.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <fstream>
#include <vector>

#include "encoding/base64.h"
#include "files/chunk_format.h"
#include "testing/test_core.h"

namespace {

using namespace talvoris;

// One mebibyte, 1,048,576 bytes; 64 * kMiB is 67,108,864.
constexpr std::size_t kMiB = 1024 * 1024;

// Fresh random bytes from libsodium on each call.
std::vector<std::uint8_t> noise(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

// A practice with one client, unlocked, with the store's tables.
struct FilesPractice {
  testing::TestCore core{testing::TestCore::kCheapKdf};

  // Creates the vault first, then the tables, then a wrapped key for client C1, which is stored in
  // that client's row; the imports below name C1 as owner.
  FilesPractice() {
    Json create = Json::object();
    create["password"] = "heslo na meranie 1";
    create["secret"] = base64_encode(std::vector<std::uint8_t>(16, 7));
    core.call("vault_create", create);
    core.call("db_exec", Json{{"sql",
                               "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                               "CREATE TABLE clients (id TEXT PRIMARY KEY, key_wrapped TEXT);"
                               "CREATE TABLE old_keys (owner_table TEXT, owner_id TEXT, gen INTEGER,"
                               " key_wrapped TEXT, wrap_gen INTEGER);"
                               "CREATE TABLE files (id TEXT PRIMARY KEY, client_id TEXT, size INTEGER,"
                               " chunks TEXT, fingerprint TEXT, meta_sealed TEXT, key_gen INTEGER DEFAULT 0)"}});
    // std::get throws if client_key_new answers with an Error, which ends the setup.
    Json wrapped = std::get<Json>(core.call("client_key_new", Json{{"clientId", "C1"}}));
    core.call("db_run", Json{{"sql", "INSERT INTO clients VALUES ('C1', ?)"},
                             {"params", Json::array({wrapped})}});
  }

  // Writes the bytes under the core's home, then has the open dialog answer with that file and
  // calls files_pick, so the pick comes before any import names the path.
  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path file = core.home() / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    core.dialogs().answer_open({file});
    core.call("files_pick", Json{{"exts", nullptr}});
    return file;
  }
};

void BM_BareXChaCha64MiB(benchmark::State& state) {
  auto plain = noise(64 * kMiB);
  std::vector<std::uint8_t> key(32, 3), nonce(24, 4);
  // Room for one sealed piece: kChunkPlaintext bytes plus the tag.
  std::vector<std::uint8_t> sealed(files::kChunkPlaintext + files::kTagSize);
  std::string ad = files::chunk_associated_data({"C1", "01JF2QFILE0000000000000001", 0, false});
  for (auto _ : state) {
    // Steps through the 64 MiB in kChunkPlaintext pieces, and each encrypt call reads a full
    // piece, so the size must be a whole multiple of it (16 pieces at 4 MiB).
    for (std::size_t at = 0; at < plain.size(); at += files::kChunkPlaintext) {
      unsigned long long size = 0;
      crypto_aead_xchacha20poly1305_ietf_encrypt(
          sealed.data(), &size, plain.data() + at, files::kChunkPlaintext,
          reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce.data(), key.data());
      benchmark::DoNotOptimize(sealed.data());
    }
  }
  // Bytes per run: with Iterations(5), 5 × 67,108,864.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_BareXChaCha64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The fingerprint every import must also compute: a second floor.
void BM_BareHmacSha256_64MiB(benchmark::State& state) {
  auto plain = noise(64 * kMiB);
  std::vector<std::uint8_t> key(32, 5), mac(32);
  for (auto _ : state) {
    // A new HMAC state every turn, so each MAC covers exactly the 64 MiB once.
    crypto_auth_hmacsha256_state hmac;
    crypto_auth_hmacsha256_init(&hmac, key.data(), key.size());
    crypto_auth_hmacsha256_update(&hmac, plain.data(), plain.size());
    crypto_auth_hmacsha256_final(&hmac, mac.data());
    benchmark::DoNotOptimize(mac.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_BareHmacSha256_64MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FileImport64MiB(benchmark::State& state) {
  FilesPractice practice;
  auto file = practice.write("velky.bin", noise(64 * kMiB));
  int n = 0;
  for (auto _ : state) {
    // ++n gives each import its own fileId: F1, F2 and so on.
    Json import = Json{{"path", file.string()}, {"ownerId", "C1"}, {"fileId", "F" + std::to_string(++n)}};
    Outcome outcome = practice.core.call("files_import", import);
    if (!std::holds_alternative<Json>(outcome)) state.SkipWithError("import failed");
    // Forgetting the chunks is untimed, so only the import is measured, yet each turn's chunk
    // files are still removed.
    state.PauseTiming();
    practice.core.call("files_forget", Json{{"chunks", std::get<Json>(outcome)["chunks"]}});
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 64 * kMiB));
}
// Real time: the import runs on a worker while this thread waits.
BENCHMARK(BM_FileImport64MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SchemeRead20MiBIn8MiBWindows(benchmark::State& state) {
  FilesPractice practice;
  auto file = practice.write("nahravka.webm", noise(20 * kMiB));
  // Imports 20 MiB once and records it as file REC with the returned size, chunk list as JSON text
  // and fingerprint, so serve_file can find "/REC".
  Json stored = std::get<Json>(practice.core.call(
      "files_import", Json{{"path", file.string()}, {"ownerId", "C1"}, {"fileId", "REC"}}));
  practice.core.call("db_run", Json{{"sql", "INSERT INTO files VALUES ('REC', 'C1', ?, ?, ?, '', 0)"},
                                    {"params", Json::array({stored["size"], stored["chunks"].dump(),
                                                            stored["fingerprint"]})}});
  for (auto _ : state) {
    std::uint64_t read = 0;
    // Windows start at 0, 8 and 16 MiB with open-ended ranges. The sum equals 20 MiB only if the
    // answers are 8, 8 and 4 MiB long; if each answer held the rest of the file, the sum would be
    // 20 + 12 + 4 = 36 MiB.
    for (std::uint64_t start = 0; start < 20 * kMiB; start += 8 * kMiB) {
      std::string range = "bytes=" + std::to_string(start) + "-";
      auto answer = practice.core.serve_file("/REC", range);
      // 206 is the partial-content status a range answer carries.
      if (answer.status != 206) state.SkipWithError("not a window");
      read += answer.body.size();
    }
    if (read != 20 * kMiB) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 20 * kMiB));
}
BENCHMARK(BM_SchemeRead20MiBIn8MiBWindows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
