// Calls made from inside the program's page, exactly as the UI makes them.
// Functions given to browser.execute() run in the page and see nothing of
// this file but their arguments.
import type { Browser } from "./driver";

export interface PageAnswer {
  readonly status: number;
  readonly body: string;
}

/** Which x-talvoris-key the call carries: the page's own, none, or the given text. */
export type KeyChoice = { readonly kind: "page" } | { readonly kind: "none" } | { readonly kind: "given"; readonly key: string };

export const pageKey: KeyChoice = { kind: "page" };

export interface PageCall {
  readonly command: string;
  readonly key?: KeyChoice;
  readonly method?: string;
  readonly body?: string;
}

/** Fetches ipc://localhost/<command> from the page; a channel failure comes back as status 0. */
export async function callFromPage(browser: Browser, call: PageCall): Promise<PageAnswer> {
  const request = { key: pageKey, method: "POST", body: "{}", ...call };
  return await browser.execute(async ({ command, key, method, body }) => {
    const page = window as Window & { __talvoris?: { ipcKey?: unknown } };
    const headers: Record<string, string> = { "content-type": "application/json" };
    if (key.kind === "page") headers["x-talvoris-key"] = String(page.__talvoris?.ipcKey);
    if (key.kind === "given") headers["x-talvoris-key"] = key.key;
    try {
      const response = await fetch(`ipc://localhost/${command}`, { method, headers, body: method === "GET" ? null : body });
      return { status: response.status, body: await response.text() };
    } catch (error) {
      return { status: 0, body: String(error) };
    }
  }, request);
}

export type MessageAnswer = { readonly resolved: string } | { readonly rejected: string };

/**
 * Posts a call to the shell's message channel from the current frame, as
 * invoke() does; `text` replaces the whole message.
 */
export async function messageFromPage(
  browser: Browser,
  call: { readonly command: string; readonly key?: KeyChoice; readonly text?: string },
): Promise<MessageAnswer> {
  const request = { key: pageKey, text: null as string | null, ...call };
  return await browser.execute(async ({ command, key, text }) => {
    const page = window as Window & {
      __talvoris?: { ipcKey?: unknown };
      webkit?: { messageHandlers?: Record<string, { postMessage(message: string): Promise<unknown> }> };
    };
    const handler = page.webkit?.messageHandlers?.["talvoris"];
    if (handler === undefined) return { rejected: "no message channel" };
    const message: Record<string, unknown> = { command, args: {} };
    if (key.kind === "page") message["key"] = page.__talvoris?.ipcKey;
    if (key.kind === "given") message["key"] = key.key;
    try {
      return { resolved: String(await handler.postMessage(text ?? JSON.stringify(message))) };
    } catch (error) {
      return { rejected: error instanceof Error ? error.message : String(error) };
    }
  }, request);
}
