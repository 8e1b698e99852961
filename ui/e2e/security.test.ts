// What protects the bridge inside the page: the per-launch key and the
// content-security policy of app:// pages.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { callFromPage, messageFromPage, type KeyChoice, type PageCall } from "./harness/page";

const REFUSED = "Volanie odmietnuté.";

describe("page security", () => {
  // One program for the whole file: no case here changes its state.
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
  });

  it("holds a per-launch key of 32 random bytes in hex that page scripts cannot replace", async () => {
    const seen = await browser.execute(() => {
      const page = window as Window & { __talvoris?: { ipcKey?: unknown } };
      const original = page.__talvoris;
      try {
        page.__talvoris = { ipcKey: "0".repeat(64) };
      } catch {
        // Module code is strict: the write throws instead of being ignored.
      }
      return { key: original?.ipcKey, kept: page.__talvoris === original, frozen: Object.isFrozen(original) };
    });
    expect(seen.key).toMatch(/^[0-9a-f]{64}$/);
    expect(seen).toMatchObject({ kept: true, frozen: true });
  });

  // "nope" would be answered "Neznámy príkaz: nope" if it reached the command
  // layer, so the refusal text shows that the shell stopped it first.
  const refusedCalls: Array<[string, PageCall, number]> = [
    ["no key", { command: "nope", key: { kind: "none" } }, 403],
    ["a wrong key", { command: "nope", key: { kind: "given", key: "0123456789abcdef".repeat(4) } }, 403],
    ["a key one character short", { command: "nope", key: { kind: "given", key: "a".repeat(63) } }, 403],
    ["an empty key", { command: "nope", key: { kind: "given", key: "" } }, 403],
    ["a GET with the right key", { command: "nope", method: "GET" }, 405],
  ];
  it.each(refusedCalls)("refuses a call with %s before the command layer sees it", async (_, call, status) => {
    expect(await callFromPage(browser, call)).toEqual({ status, body: REFUSED });
  });

  it("refuses a call without the key even to a command that exists", async () => {
    expect(await callFromPage(browser, { command: "instance_primary", key: { kind: "none" } })).toEqual({
      status: 403,
      body: REFUSED,
    });
  });

  // The message channel answers JSON commands; the same callers are refused.
  const refusedMessages: Array<[string, KeyChoice]> = [
    ["no key", { kind: "none" }],
    ["a wrong key", { kind: "given", key: "0123456789abcdef".repeat(4) }],
    ["a key one character short", { kind: "given", key: "a".repeat(63) }],
    ["an empty key", { kind: "given", key: "" }],
  ];
  it.each(refusedMessages)("refuses a message with %s before the command layer sees it", async (_, key) => {
    expect(await messageFromPage(browser, { command: "nope", key })).toEqual({ rejected: REFUSED });
    expect(await messageFromPage(browser, { command: "instance_primary", key })).toEqual({ rejected: REFUSED });
  });

  it("answers a message with the page's key, and refuses one that is not JSON", async () => {
    expect(await messageFromPage(browser, { command: "instance_primary" })).toEqual({ resolved: "true" });
    expect(await messageFromPage(browser, { command: "nope" })).toEqual({ rejected: "Neznámy príkaz: nope" });
    expect(await messageFromPage(browser, { command: "x", text: "{\"key\":" })).toEqual({ rejected: "Telo volania nie je platný JSON." });
  });

  it("runs no script from a string", async () => {
    const outcomes = await browser.execute(() =>
      [() => eval("1"), () => new Function("return 1")()].map((attempt) => {
        try {
          attempt();
          return "ran";
        } catch (error) {
          return error instanceof Error ? error.name : String(error);
        }
      }),
    );
    expect(outcomes).toEqual(["EvalError", "EvalError"]);
  });

  // Each case reports the first policy violation it caused: the violation,
  // not a network failure (there is no network here), shows the policy at work.
  it("does not run an inline script injected into the page", async () => {
    const seen = await browser.execute(async () => {
      const violation = firstViolation();
      const script = document.createElement("script");
      script.textContent = "document.documentElement.dataset.injected = 'ran';";
      document.body.append(script);
      script.remove();
      return { violation: await violation, ran: document.documentElement.dataset["injected"] ?? null };

      function firstViolation(): Promise<string> {
        return new Promise((resolve) => {
          document.addEventListener("securitypolicyviolation", (event) => resolve(`${event.effectiveDirective} ${event.blockedURI}`), { once: true });
          setTimeout(() => resolve("no violation reported"), 10_000);
        });
      }
    });
    expect(seen).toEqual({ violation: "script-src-elem inline", ran: null });
  });

  it("blocks a fetch to an origin outside the policy", async () => {
    const seen = await browser.execute(async () => {
      const violation = firstViolation();
      let outcome: string;
      try {
        await fetch("https://example.org/collect", { method: "POST", body: "x" });
        outcome = "answered";
      } catch (error) {
        outcome = error instanceof Error ? error.name : String(error);
      }
      return { violation: await violation, outcome };

      function firstViolation(): Promise<string> {
        return new Promise((resolve) => {
          document.addEventListener("securitypolicyviolation", (event) => resolve(`${event.effectiveDirective} ${event.blockedURI}`), { once: true });
          setTimeout(() => resolve("no violation reported"), 10_000);
        });
      }
    });
    expect(seen).toEqual({ violation: "connect-src https://example.org/collect", outcome: "TypeError" });
  });
});
