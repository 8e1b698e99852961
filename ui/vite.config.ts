import { readFileSync } from "node:fs";
import { svelte } from "@sveltejs/vite-plugin-svelte";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";

const { version } = JSON.parse(readFileSync(new URL("./package.json", import.meta.url), "utf8")) as { version: string };

// The PDF writer's fonts go beside the built page as fonts/<name>.ttf, with
// their licence. They are Debian's fonts-liberation2 (Liberation Sans, SIL
// Open Font License 1.1), which scripts/setup installs; the page fetches them
// from its own origin when it first writes a PDF.
function pdfFontFiles(): Plugin {
  const folder = "/usr/share/fonts/truetype/liberation2";
  const fonts = { "TalvorisSans-Regular": "LiberationSans-Regular.ttf", "TalvorisSans-Bold": "LiberationSans-Bold.ttf" };
  return {
    name: "talvoris-pdf-fonts",
    apply: "build",
    generateBundle() {
      for (const [name, file] of Object.entries(fonts)) {
        this.emitFile({ type: "asset", fileName: `fonts/${name}.ttf`, source: readFileSync(`${folder}/${file}`) });
      }
      const licence = readFileSync("/usr/share/doc/fonts-liberation2/copyright");
      this.emitFile({ type: "asset", fileName: "fonts/TalvorisSans-LICENSE.txt", source: licence });
    },
  };
}

// The desktop shell serves the built files from the root of app://localhost/,
// under a policy that allows only the page's own script files and fonts
// (so no asset is inlined as a data: URL).
export default defineConfig({
  base: "./",
  define: { __TALVORIS_VERSION__: JSON.stringify(version) },
  plugins: [svelte({ configFile: false }), pdfFontFiles()],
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
