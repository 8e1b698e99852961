// The export reads one state of the practice. Another task that writes in
// the middle of it (an autosave, the background cycle) waits until the
// document is done, so no row in it points at a row it does not hold, and
// nothing that task wrote is lost.
import { describe, expect, it } from "vitest";
import { exportAll } from "../../../src/practice/data-document/document";
import { DATA_SECTIONS } from "../../../src/practice/data-document/registry";
import type { DataSection } from "../../../src/practice/data-document/section";
import { hostMissing } from "../../host";
import { practiceHosts } from "../practice-host";
import { filledPractice } from "./practice-fixture";

const ids = (rows: unknown) => (rows as { id: string }[]).map((row) => row.id);

describe.skipIf(hostMissing)("an export while another task writes", () => {
  const start = practiceHosts();

  it("holds a new client with a note until the document is done, and every note's client is in it", async () => {
    const practice = await filledPractice(await start());
    let writing: Promise<string> | null = null;
    let readMeanwhile: unknown = null;
    // Between the clients and the notes: the worst place for a write to land.
    const writer: DataSection = {
      name: "a write in the middle",
      async exportData({ practice: consistent }) {
        writing = (async () => {
          const client = await practice.clients.create({ first_name: "Nová", last_name: "Klientka" });
          await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", text: "prvé stretnutie", finished: false });
          return client.id;
        })();
        // The other task's reads go on meanwhile.
        readMeanwhile = await practice.db.all("SELECT count(*) AS n FROM clients");
        // Round trips enough for the whole write to land, were it let through.
        for (let trip = 0; trip < 40; trip += 1) await consistent.db.all("SELECT 1");
        return {};
      },
      async importData() {},
    };
    const sections = [...DATA_SECTIONS];
    sections.splice(sections.findIndex((section) => section.name === "clients") + 1, 0, writer);

    const document = await exportAll(practice, { fileChunks: false }, sections);

    expect(readMeanwhile).toEqual([{ n: 2 }]);
    const clients = new Set(ids(document.clients));
    expect(clients.size).toBe(2);
    for (const note of document.notes as { client_id: string }[]) expect(clients).toContain(note.client_id);
    const journalClients = (document.journal as { client_id: string | null }[]).flatMap((entry) => (entry.client_id === null ? [] : [entry.client_id]));
    for (const client of journalClients) expect(clients).toContain(client);

    // The write was only held: it is in the next document, note and all.
    const added = await writing!;
    const next = await exportAll(practice, { fileChunks: false });
    expect(ids(next.clients)).toContain(added);
    expect((next.notes as { client_id: string; text: string }[]).filter((note) => note.client_id === added)).toMatchObject([{ text: "prvé stretnutie" }]);
  });
});
