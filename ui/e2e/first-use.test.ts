// What a new user meets in the first hour, in the real window: Slovak dates,
// contact data read from a pasted signature, a note that waits on its
// client's card after a lock, throwing a correction away, a form that asks
// before dropping typed data, the wrong-password warning shown exactly once,
// and a password reset with the recovery words that leaves a trace.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { cutOff, noticeTexts, openSettings, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";

const PASSWORD = "zimné slnko 2026";
const NEW_PASSWORD = "jarný dážď 2027";
const FAILED_TWICE = "Od posledného odomknutia: 2 nesprávne heslá. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana).";

async function lock(browser: Browser): Promise<void> {
  await testid(browser, "lock").click();
  await waitForScreen(browser, "lock-screen");
}

async function failedWarnings(browser: Browser): Promise<number> {
  return (await noticeTexts(browser)).filter((text) => text.startsWith("Od posledného odomknutia")).length;
}

describe("first use in the real window", () => {
  let browser: Browser;
  let words: string[];
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    words = await setUpPractice(browser, PASSWORD);
  });

  it("asks before a half-filled client form is dropped", async () => {
    await testid(browser, "menu-clients").click();
    await testid(browser, "new-client").click();
    await testid(browser, "client-first-name").setValue("Mária");
    await testid(browser, "cancel-client").click();
    await waitForScreen(browser, "dialog-ok");
    expect(await testid(browser, "dialog-ok").getText()).toBe("Zahodiť");
    await testid(browser, "dialog-cancel").click();
    expect(await testid(browser, "client-first-name").getValue()).toBe("Mária");

    // Leaving through the menu asks too, and staying keeps what was typed.
    await testid(browser, "menu-overview").click();
    await waitForScreen(browser, "dialog-ok");
    expect(await testid(browser, "dialog-message").getText()).toBe("Čo ste do formulára napísali, sa neuloží.");
    await testid(browser, "dialog-cancel").click();
    expect(await testid(browser, "client-first-name").getValue()).toBe("Mária");
  });

  it("takes a birth date typed the Slovak way and shows it so after saving", async () => {
    await testid(browser, "client-last-name").setValue("Kováčová");
    await testid(browser, "client-birth-date").setValue("14.3.1985");
    await testid(browser, "save-client").click();
    await expect.poll(() => testid(browser, "screen-title").getText()).toBe("Klienti › Mária Kováčová");
    await testid(browser, "tab-info").click();
    await expect.poll(() => testid(browser, "client-birth-date").getValue()).toBe("14. 3. 1985");
    await screenshot(browser, "first-use-client-form");
  });

  it("keeps a note written when the practice locks on the client's card, one click from going on", async () => {
    await testid(browser, "tab-notes").click();
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "note-part-content").setValue("Prvé sedenie, zoznámenie.");
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o/);
    await lock(browser);
    await unlock(browser, PASSWORD);

    await waitForScreen(browser, "client-card");
    expect(await testid(browser, "note-in-progress").getText()).toMatch(/^Rozpracovaný zápis: Zápis zo sedenia · \d+\. \d+\. \d{4}/);
    await screenshot(browser, "first-use-card-with-draft");
    await testid(browser, "continue-note").click();
    await waitForScreen(browser, "note-editor");
    expect(await testid(browser, "note-part-content").getValue()).toBe("Prvé sedenie, zoznámenie.");
  });

  it("throws the pending changes of a finished note away and keeps the note", async () => {
    for (const part of ["goals", "interventions", "analysis"]) await testid(browser, `note-part-${part}`).setValue("vyplnené");
    await testid(browser, "note-part-content").click();
    await browser.keys(["Control", "Enter"]);
    await waitForScreen(browser, "dialog-text");
    await testid(browser, "dialog-text").setValue("Sedenie mimo kalendára.");
    await testid(browser, "dialog-ok").click();
    await expect.poll(() => testid(browser, "note-title").getText()).toBe("Zápis zo sedenia · uzavretý");

    await testid(browser, "note-part-content").setValue("Zmena, ktorú si rozmyslím.");
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Rozpísaná oprava je odložená/);
    await testid(browser, "note-discard").click();
    await waitForScreen(browser, "dialog-ok");
    await testid(browser, "dialog-ok").click();
    await expect.poll(() => testid(browser, "note-status").getText()).toBe("Rozpracované zmeny sú zahodené.");
    expect(await testid(browser, "note-part-content").getValue()).toBe("Prvé sedenie, zoznámenie.");
    expect(await testid(browser, "note-discard").isExisting()).toBe(false);
  });

  it("corrects the note with a named button and shows what the correction changed", async () => {
    await testid(browser, "note-part-content").setValue("Prvé sedenie, zoznámenie a dohoda o cieľoch.");
    await testid(browser, "note-finish").click();
    await waitForScreen(browser, "dialog-text");
    expect(await testid(browser, "dialog-ok").getText()).toBe("Uložiť opravu");
    await testid(browser, "dialog-text").setValue("doplnenie");
    await testid(browser, "dialog-ok").click();
    await waitForScreen(browser, "version-title");
    await testid(browser, "version-title").click();
    await expect.poll(() => browser.$("[data-testid=version-diff] ins").getText()).toContain("a dohoda o cieľoch.");
    expect(await browser.$("[data-testid=version-diff] del").getText()).toContain("zoznámenie.");
    await testid(browser, "version-diff").scrollIntoView();
    await screenshot(browser, "first-use-versions-diff");
  });

  it("warns exactly once about two wrong passwords", async () => {
    await lock(browser);
    for (const wrong of ["zlé heslo 1", "zlé heslo 2"]) {
      await testid(browser, "unlock-password").setValue(wrong);
      await testid(browser, "unlock").click();
      // A refused password empties the field once the check is done.
      await expect.poll(async () => (await testid(browser, "unlock").getAttribute("aria-busy")) === "false" && (await testid(browser, "unlock-password").getValue()) === "").toBe(true);
      await waitForScreen(browser, "unlock-password-error");
    }
    await unlock(browser, PASSWORD);
    await expect.poll(() => noticeTexts(browser)).toContain(FAILED_TWICE);
    expect(await failedWarnings(browser)).toBe(1);
    for (let i = 0; i < 2; i++) {
      await lock(browser);
      await unlock(browser, PASSWORD);
      expect(await failedWarnings(browser)).toBe(0);
    }
  });

  it("resets the password with the recovery words, says so and journals it", async () => {
    await lock(browser);
    await testid(browser, "forgot-password").click();
    await testid(browser, "recovery-words-field").setValue(words.join(" "));
    await testid(browser, "recovery-password").setValue(NEW_PASSWORD);
    await testid(browser, "recovery-again").setValue(NEW_PASSWORD);
    await testid(browser, "recovery-unlock").click();
    await waitForScreen(browser, "ready", 60_000);
    await expect
      .poll(() => noticeTexts(browser))
      .toContain("Heslo je zmenené. Obnovovacie slová ostávajú rovnaké – ak ich mohol vidieť niekto iný, vytvorte si nové (Nastavenia › Heslo a ochrana).");
    await testid(browser, "menu-overview").click();
    await expect.poll(() => browser.$$("[data-testid=journal-lines] li").map((line) => line.getText())).toContainEqual(
      expect.stringMatching(/heslo k záznamom zmenené obnovovacími slovami$/),
    );
    await screenshot(browser, "first-use-after-recovery");
  });

  it("marks a minor on the card and the list row", async () => {
    await testid(browser, "menu-clients").click();
    await testid(browser, "new-client").click();
    await testid(browser, "client-first-name").setValue("Tomáš");
    await testid(browser, "client-last-name").setValue("Malý");
    await testid(browser, "client-birth-date").setValue("1. 6. 2012");
    await testid(browser, "client-address").setValue("Mlynská 5, 811 09 Bratislava");
    await testid(browser, "add-guardian").click();
    await testid(browser, "guardian1-first-name").setValue("Eva");
    await testid(browser, "guardian1-last-name").setValue("Malá");
    await screenshot(browser, "first-use-client-form-minor");
    expect(await cutOff(browser)).toEqual([]);
    await testid(browser, "save-client").click();
    await expect.poll(() => testid(browser, "screen-title").getText()).toBe("Klienti › Tomáš Malý");
    expect(await testid(browser, "client-minor").getText()).toMatch(/^1[34] rokov · maloletý\/á · zástupca: Eva Malá$/);
    await screenshot(browser, "first-use-minor-card");
    await testid(browser, "menu-clients").click();
    await expect.poll(() => browser.$$("[data-testid=all-clients] [data-testid=client-minor]").length).toBe(1);
  });

  it("fills titles, birth date and address from a pasted signature", async () => {
    await testid(browser, "menu-clients").click();
    await testid(browser, "new-client").click();
    await testid(browser, "client-paste").click();
    // Pasted as a whole, as from the clipboard: typing through the driver would lose the line breaks.
    await browser.execute((text) => {
      const field = document.querySelector<HTMLTextAreaElement>("[data-testid=client-paste-text]");
      if (field === null) return;
      field.value = text;
      field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
    }, "Dobrý deň,\nrada by som sa objednala.\n\nS pozdravom\nMgr. Jana Malá, PhD.\nnar. 14. 3. 1985\nMlynská 5, 811 09 Bratislava\n0905 111 222");
    await testid(browser, "client-paste-take").click();
    const values = async () =>
      Promise.all(
        ["client-title-before", "client-first-name", "client-last-name", "client-title-after", "client-birth-date", "client-phone", "client-address"].map(
          (id) => testid(browser, id).getValue(),
        ),
      );
    await expect.poll(values).toEqual(["Mgr.", "Jana", "Malá", "PhD.", "14. 3. 1985", "+421 905 111 222", "Mlynská 5, 811 09 Bratislava"]);
    await screenshot(browser, "first-use-pasted-contact");
    await testid(browser, "cancel-client").click();
    await waitForScreen(browser, "dialog-ok");
    await testid(browser, "dialog-ok").click();
    await expect.poll(() => testid(browser, "client-form").isExisting()).toBe(false);
  });

  it("offers a built-in outline for new notes once switched on in the settings, the law named", async () => {
    await openSettings(browser, "care");
    await testid(browser, "offer-kbt").click();
    await expect.poll(() => testid(browser, "offer-kbt").isSelected()).toBe(true);
    await testid(browser, "menu-clients").click();
    await browser.$("[data-testid=all-clients] [data-testid=client-row]").click();
    await testid(browser, "tab-notes").click();
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-outline");
    const options = await browser.$$("[data-testid=note-outline] option").map((option) => option.getText());
    expect(options).toEqual(["Voľný text bez osnovy", "Podľa zákona (§ 14 zákona č. 242/2025 Z. z.)", "Kognitívno-behaviorálna terapia (KBT)"]);
    await testid(browser, "note-back").click();
  });

  it("keeps the settings usable at 140 % in a 1280×800 window", async () => {
    await browser.setWindowSize(1280, 800);
    await openSettings(browser, "appearance");
    await browser.$('[data-testid=font-size] input[value="140"]').click();
    await openSettings(browser, "security");
    // The narrow layout moves the main menu above the screen; the panes stay reachable, as a list where there is room, else as a drop-down list.
    const panesShown = [await testid(browser, "settings-panes").isDisplayed(), await testid(browser, "settings-pane-picker").isDisplayed()];
    expect(panesShown).toContain(true);
    await waitForScreen(browser, "section-password");
    expect(await cutOff(browser)).toEqual([]);
    await screenshot(browser, "first-use-settings-140");
    await openSettings(browser, "appearance");
    await browser.$('[data-testid=font-size] input[value="100"]').click();
  });
});
