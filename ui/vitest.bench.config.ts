import { defineConfig } from "vitest/config";

// Benchmarks of the user interface's work against the real core. They print
// their figures beside a floor measured in the same run and assert nothing
// about time; scripts/bench runs them.
export default defineConfig({
  test: {
    environment: "node",
    include: ["bench/**/*.bench.ts"],
    fileParallelism: false,
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
  },
});
