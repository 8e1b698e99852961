// The calendar in the real window: a weekly series created in the form,
// seen in the week view, one session dragged to the next day, one marked as
// done, and the series saved as an .ics file that another calendar reads.
import { readFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { holidayName } from "../src/practice/calendar/holidays";
import { addDays, mondayOf, slovakDate } from "../src/practice/calendar/wall-time";
import { viewTitle } from "../src/screens/calendar/calendar-view";
import { localDate } from "../src/practice/local-time";
import { oracleStarts } from "../test/practice/calendar/ics-oracle";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, choose, cutOff, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";
import { saveThroughDialog } from "./harness/save-dialog";

const PASSWORD = "zimný kalendár 2026";

/** A Tuesday at least a week ahead whose day and the next are working days, and the weeks to step forward to it. */
function seriesStart(): { first: string; weeks: number } {
  const thisMonday = mondayOf(localDate(new Date()));
  for (let weeks = 1; ; weeks += 1) {
    const tuesday = addDays(thisMonday, 7 * weeks + 1);
    if ([0, 1, 7, 14, 21].every((offset) => holidayName(addDays(tuesday, offset)) === null)) return { first: tuesday, weeks };
  }
}

const appointmentAt = (browser: Browser, start: string) => browser.$(`[data-testid=appointment][data-start="${start}"]`);

describe("the calendar in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  const { first, weeks } = seriesStart();
  const slots = [0, 7, 14, 21].map((offset) => `${addDays(first, offset)}T10:00`);
  const moved = `${addDays(first, 1)}T11:00`;

  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("creates a weekly series in the form and shows it in the week view", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "menu-calendar").click();
    await waitForScreen(browser, "calendar-screen");
    for (let step = 0; step < weeks; step += 1) await testid(browser, "calendar-forward").click();
    await testid(browser, "new-appointment").click();
    await waitForScreen(browser, "appointment-panel");
    const clientValue = await browser.$("[data-testid=appointment-client] option:nth-child(2)").getAttribute("value");
    await choose(browser, "appointment-client", clientValue!);
    await testid(browser, "appointment-date").setValue(slovakDate(first));
    await testid(browser, "appointment-time").setValue("10:00");
    await choose(browser, "appointment-repeat", "weekly");
    await testid(browser, "series-count").setValue("4");
    await expect.poll(() => browser.$$("[data-testid=plan-slot]").length).toBe(4);
    await screenshot(browser, "calendar-series-form");
    await testid(browser, "appointment-save").click();

    await appointmentAt(browser, slots[0]!).waitForDisplayed({ timeout: 15_000 });
    expect(await appointmentAt(browser, slots[0]!).getAttribute("title")).toBe("10:00–10:50 Jana N. · naplánované");
    expect(await browser.$$("[data-testid=appointment]").length).toBe(1);
    await screenshot(browser, "calendar-week");
    expect(await cutOff(browser)).toEqual([]);
  });

  it("moves one session to the next day by dragging it", async () => {
    const session = appointmentAt(browser, slots[0]!);
    const column = browser.$(`[data-testid=day-column][data-day="${first}"]`);
    const { width } = await column.getSize();
    await browser
      .action("pointer")
      .move({ origin: session })
      .down({ button: 0 })
      .move({ origin: "pointer", x: Math.round(width / 2), y: 0, duration: 100 })
      .move({ origin: "pointer", x: Math.round(width / 2), y: 0, duration: 100 })
      .up({ button: 0 })
      .perform();
    const nextDay = `${addDays(first, 1)}T10:00`;
    await appointmentAt(browser, nextDay).waitForDisplayed({ timeout: 15_000 });
    expect(await appointmentAt(browser, slots[0]!).isExisting()).toBe(false);

    // An hour later on the same day: a drop inside one column opens no new appointment.
    const hour = (await column.getSize()).height / (await browser.$$("[data-testid=time-grid] .hour-mark").length);
    await browser
      .action("pointer")
      .move({ origin: appointmentAt(browser, nextDay) })
      .down({ button: 0 })
      .move({ origin: "pointer", x: 0, y: Math.round(hour / 2), duration: 100 })
      .move({ origin: "pointer", x: 0, y: Math.round(hour / 2), duration: 100 })
      .up({ button: 0 })
      .perform();
    await appointmentAt(browser, moved).waitForDisplayed({ timeout: 15_000 });
    expect(await testid(browser, "appointment-panel").isExisting()).toBe(false);
    await screenshot(browser, "calendar-after-drag");
  });

  it("marks the moved session as done", async () => {
    await appointmentAt(browser, moved).click();
    await waitForScreen(browser, "appointment-panel");
    await testid(browser, "status-done").click();
    await expect.poll(() => appointmentAt(browser, moved).getAttribute("data-status"), { timeout: 15_000 }).toBe("done");
  });

  it("saves the series as an .ics file that ical.js reads as the calendar shows it", async () => {
    await testid(browser, "calendar-forward").click();
    await appointmentAt(browser, slots[1]!).click();
    await waitForScreen(browser, "appointment-panel");
    await screenshot(browser, "calendar-appointment-panel");
    await testid(browser, "appointment-ics").click();
    await waitForScreen(browser, "dialog");
    await testid(browser, "dialog-ok").click();
    const saved = path.join(program.environment.variables["HOME"]!, "terminy.ics");
    await saveThroughDialog(program.environment, saved);
    await expect.poll(() => readFile(saved, "utf8").then(() => true, () => false), { timeout: 15_000 }).toBe(true);
    const text = await readFile(saved, "utf8");
    expect(text).toContain("RRULE:FREQ=WEEKLY;COUNT=4\r\n");
    expect(oracleStarts(text)).toEqual([moved, ...slots.slice(1)]);
  });

  it("moves a week with the arrows and comes back to today with t", async () => {
    await testid(browser, "appointment-close").click();
    await testid(browser, "calendar-title").click();
    const today = localDate(new Date());
    const shown = await testid(browser, "calendar-title").getText();
    await browser.keys(["ArrowDown"]);
    await expect.poll(() => testid(browser, "calendar-title").getText()).not.toBe(shown);
    await browser.keys(["t"]);
    await expect.poll(() => testid(browser, "calendar-title").getText()).toBe(viewTitle("week", today));
  });

  it("handles a sick day on a session day, and shows the month, the waiting list and the work statement", async () => {
    for (let step = 0; step < weeks + 1; step += 1) await testid(browser, "calendar-forward").click();
    await testid(browser, "open-absence").click();
    await testid(browser, "absence-from").setValue(slovakDate(addDays(first, 7)));
    await testid(browser, "absence-to").setValue(slovakDate(addDays(first, 7)));
    await testid(browser, "absence-save").click();
    await expect.poll(() => browser.$$("[data-testid=absence-choice]").length, { timeout: 15_000 }).toBe(1);
    await screenshot(browser, "calendar-absence");
    await testid(browser, "absence-apply").click();
    await expect.poll(() => testid(browser, "absence-result").getText()).toBe("Presunuté 1, zrušené 0.");
    expect(await appointmentAt(browser, slots[1]!).isExisting()).toBe(false);
    expect(await browser.$$("[data-testid=block]").length).toBeGreaterThan(0);
    await screenshot(browser, "calendar-absence-done");

    await testid(browser, "view-month").click();
    await waitForScreen(browser, "month-view");
    await screenshot(browser, "calendar-month");
    expect(await cutOff(browser)).toEqual([]);
    await testid(browser, "open-waitlist").click();
    await waitForScreen(browser, "waitlist-panel");
    await screenshot(browser, "calendar-waitlist");
    await testid(browser, "open-statement").click();
    await expect.poll(() => testid(browser, "statement-totals").isExisting()).toBe(true);
    await screenshot(browser, "calendar-statement");
    await testid(browser, "view-week").click();
  });

  it("keeps the working hours in Nastavenia › Kalendár", async () => {
    await openSettings(browser, "calendar");
    await testid(browser, "work-from-0").setValue("9:00");
    await testid(browser, "work-save").click();
    await expect.poll(() => browser.$("[data-testid=section-hours] [role=status]").isExisting()).toBe(true);
    await screenshot(browser, "calendar-settings");
    expect(await cutOff(browser)).toEqual([]);
  });
});
