// Saving exports: the CSV form every table shares, the journal as a table,
// and the way through the warning and the save dialog to the core's writer.
import { mkdir, mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { exportTexts, saveExport, type ExportQuestion } from "../../src/desktop/save-export";
import { csvField, csvTable } from "../../src/practice/exports/csv";
import { journalCsv } from "../../src/practice/journal/journal-csv";
import { Practice } from "../../src/practice/practice";
import { vocabularyOf } from "../../src/practice/vocabulary";
import { hostMissing, startHost, type Host } from "../host";
import { practiceHosts, SettableClock } from "../practice/practice-host";

describe("CSV", () => {
  it.each([
    ["obyčajný text", "obyčajný text"],
    ["=SUM(A1)", "'=SUM(A1)"],
    ["+421905", "'+421905"],
    ["-5", "'-5"],
    ["@x", "'@x"],
    ["\tx", "'\tx"],
    ["a;b", '"a;b"'],
    ['povedal "áno"', '"povedal ""áno"""'],
    ["riadok\nďalší", '"riadok\nďalší"'],
    ["=a;b", "\"'=a;b\""],
    ["", ""],
  ])("writes %j as %j", (value, field) => {
    expect(csvField(value)).toBe(field);
  });

  it("starts with a byte-order mark and ends every line with CR LF", () => {
    expect(csvTable(["A", "B"], [["1", null], [2, "x"]])).toBe("\uFEFFA;B\r\n1;\r\n2;x\r\n");
  });

  it("writes the journal oldest first, with labels, the client's id and readable details", () => {
    const words = vocabularyOf("private", false);
    const csv = journalCsv(
      [
        { at: "2026-12-13T09:30", action: "client.create", client_id: "01JF0000000000000000000000", detail: "" },
        { at: "2026-12-13T09:45", action: "note.correct", client_id: "01JF0000000000000000000000", detail: "note · oprava" },
        { at: "2026-12-14T08:00", action: "unknown.code", client_id: null, detail: "=vzorec; z 2026-12-01" },
      ],
      words,
    );
    expect(csv.split("\r\n")).toEqual([
      "\uFEFFČas;Úkon;Klient (ID);Podrobnosti",
      "2026-12-13 09:30;Klient pridaný;01JF0000000000000000000000;",
      "2026-12-13 09:45;oprava uzavretého záznamu;01JF0000000000000000000000;zápis · oprava",
      "2026-12-14 08:00;iný úkon;;\"'=vzorec; z 1. 12. 2026\"",
      "",
    ]);
  });
});

describe("the save dialog's way, with a scripted core", () => {
  it("opens the picker again while the user turns a cloud folder down", async () => {
    const picks = [
      { name: "a.csv", path: "/cloud/a.csv", cloud: "OneDrive" },
      { name: "a.csv", path: "/local/a.csv", cloud: null },
    ];
    const calls: string[] = [];
    const questions: ExportQuestion[] = [];
    const answers = [true, false];
    const written = await saveExport(
      { name: "a.csv", contents: "x", what: "niečo" },
      {
        call: async (name) => {
          calls.push(name);
          return name === "export_pick" ? picks.shift() : "/local/a.csv";
        },
        ask: async (question) => {
          questions.push(question);
          return answers.shift()!;
        },
      },
    );
    expect(written).toEqual({ path: "/local/a.csv", encrypted: false });
    expect(calls).toEqual(["export_pick", "export_pick", "export_write"]);
    expect(questions.map((question) => question.title)).toEqual([exportTexts.title, exportTexts.cloudTitle]);
    expect(questions[1]!.text).toContain("Priečinok sa synchronizuje do služby OneDrive – nešifrovaný súbor „a.csv“");
  });
});

describe.skipIf(hostMissing)("saving an export through talvoris-host", () => {
  const hosts: Host[] = [];
  let folder = "";
  afterEach(async () => {
    await Promise.all(hosts.splice(0).map((host) => host.close()));
    if (folder !== "") await rm(folder, { recursive: true, force: true });
  });

  async function hostSavingTo(answer: string): Promise<Host> {
    const host = await startHost({ args: ["--test-desktop", `--test-save-dialog=${answer}`] });
    hosts.push(host);
    return host;
  }

  const file = { name: "dennik-ukonov-2026-12-13.csv", contents: "\uFEFFČas;Úkon\r\n", what: "časy úkonov" };

  it("warns, picks and writes the bytes", async () => {
    folder = await mkdtemp(path.join(tmpdir(), "talvoris-export-"));
    const target = path.join(folder, "dennik.csv");
    const host = await hostSavingTo(target);
    const questions: ExportQuestion[] = [];
    const written = await saveExport(file, {
      call: (name, args) => host.invoke(name, args),
      ask: async (question) => {
        questions.push(question);
        return true;
      },
    });
    expect(written).toEqual({ path: target, encrypted: false });
    expect(await readFile(target, "utf8")).toBe(file.contents);
    expect(questions).toEqual([
      {
        title: "Súbor nebude šifrovaný",
        banner:
          "dennik-ukonov-2026-12-13.csv obsahuje časy úkonov. Uložený súbor otvorí každý, kto sa k nemu dostane (USB, e-mail, zdieľaný priečinok) – bez hesla.",
        text: "Uložte ho len na zabezpečené miesto (šifrovaný disk), neposielajte ho obyčajným e-mailom a keď ho už nepotrebujete, zmažte ho.",
        ok: "Uložiť nešifrovane…",
        cancel: "Zrušiť",
      },
    ]);
  });

  it("writes nothing when the user steps back at the warning or in the dialog", async () => {
    folder = await mkdtemp(path.join(tmpdir(), "talvoris-export-"));
    const host = await hostSavingTo(path.join(folder, "dennik.csv"));
    const ports = (answer: boolean) => ({ call: (name: string, args: Record<string, unknown>) => host.invoke(name, args), ask: async () => answer });
    await expect(saveExport(file, ports(false))).resolves.toBeNull();
    // Nothing was picked, so the core has no target to write to.
    await expect(host.invoke("export_write", { contents: "eA==" })).rejects.toThrow("Najprv vyberte, kam sa má súbor uložiť.");

    const cancelling = await hostSavingTo("cancel");
    await expect(saveExport(file, { ...ports(true), call: (name, args) => cancelling.invoke(name, args) })).resolves.toBeNull();
    expect(await readdir(folder)).toEqual([]);
  });

  it("passes the core's message on when the chosen path is a folder", async () => {
    folder = await mkdtemp(path.join(tmpdir(), "talvoris-export-"));
    const chosen = path.join(folder, "tabulka.csv");
    await mkdir(chosen);
    const host = await hostSavingTo(chosen);
    await expect(saveExport(file, { call: (name, args) => host.invoke(name, args), ask: async () => true })).rejects.toThrow(/\S/);
    expect(await readdir(chosen)).toEqual([]);
  });
});

describe.skipIf(hostMissing)("the journal export of a practice", () => {
  const start = practiceHosts();

  it("holds every entry, oldest first", async () => {
    const { db, vault } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    const practice = await Practice.open(db, vault, clock);
    for (let i = 0; i < 3; i++) await practice.log("client.update", null, `úprava ${i}`);
    const lines = (await practice.journalCsv()).split("\r\n");
    expect(lines[0]).toBe("\uFEFFČas;Úkon;Klient (ID);Podrobnosti");
    expect(lines.slice(-4, -1)).toEqual([0, 1, 2].map((i) => `2026-12-13 09:30;údaje upravené;;úprava ${i}`));
  });
});
