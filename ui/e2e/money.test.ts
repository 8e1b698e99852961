// Billing in the real window: a session marked as done gets its document
// with the payment QR code, a bank statement pays it, and the accountant's
// table is saved; a price changed from a day reprices what is planned, and a
// gift voucher pays part of a session.
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { holidayName } from "../src/practice/calendar/holidays";
import { addDays, mondayOf, slovakDate } from "../src/practice/calendar/wall-time";
import { localDate } from "../src/practice/local-time";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { addClient, choose, cutOff, openSettings, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";
import { saveThroughDialog } from "./harness/save-dialog";

const PASSWORD = "peniaze za sedenie 2026";

/** A working day of this week that is not after today, so the week view shows it. */
function sessionDay(): string {
  const today = localDate(new Date());
  let day = mondayOf(today);
  while (holidayName(day) !== null && day < today) day = addDays(day, 1);
  return day;
}

describe("billing in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  const day = sessionDay();
  const start = `${day}T10:00`;
  const year = localDate(new Date()).slice(0, 4);
  const number = `${year}-0001`;

  /** The calendar's form for a new appointment of the first client, not yet saved. */
  async function fillNewAppointment(date: string, time: string): Promise<void> {
    await testid(browser, "menu-calendar").click();
    await waitForScreen(browser, "calendar-screen");
    await testid(browser, "new-appointment").click();
    await waitForScreen(browser, "appointment-panel");
    const clientValue = await browser.$("[data-testid=appointment-client] option:nth-child(2)").getAttribute("value");
    await choose(browser, "appointment-client", clientValue!);
    await testid(browser, "appointment-date").setValue(slovakDate(date));
    await testid(browser, "appointment-time").setValue(time);
  }

  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
    // The switches belong to the Funkcie pane, which has no sections yet; the stored choice is what it would write.
    const stored = await callFromPage(browser, {
      command: "db_exec",
      body: JSON.stringify({ sql: `INSERT INTO settings(key, value) VALUES('features', '{"money.vouchers":true}') ON CONFLICT(key) DO UPDATE SET value = excluded.value` }),
    });
    expect(stored.status).toBe(200);
    await testid(browser, "lock").click();
    await unlock(browser, PASSWORD);
  });

  it("keeps the practice's IBAN in Nastavenia › Peniaze", async () => {
    await openSettings(browser, "money");
    await testid(browser, "money-iban").setValue("SK31 1200 0000 1987 4263 7541");
    await testid(browser, "money-save").click();
    await expect.poll(() => browser.$("[data-testid=section-invoices] [role=status]").isExisting()).toBe(true);
    await screenshot(browser, "money-settings");
  });

  it("marks a session done and issues its document with the QR code", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await fillNewAppointment(day, "10:00");
    await testid(browser, "appointment-save").click();
    const appointment = browser.$(`[data-testid=appointment][data-start="${start}"]`);
    await appointment.waitForDisplayed({ timeout: 15_000 });
    await appointment.click();
    await waitForScreen(browser, "appointment-panel");
    await testid(browser, "status-done").click();
    await expect.poll(() => appointment.getAttribute("data-status"), { timeout: 15_000 }).toBe("done");
    await appointment.click();
    await testid(browser, "session-document").waitForDisplayed({ timeout: 15_000 });
    expect(await testid(browser, "appointment-price-shown").getText()).toBe("55 €");
    await screenshot(browser, "money-appointment-done");
    await testid(browser, "session-document").click();

    await waitForScreen(browser, "invoice-form");
    await testid(browser, "invoice-lines").waitForDisplayed({ timeout: 15_000 });
    expect(await testid(browser, "invoice-lines").getText()).toBe(`Odborná konzultácia ${slovakDate(day)} – 55 €`);
    await screenshot(browser, "money-invoice-form");
    await choose(browser, "invoice-method", "transfer");
    await testid(browser, "invoice-issue").click();
    await waitForScreen(browser, "invoice-view");
    await testid(browser, "invoice-qr").waitForDisplayed({ timeout: 15_000 });
    expect(await browser.$("[data-testid=invoice-view] h2").getText()).toBe(`Doklad o úhrade ${number}`);
    expect(await testid(browser, "invoice-status").getText()).toContain(`variabilný symbol ${number.replace("-", "")}.`);
    await screenshot(browser, "money-invoice-qr");
    expect(await cutOff(browser)).toEqual([]);
  });

  it("pays the document from a bank statement", async () => {
    const statement = path.join(program.environment.variables["HOME"]!, "vypis.csv");
    await writeFile(statement, `\uFEFFDátum zaúčtovania;Suma;Mena;Variabilný symbol\r\n${slovakDate(localDate(new Date())).replaceAll(" ", "")};55,00;EUR;${number.replace("-", "")}\r\n`);
    await testid(browser, "money-tab-bank").click();
    await testid(browser, "bank-file").addValue(statement);
    await testid(browser, "bank-proposals").waitForDisplayed({ timeout: 15_000 });
    await screenshot(browser, "money-bank-proposals");
    await testid(browser, "bank-confirm").click();
    await expect.poll(() => testid(browser, "bank-done").getText(), { timeout: 15_000 }).toBe("Uhradené doklady: 1.");
    await testid(browser, "money-tab-documents").click();
    await expect.poll(() => browser.$("[data-testid=invoice-row] td:last-child").getText(), { timeout: 15_000 }).toMatch(/^uhradený /);
    await screenshot(browser, "money-documents");
  });

  it("saves the accountant's CSV", async () => {
    await testid(browser, "money-tab-accountant").click();
    await testid(browser, "accountant-csv").click();
    await waitForScreen(browser, "dialog");
    await testid(browser, "dialog-ok").click();
    const saved = path.join(program.environment.variables["HOME"]!, "doklady.csv");
    await saveThroughDialog(program.environment, saved);
    await expect.poll(() => readFile(saved, "utf8").then(() => true, () => false), { timeout: 15_000 }).toBe(true);
    const csv = await readFile(saved, "utf8");
    expect(csv.startsWith("\uFEFFČíslo dokladu;Dátum vystavenia;Opis;Suma (€);Spôsob úhrady;Uhradené dňa;Stornované\r\n")).toBe(true);
    expect(csv).toContain(`${number};${localDate(new Date())};`);
    expect(csv).toContain(`;55,00;prevodom;${localDate(new Date())};\r\n`);
    await screenshot(browser, "money-accountant");
  });

  it("keeps a price list and shows its printed form", async () => {
    await testid(browser, "money-tab-prices").click();
    await testid(browser, "price-name").setValue("Individuálna konzultácia");
    await testid(browser, "price-amount").setValue("60");
    await testid(browser, "price-add").click();
    await expect.poll(() => browser.$$("[data-testid=price-list] tbody tr").length, { timeout: 15_000 }).toBe(1);
    await testid(browser, "price-print").click();
    await testid(browser, "price-printed").waitForDisplayed({ timeout: 15_000 });
    expect(await testid(browser, "price-printed").getText()).toContain("Individuálna konzultácia");
    await screenshot(browser, "money-price-list");
    expect(await cutOff(browser)).toEqual([]);
  });

  it("proposes the list's price for a new appointment, shows it on the tile and reprices it from a day", async () => {
    // The new price holds from today, the day it was added.
    const today = localDate(new Date());
    const later = `${today}T12:00`;
    await fillNewAppointment(today, "12:00");
    await expect.poll(() => testid(browser, "appointment-price").getValue(), { timeout: 15_000 }).toBe("60");
    await testid(browser, "appointment-save").click();
    const tile = browser.$(`[data-testid=appointment][data-start="${later}"] [data-testid=appointment-tile-price]`);
    await tile.waitForDisplayed({ timeout: 15_000 });
    expect(await tile.getText()).toBe("60 €");
    expect(await browser.$(`[data-testid=appointment][data-start="${start}"] [data-testid=appointment-tile-price]`).getText()).toBe("55 €");
    await screenshot(browser, "money-calendar-prices");

    await testid(browser, "menu-invoices").click();
    await waitForScreen(browser, "money-screen");
    await testid(browser, "money-tab-prices").click();
    const row = browser.$("[data-testid=price-row][data-name='Individuálna konzultácia']");
    await row.$("[data-testid=price-edit]").click();
    await testid(browser, "price-new-amount").setValue("65");
    await testid(browser, "price-new-from").setValue(slovakDate(today));
    await testid(browser, "price-new-save").click();
    await expect.poll(() => testid(browser, "price-affected").getText(), { timeout: 15_000 }).toBe("Zmena sa týka: 1 klient – Jana Nováková.");
    await testid(browser, "price-announce").click();
    await testid(browser, "price-announced").waitForDisplayed({ timeout: 15_000 });
    expect(await row.$("[data-testid=price-current]").getText()).toBe("65 €");
    await screenshot(browser, "money-price-change");
    expect(await cutOff(browser)).toEqual([]);

    await testid(browser, "menu-calendar").click();
    await waitForScreen(browser, "calendar-screen");
    await expect.poll(() => tile.getText(), { timeout: 15_000 }).toBe("65 €");
  });

  it("sells a gift voucher and redeems it for a done session, the rest on a document", async () => {
    const appointment = browser.$(`[data-testid=appointment][data-start="${localDate(new Date())}T12:00"]`);
    await appointment.click();
    await waitForScreen(browser, "appointment-panel");
    await testid(browser, "status-done").click();
    await expect.poll(() => appointment.getAttribute("data-status"), { timeout: 15_000 }).toBe("done");

    await testid(browser, "menu-invoices").click();
    await waitForScreen(browser, "money-screen");
    await testid(browser, "money-tab-unbilled").click();
    await expect.poll(() => browser.$$("[data-testid=unbilled-row]").length, { timeout: 15_000 }).toBe(1);
    await testid(browser, "money-tab-vouchers").click();
    await testid(browser, "voucher-value").setValue("50");
    await testid(browser, "voucher-buyer").setValue("Peter Malý");
    await testid(browser, "voucher-sell").click();
    await testid(browser, "voucher-sold").waitForDisplayed({ timeout: 15_000 });
    const code = await testid(browser, "voucher-sold").$("strong").getText();
    expect(code).toMatch(/^[3479ACEFHKMPRTWXY]{4} [3479ACEFHKMPRTWXY]{5}$/);

    await testid(browser, "voucher-code").setValue(code.replace(" ", "-").toLowerCase());
    await testid(browser, "voucher-look-up").click();
    await testid(browser, "voucher-detail").waitForDisplayed({ timeout: 15_000 });
    await testid(browser, "voucher-redeem-open").click();
    await testid(browser, "voucher-redeem-form").waitForDisplayed({ timeout: 15_000 });
    await expect.poll(() => browser.$("[data-testid=voucher-redeem-for] option:first-child").getText(), { timeout: 15_000 }).toContain("65 €");
    await choose(browser, "voucher-redeem-method", "cash");
    await screenshot(browser, "money-voucher-redeem");
    await testid(browser, "voucher-redeem").click();

    await waitForScreen(browser, "invoice-view");
    expect(await testid(browser, "invoice-total").getText()).toBe("15 €");
    expect(await testid(browser, "invoice-view").getText()).toContain(`Uhradené darčekovou poukážkou ${code}`);
    await screenshot(browser, "money-voucher-document");
    await testid(browser, "money-tab-unbilled").click();
    await testid(browser, "unbilled-empty").waitForDisplayed({ timeout: 15_000 });
    expect(await cutOff(browser)).toEqual([]);
  });
});
