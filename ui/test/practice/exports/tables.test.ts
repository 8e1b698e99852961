// The practice's tables as CSV: headers in the mode's words, labels for codes,
// and the formula guard on anything a client typed.
import { describe, expect, it } from "vitest";
import type { AppointmentRow } from "../../../src/practice/calendar/rows";
import { kindLabel } from "../../../src/practice/calendar/kinds";
import { appointmentsCsv, clientsCsv, invoicesCsv } from "../../../src/practice/exports/tables/practice-tables";
import type { InvoiceRow } from "../../../src/practice/money/invoice-rows";
import { Practice } from "../../../src/practice/practice";
import { vocabularyOf } from "../../../src/practice/vocabulary";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const lines = (csv: string) => csv.replace(/^\uFEFF/, "").split("\r\n");

describe.skipIf(hostMissing)("clients table", () => {
  const start = practiceHosts();

  it("writes a formula-like name with a leading apostrophe, and the client's status and dates", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 0)));
    const client = await practice.clients.create({ first_name: "Ján", last_name: '=HYPERLINK("x")', birth_date: "1985-04-01", phone: "+421905111222" });
    const csv = clientsCsv([{ client, guardian: null, retainUntil: "2036-12-31" }], practice.words);
    const [header, row, end] = lines(csv);
    expect(header).toBe(
      "ID;Titul pred;Meno;Priezvisko;Titul za;Dátum narodenia;Telefón;E-mail;Adresa;Zákonný zástupca;Vzťah zástupcu;Telefón zástupcu;E-mail zástupcu;" +
        "Partner (ID);Stav;Klient od;Ukončené;Dôvod ukončenia;Posledné sedenie;Uchovávať do;Pripomienky e-mailom",
    );
    expect(row).toBe(`${client.id};;Ján;"'=HYPERLINK(""x"")";;1985-04-01;'+421905111222;;;;;;;;aktívny;2026-12-13;;;;2036-12-31;nie`);
    expect(end).toBe("");
  });
});

describe("appointments and documents tables", () => {
  const base: AppointmentRow = {
    id: "A1", client_id: "C1", partner_id: "C2", start: "2026-03-02T10:30", minutes: 50, kind: "couple", place: "Poradňa; 2. poschodie",
    status: "no_show", price_cents: 4550, memo: "@pozor", created_at: "2026-03-01T08:00", series_id: null, series_at: null, invite_seq: 0,
    room_id: null, center_appt: null, center_version: 0, workplace_id: null, online_url: "", confirmed_at: null, cancelled_by: "", cancel_late: 0,
  }; // one appointment of a couple that did not come

  it.each([
    ["private", vocabularyOf("private", false), "ID;Klient (ID);Klient;Partner;", 'A1;C1;Nová Jana;Malý Peter;2026-03-02;10:30;50;párové;"Poradňa; 2. poschodie";neprišiel;45,50;\'@pozor'],
    ["cpp", vocabularyOf("cpp", false), "ID;Dieťa (ID);Dieťa;Partner;", "neprišlo"],
  ] as const)("in %s mode", (mode, words, header, row) => {
    const names = new Map([["C1", "Nová Jana"], ["C2", "Malý Peter"]]);
    const [head, line] = lines(appointmentsCsv([base], names, words, (code) => kindLabel(mode, [], code)));
    expect(head).toBe(`${header}Dátum;Čas;Minúty;Druh;Miesto;Stav;Cena (€);Poznámka`);
    expect(line).toContain(row);
  });

  it("writes documents with the payment method's label and cancellation", () => {
    const invoice = {
      number: "2026001", issued: "2026-03-02", client_id: "C1", payer_name: "Jana Nová", payer_address: "Hlavná 1\nBratislava",
      description: "Konzultácia", amount_cents: -1200, method: "cash", paid_on: "2026-03-03", cancelled: 1,
    } as InvoiceRow;
    expect(lines(invoicesCsv([invoice]))).toEqual([
      "Číslo dokladu;Vystavený;Klient (ID);Platiteľ;Adresa platiteľa;Opis;Suma (€);Spôsob úhrady;Uhradené dňa;Stornované",
      '2026001;2026-03-02;C1;Jana Nová;"Hlavná 1\nBratislava";Konzultácia;\'-12,00;v hotovosti;2026-03-03;áno',
      "",
    ]);
  });
});
