import { defineConfig } from "vitest/config";

// Benchmarks against the real core, some in the real window (the desktop
// program under Xvfb, as in the end-to-end suite). They print their figures
// beside a floor or a peer measured in the same run and assert nothing about
// time; scripts/bench runs them.
export default defineConfig({
  test: {
    environment: "node",
    include: ["bench/**/*.bench.ts"],
    globalSetup: ["e2e/harness/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 1_800_000,
    hookTimeout: 120_000,
    teardownTimeout: 30_000,
  },
});
