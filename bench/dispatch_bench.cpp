// The command layer's own cost per call, beside the floor of calling the
// same handler directly: what every command pays before it does any work.
#include <benchmark/benchmark.h>

#include "commands/dispatcher.h"

namespace {

using namespace talvoris;

// The handler only measures the length of the "sql" text, so the benchmarks below time little
// besides what surrounds it.
Result<Json> echo(const Request& request) { return Json(request.args.text("sql").size()); }

// One command, "db_all", declared with Execution::direct and two arguments, a text "sql" and an
// array "params", handled by echo.
CommandTable make_table() {
  CommandTable table;
  table.add({"db_all", Execution::direct,
             {{"sql", ArgType::text}, {"params", ArgType::array}}, echo});
  return table;
}

Json sample_args() {
  return Json::parse(R"({"sql":"SELECT id, name FROM clients WHERE id = ?","params":["01J"]})");
}

// The floor: each turn builds a Request from Args prepared once and calls echo itself.
void BM_HandlerDirectly(benchmark::State& state) {
  Args args(sample_args());
  for (auto _ : state) {
    Request request{args};
    benchmark::DoNotOptimize(echo(request));
  }
}
BENCHMARK(BM_HandlerDirectly);

void BM_DispatchDirectCommand(benchmark::State& state) {
  CommandTable table = make_table();
  WorkerPool pool(1);
  Dispatcher dispatcher(table, pool);
  Json args = sample_args();
  for (auto _ : state) {
    Call call{"db_all", args, std::nullopt, {}};
    dispatcher.dispatch(std::move(call), [](Outcome outcome) { benchmark::DoNotOptimize(outcome); });
  }
}
BENCHMARK(BM_DispatchDirectCommand);

// Unlike the benchmark above, each turn also parses the line written once by to_line, so the
// difference between the two is that parse.
void BM_ParseAndDispatchLine(benchmark::State& state) {
  CommandTable table = make_table();
  WorkerPool pool(1);
  Dispatcher dispatcher(table, pool);
  const std::string line = to_line(sample_args());
  for (auto _ : state) {
    Call call{"db_all", *parse_outside_json(line), std::nullopt, {}};
    dispatcher.dispatch(std::move(call), [](Outcome outcome) { benchmark::DoNotOptimize(outcome); });
  }
}
BENCHMARK(BM_ParseAndDispatchLine);

}  // namespace
