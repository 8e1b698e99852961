// invoke() and its transports as the product builds them, as one script a
// test can run in the page; afterwards the page has them as
// window.__invokeBundle.
import path from "node:path";
import { build } from "vite";
import { repoRoot } from "./paths";

/** What the page holds of the bundle. */
export interface InvokeBundle {
  invokeThrough(transport: unknown, name: string, args: object): Promise<unknown>;
  ipcTransport(): unknown;
  desktopTransport(): unknown;
  messageTransport(handler: { postMessage(message: string): Promise<unknown> }): unknown;
}

export async function invokeBundle(): Promise<string> {
  const output = await build({
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      minify: false,
      lib: { entry: path.join(repoRoot, "ui/src/core/invoke.ts"), formats: ["iife"], name: "__invokeBundle" },
    },
  });
  const chunks = (Array.isArray(output) ? output : [output]).flatMap((result) => ("output" in result ? result.output : []));
  const code = chunks.find((chunk) => chunk.type === "chunk")?.code;
  if (code === undefined) throw new Error("vite built no script for invoke()");
  return `${code}\nwindow.__invokeBundle = __invokeBundle;`;
}
