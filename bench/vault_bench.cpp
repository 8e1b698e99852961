// Unlocking with the real key-derivation parameters, beside the floor of the
// bare Argon2id derivation it cannot avoid: the difference is everything the
// vault adds (reading the key file, unwrapping, the limiter, the slots).
#include <benchmark/benchmark.h>

#include <vector>

#include "crypto/argon2id.h"
#include "encoding/base64.h"
#include "keyfile/key_file.h"
#include "testing/test_core.h"

namespace {

using namespace talvoris;

constexpr std::string_view kPassword = "heslo na meranie 1";

void BM_BareArgon2id(benchmark::State& state) {
  std::vector<std::uint8_t> salt(16, 1);
  for (auto _ : state) {
    auto key = crypto::argon2id(kPassword, salt, keyfile::kNewPasswordKdf, 32);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_BareArgon2id)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VaultUnlock(benchmark::State& state) {
  testing::TestCore core(keyfile::kNewPasswordKdf);
  Json create = Json::object();
  create["password"] = kPassword;
  create["secret"] = base64_encode(std::vector<std::uint8_t>(16, 7));
  core.call("vault_create", create);
  Json unlock = Json::object();
  unlock["password"] = kPassword;
  for (auto _ : state) {
    state.PauseTiming();
    core.call("vault_lock");
    state.ResumeTiming();
    Outcome outcome = core.call("vault_unlock", unlock);
    if (!std::holds_alternative<Json>(outcome)) state.SkipWithError("unlock failed");
  }
}
BENCHMARK(BM_VaultUnlock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
