// Every call from the page to the core goes through invoke(): it picks the
// channel (the shell's message channel or its ipc:// scheme, or
// talvoris-host in Node tests) and turns a failure into a UserError or a
// ProgramError.
import { base64ToBytes } from "./base64";
import { sortFailure } from "./errors";
import { rowsFromTable } from "./rowTable";

declare global {
  // Set by the desktop shell before any page script runs; the core accepts
  // no call without this per-launch key.
  var __talvoris: { readonly ipcKey: string } | undefined;
  // WebKit's script-message handlers; the shell registers one that replies.
  var webkit: { readonly messageHandlers?: Readonly<Record<string, MessageHandler | undefined>> } | undefined;
  // Set by the shell's page extension: the large answers it holds for the page.
  var __talvorisAnswers: { take(id: string): unknown } | undefined;
}

interface MessageHandler {
  postMessage(message: string): Promise<unknown>;
}

export type CommandArgs = Readonly<Record<string, unknown>>;

/** What a channel made of one call. `code` is null where the failure carries none. */
export type CallOutcome =
  | { readonly ok: true; readonly value: unknown }
  | { readonly ok: false; readonly code: string | null; readonly message: string; readonly cause?: unknown };

/** Bytes sent as the request's body in place of JSON arguments (the audio of a dictation). */
export interface RawBody {
  readonly bytes: Uint8Array;
  readonly headers: Readonly<Record<string, string>>;
}

export interface Transport {
  /** Resolves with the outcome of the command; rejects only when the channel itself is unusable in a way the caller must see. */
  call(name: string, args: CommandArgs, raw?: RawBody): Promise<CallOutcome>;
}

export interface Envelope {
  readonly code: string;
  readonly message: string;
}

/** The core's error envelope: exactly a string `code` and a string `message`. */
export function asEnvelope(value: unknown): Envelope | null {
  if (typeof value !== "object" || value === null) return null;
  const { code, message } = value as Record<string, unknown>;
  if (typeof code !== "string" || typeof message !== "string") return null;
  return { code, message };
}

const IPC_BASE = "ipc://localhost/";
const MESSAGE_CHANNEL = "talvoris";

const texts = {
  noKey: "Stránka nemá kľúč na spojenie s jadrom programu.",
  channelFailed: (cause: string) => `Spojenie s jadrom programu zlyhalo: ${cause}`,
  unreadableAnswer: "Jadro programu odpovedalo v neznámom tvare.",
  emptyRejection: (name: string, status: number) => `Jadro programu odmietlo príkaz ${name} (HTTP ${status}).`,
};

/**
 * The desktop shell's message channel: the call as one JSON text, answered
 * through WebKit's reply to the script message. No request, stream or
 * second process stands between the page and the core, so a small call
 * costs a fraction of a fetch. The answer is the result's JSON text, "r" and
 * a table for a list of rows (rowTable.ts), or "b" and Base64 for raw bytes.
 * A large answer comes as "x" and an id instead: the shell has handed its
 * text to the page extension as bytes in a memory file, which is quicker
 * than WebKit's copying of a long reply, and the page takes it from there.
 * A failure rejects with the envelope's JSON or the core's plain refusal,
 * as an ipc:// answer with a non-2xx status.
 */
export function messageTransport(handler: MessageHandler): Transport {
  return {
    async call(name, args) {
      const key = globalThis.__talvoris?.ipcKey;
      if (typeof key !== "string") return { ok: false, code: null, message: texts.noKey };
      let answer: unknown;
      try {
        answer = await handler.postMessage(JSON.stringify({ key, command: name, args }));
      } catch (cause) {
        const refusal = cause instanceof Error ? cause.message : String(cause);
        return outcomeOf(name, 400, false, refusal);
      }
      if (typeof answer === "string" && answer.startsWith("x")) answer = takeAnswer(answer.slice(1));
      if (typeof answer !== "string") return { ok: false, code: null, message: texts.unreadableAnswer };
      if (answer.startsWith("b")) return { ok: true, value: base64ToBytes(answer.slice(1)) };
      if (answer.startsWith("r")) return tableOutcome(answer.slice(1));
      return outcomeOf(name, 200, true, answer);
    },
  };
}

/** A large answer, which the shell's page extension holds for the page as its UTF-8 bytes. */
function takeAnswer(id: string): unknown {
  const bytes = globalThis.__talvorisAnswers?.take(id);
  if (!(bytes instanceof Uint8Array)) return undefined;
  try {
    return new TextDecoder().decode(bytes);
  } finally {
    bytes.fill(0);
  }
}

/**
 * The channel the page has: the shell's message channel where WebKit offers
 * it, else ipc://. Raw bodies always take ipc://, since a script message
 * carries text only.
 */
export function desktopTransport(): Transport {
  const handler = globalThis.webkit?.messageHandlers?.[MESSAGE_CHANNEL];
  const ipc = ipcTransport();
  if (handler === undefined) return ipc;
  const messages = messageTransport(handler);
  return { call: (name, args, raw) => (raw === undefined ? messages.call(name, args) : ipc.call(name, args, raw)) };
}

/** The desktop shell's channel: a POST to ipc://localhost/<name> carrying the per-launch key. */
export function ipcTransport(fetchFn: typeof fetch = (input, init) => fetch(input, init)): Transport {
  return {
    async call(name, args, raw) {
      const key = globalThis.__talvoris?.ipcKey;
      if (typeof key !== "string") return { ok: false, code: null, message: texts.noKey };
      try {
        const response = await fetchFn(IPC_BASE + name, {
          method: "POST",
          headers:
            raw === undefined
              ? { "content-type": "application/json", "x-talvoris-key": key }
              : { ...raw.headers, "content-type": "application/octet-stream", "x-talvoris-key": key },
          body: raw === undefined ? JSON.stringify(args) : (raw.bytes as Uint8Array<ArrayBuffer>),
        });
        // A file read whole comes back as its raw bytes.
        if (response.ok && response.headers.get("content-type") === "application/octet-stream") {
          return { ok: true, value: new Uint8Array(await response.arrayBuffer()) };
        }
        return outcomeOf(name, response.status, response.ok, await response.text());
      } catch (cause) {
        const detail = cause instanceof Error ? cause.message : String(cause);
        return { ok: false, code: null, message: texts.channelFailed(detail), cause };
      }
    },
  };
}

function outcomeOf(name: string, status: number, success: boolean, body: string): CallOutcome {
  if (success) {
    try {
      return { ok: true, value: JSON.parse(body) };
    } catch (cause) {
      return { ok: false, code: null, message: texts.unreadableAnswer, cause };
    }
  }
  const envelope = asEnvelope(parseOrNull(body));
  if (envelope !== null) return { ok: false, ...envelope };
  const plain = body.trim();
  return { ok: false, code: null, message: plain === "" ? texts.emptyRejection(name, status) : plain };
}

function tableOutcome(text: string): CallOutcome {
  const rows = rowsFromTable(parseOrNull(text));
  if (rows === null) return { ok: false, code: null, message: texts.unreadableAnswer };
  return { ok: true, value: rows };
}

function parseOrNull(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

let current: Transport = desktopTransport();

/** Replaces the channel used by invoke(); returns the previous one. */
export function setTransport(transport: Transport): Transport {
  const previous = current;
  current = transport;
  return previous;
}

export function invoke<T = unknown>(name: string, args: CommandArgs = {}): Promise<T> {
  return invokeThrough<T>(current, name, args);
}

/** invoke() over an explicit channel, for callers that hold several (tests with more than one host). */
export async function invokeThrough<T = unknown>(transport: Transport, name: string, args: CommandArgs = {}): Promise<T> {
  return valueOf<T>(await transport.call(name, args));
}

function valueOf<T>(outcome: CallOutcome): T {
  if (outcome.ok) return outcome.value as T;
  throw sortFailure(outcome.code, outcome.message, "cause" in outcome ? { cause: outcome.cause } : undefined);
}

/**
 * Sends bytes as the command's body (with headers such as "x-sample-rate").
 * The bytes are wiped once the call is over, whatever its outcome.
 */
export async function invokeRaw<T = unknown>(name: string, bytes: Uint8Array, headers: Readonly<Record<string, string>>): Promise<T> {
  try {
    return valueOf<T>(await current.call(name, {}, { bytes, headers }));
  } finally {
    bytes.fill(0);
  }
}
