import { defineConfig } from "vitest/config";

// Benchmarks in the real window: the desktop program under Xvfb, as in the
// end-to-end suite. Timings are printed, never asserted.
export default defineConfig({
  test: {
    environment: "node",
    include: ["bench/**/*.bench.ts"],
    globalSetup: ["e2e/harness/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 600_000,
    hookTimeout: 120_000,
    teardownTimeout: 30_000,
  },
});
