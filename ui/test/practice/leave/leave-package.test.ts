// The leave package from a practice in the real core, checked by the tools a
// reader would use: unzip for the archive, qpdf and poppler for every PDF;
// and its data file read back into an empty practice.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { strFromU8, unzipSync } from "fflate";
import { afterEach, describe, expect, it } from "vitest";
import { exportAll, importAll } from "../../../src/practice/data-document/document";
import { buildLeavePackage, markLeavePackage, type LeaveProgress } from "../../../src/practice/leave/leave-package";
import { PACKAGE_NOTE } from "../../../src/practice/leave/package-data";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { filledPractice, fixtureClock } from "../data-document/practice-fixture";
import { inspectPdf, testFonts } from "../exports/pdf-fixture";
import { practiceHosts } from "../practice-host";
import { pupil, schoolPractices } from "../school/school-host";

const run = promisify(execFile);
const folders: string[] = [];
afterEach(async () => {
  await Promise.all(folders.splice(0).map((folder) => rm(folder, { recursive: true, force: true })));
});

/** What `unzip` says of the archive: the test's output and the names in it. */
async function unzipReport(bytes: Uint8Array): Promise<{ test: string; names: string[] }> {
  const folder = await mkdtemp(path.join(tmpdir(), "talvoris-leave-"));
  folders.push(folder);
  const file = path.join(folder, "balik.zip");
  await writeFile(file, bytes);
  const test = (await run("unzip", ["-t", file])).stdout;
  const names = (await run("unzip", ["-Z1", file])).stdout.split("\n").filter((name) => name !== "");
  return { test, names };
}

const COUNTED = ["clients", "notes", "note_versions", "appointments", "guardians", "invoices", "groups", "school_requests", "work_plan"];
const counts = (document: Record<string, unknown>) => Object.fromEntries(COUNTED.map((member) => [member, ((document[member] as unknown[]) ?? []).length]));

describe.skipIf(hostMissing)("the leave package", () => {
  const start = practiceHosts();
  const school = schoolPractices();

  it("is a sound ZIP whose PDFs pass qpdf and whose data reads back into an empty practice", async () => {
    const host = await start();
    const practice = await filledPractice(host);
    await practice.db.run(
      "INSERT INTO invoices (id, number, payer_name, description, issued, amount_cents, method, created_at) VALUES ('I1', '2026-0001', 'Jana Nová', 'Sedenie', '2026-12-13', 5500, 'cash', '2026-12-13T10:00')",
    );
    const progress: LeaveProgress[] = [];
    const made = await buildLeavePackage(practice, { fonts: await testFonts(), created: new Date(2026, 11, 14, 9, 30), onProgress: (step) => progress.push(step) });

    expect(made.name).toBe("talvoris-balik-na-odchod-2026-12-14.zip");
    const { test, names } = await unzipReport(made.bytes);
    expect(test).toContain("No errors detected");
    const idEnd = async (last: string) => (await practice.db.all<{ id: string }>("SELECT id FROM clients WHERE last_name = ?", [last]))[0]!.id.slice(-6);
    const [nova, novy] = [await idEnd("Nová"), await idEnd("Nový")];
    expect(names).toEqual([
      "CITAJ-MA.txt",
      `dokumentacia/Nova-Jana-${nova}.pdf`,
      `dokumentacia/Novy-Jan-${novy}.pdf`,
      "tabulky/klienti.csv",
      "tabulky/terminy.csv",
      "tabulky/doklady.csv",
      "tabulky/dennik-ukonov.csv",
      "udaje/talvoris-data.json",
    ]);
    expect(progress).toEqual([{ done: 0, total: 2 }, { done: 1, total: 2 }, { done: 2, total: 2 }]);

    const files = unzipSync(made.bytes);
    for (const name of names.filter((entry) => entry.endsWith(".pdf"))) {
      const report = await inspectPdf(files[name]!);
      expect(report.check).toContain("No syntax or stream encoding errors found");
    }
    const jana = (await inspectPdf(files[`dokumentacia/Nova-Jana-${nova}.pdf`]!)).text;
    expect(jana).toContain("Hovorila o strese");
    expect(jana).toMatch(/Uchovávať do\s+13\. 12\. 2036 \(§ 10 ods\. 1 písm\. h\) zák\. 242\/2025 Z\. z\.\)/);

    const readMe = strFromU8(files["CITAJ-MA.txt"]!);
    // The decoder drops the byte-order mark; Notepad needs it in the file.
    expect([...files["CITAJ-MA.txt"]!.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(readMe.startsWith("TALVORIS – BALÍK NA ODCHOD\r\n")).toBe(true);
    expect(readMe).toContain("Eva Malá");
    expect(readMe).toContain("- klienti: 2\r\n- záznamy: 4\r\n");
    expect(readMe).toContain("NIE JE šifrovaný");
    expect(readMe).toContain("10 rokov od posledného sedenia");
    expect(readMe).toContain("\r\nPísmo v PDF: Liberation Sans (SIL Open Font License 1.1).\r\n");
    expect(strFromU8(files["tabulky/doklady.csv"]!)).toContain("2026-0001;2026-12-13;;Jana Nová;;Sedenie;55,00;");

    const json = strFromU8(files["udaje/talvoris-data.json"]!);
    expect(json.split("\n")[1]).toBe('  "format": "talvoris-data",');
    const data = JSON.parse(json) as Record<string, unknown> & { settings: Record<string, unknown>; notes: Record<string, unknown>[] };
    expect(data).toMatchObject({ format: "talvoris-data", version: 1, note: PACKAGE_NOTE });
    for (const key of ["online_token", "inbox_pub", "inbox_key_wrapped", "inbox_priv_sealed", "camera_link", "updates_notice", "center_key_sealed"]) {
      expect([key, key in data.settings]).toEqual([key, false]);
    }
    const structured = data.notes.find((note) => note["template"] !== undefined)!;
    expect(structured["text"]).toMatch(/^Druh psychologickej činnosti:\nIndividuálna psychologická konzultácia\n\n/);
    expect(structured["fields"]).toContainEqual({ id: "content", label: expect.any(String), value: "Hovorila o strese – „úvodzovky“ a ďakujem 🙂" });
    expect(structured["free_text"]).toBe("");
    expect(data.notes.find((note) => note["template"] === undefined)).toMatchObject({ text: "spolu o rodine" });

    const empty = await start();
    const restored = await Practice.open(empty.db, empty.vault, fixtureClock());
    await importAll(restored, data, { chunkFolder: null });
    const again = await exportAll(restored, { fileChunks: false });
    expect(counts(again)).toEqual(counts(data));
    expect(counts(data)).toMatchObject({ clients: 2, notes: 4, note_versions: 2, appointments: 1, guardians: 1, invoices: 1 });

    const journal = await practice.journal();
    expect(journal.find((entry) => entry.action === "export.leave")?.detail).toBe("2 klientov, 4 záznamov");
    await markLeavePackage(practice, made.name);
    expect((await practice.settings()).leave_at).toBe("2026-12-14T09:30");
    expect((await practice.journal()).find((entry) => entry.action === "leave.create")?.detail).toBe(made.name);
  });

  it("holds the school records and leaves out a note that an old key generation locks", async () => {
    const { practice, records, basic } = await school();
    const jana = await pupil(practice, "Jana", "Nová", basic, "8.A");
    await practice.notes.save({ client_id: jana.id, kind: "note", date: "2026-09-01", text: "Starý záznam.", finished: false });
    await practice.startOver("celkom nové heslo 7", crypto.getRandomValues(new Uint8Array(16)));
    await practice.notes.save({ client_id: jana.id, kind: "note", date: "2026-09-02", text: "Nový záznam.", finished: false });
    const group = await records.groupActivities.saveGroup({ kind: "prevention", topic: "Prevencia šikanovania", school_id: basic, detail: { goal: "Bezpečná trieda" } });
    await records.groupActivities.saveMeeting({ groupId: group, date: "2026-09-02", minutes: 45, text: "Prvé stretnutie." });
    await records.requests.saveRequest({ received: "2026-09-01", school_id: basic, requester: "Mgr. Horná", requester_kind: "teacher", client_id: jana.id, detail: { goal: "Učenie", procedure: "", other_care: "" } });
    await records.savePlanItem({ month: "2026-09", school_id: basic, activity: "Adaptačný program" });

    const made = await buildLeavePackage(practice, { fonts: await testFonts(), created: new Date(2026, 8, 3, 9, 0) });
    const { test, names } = await unzipReport(made.bytes);
    expect(test).toContain("No errors detected");
    expect(names).toEqual(
      expect.arrayContaining([`dokumentacia/skupiny/Prevencia-sikanovania-${group.slice(-6)}.pdf`, "tabulky/skupiny.csv", "tabulky/evidencna-kniha.csv", "tabulky/plan-prace.csv"]),
    );
    const files = unzipSync(made.bytes);
    const groupPdf = await inspectPdf(files[`dokumentacia/skupiny/Prevencia-sikanovania-${group.slice(-6)}.pdf`]!);
    expect(groupPdf.text).toContain("Prvé stretnutie.");
    const pupilPdf = (await inspectPdf(files[`dokumentacia/Nova-Jana-${jana.id.slice(-6)}.pdf`]!)).text;
    expect(pupilPdf).toContain("Nový záznam.");
    expect(pupilPdf).not.toContain("Starý záznam.");
    expect(pupilPdf).toContain("Záznamy (1)");
    expect(strFromU8(files["tabulky/evidencna-kniha.csv"]!)).toContain("Mgr. Horná");
    expect(strFromU8(files["CITAJ-MA.txt"]!)).toContain("- žiaci: 1\r\n- záznamy: 1\r\n- termíny: 0\r\n- skupinové činnosti: 1\r\n- žiadosti v evidenčnej knihe: 1\r\n");
    expect((await practice.journal()).find((entry) => entry.action === "export.leave")?.detail).toBe("1 žiakov, 1 záznamov, 1 skupinových činností, 1 žiadostí");
  });
});
