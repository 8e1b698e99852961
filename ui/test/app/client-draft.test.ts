// The client form's draft: every field of the card goes out in the input,
// the partner, school, class, area, reminder language and SMS included, and
// the guardians keep their ids.
import { describe, expect, it } from "vitest";
import type { ClientRow } from "../../src/practice/clients/client-row";
import type { GuardianRow } from "../../src/practice/clients/guardians";
import { clientDraft, clientInput } from "../../src/screens/clients/client-draft";

const stored = {
  title_before: "",
  first_name: "Peter",
  last_name: "Malý",
  title_after: "",
  birth_date: "2012-05-01",
  phone: "+421905123456",
  email: null,
  address: "",
  informed_on: null,
  reminders: 1,
  sms_reminders: 1,
  reminder_lang: "en",
  partner_id: "P1",
  school_id: "S1",
  class_name: "6.B",
  area: "learning",
} as unknown as ClientRow;

const guardian = { id: "G1", title_before: "", first_name: "Jana", last_name: "Malá", title_after: "", relation: "matka", phone: null, email: null, reminders: 1, conflict: 1, conflict_note: "spor" } as unknown as GuardianRow;

describe("client draft", () => {
  it("hands every field of the card back as input", () => {
    const input = clientInput(clientDraft(stored, [guardian]));
    expect(input).toMatchObject({ sms_reminders: true, reminder_lang: "en", partner_id: "P1", school_id: "S1", class_name: "6.B", area: "learning" });
    expect(input.guardians).toEqual([expect.objectContaining({ id: "G1", conflict: true, conflict_note: "spor" })]);
  });

  it("starts a new client without partner or school, reminders in Slovak", () => {
    expect(clientInput(clientDraft(null, []))).toMatchObject({ sms_reminders: false, reminder_lang: "sk", partner_id: null, school_id: null, class_name: "", area: "" });
  });
});
