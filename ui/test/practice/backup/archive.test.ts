// Backup archives against code written apart from ours: archives sealed by
// Python open here with the words alone, and archives sealed here open in
// Python with the words alone, until the chunk list is edited by hand.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { ArchiveError, archiveTexts, openArchive, sealArchive, type ArchiveFailure } from "../../../src/practice/backup/archive";
import { wordsToSecret } from "../../../src/vault/recovery-words";
import { archiveVectors } from "./vectors";

const folder = mkdtempSync(join(tmpdir(), "talvoris-archive-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const TWENTY_FOUR = archiveVectors[0]!.words;
const TWELVE = archiveVectors[4]!.words;
const NAMES = ["b".repeat(64), "a".repeat(64), "b".repeat(64)];

/** The document Python opens `archive` to with the words, or null when it does not open. */
function openedByPython(archive: string, words: string): string | null {
  const file = join(folder, `talvoris-zaloha-${Math.random().toString(36).slice(2)}.talvoris`);
  writeFileSync(file, archive);
  try {
    return execFileSync("/usr/bin/python3", [join(__dirname, "open_backup.py"), file, words], { encoding: "utf-8", stdio: "pipe" });
  } catch {
    return null;
  }
}

async function failure(text: string, words: string): Promise<ArchiveFailure | "opened"> {
  try {
    await openArchive(text, await wordsToSecret(words));
    return "opened";
  } catch (error) {
    if (error instanceof ArchiveError) return error.reason;
    throw error;
  }
}

function edited(text: string, change: (archive: Record<string, unknown>) => void): string {
  const archive = JSON.parse(text) as Record<string, unknown>;
  change(archive);
  return JSON.stringify(archive);
}

describe("backup archives", () => {
  it("opens archives sealed by Python with the 12 or 24 words", async () => {
    for (const vector of archiveVectors.filter((v) => !v.payload.includes("talvoris-subor"))) {
      const opened = await openArchive(vector.text, await wordsToSecret(vector.words));
      expect(opened.payload).toEqual(JSON.parse(vector.payload));
      expect(opened.createdAt).toBe("2026-12-13T10:30");
      const listed = JSON.parse(vector.text).chunks as string[] | undefined;
      expect(opened.version).toBe(listed === undefined ? 1 : 2);
      expect(opened.chunks).toEqual(listed ?? []);
    }
  });

  it.each([
    ["24", TWENTY_FOUR],
    ["12", TWELVE],
  ])("seals archives that Python opens with the %s words alone", async (_, words) => {
    const document = JSON.stringify({ format: "talvoris-data", version: 1, notes: [{ text: "Ľúbostný „list“ – ďakujem" }] });
    const archive = await sealArchive(await wordsToSecret(words), document, "2026-12-13T10:30", NAMES);
    expect(JSON.parse(archive)).toMatchObject({ format: "talvoris-backup", version: 2, chunks: ["a".repeat(64), "b".repeat(64)] });
    expect(openedByPython(archive, words)).toBe(document);

    const changedList = edited(archive, (a) => (a["chunks"] = ["a".repeat(64)]));
    expect(openedByPython(changedList, words)).toBeNull();
    expect(await failure(changedList, words)).toBe("wrongKey");
    const otherWords = words === TWELVE ? TWENTY_FOUR : TWELVE;
    expect(await failure(archive, otherWords)).toBe("wrongKey");

    const versionOne = await sealArchive(await wordsToSecret(words), document, "2026-12-13T10:30", null);
    expect(JSON.parse(versionOne)).not.toHaveProperty("chunks");
    expect(openedByPython(versionOne, words)).toBe(document);
  });

  it("tells which way an archive fails to open", async () => {
    const archive = archiveVectors[2]!.text; // version 2 under 24 words
    const flipped = (field: string) =>
      edited(archive, (a) => {
        const bytes = Buffer.from(a[field] as string, "base64");
        bytes[bytes.length - 1]! ^= 1;
        a[field] = bytes.toString("base64");
      });
    const cases: [string, string, ArchiveFailure][] = [
      ["not JSON", "talvoris-zaloha", "notBackup"],
      ["another program's", edited(archive, (a) => (a["format"] = "iny-backup")), "notBackup"],
      ["an array", "[]", "notBackup"],
      ["without a salt", edited(archive, (a) => delete a["salt"]), "notBackup"],
      ["a number as its time", edited(archive, (a) => (a["createdAt"] = 5)), "notBackup"],
      ["version 3", edited(archive, (a) => (a["version"] = 3)), "newer"],
      ["version 0", edited(archive, (a) => (a["version"] = 0)), "notBackup"],
      ["version as text", edited(archive, (a) => (a["version"] = "2")), "notBackup"],
      ["a 15-byte salt", edited(archive, (a) => (a["salt"] = Buffer.alloc(15).toString("base64"))), "notBackup"],
      ["a nonce that is no Base64", edited(archive, (a) => (a["nonce"] = "%%%%")), "notBackup"],
      ["version 2 without chunks", edited(archive, (a) => delete a["chunks"]), "notBackup"],
      ["a chunk that is no text", edited(archive, (a) => (a["chunks"] = [1])), "notBackup"],
      ["another time", edited(archive, (a) => (a["createdAt"] = "2026-12-13T10:31")), "wrongKey"],
      ["version 1 claimed", edited(archive, (a) => (a["version"] = 1)), "wrongKey"],
      ["a changed ciphertext", flipped("ciphertext"), "wrongKey"],
      ["a changed nonce", flipped("nonce"), "wrongKey"],
      ["a changed salt", flipped("salt"), "wrongKey"],
      ["an encrypted single file", archiveVectors[3]!.text, "singleFile"],
    ];
    for (const [what, text, expected] of cases) {
      expect(await failure(text, TWENTY_FOUR), what).toBe(expected);
    }
    expect(await failure(archive, TWENTY_FOUR)).toBe("opened");
    expect(new ArchiveError("newer").message).toBe(archiveTexts.newer);
  });

  it("refuses a secret of any other length", async () => {
    await expect(sealArchive(new Uint8Array(20), "{}", "2026-12-13T10:30", null)).rejects.toThrow(
      "The recovery code must have 12 or 24 words.",
    );
  });
});
