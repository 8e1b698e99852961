// The calendar's entries in the command bar and behind Alt+N: a new
// appointment at the next free time, for a client when one is named.
import type { AppController } from "./controller.svelte";
import { NEW_APPOINTMENT } from "./shell-commands";

export const calendarCommandTexts = {
  newAppointment: "Nový termín",
  forClient: (name: string) => `Nový termín: ${name}`,
};

async function openNewAppointment(controller: AppController, clientId?: string): Promise<void> {
  const practice = controller.practice;
  if (practice === null) return;
  const next = await practice.calendar.freeTimes.nextFreeStart(controller.today(), controller.settings.default_minutes);
  controller.nav.go({ name: "calendar", start: next.start, ...(clientId === undefined ? {} : { clientId }) });
}

export function registerCalendarCommands(controller: AppController): void {
  controller.commands.add(NEW_APPOINTMENT, () =>
    controller.readOnly
      ? null
      : {
          id: NEW_APPOINTMENT,
          label: calendarCommandTexts.newAppointment,
          group: "Úkony",
          writes: true,
          terms: ["objednat", "sedenie", "stretnutie"],
          run: () => void openNewAppointment(controller),
        },
  );
  controller.commands.addVerb({
    verb: "appointment",
    label: (name) => calendarCommandTexts.forClient(name),
    run: (client) => void openNewAppointment(controller, client.id),
  });
}
