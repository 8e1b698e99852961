import { describe, expect, it } from "vitest";
import { acceptQuickUnlockOffer, disableQuickUnlock, enableQuickUnlock, quickUnlockTexts, unlockWithPin } from "../../src/app/quick-unlock";
import { FieldError } from "../../src/practice/errors";
import { hostMissing } from "../host";
import { controllerRigs, setUp, type RigOptions } from "./controller-host";

const rig = controllerRigs();
const withChip: RigOptions = {
  quickUnlock: (host) => ({
    unlock: (pin: string) => host.invoke("vault_unlock_hello", { pin }).then(() => undefined),
  }),
};

async function fieldOf(work: Promise<unknown>): Promise<{ field: string; message: string } | null> {
  try {
    await work;
    return null;
  } catch (error) {
    if (error instanceof FieldError) return { field: error.field, message: error.message };
    throw error;
  }
}

describe.skipIf(hostMissing)("quick unlock on the real core", () => {
  it("is switched on with the PIN twice, opens the locked practice and is switched off", async () => {
    const { controller } = await rig(withChip);
    await setUp(controller);
    await controller.refreshHello();
    expect(controller.hello).toEqual({ available: true, enabled: false });

    const refusals: [string, string, { field: string; message: string }][] = [
      ["47", "47", { field: "pin", message: quickUnlockTexts.pinShape }],
      ["47a1", "47a1", { field: "pin", message: quickUnlockTexts.pinShape }],
      ["4711", "4712", { field: "again", message: quickUnlockTexts.pinMismatch }],
    ];
    for (const [pin, again, expected] of refusals) {
      expect(await fieldOf(enableQuickUnlock(controller, pin, again))).toEqual(expected);
    }
    await enableQuickUnlock(controller, "4711", "4711");
    expect(controller.hello.enabled).toBe(true);

    await controller.lock();
    expect(await fieldOf(unlockWithPin(controller, ""))).toEqual({ field: "pin", message: quickUnlockTexts.pinRequired });
    expect(await fieldOf(unlockWithPin(controller, "0000"))).toEqual({
      field: "pin",
      message: "Nesprávny PIN – skúste znova alebo zadajte heslo.",
    });
    expect(controller.phase).toBe("locked");
    await unlockWithPin(controller, "4711");
    expect(controller.phase).not.toBe("locked");

    await disableQuickUnlock(controller);
    await controller.refreshHello();
    expect(controller.hello).toEqual({ available: true, enabled: false });
    await controller.lock();
    expect(await fieldOf(unlockWithPin(controller, "4711"))).toEqual({
      field: "pin",
      message: "Rýchle odomknutie nie je zapnuté.",
    });
  });

  it("is offered by a new practice, and accepting the offer also shows its settings section", async () => {
    const { controller } = await rig(withChip);
    await setUp(controller);
    expect(controller.overlays.shown).toEqual({ kind: "quickUnlockOffer" });
    expect(controller.requirePractice().featureOn("security.hello")).toBe(false);

    expect(await fieldOf(acceptQuickUnlockOffer(controller, "4711", "4712"))).toEqual({
      field: "again",
      message: quickUnlockTexts.pinMismatch,
    });
    expect(controller.requirePractice().featureOn("security.hello")).toBe(false);
    await acceptQuickUnlockOffer(controller, "4711", "4711");
    expect(controller.hello.enabled).toBe(true);
    expect(controller.requirePractice().featureOn("security.hello")).toBe(true);
  });

  it("offers nothing where the program has no quick unlock", async () => {
    const { controller } = await rig();
    await setUp(controller);
    await controller.refreshHello();
    expect(controller.hello).toEqual({ available: false, enabled: false });
    expect(controller.overlays.shown).toBeNull();
  });
});
