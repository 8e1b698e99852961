// The official records' sections of the practice data document: written
// out of one practice and read into another whose clients exist, they give
// the same rows back; rows of missing clients are dropped or unlinked.
import { describe, expect, it } from "vitest";
import { outerTransaction } from "../../../src/practice/connection";
import type { DataDocument } from "../../../src/practice/data-document/section";
import { Practice } from "../../../src/practice/practice";
import { educationSection, extractsSection, informationSection, privacyDocumentsSection, registerSection } from "../../../src/practice/records/data-section";
import { hostMissing } from "../../host";
import { addClient, SettableClock } from "../practice-host";
import { recordsPractices } from "./records-host";
import { practiceHosts } from "../practice-host";

const SECTIONS = [extractsSection, informationSection, privacyDocumentsSection, registerSection, educationSection];

async function exported(practice: Practice): Promise<Record<string, unknown>> {
  const document: Record<string, unknown> = {};
  for (const section of SECTIONS) Object.assign(document, await section.exportData({ practice, exportedAt: practice.stamp(), fileChunks: false }));
  return document;
}

describe.skipIf(hostMissing)("records in the data document", () => {
  const start = recordsPractices();
  const second = practiceHosts();

  it("reads back what it wrote, and drops or unlinks rows of clients the practice lacks", async () => {
    const { practice, jana, peter, db } = await start("cpp");
    await db.run("INSERT INTO extract_requests (id, client_id, who, purpose, received_at) VALUES ('x1-a', ?, 'client', 'self', '2026-12-01T10:00')", [jana.id]);
    await db.run("INSERT INTO extract_links (id, client_id, recipient, created_at, expires_at) VALUES ('L1', ?, 'Jana', '2026-12-01T10:00', '2026-12-08T10:00')", [jana.id]);
    await db.run("INSERT INTO information_sends (client_id, lang, version, sent_to, sent_at) VALUES (?, 'sk', '1', 'jana@example.sk', '2026-12-01T10:00')", [jana.id]);
    await practice.gdpr.add({ kind: "access", received_on: "2026-12-01", client_id: peter.id, requester: "" });
    await practice.privacy.setNoRetention(jana.id, true, "koučing");
    await practice.privacy.setNoRetention(peter.id, true, "koučing");
    await practice.register.save({
      date: "2024-02-29", employee: "A", client_id: jana.id, activity: "prevention", subkind: "", minutes: 50, form: "group",
      group_ids: [peter.id], participants: 3, kindergarten: true, co_worker: "", reason: "", level: 3, appointment_id: "A1", note_id: null,
    });
    await practice.education.save({ kind: "education", date: "2026-05-01", title: "Kurz", hours: 8, credits: 10, person: "", note: "" });
    const document = await exported(practice);
    expect((document["evupp"] as Record<string, unknown>[])[0]).toMatchObject({ group_ids: [peter.id], kindergarten: true, level: 3 });

    const { db: otherDb, vault } = await second();
    const other = await Practice.open(otherDb, vault, new SettableClock(new Date(2026, 11, 13, 9, 0)));
    await addClient(other, jana.id);
    await otherDb.run("INSERT INTO appointments (id, client_id, start, minutes, status, created_at) VALUES ('A1', ?, '2024-02-29T10:00', 50, 'done', '2024-02-01T08:00')", [jana.id]);
    await outerTransaction(other.db, async (tx) => {
      await tx.exec("PRAGMA defer_foreign_keys = ON");
      for (const section of SECTIONS) await section.importData({ practice: other, tx, document: { ...document } as unknown as DataDocument, chunkFolder: null });
    });

    const again = await exported(other);
    expect(again["extract_requests"]).toEqual(document["extract_requests"]);
    expect(again["extract_links"]).toEqual(document["extract_links"]);
    expect(again["information_sends"]).toEqual(document["information_sends"]);
    expect(again["education"]).toEqual(document["education"]);
    const documents = document["documents"] as { gdpr: Record<string, unknown>[]; privacy: Record<string, unknown>[] };
    expect(again["documents"]).toEqual({
      gdpr: documents.gdpr.map((row) => ({ ...row, client_id: null })),
      privacy: documents.privacy.filter((row) => row["client_id"] === jana.id),
    });
    expect(again["evupp"]).toEqual((document["evupp"] as Record<string, unknown>[]).map((row) => ({ ...row, group_ids: [] })));
  });
});
