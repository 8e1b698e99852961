import { defineConfig } from "vitest/config";

// The real desktop program under Xvfb, driven through WebKitWebDriver. Files
// run one after another: each starts a program with its web processes, and the
// machine has two cores.
export default defineConfig({
  test: {
    environment: "node",
    include: ["e2e/**/*.test.ts"],
    globalSetup: ["e2e/harness/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 180_000,
    hookTimeout: 120_000,
    teardownTimeout: 30_000,
  },
});
