// What the shell itself puts in the command bar: its screens, its actions,
// the clients' verbs, the feature switches, the settings sections and the
// help. Other parts add theirs through the controller's registry.
import type { ClientRow } from "../practice/clients/client-row";
import { FEATURES, isSwitchable, type FeatureId } from "../practice/settings/features";
import { fillLabel, type Vocabulary } from "../practice/vocabulary";
import { togglePinned } from "./client-view";
import type { BarContext, Findable, ScoredCommand, VerbAction } from "./command-bar";
import type { AppController } from "./controller.svelte";
import { HELP_TOPICS } from "./help-topics";
import { mainMenu, SETTINGS_ITEM, shownMenu } from "./main-menu";
import { modeWords } from "./mode-words";
import { BUILT_SCREENS } from "./routes";
import { searchEntry } from "./search-entry";
import { settingsGroups } from "./settings-panes";

export const shellCommandTexts = {
  lock: "Zamknúť",
  discreet: "Diskrétny režim – mená ako iniciály",
  keyMap: "Klávesové skratky",
  help: "Pomoc k tejto obrazovke",
  feature: (label: string) => `Funkcia: ${label}`,
  on: "zapnutá",
  off: "vypnutá",
};

/** "Nový klient", "Nový žiak", "Nové dieťa": the action that adds a client in the mode's words. */
export const newClientLabel = (words: Vocabulary) => fillLabel("{g:Nový|Nové} {one.nom}", words);

/** The id of the command that adds an appointment; the calendar registers it. */
export const NEW_APPOINTMENT = "new-appointment";

export interface SettingsFilter {
  /** Whether the section has a screen yet: sections without one are not offered. */
  built(pane: string, section: string): boolean;
}

export function shellCommands(controller: AppController, words: Vocabulary): ScoredCommand[] {
  const go = controller.nav.go.bind(controller.nav);
  const screens: ScoredCommand[] = [...shownMenu(mainMenu(controller.facts)).flatMap((group) => group.items), SETTINGS_ITEM]
    .filter((item) => !(item.route.name === "settings" && controller.readOnly))
    .map((item) => ({ id: `screen:${item.route.name}`, label: item.label, group: "Obrazovky", run: () => go(item.route) }));
  const registered = controller.commands.commands();
  const appointment = registered.filter((command) => command.id === NEW_APPOINTMENT);
  const actions: ScoredCommand[] = [
    ...appointment,
    ...(BUILT_SCREENS.has("clients")
      ? [{ id: "new-client", label: newClientLabel(words), group: "Úkony" as const, writes: true, terms: ["pridať"], run: () => go({ name: "clients", create: true }) }]
      : []),
    { id: "lock", label: shellCommandTexts.lock, group: "Úkony", terms: ["zamknutie"], run: () => void controller.lock() },
    { id: "discreet", label: shellCommandTexts.discreet, group: "Úkony", terms: ["iniciály"], run: () => controller.toggleDiscreet() },
    { id: "key-map", label: shellCommandTexts.keyMap, group: "Úkony", terms: ["skratky"], run: () => controller.overlays.open({ kind: "keyMap" }) },
  ];
  return [...actions, ...registered.filter((command) => command.id !== NEW_APPOINTMENT), ...screens];
}

export function shellVerbs(controller: AppController, words: Vocabulary): VerbAction[] {
  const go = controller.nav.go.bind(controller.nav);
  const verbs: VerbAction[] = [];
  const appointment = controller.commands.verb("appointment");
  if (appointment !== null && !controller.readOnly) verbs.push(appointment);
  if (controller.unlocked && !controller.readOnly) {
    verbs.push({ verb: "note", label: (name) => `Nový ${words.record}: ${name}`, run: (client) => go({ name: "note", clientId: client.id, kind: "note" }) });
  }
  if (controller.unlocked && controller.facts.feature("controls.pinned")) {
    verbs.push({
      verb: "pin",
      label: (name, pinned) => `${pinned ? "Odopnúť" : "Pripnúť"}: ${name}`,
      run: (client) => void controller.setPrefs({ pinned: togglePinned(controller.prefs.pinned, client.id) }),
    });
  }
  const invoice = controller.commands.verb("invoice");
  if (invoice !== null && controller.facts.mode === "private" && controller.facts.feature("money.invoices") && !controller.readOnly) {
    verbs.push(invoice);
  }
  return verbs;
}

export function featureEntries(controller: AppController): Findable[] {
  const practice = controller.practice;
  if (practice === null || controller.readOnly) return [];
  const context = { mode: controller.facts.mode, coachingOnly: controller.facts.coachingOnly };
  return (Object.keys(FEATURES) as FeatureId[])
    .filter((id) => isSwitchable(id, context))
    .map((id) => {
      const on = controller.facts.feature(id);
      return {
        id: `feature:${id}`,
        label: shellCommandTexts.feature(FEATURES[id].label),
        hint: on ? shellCommandTexts.on : shellCommandTexts.off,
        run: () => void practice.setFeature(id, !on).then(() => controller.reloadSettings()),
      };
    });
}

export function settingsEntries(controller: AppController, filter: SettingsFilter): Findable[] {
  if (controller.readOnly) return [];
  return settingsGroups(controller.facts).flatMap((group) =>
    group.panes.flatMap((pane) =>
      pane.sections
        .filter((section) => filter.built(pane.id, section.id))
        .map((section) => ({
          id: `settings:${pane.id}#${section.id}`,
          label: section.label,
          hint: pane.label,
          run: () => controller.nav.go({ name: "settings", pane: pane.id, section: section.id }),
        })),
    ),
  );
}

export function helpEntries(controller: AppController): Findable[] {
  return HELP_TOPICS.map((topic) => ({
    id: `help:${topic.id}`,
    label: topic.title,
    run: () => controller.overlays.open({ kind: "help", topic: topic.id }),
  }));
}

/** The whole context the bar ranks in, for the clients given. */
export function barContext(controller: AppController, clients: readonly ClientRow[], filter: SettingsFilter): BarContext {
  const words = controller.requirePractice().words;
  const searchBuilt = BUILT_SCREENS.has("search") && controller.unlocked;
  return {
    unlocked: controller.unlocked,
    readOnly: controller.readOnly,
    discreet: controller.discreet,
    showPinned: controller.facts.feature("controls.pinned"),
    clients,
    pinned: controller.prefs.pinned,
    recent: controller.prefs.recent,
    openClient: (client) => controller.nav.go({ name: "client", id: client.id }),
    clientsLabel: modeWords(controller.facts.mode).people,
    commands: shellCommands(controller, words),
    verbs: shellVerbs(controller, words),
    features: featureEntries(controller),
    settings: settingsEntries(controller, filter),
    help: helpEntries(controller),
    notesSearch: searchBuilt
      ? (query) => {
          const entry = searchEntry(query, controller.facts);
          return entry === null ? null : { id: "notes-search", label: entry.label, run: () => controller.nav.go(entry.route) };
        }
      : null,
  };
}
