// How journal lines read: the client named where the line is not on the
// client's own card, one capitalised style for every label, and the closing
// of a note told apart from other changes.
import { describe, expect, it } from "vitest";
import { initials, listedName } from "../../../src/app/client-view";
import { actionLabel, journalLine } from "../../../src/practice/journal/listing";
import { vocabularyOf } from "../../../src/practice/vocabulary";

const PRIVATE = vocabularyOf("private", false);
const SCHOOL = vocabularyOf("school", false);
const entry = (action: string, detail = "", at = "2026-12-13T09:30") => ({ at, action, client_id: "c1", detail });

describe("journal lines", () => {
  it.each([
    [entry("client.create"), "", "13. 12. 2026 09:30 · Klient pridaný"],
    [entry("note.create", "note"), "Jana Nová", "13. 12. 2026 09:30 · Jana Nová · Nový záznam · zápis"],
    [entry("note.update", "note · uzavretý"), "J. N.", "13. 12. 2026 09:30 · J. N. · Záznam uzavretý · zápis"],
    [entry("note.update", "anamnesis"), "", "13. 12. 2026 09:30 · Záznam upravený · anamnéza"],
    [entry("note.correct", "note · oprava"), "", "13. 12. 2026 09:30 · Oprava uzavretého záznamu · zápis · oprava"],
    [entry("client.close", "presťahovanie 2026-12-01"), "", "13. 12. 2026 09:30 · Spolupráca ukončená · presťahovanie 1. 12. 2026"],
    [entry("sync.push", "verzia 4"), "", "13. 12. 2026 09:30 · Synchronizácia medzi počítačmi · verzia 4"],
    [entry("unknown.code"), "", "13. 12. 2026 09:30 · Iný úkon"],
  ])("%j for %j", (line, client, text) => {
    expect(journalLine(line, PRIVATE, client)).toBe(text);
  });

  // Every code the program writes, as a reader would never want to see it.
  const CODES = [
    "absence.apply", "appointment.create", "appointment.update", "appointment.done", "appointment.cancelled",
    "appointment.no_show", "appointment.planned", "appointment.confirmed", "appointment.delete", "backup.create",
    "backup.discard", "backup.restore", "backup.verify", "bank.match", "block.create", "block.delete", "block.update",
    "calendar.copy-week", "calendar.print-week", "care.card", "care.contact", "care.contact.update", "care.delete",
    "care.journal", "care.journal.update", "care.quick", "care.quick.assign", "care.quick.update", "care.recording",
    "care.recording.expired", "care.attachment", "care.attachment.rename", "care.attachment.delete", "care.task",
    "care.task.client", "care.task.update", "care.task.done", "care.task.reopen", "case.alarm", "case.extract",
    "case.take", "client.adult", "client.class", "client.close", "client.consents", "client.create", "client.delete",
    "client.discount", "client.informed", "client.payer", "client.pause", "client.resume", "client.prefs",
    "client.reopen", "client.update", "consent.withdraw", "demo.remove", "document.asset", "document.center-template",
    "document.guardian-informed", "document.issue", "document.school-info", "document.template-update", "duty.chamber",
    "evupp.delete", "evupp.export", "evupp.print", "evupp.save", "evupp.transcribed", "export.accountant",
    "export.encrypted", "export.jex", "export.leave", "export.pupils", "export.requests", "export.vouchers", "extract",
    "extract.downloaded", "extract.link", "extract.request", "extract.request-rejected", "feed.disable", "feed.enable",
    "files.migrate", "files.shrink", "gdpr.close", "gdpr.extend", "gdpr.request", "group.close", "group.reopen",
    "group.delete", "group.meeting", "group.meeting.update", "group.save", "groups.assign", "groups.create",
    "groups.delete", "groups.merge", "groups.rename", "guardian.conflict", "guardian.conflict-end", "handover.create",
    "handover.receive", "import.appointments", "import.clients", "import.notes", "information.confirmed",
    "information.send", "inspection.client", "inspection.end", "inspection.start", "invoice.cancel", "invoice.create",
    "invoice.paid", "journal.broken", "leave.create", "library.add", "library.rename", "library.delete", "library.fill",
    "note.close-incomplete", "note.correct", "note.create", "note.joint", "note.update", "package.sell", "package.use",
    "payer.create", "payer.update", "phone.discard", "phone.link", "phone.unlink", "price.announce", "price.center",
    "price.center-share", "price.change", "price.create", "price.update", "print.card", "print.note", "print.notes",
    "privacy.lift", "privacy.no-retention", "privacy.open", "privacy.restrict", "report.activity", "request.book",
    "request.cancel", "request.group", "request.intake", "retention.extend", "school.rollover", "school.rollover-undo",
    "school.save", "security.hello", "security.old_forget", "security.old_restore", "security.password",
    "security.recovery", "security.start_over", "security.strict", "security.unlock_failed", "sender.clear",
    "sender.confirm", "sender.set", "settings.contract", "settings.feature", "settings.mode", "settings.profile",
    "settings.reset", "slot.offer", "storage.shred", "template.delete", "template.save", "terms.accept",
    "trash.restore", "trusted.create", "voucher.attempt", "voucher.block", "voucher.unblock", "voucher.cancel",
    "voucher.extend", "voucher.print", "voucher.sell", "voucher.send", "voucher.unuse", "voucher.use", "waitlist.add",
    "education.save", "supervision.save",
  ];

  it.each(CODES)("%s has a label of its own in every mode", (code) => {
    for (const words of [PRIVATE, SCHOOL]) {
      const label = actionLabel(code, words);
      expect(label).not.toBe(code);
      expect(label).not.toMatch(/[{}]|iný úkon/);
    }
  });

  it("follows the school's words", () => {
    expect(journalLine(entry("note.update", "note · uzavretý"), SCHOOL)).toBe("13. 12. 2026 09:30 · Záznam uzavretý · záznam");
    expect(journalLine(entry("client.create"), SCHOOL)).toBe("13. 12. 2026 09:30 · Žiak pridaný");
  });
});

describe("names in discreet mode", () => {
  it.each([
    [{ first_name: "Jana", last_name: "Nová" }, "J. N."],
    [{ first_name: "ľudmila", last_name: "štúrová" }, "Ľ. Š."],
    [{ first_name: "", last_name: "Nová" }, "N."],
    [{ first_name: " ", last_name: "" }, "?"],
  ])("%j as %j", (client, text) => {
    expect(initials(client)).toBe(text);
    expect(listedName({ title_before: "Mgr.", title_after: "", ...client }, true)).toBe(text);
  });
});
