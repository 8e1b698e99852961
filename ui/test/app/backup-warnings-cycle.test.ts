// The backup warnings follow the practice on their own, on the real core and
// a settable clock: after every backup, and on the five-minute background
// cycle while the practice is unlocked; locked or closed, they stand still.
import { describe, expect, it } from "vitest";
import { chooseBackupMode } from "../../src/app/backup-settings";
import type { AppController } from "../../src/app/controller.svelte";
import { updateMode } from "../../src/practice/backup/backup-records";
import { hostMissing } from "../host";
import { controllerRigs, PASSWORD, setUp } from "./controller-host";

const DAY_MINUTES = 24 * 60;

const shown = (controller: AppController) => controller.backupWarnings.map((warning) => warning.id);

describe.skipIf(hostMissing)("the backup warnings' cycle", () => {
  const rig = controllerRigs();

  it("recomputes the warnings every five minutes while unlocked, at once after a backup, and not while locked", async () => {
    const { controller, clock } = await rig({ realBackup: true });
    await setUp(controller);
    await chooseBackupMode(controller, "B", true);
    await controller.dailyBackup(true);
    // The backups are on the data's own disk from the start.
    expect(shown(controller)).toEqual(["place"]);

    // A month without a copy away from this computer: the next cycle says so, not the tick before it.
    clock.advanceMinutes(31 * DAY_MINUTES);
    controller.touch();
    await controller.tick();
    expect(shown(controller)).toEqual(["offsite", "place"]);

    await updateMode(controller.requirePractice().db, { offsite_at: clock.now().toISOString() });
    clock.advanceMinutes(1);
    controller.touch();
    await controller.tick();
    expect(shown(controller)).toEqual(["offsite", "place"]);
    clock.advanceMinutes(4.5);
    controller.touch();
    await controller.tick();
    expect(shown(controller)).toEqual(["place"]);

    // After a backup at once, without waiting for the cycle.
    await updateMode(controller.requirePractice().db, { offsite_at: "" });
    await controller.dailyBackup(true);
    expect(shown(controller)).toEqual(["offsite", "place"]);

    // Locked: the cycle leaves them as they were until the next unlock.
    await controller.lock();
    await updateMode(controller.requirePractice().db, { offsite_at: clock.now().toISOString() });
    for (let beat = 0; beat < 3; beat += 1) {
      clock.advanceMinutes(6);
      await controller.tick();
    }
    expect(shown(controller)).toEqual(["offsite", "place"]);
    await controller.unlock(PASSWORD);
    expect(shown(controller)).toEqual(["place"]);
  }, 60_000);

  it("forgets the warnings of a catalogue it leaves", async () => {
    const { controller, clock } = await rig({ realBackup: true });
    await setUp(controller);
    await chooseBackupMode(controller, "B", true);
    clock.advanceMinutes(31 * DAY_MINUTES);
    await controller.dailyBackup(true);
    expect(shown(controller)).toEqual(["offsite", "place"]);

    await controller.addCatalog("Škola");
    expect(shown(controller)).toEqual([]);
  }, 60_000);
});
