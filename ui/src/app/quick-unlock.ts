// Quick unlock: a short PIN on this computer instead of the password. The
// PIN is checked by the computer's security chip, never by the page.
import { ProgramError } from "../core/errors";
import { FieldError } from "../practice/errors";
import type { AppController } from "./controller.svelte";
import { atField } from "./vault-input";

export const quickUnlockTexts = {
  pinShape: "PIN musí mať 4 až 12 číslic.",
  pinMismatch: "PIN-y sa nezhodujú.",
  pinRequired: "Zadajte PIN.",
  enabled: "Rýchle odomknutie je zapnuté. Zamknutý program odomknete PIN-om.",
  disabled: "Rýchle odomknutie je vypnuté.",
  journal: (on: boolean) => (on ? "rýchle odomknutie zapnuté" : "rýchle odomknutie vypnuté"),
};

const PIN_SHAPE = /^[0-9]{4,12}$/;

/** A new PIN, typed twice. Fields "pin" and "again". */
export function checkNewPin(pin: string, again: string): void {
  if (!PIN_SHAPE.test(pin)) throw new FieldError("pin", quickUnlockTexts.pinShape);
  if (pin !== again) throw new FieldError("again", quickUnlockTexts.pinMismatch);
}

/**
 * The chip's answers (a wrong PIN, a cancelled or blocked check, a missing
 * key, a lock-out) are for the user to act on at the PIN field.
 */
function atPin(error: unknown): unknown {
  if (error instanceof ProgramError && ["hello", "no-hello", "wait"].includes(error.code)) {
    return new FieldError("pin", error.message);
  }
  return atField(error, "pin");
}

/** Field: "pin". */
export async function unlockWithPin(c: AppController, pin: string): Promise<void> {
  if (pin === "") throw new FieldError("pin", quickUnlockTexts.pinRequired);
  try {
    await c.unlockQuickly(pin);
  } catch (error) {
    throw atPin(error);
  }
}

/** Fields "pin" and "again". */
export async function enableQuickUnlock(c: AppController, pin: string, again: string): Promise<void> {
  checkNewPin(pin, again);
  const practice = c.requirePractice();
  try {
    await c.requireBackend().helloEnable(pin);
  } catch (error) {
    throw atPin(error);
  }
  c.hello = { ...c.hello, enabled: true };
  await practice.log("security.hello", null, quickUnlockTexts.journal(true));
  c.notices.notify(quickUnlockTexts.enabled);
}

/**
 * Quick unlock switched on where the new practice offers it. The settings'
 * section for it is optional, so it is turned on with it: the user must be
 * able to find the switch again.
 */
export async function acceptQuickUnlockOffer(c: AppController, pin: string, again: string): Promise<void> {
  await enableQuickUnlock(c, pin, again);
  const practice = c.requirePractice();
  if (practice.featureOn("security.hello")) return;
  await practice.setFeature("security.hello", true);
  await c.reloadSettings();
}

export async function disableQuickUnlock(c: AppController): Promise<void> {
  const practice = c.requirePractice();
  await c.requireBackend().helloDisable();
  c.hello = { ...c.hello, enabled: false };
  await practice.log("security.hello", null, quickUnlockTexts.journal(false));
  c.notices.notify(quickUnlockTexts.disabled);
}
