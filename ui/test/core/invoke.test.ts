import { afterEach, describe, expect, it, vi } from "vitest";
import { ProgramError, UserError } from "../../src/core/errors";
import { desktopTransport, invoke, invokeRaw, invokeThrough, ipcTransport, messageTransport, setTransport, type Transport } from "../../src/core/invoke";

const KEY = "launch-key-7f3a";

function answering(status: number, body: string) {
  return vi.fn<typeof fetch>(async () => new Response(body, { status }));
}

function envelope(code: string, message: string): string {
  return JSON.stringify({ code, message });
}

afterEach(() => {
  globalThis.__talvoris = undefined;
});

describe("ipc transport", () => {
  it("posts the JSON args to ipc://localhost/<name> with the per-launch key", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const fetchFn = answering(200, '{"available":true,"enabled":false}');
    const args = { clientId: "01J0000000000000000000000A", clearAfter: 30, text: "Dobrý deň" };

    const result = await invokeThrough(ipcTransport(fetchFn), "hello_status", args);

    expect(result).toEqual({ available: true, enabled: false });
    expect(fetchFn).toHaveBeenCalledTimes(1);
    const [url, init] = fetchFn.mock.calls[0]!;
    expect(url).toBe("ipc://localhost/hello_status");
    expect(init?.method).toBe("POST");
    expect(new Headers(init?.headers).get("content-type")).toBe("application/json");
    expect(new Headers(init?.headers).get("x-talvoris-key")).toBe(KEY);
    expect(JSON.parse(String(init?.body))).toEqual(args);
  });

  it("reads the key at call time, so a key injected after import is used", async () => {
    const fetchFn = answering(200, "null");
    const transport = ipcTransport(fetchFn);
    globalThis.__talvoris = { ipcKey: "later" };
    await expect(invokeThrough(transport, "vault_lock")).resolves.toBeNull();
    expect(new Headers(fetchFn.mock.calls[0]![1]?.headers).get("x-talvoris-key")).toBe("later");
  });

  it("makes no request without a key and reports a program error", async () => {
    const fetchFn = answering(200, "true");
    const failure = await invokeThrough(ipcTransport(fetchFn), "instance_primary").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ProgramError);
    expect(failure).toMatchObject({ code: "other" });
    expect(fetchFn).not.toHaveBeenCalled();
  });
});

describe("raw bodies", () => {
  it.each([
    { status: 200, body: '" Dobrý deň."', fails: false },
    { status: 400, body: envelope("dictation", "Neúplný zvuk (nepárny počet bajtov)."), fails: true },
  ])("post the bytes as application/octet-stream with their headers and wipe them after an answer of $status", async ({ status, body, fails }) => {
    globalThis.__talvoris = { ipcKey: KEY };
    const fetchFn = answering(status, body);
    const previous = setTransport(ipcTransport(fetchFn));
    try {
      const bytes = Uint8Array.from([1, 2, 3, 4]);
      const call = invokeRaw("dictation_transcribe", bytes, { "x-sample-rate": "16000" });
      const sent = fetchFn.mock.calls[0]![1]!;
      expect(new Uint8Array(sent.body as Uint8Array)).toEqual(Uint8Array.from([1, 2, 3, 4]));
      if (fails) await expect(call).rejects.toMatchObject({ code: "dictation" });
      else await expect(call).resolves.toBe(" Dobrý deň.");
      expect(fetchFn.mock.calls[0]![0]).toBe("ipc://localhost/dictation_transcribe");
      const headers = new Headers(sent.headers);
      expect(headers.get("content-type")).toBe("application/octet-stream");
      expect(headers.get("x-sample-rate")).toBe("16000");
      expect(headers.get("x-talvoris-key")).toBe(KEY);
      expect([...bytes]).toEqual([0, 0, 0, 0]);
    } finally {
      setTransport(previous);
    }
  });

  it("wipes the bytes when the channel itself fails", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const previous = setTransport(ipcTransport(vi.fn<typeof fetch>(async () => Promise.reject(new TypeError("offline")))));
    try {
      const bytes = Uint8Array.from([9, 9]);
      await expect(invokeRaw("dictation_transcribe", bytes, {})).rejects.toThrow(/offline/);
      expect([...bytes]).toEqual([0, 0]);
    } finally {
      setTransport(previous);
    }
  });
});

describe("message transport", () => {
  const replying = (settle: () => Promise<unknown>) => ({ postMessage: vi.fn<(message: string) => Promise<unknown>>(settle) });

  it("posts one JSON text with the key, the command and its args", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const handler = replying(async () => '[{"id":"a","meno":"Žofia"}]');
    const args = { sql: "SELECT id, meno FROM clients WHERE id = ?", params: ["a"] };
    await expect(invokeThrough(messageTransport(handler), "db_all", args)).resolves.toEqual([{ id: "a", meno: "Žofia" }]);
    expect(JSON.parse(handler.postMessage.mock.calls[0]![0])).toEqual({ key: KEY, command: "db_all", args });
  });

  const settled: Array<[string, () => Promise<unknown>, unknown]> = [
    ["raw bytes as b + Base64", async () => "b/wBB", new Uint8Array([0xff, 0x00, 0x41])],
    ["rows as r + a table", async () => 'r[["id","meno"],["a","Žofia"],["b",null]]', [{ id: "a", meno: "Žofia" }, { id: "b", meno: null }]],
    ["true, which no table is taken for", async () => "true", true],
    ["null", async () => "null", null],
    ["a text", async () => '"bod"', "bod"],
  ];
  it.each(settled)("resolves with %s", async (_, settle, value) => {
    globalThis.__talvoris = { ipcKey: KEY };
    await expect(invokeThrough(messageTransport(replying(settle)), "x")).resolves.toEqual(value);
  });

  const failed: Array<[string, () => Promise<unknown>, typeof UserError | typeof ProgramError, string, string]> = [
    ["an envelope", async () => Promise.reject(new Error(envelope("locked", "Záznamy sú zamknuté."))), UserError, "locked", "Záznamy sú zamknuté."],
    ["a plain refusal", async () => Promise.reject(new Error("Volanie odmietnuté.")), ProgramError, "other", "Volanie odmietnuté."],
    ["an answer that is no text", async () => 42, ProgramError, "other", "Jadro programu odpovedalo v neznámom tvare."],
    ["text that is no JSON", async () => "{", ProgramError, "other", "Jadro programu odpovedalo v neznámom tvare."],
    ["a table that is no JSON", async () => "r[[", ProgramError, "other", "Jadro programu odpovedalo v neznámom tvare."],
    ["a table whose rows do not fit its names", async () => 'r[["a","b"],[1]]', ProgramError, "other", "Jadro programu odpovedalo v neznámom tvare."],
  ];
  it.each(failed)("sorts %s as invoke() does", async (_, settle, kind, code, message) => {
    globalThis.__talvoris = { ipcKey: KEY };
    const failure = await invokeThrough(messageTransport(replying(settle)), "x").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(kind);
    expect(failure).toMatchObject({ code, message });
  });

  // A large answer is held by the shell's page extension: the reply names it.
  it("takes a large answer from the page extension once, and wipes its bytes", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const bytes = new TextEncoder().encode('r[["id","meno"],["a","Žofia"]]');
    const take = vi.fn((id: string) => (id === "7" ? bytes : undefined));
    vi.stubGlobal("__talvorisAnswers", { take });
    try {
      const transport = messageTransport(replying(async () => "x7"));
      await expect(invokeThrough(transport, "db_all")).resolves.toEqual([{ id: "a", meno: "Žofia" }]);
      expect(take.mock.calls).toEqual([["7"]]);
      expect(bytes.every((byte) => byte === 0)).toBe(true);
      const missing = await invokeThrough(messageTransport(replying(async () => "x8")), "db_all").catch((e: unknown) => e);
      expect(missing).toMatchObject({ code: "other", message: "Jadro programu odpovedalo v neznámom tvare." });
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("leaves raw bodies to ipc://, which carries bytes", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const handler = replying(async () => "true");
    const fetchFn = answering(200, '" Dobrý deň."');
    vi.stubGlobal("webkit", { messageHandlers: { talvoris: handler } });
    vi.stubGlobal("fetch", fetchFn);
    const previous = setTransport(desktopTransport());
    try {
      await expect(invoke("instance_primary")).resolves.toBe(true);
      await expect(invokeRaw("dictation_transcribe", Uint8Array.from([1, 2]), { "x-sample-rate": "16000" })).resolves.toBe(" Dobrý deň.");
      expect(handler.postMessage).toHaveBeenCalledTimes(1);
      expect(fetchFn.mock.calls.map(([url]) => url)).toEqual(["ipc://localhost/dictation_transcribe"]);
    } finally {
      setTransport(previous);
      vi.unstubAllGlobals();
    }
  });

  it("posts nothing without a key", async () => {
    const handler = replying(async () => "true");
    await expect(invokeThrough(messageTransport(handler), "instance_primary")).rejects.toBeInstanceOf(ProgramError);
    expect(handler.postMessage).not.toHaveBeenCalled();
  });
});

describe("sorting of failures", () => {
  const userCodes = ["wrong-password", "wrong-recovery", "weak-password", "locked", "record", "share", "old-key"];
  const programCodes = ["other", "not-initialized", "db-closed", "hello", "wait", "strict", "key-missing", "sql", "Wrong-Password"];

  type Case = { name: string; status: number; body: string; kind: typeof UserError | typeof ProgramError; code: string; message: string | RegExp };
  const cases: Case[] = [
    ...userCodes.map((code) => ({ name: `user code ${code}`, status: 400, body: envelope(code, "Oprav to."), kind: UserError, code, message: "Oprav to." })),
    ...programCodes.map((code) => ({ name: `program code ${code}`, status: 500, body: envelope(code, "Niečo zlyhalo."), kind: ProgramError, code, message: "Niečo zlyhalo." })),
    { name: "plain-text rejection", status: 400, body: "unknown command: nope", kind: ProgramError, code: "other", message: "unknown command: nope" },
    { name: "JSON that is no envelope", status: 400, body: '{"code":7,"message":"x"}', kind: ProgramError, code: "other", message: '{"code":7,"message":"x"}' },
    { name: "empty rejection", status: 403, body: "", kind: ProgramError, code: "other", message: /vault_unlock.*403/ },
    { name: "success with an unreadable body", status: 200, body: "<html>", kind: ProgramError, code: "other", message: /neznámom tvare/ },
  ];

  it.each(cases)("$name", async ({ status, body, kind, code, message }) => {
    globalThis.__talvoris = { ipcKey: KEY };
    const failure = await invokeThrough(ipcTransport(answering(status, body)), "vault_unlock", { password: "x" }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(kind);
    expect(failure).toMatchObject({ code });
    expect((failure as Error).message).toMatch(message);
  });

  it("reports a network failure of fetch as a program error that keeps its cause", async () => {
    globalThis.__talvoris = { ipcKey: KEY };
    const broken = new TypeError("Load failed");
    const fetchFn = vi.fn<typeof fetch>(async () => {
      throw broken;
    });
    const failure = await invokeThrough(ipcTransport(fetchFn), "vault_status").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ProgramError);
    expect(failure).toMatchObject({ code: "other", cause: broken });
    expect((failure as Error).message).toContain("Load failed");
  });
});

describe("setTransport", () => {
  it("routes invoke() through the given channel and hands back the previous one", async () => {
    const calls: string[] = [];
    const fake: Transport = {
      call: async (name, args) => {
        calls.push(`${name} ${JSON.stringify(args)}`);
        return name === "vault_lock" ? { ok: true, value: null } : { ok: false, code: "locked", message: "Záznamy sú zamknuté." };
      },
    };
    const previous = setTransport(fake);
    try {
      await expect(invoke("vault_lock")).resolves.toBeNull();
      await expect(invoke("record_open", { sealed: "s" })).rejects.toMatchObject({ name: "UserError", code: "locked" });
      expect(calls).toEqual(["vault_lock {}", 'record_open {"sealed":"s"}']);
    } finally {
      expect(setTransport(previous)).toBe(fake);
    }
  });
});
