// The restore test: does the newest backup really bring the practice back?
//
//   testRestore(practice, call) → RestoreCheck
//
// `practice` is the open practice; `call` sends a core command (the page's
// invoke(), or talvoris-host in tests). The test reads the newest archive of
// the backup folder, opens it with the recovery secret, checks that the
// chunks it names are there and that the last five open, then imports the
// document into the core's scratch database (memory only) under a vault that
// lives only in this page, exports it again and compares. Attachments stay
// out of that import: it must not write into the practice's file store, and
// their chunks were checked already. The outcome is kept in the setting
// `restore_check` and journalled as `backup.verify`; the caller runs this
// under the backup lock, one job at a time, and never gets an exception for
// a failed test, only an outcome that says why.
import { base64ToBytes } from "../../core/base64";
import { openScratch, type CommandCall } from "../core-ports";
import { exportAll, importAll, isDataDocument } from "../data-document/document";
import { isRow, rowsOf } from "../data-document/rows";
import type { DataDocument } from "../data-document/section";
import { journalCheckTexts } from "../journal/check";
import { journalBreakOf } from "../journal/data-section";
import type { Row } from "../ports";
import { Practice } from "../practice";
import { openArchive, ArchiveError } from "./archive";
import { readRestoreCheck, type RestoreCheck } from "./backup-records";
import { ChunkKeys } from "./chunks";
import { MemoryVault } from "./memory-vault";

export const restoreTestTexts = {
  noBackup: "Zatiaľ nie je žiadna záloha – zálohujte (Nastavenia › Zálohy › Zálohovať teraz).",
  unreadable: (message: string) => `Zálohu sa nepodarilo prečítať z disku: ${message}`,
  wrongKey: (reason: string) =>
    `Zálohu sa nepodarilo otvoriť obnovovacím kľúčom (${reason}). Urobte novú zálohu a skontrolujte obnovovací kľúč.`,
  notOurs: "Súbor v priečinku záloh nie je záloha aplikácie Talvoris.",
  chunksMissing: (count: number) => `V priečinku záloh chýba ${count} kúskov príloh – urobte novú zálohu (Zálohovať teraz).`,
  chunkDamaged: "Niektorá príloha zo zálohy sa nedá otvoriť – kúsok je poškodený. Urobte novú zálohu.",
  chunksUnchecked: "Kúsky príloh zálohy sa nepodarilo skontrolovať.",
  failed: (message: string) => `Obnova zálohy zlyhala: ${message}`,
  matches: (attachments: number | null) =>
    `Záloha sa dá obnoviť – všetky údaje sa zhodujú${attachments === null ? "" : ` (prílohy: ${attachments}, všetky kúsky na mieste)`}.`,
  incomplete: (differences: readonly string[]) => `Obnova nie je úplná – ${differences.join("; ")}.`,
  countDiffers: (label: string, before: number, after: number) => `${label}: v zálohe ${before}, po obnove ${after}`,
  textsDiffer: (count: number) => `zápisy s iným textom po obnove: ${count}`,
  verified: (name: string, clients: number, notes: number) => `${name}: v poriadku, ${clients} klientov, ${notes} záznamov`,
  verifyFailed: (name: string, message: string) => `${name === "" ? "bez zálohy" : name}: ${message}`,
};


// The members compared after the restore, with the words the user reads.
const COMPARED = [
  { member: "clients", label: "klienti" },
  { member: "appointments", label: "termíny" },
  { member: "notes", label: "zápisy" },
  { member: "invoices", label: "doklady" },
  { member: "note_versions", label: "história opráv" },
  { member: "guardians", label: "zákonní zástupcovia" },
] as const;

// The newest chunks are the ones a damaged disk or an interrupted copy hits first.
const CHUNKS_OPENED = 5;

/** A failed step: its message is the outcome. */
class TestFailure extends Error {}

interface Tested {
  readonly name: string;
  readonly createdAt: string;
  readonly document: DataDocument | null;
  readonly message: string;
  readonly ok: boolean;
}

export async function testRestore(practice: Practice, call: CommandCall): Promise<RestoreCheck> {
  const tested = await runTest(practice, call);
  const previous = await readRestoreCheck(practice.db);
  const check: RestoreCheck = {
    at: practice.clock.now().toISOString(),
    ok: tested.ok,
    backup: tested.name,
    createdAt: tested.createdAt,
    clients: count(tested.document, "clients"),
    notes: count(tested.document, "notes"),
    appointments: count(tested.document, "appointments"),
    invoices: count(tested.document, "invoices"),
    message: tested.message,
    fails: tested.ok ? 0 : (previous?.fails ?? 0) + 1,
  };
  await practice.db.run("INSERT INTO settings (key, value) VALUES ('restore_check', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", [
    JSON.stringify(check),
  ]);
  const detail = check.ok
    ? restoreTestTexts.verified(check.backup, check.clients, check.notes)
    : restoreTestTexts.verifyFailed(check.backup, check.message);
  await practice.log("backup.verify", null, detail);
  return check;
}

async function runTest(practice: Practice, call: CommandCall): Promise<Tested> {
  let name = "";
  let createdAt = "";
  let document: DataDocument | null = null;
  try {
    name = await newestBackup(call);
    const opened = await openNewest(call, name);
    createdAt = opened.createdAt;
    document = opened.document;
    const attachments = opened.keys === null ? null : await checkChunks(call, opened.keys, opened.chunks, document);
    const message = await compareAfterRestore(practice, call, document, attachments);
    return { name, createdAt, document, message, ok: true };
  } catch (error) {
    const message = error instanceof TestFailure ? error.message : restoreTestTexts.failed(messageOf(error));
    return { name, createdAt, document, message, ok: false };
  }
}

async function newestBackup(call: CommandCall): Promise<string> {
  let listed: { name: string }[];
  try {
    listed = (await call("backup_list", {})) as { name: string }[];
  } catch (error) {
    throw new TestFailure(restoreTestTexts.unreadable(messageOf(error)));
  }
  const names = listed.map((entry) => entry.name).sort();
  if (names.length === 0) throw new TestFailure(restoreTestTexts.noBackup);
  return names[names.length - 1]!;
}

interface OpenedBackup {
  readonly createdAt: string;
  readonly document: DataDocument;
  readonly chunks: readonly string[];
  /** The chunk keys when the archive names chunks. */
  readonly keys: ChunkKeys | null;
}

async function openNewest(call: CommandCall, name: string): Promise<OpenedBackup> {
  let text: string;
  try {
    text = (await call("backup_read", { name })) as string;
  } catch (error) {
    throw new TestFailure(restoreTestTexts.unreadable(messageOf(error)));
  }
  let secret: Uint8Array = new Uint8Array(0);
  try {
    secret = base64ToBytes((await call("vault_recovery_secret", {})) as string);
    const opened = await openArchive(text, secret);
    if (!isDataDocument(opened.payload)) throw new TestFailure(restoreTestTexts.notOurs);
    const keys = opened.chunks.length === 0 ? null : await ChunkKeys.derive(secret);
    return { createdAt: opened.createdAt, document: opened.payload, chunks: opened.chunks, keys };
  } catch (error) {
    if (error instanceof TestFailure) throw error;
    if (error instanceof ArchiveError && (error.reason === "notBackup" || error.reason === "singleFile")) {
      throw new TestFailure(restoreTestTexts.notOurs);
    }
    throw new TestFailure(restoreTestTexts.wrongKey(withoutStop(messageOf(error))));
  } finally {
    secret.fill(0);
  }
}

/** Every chunk present and the newest ones opening; the number of chunked attachments. */
async function checkChunks(call: CommandCall, keys: ChunkKeys, names: readonly string[], document: DataDocument): Promise<number> {
  let missing: string[];
  try {
    missing = (await call("backup_chunks_missing", { names })) as string[];
  } catch {
    throw new TestFailure(restoreTestTexts.chunksUnchecked);
  }
  if (missing.length > 0) throw new TestFailure(restoreTestTexts.chunksMissing(missing.length));
  for (const name of names.slice(-CHUNKS_OPENED)) {
    let blob: Uint8Array;
    try {
      blob = base64ToBytes((await call("backup_chunk_read", { name })) as string);
    } catch {
      throw new TestFailure(restoreTestTexts.chunksUnchecked);
    }
    try {
      (await keys.open(name, new Uint8Array(blob))).fill(0);
    } catch {
      throw new TestFailure(restoreTestTexts.chunkDamaged);
    }
  }
  return chunkedAttachments(document).length;
}

function chunkedAttachments(document: DataDocument): Row[] {
  const care = document["care"];
  return isRow(care) ? rowsOf(care["attachments"]).filter((entry) => Array.isArray(entry["chunks"])) : [];
}

async function compareAfterRestore(practice: Practice, call: CommandCall, document: DataDocument, attachments: number | null): Promise<string> {
  let restored: DataDocument;
  let scratch = null;
  try {
    scratch = await openScratch(call);
    const trial = await Practice.open(scratch, new MemoryVault(), practice.clock);
    await importAll(trial, withoutAttachments(document), { chunkFolder: null });
    restored = await exportAll(trial, { fileChunks: false });
  } catch (error) {
    throw new TestFailure(restoreTestTexts.failed(messageOf(error)));
  } finally {
    await scratch?.close().catch(() => undefined);
  }
  const differences = differencesOf(document, restored);
  if (differences.length > 0) throw new TestFailure(restoreTestTexts.incomplete(differences));
  const broken = await journalBreakOf(document);
  const remark = broken === null ? "" : ` ${journalCheckTexts.broken(broken.at, broken.reason)}`;
  return restoreTestTexts.matches(attachments) + remark;
}

function withoutAttachments(document: DataDocument): DataDocument {
  const care = document["care"];
  if (!isRow(care)) return document;
  return { ...document, care: { ...care, attachments: [] } };
}

function differencesOf(before: DataDocument, after: DataDocument): string[] {
  const differences: string[] = [];
  for (const { member, label } of COMPARED) {
    const was = idsOf(before, member);
    const is = idsOf(after, member);
    const same = was.length === is.length && was.every((id, index) => id === is[index]);
    if (!same) differences.push(restoreTestTexts.countDiffers(label, was.length, is.length));
  }
  const texts = new Map(rowsOf(after["notes"]).map((note) => [note["id"], note["text"]]));
  const changed = rowsOf(before["notes"]).filter((note) => texts.has(note["id"]) && texts.get(note["id"]) !== note["text"]).length;
  if (changed > 0) differences.push(restoreTestTexts.textsDiffer(changed));
  return differences;
}

function idsOf(document: DataDocument, member: string): string[] {
  return rowsOf(document[member])
    .map((row) => String(row["id"]))
    .sort();
}

function count(document: DataDocument | null, member: string): number {
  return document === null ? 0 : rowsOf(document[member]).length;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function withoutStop(message: string): string {
  return message.endsWith(".") ? message.slice(0, -1) : message;
}
