// Saving an export encrypted: the warning offers it only for encryptable
// files while a sealing port exists; the file is the "talvoris-subor"
// document sealed with the recovery secret like a backup, which independent
// code opens and the backup restore refuses with its own message.
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../src/core/base64";
import { ENCRYPTED_EXTENSION, singleFileDocument } from "../../src/desktop/encrypted-file";
import { exportTexts, saveExport, type ExportQuestion, type SealingPorts } from "../../src/desktop/save-export";
import { ArchiveError, archiveTexts, openArchive } from "../../src/practice/backup/archive";
import { hostMissing, startHost, type Host } from "../host";

const ORACLE = path.join(import.meta.dirname, "open_single_file.py");
const SECRET = Uint8Array.from({ length: 16 }, (_, i) => i * 11);

describe("the wrapped file", () => {
  it.each([
    ["tabulka.csv", "text/csv", "a;b\r\n", "text", "a;b\r\n"],
    ["doklad.html", "text/html", "<p>Ď</p>", "text", "<p>Ď</p>"],
    ["data.json", "application/json", "{}", "text", "{}"],
    ["vypis.pdf", "application/pdf", "%PDF-1.7", "base64", "JVBERi0xLjc="],
    ["subor.bin", "application/octet-stream", Uint8Array.of(0, 255), "base64", "AP8="],
  ])("%s keeps its content as %s", (name, mime, contents, encoding, content) => {
    expect(singleFileDocument(name, mime, contents)).toEqual({
      format: "talvoris-subor",
      version: 1,
      note: "Zašifrovaný súbor z aplikácie Talvoris. Text je v poli content; PDF a iné súbory sú v base64.",
      name,
      mime,
      encoding,
      content,
    });
  });
});

describe("the warning's choices", () => {
  const file = { name: "potvrdenie-2026-12-13.html", contents: "<p>x</p>", what: "meno klienta a obsah dokumentu" };
  const sealing: SealingPorts = { secret: async () => SECRET.slice(), now: () => "2026-12-13T09:30", log: async () => undefined };

  it.each([
    ["an encryptable file while unlocked", { ...file, encryptable: true }, sealing, true],
    ["an encryptable file while locked", { ...file, encryptable: true }, null, false],
    ["a file that is not encryptable", file, sealing, false],
  ])("%s", async (_case, given, ports, offered) => {
    const questions: ExportQuestion[] = [];
    await saveExport(given, { call: async () => null, ask: async (question) => (questions.push(question), false), sealing: ports });
    expect(questions[0]!.alternative !== undefined).toBe(offered);
    if (offered) {
      expect(questions[0]!.alternative).toEqual({
        label: "Uložiť zašifrovane",
        lead: "Zašifrovane",
        text: " sa uloží ako „potvrdenie-2026-12-13.html.talvoris“ – otvoríte ho svojimi obnovovacími slovami aj bez aplikácie Talvoris (verejný nástroj na otváranie záloh). Je to na váš archív, nie na posielanie iným.",
      });
    }
  });
});

describe.skipIf(hostMissing)("saving encrypted through talvoris-host", () => {
  let host: Host | null = null;
  afterEach(async () => {
    await host?.close();
  });

  it("writes the sealed file among the documents without a dialog, logs it, and the backup restore refuses it", async () => {
    host = await startHost({ args: ["--test-desktop", "--test-credential-store=memory", "--test-kdf=cheap"] });
    await host.invoke("vault_create", { password: "správne heslo 1", secret: bytesToBase64(SECRET) });
    const logged: string[] = [];
    const called: string[] = [];
    const call = (name: string, args: Record<string, unknown>) => {
      called.push(name);
      return host!.invoke(name, args);
    };
    const contents = "<p>Ďurčanská &lt;img&gt;</p>";
    const saved = await saveExport(
      { name: "potvrdenie.html", contents, what: "meno klienta a obsah dokumentu", encryptable: true },
      {
        call,
        ask: async () => "alternative",
        sealing: {
          secret: async () => Uint8Array.from(Buffer.from((await host!.invoke("vault_recovery_secret", {})) as string, "base64")),
          now: () => "2026-12-13T09:30",
          log: async (what) => void logged.push(what),
        },
      },
    );
    expect(saved).toMatchObject({ encrypted: true });
    const target = saved!.path;
    expect(path.basename(target)).toBe(`potvrdenie.html${ENCRYPTED_EXTENSION}`);
    // The secret comes through the sealing port; the only command of the save is the plain one.
    expect(called).toEqual(["file_save"]);
    expect(logged).toEqual(["meno klienta a obsah dokumentu"]);
    expect(exportTexts.saved(target, true)).toBe(`Uložené zašifrovane: ${target}`);

    const archive = await readFile(target, "utf8");
    expect(archive).not.toContain("Ďurčanská");
    expect(JSON.parse(archive)).toMatchObject({ format: "talvoris-backup", version: 2, createdAt: "2026-12-13T09:30", chunks: [] });
    const inner = JSON.parse(execFileSync("/usr/bin/python3", [ORACLE, bytesToBase64(SECRET)], { input: archive, encoding: "utf8" }));
    expect(inner).toMatchObject({ format: "talvoris-subor", name: "potvrdenie.html", mime: "text/html", encoding: "text", content: contents });

    const refused = openArchive(archive, SECRET.slice());
    await expect(refused).rejects.toBeInstanceOf(ArchiveError);
    await expect(refused).rejects.toThrow(archiveTexts.singleFile);
    expect(archiveTexts.singleFile).toBe(
      "Toto nie je záloha, ale zašifrovaný súbor (napr. správa alebo CSV). Otvoríte ho verejným nástrojom na otváranie záloh s obnovovacími slovami.",
    );
  });
});
