// A small practice with something of every kind the data document carries:
// clients of a couple with a guardian, an appointment, notes with versions
// and a knowing closing, a joint note, an own outline, documents issued for
// a client and for the practice with their templates, images and contacts,
// and the journal.
import { Practice } from "../../../src/practice/practice";
import type { PracticeHost } from "../practice-host";
import { SettableClock } from "../practice-host";
import { lawNote } from "../notes/law-note";

const FULL = { activity: "Individuálna psychologická konzultácia", content: "Hovorila o strese – „úvodzovky“ a ďakujem 🙂", goals: "ciele", interventions: "metódy", analysis: "analýza" };

const LOGO = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const NO_CONTACT = { title_before: "", first_name: "", last_name: "", title_after: "", organization: "", profession: "", address: "", phone: null, email: "", note: "" };

export const fixtureClock = () => new SettableClock(new Date(2026, 11, 13, 9, 30));

export async function filledPractice({ db, vault }: PracticeHost): Promise<Practice> {
  const clock = fixtureClock();
  const practice = await Practice.open(db, vault, clock);
  await practice.setMode("private");
  await practice.writeSettings({ first_name: "Eva", last_name: "Malá", default_minutes: 60, online_token: "relácia-123" });
  const jana = await practice.clients.create({
    first_name: "Jana",
    last_name: "Nová",
    birth_date: "2012-04-01",
    guardians: [{ first_name: "Mária", last_name: "Nová", relation: "matka", phone: "+421900123456" }],
  });
  const jan = await practice.clients.create({ first_name: "Ján", last_name: "Nový", partner_id: jana.id });
  await db.run(
    "INSERT INTO appointments (id, client_id, start, minutes, status, created_at) VALUES ('A1', ?, '2026-12-13T09:00', 50, 'done', '2026-12-01T08:00')",
    [jana.id],
  );

  const note = { client_id: jana.id, kind: "note" as const, date: "2026-12-13", appointment_id: "A1" };
  const id = await practice.notes.save({ ...note, text: "prvé", finished: false });
  clock.advanceMinutes(24 * 60);
  await practice.notes.save({ ...note, id, text: lawNote(FULL), finished: true });
  await practice.notes.save({ ...note, id, text: lawNote({ ...FULL, goals: "ciele, opravené" }), finished: true, reason: "preklep" });
  await practice.notes.save({
    client_id: jana.id,
    kind: "note",
    date: "2026-12-10",
    text: lawNote({ ...FULL, goals: "" }),
    finished: true,
    close: { incomplete: "klientka odišla skôr" },
  });
  await practice.notes.save({ client_id: jan.id, kind: "anamnesis", date: "2026-12-11", text: "spolu o rodine", finished: false, joint: true });
  await practice.outlines.save({ name: "Krátky zápis", kind: "note", fields: [{ id: "mood", label: "Nálada" }] });

  const documents = practice.documents;
  await documents.setAsset("logo", LOGO);
  await documents.templates.updates();
  const copy = await documents.templates.copyBuiltin("builtin:confirmation");
  await documents.contacts.save({ ...NO_CONTACT, kind: "service", organization: "Poradňa Ďumbier", phone: "+421900000111" });
  await documents.issuing.issue({ templateId: copy.id, clientId: jana.id, extra: { text: "Trvanie 50 minút." } });
  await documents.issuing.issue({ templateId: "builtin:gdpr-record", clientId: null });
  return practice;
}
