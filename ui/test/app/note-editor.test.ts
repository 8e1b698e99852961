// The note editor's rules against the real core, with the autosave timer in
// the test's hand: a pause saves an unfinished note, edits of a finished one
// wait in its draft until saved with a reason, and a note with missing parts
// is finished only with a comment.
import { describe, expect, it } from "vitest";
import type { Question, TextQuestion } from "../../src/app/dialogs.svelte";
import { AUTOSAVE_MS, NoteEditor } from "../../src/app/note-editor.svelte";
import { noteText } from "../../src/practice/notes/note-document";
import { noteTexts } from "../../src/practice/notes/note-rows";
import { Practice } from "../../src/practice/practice";
import { hostMissing } from "../host";
import { practiceHosts, SettableClock } from "../practice/practice-host";

class Pending {
  work: (() => void) | null = null;
  delay = 0;
  schedule = (work: () => void, ms: number) => {
    this.work = work;
    this.delay = ms;
    return () => {
      if (this.work === work) this.work = null;
    };
  };
}

describe.skipIf(hostMissing)("note editor", () => {
  const start = practiceHosts();

  async function setUp(answers: (string | null)[] = []) {
    const { db, vault } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    const practice = await Practice.open(db, vault, clock);
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    const timer = new Pending();
    const asked: TextQuestion[] = [];
    const confirmations: Question[] = [];
    const confirm = { answer: true };
    const ports = {
      schedule: timer.schedule,
      ask: async (question: Question) => {
        confirmations.push(question);
        return confirm.answer;
      },
      askText: async (question: TextQuestion) => {
        asked.push(question);
        return answers.shift() ?? null;
      },
    };
    return { practice, client, timer, asked, confirmations, confirm, open: () => new NoteEditor(practice, ports, client.id, "note") };
  }

  it("saves an unfinished note after a pause, but not an empty one", async () => {
    const { practice, client, timer, open } = await setUp();
    const editor = open();
    await editor.load(null);
    expect(editor.outlineId).toBe("law");
    editor.edited();
    expect(timer.delay).toBe(AUTOSAVE_MS);
    timer.work!();
    await editor.autosave();
    expect(editor.status).toBe(noteTexts.empty);
    expect(await practice.notes.list(client.id)).toEqual([]);

    editor.parts.find((part) => part.id === "content")!.value = "Rozhovor o škole.";
    editor.edited();
    timer.work!();
    await editor.close();
    const [note] = await practice.notes.texts(client.id);
    expect(note).toMatchObject({ finished: 0, date: "2026-12-13" });
    expect(JSON.parse(note!.text)).toMatchObject({ template: "law", fields: expect.arrayContaining([expect.objectContaining({ id: "content", value: "Rozhovor o škole." })]) });
    expect(editor.parts).toEqual([]);
  });

  it("keeps the profession a structured note was written in when it saves the note again", async () => {
    const { practice, client, timer, open } = await setUp();
    const text = noteText({
      template: "law",
      templateName: "Zápis zo sedenia",
      fields: [{ id: "content", label: "Obsah", value: "Prvé sedenie." }],
      text: "",
      discipline: "logoped",
    });
    const noteId = await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-12", text, finished: false });
    const editor = open();
    await editor.load(noteId);
    editor.parts[0]!.value = "Prvé sedenie, doplnené.";
    editor.edited();
    timer.work!();
    await editor.close();
    const [stored] = await practice.notes.texts(client.id);
    expect(JSON.parse(stored!.text)).toMatchObject({ discipline: "logoped", fields: [{ value: "Prvé sedenie, doplnené." }] });
  });

  it("ties a new session note to the day's session, finishes it without a missing time, and proposes the next session", async () => {
    const { practice, client, asked, open } = await setUp();
    const session = await practice.calendar.appointments.create({ client_id: client.id, start: "2026-12-13T09:00", minutes: 50 });
    const editor = open();
    await editor.load(null);
    for (const part of editor.parts) part.value = "vyplnené";
    await editor.finish();
    expect(asked).toEqual([]);
    const [note] = await practice.notes.list(client.id);
    expect(note).toMatchObject({ finished: 1, appointment_id: session.id });
    expect(editor.nextStep?.nextStart).toBe("2026-12-20T09:00");
  });

  it("finishes knowingly with a comment, keeps corrections in a draft, and saves them with a reason", async () => {
    const { practice, timer, asked, open } = await setUp(["bez termínu v kalendári", "preklep"]);
    const editor = open();
    await editor.load(null);
    for (const part of editor.parts) part.value = "vyplnené";
    await editor.finish();
    expect(asked[0]!.placeholder).toContain("V zápise chýba: čas sedenia");
    expect(asked[0]!.ok).toBe("Uzavrieť zápis");
    expect(editor.finished).toBe(true);
    const id = editor.noteId!;
    expect(await practice.notes.closing(id)).toMatchObject({ note: "bez termínu v kalendári" });

    const again = open();
    await again.load(id);
    again.text = "doplnené neskôr";
    again.edited();
    timer.work!();
    await again.autosave();
    expect((await practice.notes.draft(id))?.text).toContain("doplnené neskôr");
    expect((await practice.notes.read(id))?.text).not.toContain("doplnené neskôr");

    const reopened = open();
    await reopened.load(id);
    expect(reopened.text).toBe("doplnené neskôr");
    await reopened.save();
    expect(asked[1]).toMatchObject({ title: "Oprava uzavretého zápisu", ok: "Uložiť opravu" });
    expect(reopened.versions.map((version) => version.reason)).toEqual(["preklep"]);
    expect(await practice.notes.draft(id)).toBeNull();
    expect((await practice.notes.read(id))?.text).toContain("doplnené neskôr");
  });

  it("lists the notes waiting to be continued: unfinished ones, and finished ones with a kept correction", async () => {
    const { practice, client, timer, open } = await setUp(["bez termínu"]);
    const unfinished = open();
    await unfinished.load(null);
    unfinished.parts.find((part) => part.id === "content")!.value = "Rozpísané.";
    await unfinished.save();
    const finished = open();
    await finished.load(null);
    for (const part of finished.parts) part.value = "vyplnené";
    await finished.finish();
    expect((await practice.notes.inProgress(client.id)).map((note) => note.id)).toEqual([unfinished.noteId]);

    const correcting = open();
    await correcting.load(finished.noteId!);
    correcting.text = "oprava na neskôr";
    correcting.edited();
    timer.work!();
    await correcting.autosave();
    const waiting = await practice.notes.inProgress(client.id);
    expect(waiting.map((note) => [note.id, note.draft_saved_at !== null])).toEqual(
      expect.arrayContaining([
        [finished.noteId, true],
        [unfinished.noteId, false],
      ]),
    );
    expect(waiting).toHaveLength(2);
  });

  it("throws a kept correction away on request, and the finished note stays as it was saved", async () => {
    const { practice, client, timer, open } = await setUp(["bez termínu"]);
    const finished = open();
    await finished.load(null);
    for (const part of finished.parts) part.value = "vyplnené";
    await finished.finish();
    const id = finished.noteId!;
    expect(finished.pendingChanges).toBe(false);
    const saved = (await practice.notes.read(id))!.text;

    const correcting = open();
    await correcting.load(id);
    correcting.text = "oprava, ktorú si rozmyslím";
    expect(correcting.pendingChanges).toBe(true);
    correcting.edited();
    timer.work!();
    await correcting.autosave();
    expect(await practice.notes.draft(id)).not.toBeNull();

    await correcting.discardChanges();
    expect(correcting.text).toBe("");
    expect(correcting.pendingChanges).toBe(false);
    expect(await practice.notes.draft(id)).toBeNull();
    expect((await practice.notes.read(id))!.text).toBe(saved);
    expect(await practice.notes.inProgress(client.id)).toEqual([]);
    expect(await practice.notes.list(client.id)).toHaveLength(1);

    const reopened = open();
    await reopened.load(id);
    expect(reopened.pendingChanges).toBe(false);
  });

  it("keeps the outline choice after typing, and moves the typed text into the new outline's free text once agreed", async () => {
    const { practice, client, confirmations, confirm, open } = await setUp();
    const editor = open();
    await editor.load(null);
    expect(await editor.chooseOutline("")).toBe(true);
    expect(confirmations).toEqual([]);
    expect(await editor.chooseOutline("law")).toBe(true);
    editor.parts.find((part) => part.id === "content")!.value = "Rozhovor o škole.";
    expect(editor.mayChangeOutline).toBe(true);

    confirm.answer = false;
    expect(await editor.chooseOutline("")).toBe(false);
    expect(editor.outlineId).toBe("law");
    expect(confirmations.map((question) => question.ok)).toEqual(["Zmeniť osnovu"]);

    confirm.answer = true;
    expect(await editor.chooseOutline("")).toBe(true);
    expect(editor.outlineId).toBe("");
    expect(editor.parts).toEqual([]);
    expect(editor.text).toContain("Obsah sedenia:\nRozhovor o škole.");
    await editor.save();
    const [note] = await practice.notes.texts(client.id);
    expect(note!.text).toContain("Rozhovor o škole.");
    expect(note!.text.startsWith("{")).toBe(false);

    const again = open();
    await again.load(editor.noteId!);
    expect(again.mayChangeOutline).toBe(true);
    expect(again.outlines.length).toBeGreaterThan(0);
  });
});
