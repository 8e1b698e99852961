// Found records proposed per client and imported into a real practice: the
// clear match, a choice among ties, a new client created once, and notes that
// need no session on their day.
import { describe, expect, it } from "vitest";
import { Practice } from "../../../src/practice/practice";
import { coreDocumentSource } from "../../../src/practice/record-import/core-document-source";
import { readDocuments, type PickedDocument } from "../../../src/practice/record-import/document-reading";
import { proposeClients, proposedTarget, proposalTexts, settledImport } from "../../../src/practice/record-import/import-proposals";
import { hostMissing } from "../../host";
import { pickedHosts, practiceHosts, SettableClock } from "../practice-host";
import { docx, rtf } from "./fixtures";
import type { FoundRecord } from "../../../src/practice/record-import/found-record";

const record = (source: string, nameSources: string[], date = "2024-03-01"): FoundRecord => ({
  source,
  date,
  kind: "note",
  text: `[Prenesené zo súboru „${source}“ dňa 13. 12. 2026]\n\ntext`,
  nameSources,
  attachments: [],
});

describe.skipIf(hostMissing)("importing found records", () => {
  const start = practiceHosts();
  const startPicked = pickedHosts();

  async function openPractice() {
    const { db, vault } = await start();
    return Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
  }

  it("proposes the named client, a choice on a tie and a new client, and imports the settled groups", async () => {
    const practice = await openPractice();
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nováková" });
    const eva = await practice.clients.create({ first_name: "Eva", last_name: "Nováková" });
    const found = [
      record("a.docx", ["Novakova Jana", "a"]),
      record("a.docx", ["Novakova Jana", "a"], "2024-03-08"),
      record("b.txt", ["Nováková", "b"]),
      record("Peter Mrkva.txt", ["Peter Mrkva"]),
      record("sken.txt", ["sken"]),
    ];
    const proposals = proposeClients(found, await practice.clients.list("all"));
    expect(proposals.map(({ clientIds, newClient, source, records }) => ({ clientIds, newClient, source, count: records.length }))).toEqual([
      { clientIds: [jana.id], newClient: null, source: "a.docx", count: 2 },
      { clientIds: [eva.id, jana.id], newClient: null, source: "b.txt", count: 1 },
      { clientIds: [], newClient: { first_name: "Peter", last_name: "Mrkva" }, source: "Peter Mrkva.txt", count: 1 },
      { clientIds: [], newClient: null, source: "sken.txt", count: 1 },
    ]);
    const [named, tie, fresh, nobody] = proposals;

    expect(() =>
      settledImport(proposals.map((proposal) => ({ proposal, target: proposedTarget(proposal), chosen: proposal.records }))),
    ).toThrow(proposalTexts.noTarget("b.txt"));

    const batch = settledImport([
      { proposal: named!, target: proposedTarget(named!), chosen: named!.records },
      { proposal: tie!, target: { clientId: eva.id }, chosen: tie!.records },
      { proposal: fresh!, target: proposedTarget(fresh!), chosen: fresh!.records },
      { proposal: nobody!, target: { first_name: " Peter", last_name: "Mrkva " }, chosen: nobody!.records },
    ]);
    expect(await practice.imports.importRecords(batch)).toBe(5);

    const peter = (await practice.clients.list()).filter((client) => client.last_name === "Mrkva");
    expect(peter).toHaveLength(1);
    expect((await practice.notes.texts(jana.id)).map((note) => note.date).sort()).toEqual(["2024-03-01", "2024-03-08"]);
    expect(await practice.notes.texts(eva.id)).toHaveLength(1);
    const [imported] = await practice.notes.texts(peter[0]!.id);
    expect(imported).toMatchObject({ finished: 1, kind: "note" });
    expect(await practice.notes.missingParts({ ...imported!, client_id: peter[0]!.id })).toEqual([]);
    expect((await practice.journal())[0]).toMatchObject({ action: "import.notes", detail: "5 záznamov, 1 nových klientov" });
  });

  it("refuses an import with nothing chosen or a new client without a name", () => {
    const proposal = proposeClients([record("x.txt", ["x"])], [])[0]!;
    expect(() => settledImport([{ proposal, target: null, chosen: [] }])).toThrow(proposalTexts.nothingChosen);
    expect(() => settledImport([{ proposal, target: { first_name: "Eva", last_name: " " }, chosen: proposal.records }])).toThrow(
      proposalTexts.noName("x.txt"),
    );
  });

  it("reads documents the open dialog picked through the core", async () => {
    const { host, paths } = await startPicked({ "Klienti/Nováková Jana/zapis.docx": docx(), "Klienti/Nováková Jana/zapis.rtf": rtf() });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    const picked = (await call("files_pick_import", { exts: ["docx", "rtf"], label: "Dokumenty" })) as PickedDocument[];
    expect(picked.map((file) => file.path)).toEqual(paths);
    const found = await readDocuments(
      coreDocumentSource(call),
      picked.map((file) => ({ ...file, modified: file.modified ?? 0, folders: ["Nováková Jana", "Klienti"] })),
      { today: "2026-12-13" },
    );
    expect(found.problems).toEqual([]);
    expect(found.records.map((found) => found.text.split("\n\n")[1]!.split("\n")[0])).toEqual(["Meno: Ján Ďurčanský", "Klientka uvádza zlepšenie spánku."]);
    expect(found.records[0]!.nameSources.slice(0, 3)).toEqual(["Ján Ďurčanský", "Nováková Jana", "Klienti"]);
  });
});
