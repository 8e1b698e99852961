// Contact data read from pasted messages, and the warning of a possible dual
// relationship, each against a table of small cases.
import { describe, expect, it } from "vitest";
import { addressKey, dualRelationships, nameStem } from "../../../src/practice/clients/dual-relationship";
import { contactFromText } from "../../../src/practice/clients/pasted-contact";

describe("contact from pasted text", () => {
  it.each([
    [
      "Dobrý deň,\nvolám sa Jana Nováková a chcela by som sa objednať.\nTel.: 0905 123 456\njana.novakova@example.sk",
      { email: "jana.novakova@example.sk", phone: "+421905123456", first_name: "Jana", last_name: "Nováková" },
    ],
    [
      "Prosím o termín.\n\nS pozdravom\nMgr. Peter Kováč, PhD.\n+420 601 234 567",
      { email: null, phone: "+420601234567", first_name: "Peter", last_name: "Kováč" },
    ],
    [
      "Dobrý deň\nmáte voľný termín budúci týždeň?\nEva Mária Horváthová-Kiss",
      { email: null, phone: null, first_name: "Eva", last_name: "Mária Horváthová-Kiss" },
    ],
    ["ozvite sa mi prosím, <martin_sloboda@example.com>", { email: "martin_sloboda@example.com", phone: null, first_name: "Martin", last_name: "Sloboda" }],
    ["123456789 nie je číslo, 02/123 456 78 je pevná linka", { email: null, phone: "+421212345678", first_name: null, last_name: null }],
    ["Dobrý deň Prajem\nahoj", { email: null, phone: null, first_name: null, last_name: null }],
  ])("reads %j", (text, contact) => {
    expect(contactFromText(text)).toEqual(contact);
  });
});

describe("dual relationships", () => {
  it.each([
    ["Nováková", "novak"],
    ["Novák", "novak"],
    ["Nový", "nov"],
    ["Nová", "nov"],
    ["Ba", null],
    ["Bay", "bay"],
  ])("the family name %j has the stem %j", (name, stem) => {
    expect(nameStem(name)).toBe(stem);
  });

  it("finds others by stem or address, leaving out the client and its couple", () => {
    const active = [
      { id: "A", last_name: "Novák", address: "", partner_id: null },
      { id: "B", last_name: "Kováč", address: "Hlavná 12, Žilina", partner_id: null },
      { id: "C", last_name: "Nováková", address: "", partner_id: "SELF" },
      { id: "D", last_name: "Nová", address: "", partner_id: null },
      { id: "SELF", last_name: "Nováková", address: "", partner_id: "C" },
    ];
    const found = dualRelationships({ id: "SELF", last_name: "Nováková", address: "hlavna 12 zilina", partner_id: "C" }, active);
    expect(found.map((client) => client.id)).toEqual(["A", "B"]);
    expect(addressKey("Ul. 5")).toBeNull();
  });
});
