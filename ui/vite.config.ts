import { readFileSync } from "node:fs";
import { svelte } from "@sveltejs/vite-plugin-svelte";
import { defineConfig } from "vitest/config";

const { version } = JSON.parse(readFileSync(new URL("./package.json", import.meta.url), "utf8")) as { version: string };

// The desktop shell serves the built files from the root of app://localhost/,
// under a policy that allows only the page's own script files and fonts
// (so no asset is inlined as a data: URL).
export default defineConfig({
  base: "./",
  define: { __TALVORIS_VERSION__: JSON.stringify(version) },
  plugins: [svelte({ configFile: false })],
  build: {
    target: "es2022",
    outDir: "dist",
    assetsInlineLimit: 0,
  },
  test: {
    environment: "node",
    include: ["test/**/*.test.ts"],
  },
});
