// Contact data read from pasted messages, and the warning of a possible dual
// relationship, each against a table of small cases.
import { describe, expect, it } from "vitest";
import { addressKey, dualRelationships, nameStem } from "../../../src/practice/clients/dual-relationship";
import { contactFromText } from "../../../src/practice/clients/pasted-contact";

describe("contact from pasted text", () => {
  const NOTHING = { email: null, phone: null, title_before: null, first_name: null, last_name: null, title_after: null, birth_date: null, address: null };
  it.each([
    [
      "Dobrý deň,\nvolám sa Jana Nováková a chcela by som sa objednať.\nTel.: 0905 123 456\njana.novakova@example.sk",
      { email: "jana.novakova@example.sk", phone: "+421905123456", first_name: "Jana", last_name: "Nováková" },
    ],
    [
      "Prosím o termín.\n\nS pozdravom\nMgr. Peter Kováč, PhD.\n+420 601 234 567",
      { phone: "+420601234567", title_before: "Mgr.", first_name: "Peter", last_name: "Kováč", title_after: "PhD." },
    ],
    [
      "Dobrý deň\nmáte voľný termín budúci týždeň?\nEva Mária Horváthová-Kiss",
      { first_name: "Eva", last_name: "Mária Horváthová-Kiss" },
    ],
    ["ozvite sa mi prosím, <martin_sloboda@example.com>", { email: "martin_sloboda@example.com", first_name: "Martin", last_name: "Sloboda" }],
    ["123456789 nie je číslo, 02/123 456 78 je pevná linka", { phone: "+421212345678" }],
    ["Dobrý deň Prajem\nahoj", {}],
    // Signatures as they arrive.
    [
      "Dobrý deň,\nrada by som sa objednala na konzultáciu.\n\nS pozdravom\nMgr. Jana Malá\nnar. 14. 3. 1985\nMlynská 5, 811 09 Bratislava\n0905 111 222",
      { phone: "+421905111222", title_before: "Mgr.", first_name: "Jana", last_name: "Malá", birth_date: "1985-03-14", address: "Mlynská 5, 811 09 Bratislava" },
    ],
    [
      "S úctou\ndoc. MUDr. Peter Novotný, PhD., MBA\nHlavná 12\n040 01 Košice\npeter.novotny@example.sk",
      {
        email: "peter.novotny@example.sk",
        title_before: "doc. MUDr.",
        first_name: "Peter",
        last_name: "Novotný",
        title_after: "PhD., MBA",
        address: "Hlavná 12, 040 01 Košice",
      },
    ],
    [
      "Meno a priezvisko: Ing. Lucia Straková\nDátum narodenia: 2.11.1990\nAdresa: Nám. SNP 7/A, 97401 Banská Bystrica\nTelefón: +421 948 123 456",
      {
        phone: "+421948123456",
        title_before: "Ing.",
        first_name: "Lucia",
        last_name: "Straková",
        birth_date: "1990-11-02",
        address: "Nám. SNP 7/A, 97401 Banská Bystrica",
      },
    ],
    [
      "Ďakujem\nBc. Tomáš Kráľ\nnarodený 1996-07-30\n949 01 Nitra",
      { title_before: "Bc.", first_name: "Tomáš", last_name: "Kráľ", birth_date: "1996-07-30", address: "949 01 Nitra" },
    ],
    // A date without a word of birth is an appointment, not a birthday; a day that does not exist is none.
    ["Môžem prísť 20.12.2026 o 10:00?\nnar. 31. 2. 1990", {}],
  ])("reads %j", (text, contact) => {
    expect(contactFromText(text)).toEqual({ ...NOTHING, ...contact });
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
