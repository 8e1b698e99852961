// The one long-lived object every screen reads and calls: it decides which
// top-level screen is shown (the phase), opens and closes the practice, runs
// the unlock variants, locks after inactivity and makes the daily backup.
import { ProgramError, UserError } from "../core/errors";
import { withPlatformNames } from "../core/platform-names";
import { localDate, localStamp } from "../practice/local-time";
import type { Clock } from "../practice/ports";
import { Practice } from "../practice/practice";
import { SETTINGS_DEFAULTS, type Settings } from "../practice/settings/defaults";
import { Backend, type CatalogItem, type HelloStatus } from "./backend";
import { registerCalendarCommands } from "./calendar-commands";
import { withRecent } from "./client-view";
import { CommandRegistry } from "./command-bar";
import { coreBackupStore, type BackupStore } from "../practice/backup/backup-store";
import { backupWaitingItems, refreshBackupWarnings } from "./backup-settings";
import type { BackupWarning } from "../practice/backup/backup-warnings";
import type { RestoreTester } from "./backup-routine";
import { DailyBackup } from "./daily-backup";
import { interruptedRestore } from "./restore-backup";
import type { RestoreMarker } from "../practice/backup/restore";
import { Desktop } from "./desktop";
import { DeferredActions, type Undoable } from "./deferred.svelte";
import { Dialogs } from "./dialogs.svelte";
import { Navigator } from "./navigator.svelte";
import { Notices } from "./notices.svelte";
import { Overlays } from "./overlays.svelte";
import { passwordAge } from "./password-age";
import { securityTexts } from "./security-settings";
import type { ControllerPorts, LookStore, QuickUnlock } from "./ports";
import { factsOf, type PracticeFacts } from "./practice-facts";
import { rememberedForm, sameRoute, START_ROUTE, type Route } from "./routes";
import { DEFAULT_PREFS, lookPart, parseLook, parsePrefs, type UiPrefs } from "./ui-prefs";
import { failedAttemptsSince, failedAttemptsText, UNLOCK_FAILED, UNLOCK_FAILED_DETAIL } from "./unlock-report";
import { UpcomingSession } from "./upcoming-session";
import { WaitingSources } from "./waiting-items";
import { addRecordsWaiting } from "./records-waiting";
import type { Upkeep, UpkeepSite, UpkeepStep } from "./upkeep";
import { addMoneyWaiting } from "./money-waiting";

export type Phase = "loading" | "second" | "setup" | "locked" | "ready" | "error";

/** A pending request for the password after a quick unlock; `later` postponements are left. */
export interface PasswordCheck {
  readonly later: number;
}

export const controllerTexts = {
  outsideProgram: withPlatformNames("Talvoris beží len ako program vo Windows."),
  passwordCheck: "Pre istotu zadajte dnes heslo, aby ste ho nezabudli.",
  noteNotSaved: "Rozpísaný zápis sa nepodarilo uložiť – kartotéka ostáva otvorená.",
  startOverDone: "Začatie s novým heslom sa dokončilo – staré záznamy sú odložené.",
  startOverPending: (reason: string) =>
    `Začatie s novým heslom sa nedokončilo – skúsi sa znova pri ďalšom odomknutí. (${reason})`,
  deleteCatalogTitle: "Zmazať kartotéku?",
  deleteCatalogText: (name: string) =>
    `Kartotéka „${name}“ sa zmaže aj so všetkými záznamami, prílohami a zálohami v tomto počítači. Nedá sa to vrátiť.`,
  deleteCatalogOk: "Zmazať kartotéku",
};

export const TICK_MS = 5000;
const BACKGROUND_MS = 300_000;
const MINUTE_MS = 60_000;

const FAILED_ATTEMPTS_NOTICE = "failed-attempts";
const JOURNAL_NOTICE = "journal-check";
const UPCOMING_NOTICE = "upcoming-session";

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export class AppController {
  phase = $state<Phase>("loading");
  error = $state("");
  errorCode = $state("");
  catalogs = $state.raw<readonly CatalogItem[]>([]);
  catalog = $state.raw<CatalogItem | null>(null);
  practice = $state.raw<Practice | null>(null);
  settings = $state.raw<Settings>({ ...SETTINGS_DEFAULTS });
  prefs = $state.raw<UiPrefs>(DEFAULT_PREFS);
  unlocked = $state(false);
  needsPassword = $state(false);
  strict = $state(false);
  hello = $state.raw<HelloStatus>({ available: false, enabled: false });
  /** 12 or 24: how many recovery words the practice's key has. */
  recoveryWords = $state(12);
  passwordCheck = $state.raw<PasswordCheck | null>(null);
  /** The screen is covered: a panic lock is under way. */
  hidden = $state(false);
  /** Client names in lists show only as initials; locking turns it off. */
  discreet = $state(false);
  /** A lock is under way: the screen takes no input until it is done. */
  lockingNow = $state(false);
  /** Grows with every change of the data that screens show: they reload. */
  dataRevision = $state(0);
  /** The running backup's progress in per cent, or null. */
  backupProgress = $state<number | null>(null);
  /** The backup warnings the pane Zálohy shows, recomputed after every backup and on the background cycle while unlocked. */
  backupWarnings = $state.raw<readonly BackupWarning[]>([]);
  /** A restore into this catalogue that an interruption left unfinished; the lock screen offers it again. */
  pendingRestore = $state.raw<RestoreMarker | null>(null);
  /** The start screen of a new catalogue opens on the restore: it was added for one. */
  restoreRequested = $state(false);

  lockAt = 0;
  readonly backup: DailyBackup;
  /** The core's backup folder, targets and chunks; null outside the program. */
  readonly backupStore: BackupStore | null;
  readonly restoreTester: RestoreTester | null;

  readonly nav: Navigator;
  readonly dialogs = new Dialogs();
  readonly notices = new Notices();
  readonly overlays = new Overlays();
  /** What other parts of the program add to the command bar. */
  readonly commands = new CommandRegistry();
  /** What other parts of the program add to the list of waiting items ("Upozornenia"). */
  readonly waiting = new WaitingSources();
  readonly deferred: DeferredActions;
  readonly backend: Backend | null;
  readonly desktop: Desktop;

  readonly clock: Clock;
  private readonly lookStore: LookStore;
  readonly restoreMarker: LookStore;
  private readonly upkeep: Upkeep;
  private readonly quick: QuickUnlock | null;
  private readonly every: ControllerPorts["every"];
  private timerStarted = false;
  private locking: Promise<void> | null = null;
  private lastBackground = 0;
  private backgroundRunning = false;
  private reportedFailuresUpTo = 0;
  private readonly upcoming = new UpcomingSession();

  constructor(ports: ControllerPorts) {
    this.backend = ports.call === null ? null : new Backend(ports.call);
    this.clock = ports.clock;
    this.lookStore = ports.lookStore;
    this.restoreMarker = ports.restoreMarker;
    this.upkeep = ports.upkeep;
    this.quick = ports.quickUnlock;
    this.every = ports.every;
    this.backupStore = ports.call === null ? null : coreBackupStore(ports.call);
    this.restoreTester = ports.upkeep.restoreTest;
    const notify = (text: string, level: "info" | "warn" | "error") => this.notices.notify(text, level);
    const writer =
      ports.upkeep.backup === null || this.backupStore === null
        ? null
        : ports.upkeep.backup(this.backupStore, { notify }, this.restoreTester);
    this.backup = new DailyBackup(writer, {
      today: () => this.today(),
      stamp: () => this.stamp(),
      reloadSettings: () => this.reloadSettings(),
      afterBackup: () => refreshBackupWarnings(this),
      reportFailure: (text) => this.notices.notify(text, "error"),
      progress: (percent) => (this.backupProgress = percent),
    });
    this.waiting.add("backups", () => backupWaitingItems(this));
    this.prefs = { ...DEFAULT_PREFS, ...parseLook(ports.lookStore.read()) };
    const call = ports.call ?? (() => Promise.reject(new ProgramError("other", controllerTexts.outsideProgram)));
    this.desktop = new Desktop(
      { call, clipboard: ports.clipboard, later: ports.later },
      {
        notices: this.notices,
        dialogs: this.dialogs,
        secureClipboard: () => this.facts.feature("security.clipboard"),
        journal: () => {
          const practice = this.practice;
          return practice === null ? null : (action, detail, clientId) => practice.log(action, clientId, detail);
        },
        unlockedJournal: () => {
          const practice = this.practice;
          if (practice === null || !this.unlocked) return null;
          return { log: (action, detail, clientId = null) => practice.log(action, clientId, detail), stamp: () => practice.stamp() };
        },
      },
    );
    this.nav = new Navigator({ facts: () => this.facts, moved: (route) => this.moved(route) });
    registerCalendarCommands(this);
    addRecordsWaiting(this.waiting, () => this.practice);
    addMoneyWaiting(this.waiting, () => this.practice);
    this.deferred = new DeferredActions({
      later: ports.later,
      enabled: () => this.facts.feature("controls.undo"),
      ask: (question) => this.dialogs.ask(question),
      notify: (text, level) => this.notices.notify(text, level),
      changed: () => this.changed(),
    });
  }

  get facts(): PracticeFacts {
    return factsOf(this.settings);
  }

  /** The practice may only be read: an inspection runs. Every screen offers no changes then. */
  get readOnly(): boolean {
    return this.facts.readOnly;
  }

  // --- start

  async start(): Promise<void> {
    this.phase = "loading";
    this.needsPassword = false;
    const backend = this.backend;
    if (backend === null) return this.showError(new ProgramError("other", controllerTexts.outsideProgram));
    try {
      if (!(await backend.instancePrimary())) {
        this.phase = "second";
        return;
      }
      await this.loadCatalogs();
      const status = await backend.vaultStatus();
      this.strict = status.strict;
      this.recoveryWords = status.recoveryWords ?? 12;
      if (!status.initialized) {
        this.phase = "setup";
        return;
      }
      // A reloaded page starts locked; the core must not stay unlocked behind it.
      if (status.unlocked) await backend.vaultLock();
      try {
        await this.attach();
      } catch (error) {
        if (!(error instanceof ProgramError && (error.code === "key-missing" || error.code === "strict"))) throw error;
        this.needsPassword = true;
      }
      this.pendingRestore = await interruptedRestore(this);
      this.phase = "locked";
    } catch (error) {
      this.showError(error);
    }
  }

  async loadCatalogs(): Promise<void> {
    const list = await this.requireBackend().catalogList();
    this.catalogs = list.items;
    this.catalog = list.items.find((item) => item.id === list.active) ?? list.items[0] ?? null;
  }

  /** Opens the active catalogue's database and its practice, at most once per catalogue. */
  async attach(): Promise<void> {
    const backend = this.requireBackend();
    await backend.dbOpen();
    const practice = await Practice.open(backend.database, backend.vault, this.clock, backend.files);
    this.practice = practice;
    this.backup.forgetCounter();
    await this.runSteps(this.upkeep.attached, practice);
    await this.reloadSettings();
  }

  /** Shows the practice; `unlocked` says whether the vault was unlocked for it. */
  async enter(unlocked: boolean): Promise<void> {
    if (this.practice === null) await this.attach();
    this.unlocked = unlocked;
    if (unlocked) await this.completePending(this.requirePractice());
    await this.reloadSettings();
    this.phase = "ready";
    // The start screen, or the one remembered from last time; either passes the rules of what may be shown.
    if (sameRoute(this.nav.route, START_ROUTE)) {
      const remembered = this.facts.feature("controls.remember") ? this.prefs.route : null;
      this.nav.show(remembered ?? START_ROUTE);
    }
    this.touch();
    this.startTimer();
    this.lastBackground = this.clock.now().getTime();
    if (!unlocked) return;
    await this.dailyBackup();
    await refreshBackupWarnings(this);
    await this.compactRetry();
    await this.runSteps(this.upkeep.unlocked, this.requirePractice());
  }

  /** The calendar and contacts without the password, where the database opens without it (not in strict mode). */
  async enterWithoutPassword(): Promise<void> {
    if (this.needsPassword || this.phase !== "locked") return;
    await this.enter(false);
  }

  /** Finishes a start over with a new password that an interruption left half done. */
  private async completePending(practice: Practice): Promise<void> {
    try {
      if (await practice.completePending()) this.notices.notify(controllerTexts.startOverDone);
    } catch (error) {
      this.notices.notify(controllerTexts.startOverPending(messageOf(error)), "warn");
    }
  }

  // --- setting up

  /** Sets up a new practice in the active catalogue and opens it unlocked. The caller zeroes `secret`. */
  async createPractice(password: string, secret: Uint8Array): Promise<void> {
    const backend = this.requireBackend();
    try {
      await backend.vaultCreate(password, secret);
    } catch (error) {
      // Set up by an earlier attempt: the password opens it.
      if (error instanceof ProgramError && error.code === "exists") return this.start();
      throw error;
    }
    this.strict = false;
    this.recoveryWords = secret.length === 32 ? 24 : 12;
    await this.enter(true);
    const today = this.today();
    await this.bookkeep({ password_at: today, password_later: 0, recovery_confirmed: today, last_unlock: this.stamp() });
    await this.refreshHello();
    if (this.hello.available && !this.hello.enabled) this.overlays.open({ kind: "quickUnlockOffer" });
  }

  // --- unlocking

  async unlock(password: string): Promise<void> {
    const backend = this.requireBackend();
    try {
      await backend.vaultUnlock(password);
    } catch (error) {
      if (error instanceof UserError && error.code === "wrong-password") await this.journalFailedUnlock();
      throw error;
    }
    await this.enter(true);
    await this.bookkeep({ password_at: this.today(), password_later: 0 });
    await this.reportFailedAttempts();
    await this.reportJournalCheck();
  }

  /** The forgotten-password path: the recovery secret unlocks and `password` becomes the new password. */
  async unlockWithRecovery(secret: Uint8Array, password: string): Promise<void> {
    await this.requireBackend().vaultUnlockRecovery(secret, password);
    await this.enter(true);
    await this.requirePractice().log("security.password", null, securityTexts.recoveredJournal);
    await this.bookkeep({ password_at: this.today(), password_later: 0, last_unlock: this.stamp() });
    this.notices.notify(securityTexts.recovered);
  }

  /** Reads whether the lock screen offers quick unlock and settings may switch it on. */
  async refreshHello(): Promise<void> {
    if (this.quick === null || this.backend === null) return;
    try {
      this.hello = await this.backend.helloStatus();
    } catch {
      this.hello = { available: false, enabled: false };
    }
  }

  async unlockQuickly(pin: string): Promise<void> {
    if (this.quick === null) return;
    await this.quick.unlock(pin);
    await this.enter(true);
    const settings = this.settings;
    const age = passwordAge(settings.password_at, settings.password_later, this.today());
    if (age.kind === "record") await this.bookkeep({ password_at: this.today() });
    this.passwordCheck = age.kind === "ask" ? { later: age.later } : null;
  }

  /** Answers a pending password check with the password. */
  async confirmPasswordCheck(password: string): Promise<void> {
    await this.requireBackend().vaultVerifyCurrent(password);
    await this.bookkeep({ password_at: this.today(), password_later: 0 });
    this.passwordCheck = null;
  }

  /** Puts a pending password check off, while postponements are left. */
  async passwordLater(): Promise<void> {
    const check = this.passwordCheck;
    if (check === null || check.later === 0) return;
    await this.requirePractice().writeSettings({ password_later: this.settings.password_later + 1 });
    await this.reloadSettings();
    this.passwordCheck = null;
  }

  private async journalFailedUnlock(): Promise<void> {
    const practice = this.practice;
    if (practice === null) return;
    try {
      await practice.log(UNLOCK_FAILED, null, UNLOCK_FAILED_DETAIL);
    } catch {
      // The wrong password is what the user must see; a journal that cannot be written shows at the next change.
    }
  }

  private async reportFailedAttempts(): Promise<void> {
    const practice = this.requirePractice();
    const failed = await failedAttemptsSince(practice.db, this.settings.last_unlock, this.reportedFailuresUpTo);
    this.reportedFailuresUpTo = failed.upToId;
    await this.bookkeep({ last_unlock: this.stamp() });
    // The warning of an earlier unlock was seen then; only new failures make a new one.
    this.notices.withdraw(FAILED_ATTEMPTS_NOTICE);
    if (failed.count > 0) this.notices.notify(failedAttemptsText(failed.count), "warn", FAILED_ATTEMPTS_NOTICE);
  }

  /**
   * The journal's integrity, told after a password unlock. A whole journal
   * is sealed as it stands, entries written while locked included; a broken
   * one is journalled (once for the same finding) before it is shown.
   */
  private async reportJournalCheck(): Promise<void> {
    const practice = this.requirePractice();
    this.notices.withdraw(JOURNAL_NOTICE);
    try {
      const check = await practice.journalCheck();
      if (check.ok) {
        // The seal is the program's own bookkeeping: no reason for another backup.
        await this.backup.uncounted(practice, () => practice.renewJournalSeal());
        return;
      }
      const [last] = await practice.db.all<{ detail: string }>(
        "SELECT detail FROM journal WHERE action = 'journal.broken' ORDER BY id DESC LIMIT 1",
      );
      if (last?.detail !== check.summary) await practice.log("journal.broken", null, check.summary);
      this.notices.notify(check.summary, "error", JOURNAL_NOTICE);
    } catch (error) {
      this.notices.notify(messageOf(error), "error", JOURNAL_NOTICE);
    }
  }

  // --- activity and locking

  /** Every user action: the inactivity lock moves away. */
  touch(): void {
    this.lockAt = this.clock.now().getTime() + this.settings.lock_minutes * MINUTE_MS;
  }

  /** Locks the practice; a lock already under way is joined. */
  lock(showLockScreen = true): Promise<void> {
    this.locking ??= this.runLock(showLockScreen).finally(() => {
      this.locking = null;
    });
    return this.locking;
  }

  /** A screen that needs the records asks for the password: the lock screen, back here after it. */
  askUnlock(): void {
    if (this.phase === "ready" && !this.unlocked) this.phase = "locked";
  }

  /** Ctrl+Shift+D: names become initials, or whole again; only where the practice offers it. */
  toggleDiscreet(): void {
    this.discreet = !this.discreet && this.facts.feature("controls.discreet");
  }

  private async runLock(showLockScreen: boolean): Promise<void> {
    this.dialogs.cancelAll();
    this.overlays.close();
    this.discreet = false;
    this.notices.withdraw(FAILED_ATTEMPTS_NOTICE);
    // Nothing can be typed from here on: what the last save keeps is all there is.
    this.lockingNow = true;
    try {
      await this.deferred.flush();
      const practice = this.practice;
      if (practice !== null) await this.runSteps(this.upkeep.beforeLeave, practice);
      if (this.unlocked) await this.dailyBackup(false, true);
      await this.upkeep.saveThen(() => this.requireBackend().vaultLock());
    } catch (error) {
      this.notices.notify(messageOf(error), "error");
      return;
    } finally {
      this.lockingNow = false;
    }
    this.unlocked = false;
    this.passwordCheck = null;
    if (this.strict) {
      this.detach();
      this.needsPassword = true;
    }
    if (showLockScreen) this.phase = "locked";
    // The note was saved above; after unlocking, its client's card offers to continue it.
    const route = this.nav.route;
    if (route.name === "note") this.nav.show({ name: "client", id: route.clientId, tab: "notes" });
  }

  /** Esc twice: the screen is covered at once and stays covered until the lock is done. */
  async panic(): Promise<void> {
    if (this.phase !== "ready") return;
    this.hidden = true;
    try {
      await this.lock();
    } finally {
      this.hidden = false;
    }
  }

  private startTimer(): void {
    if (this.timerStarted) return;
    this.timerStarted = true;
    this.every(TICK_MS, () => void this.tick());
  }

  /** One beat of the timer; resolves when what it started has finished. */
  async tick(): Promise<void> {
    const now = this.clock.now();
    const work: Promise<void>[] = [];
    if (this.phase === "ready" && this.locking === null && now.getTime() >= this.lockAt) {
      if (this.passwordCheck !== null) {
        this.passwordCheck = null;
        work.push(this.lock());
      } else if (this.unlocked) {
        work.push(this.lock());
      }
    }
    if (this.phase === "ready" && this.practice !== null && this.facts.feature("controls.notify")) {
      work.push(this.announceUpcoming(this.practice, now));
    }
    if (this.practice !== null && now.getTime() - this.lastBackground > BACKGROUND_MS) {
      this.lastBackground = now.getTime();
      work.push(this.runBackground(this.practice));
    }
    await Promise.all(work);
  }

  private async announceUpcoming(practice: Practice, now: Date): Promise<void> {
    try {
      const meeting = practice.words.session === "stretnutie";
      const text = await this.upcoming.check(practice.db, now, meeting);
      if (text !== null) this.notices.notify(text, "info", UPCOMING_NOTICE);
    } catch (error) {
      this.notices.notify(messageOf(error), "error");
    }
  }

  private async runBackground(practice: Practice): Promise<void> {
    if (this.backgroundRunning) return;
    this.backgroundRunning = true;
    try {
      await this.runSteps(this.upkeep.background, practice);
      // Locked, the records are closed: the warnings wait for the next unlock.
      if (this.unlocked) await refreshBackupWarnings(this);
    } finally {
      this.backgroundRunning = false;
    }
  }

  // --- daily backup

  /** The daily backup; see DailyBackup.run. Nothing while no practice is open or the vault is locked. */
  async dailyBackup(force = false, onlyIfChanged = false): Promise<void> {
    const practice = this.practice;
    if (practice === null || !this.unlocked) return;
    await this.backup.run(practice, force, onlyIfChanged);
  }

  /**
   * Compacts the database. The pending mark is written first and cleared only
   * after success, so that an interrupted compaction is retried.
   */
  compact(): Promise<void> {
    const practice = this.requirePractice();
    return this.backup.lock.run(async () => {
      await practice.writeSettings({ db_compact_pending: true });
      await this.requireBackend().dbCompact();
      await practice.writeSettings({ db_compact_pending: false });
    });
  }

  /** Retries a compaction that an interruption left pending; a failure waits for the next try. */
  async compactRetry(): Promise<void> {
    if (this.practice === null || !this.settings.db_compact_pending) return;
    try {
      await this.compact();
    } catch (error) {
      this.notices.notify(messageOf(error), "error");
    }
    await this.reloadSettings();
  }

  // --- catalogues

  async switchCatalog(id: string): Promise<void> {
    if (!(await this.leaveCatalog())) return;
    await this.requireBackend().catalogSwitch(id);
    await this.restartAfterCatalogChange();
  }

  /** Adds a catalogue and opens it: it starts with setting up a practice. */
  async addCatalog(name: string): Promise<void> {
    if (!(await this.leaveCatalog())) return;
    await this.requireBackend().catalogAdd(name);
    await this.restartAfterCatalogChange();
  }

  /** Withdraws a catalogue that was added but never used. */
  async removeCatalog(id: string): Promise<void> {
    const active = this.catalog?.id === id;
    if (active && !(await this.leaveCatalog())) return;
    await this.requireBackend().catalogRemove(id);
    if (active) await this.restartAfterCatalogChange();
    else await this.loadCatalogs();
  }

  /** Deletes the open catalogue with all its data, after the user confirms it; only while unlocked. */
  async deleteCatalog(): Promise<void> {
    const catalog = this.catalog;
    if (catalog === null) return;
    const sure = await this.dialogs.ask({
      title: controllerTexts.deleteCatalogTitle,
      text: controllerTexts.deleteCatalogText(catalog.name),
      ok: controllerTexts.deleteCatalogOk,
      danger: true,
    });
    if (!sure || !(await this.leaveCatalog())) return;
    await this.requireBackend().catalogDelete(catalog.id);
    await this.restartAfterCatalogChange();
  }

  private async leaveCatalog(): Promise<boolean> {
    await this.deferred.flush();
    const practice = this.practice;
    if (practice === null) return true;
    try {
      for (const step of this.upkeep.beforeLeave) await step(practice, this.stepSite);
    } catch {
      this.notices.notify(controllerTexts.noteNotSaved, "error");
      return false;
    }
    if (this.unlocked) await this.dailyBackup(false, true);
    return true;
  }

  private async restartAfterCatalogChange(): Promise<void> {
    this.dialogs.cancelAll();
    this.detach();
    this.unlocked = false;
    this.passwordCheck = null;
    await this.start();
  }

  /** Closes the practice; the next entry opens it again on the calendar. */
  private detach(): void {
    this.practice = null;
    this.backupWarnings = [];
    this.settings = { ...SETTINGS_DEFAULTS };
    this.nav.reset();
  }

  // --- settings and preferences

  async reloadSettings(): Promise<void> {
    const practice = this.requirePractice();
    this.settings = await practice.settings();
    // A practice that has kept no preferences yet takes the look chosen before it was open.
    this.prefs = this.settings.ui === "" ? { ...DEFAULT_PREFS, ...lookPart(this.prefs) } : parsePrefs(this.settings.ui);
    this.lookStore.write(JSON.stringify(lookPart(this.prefs)));
  }

  async setPrefs(changes: Partial<UiPrefs>): Promise<void> {
    this.prefs = { ...this.prefs, ...changes };
    this.lookStore.write(JSON.stringify(lookPart(this.prefs)));
    const practice = this.practice;
    // During an inspection the preferences live for the session only: the practice is not changed.
    if (practice === null || this.readOnly) return;
    await practice.writeSettings({ ui: JSON.stringify(this.prefs) });
    this.settings = await practice.settings();
  }

  /**
   * Writes what the program records of the user's own activity (the last
   * unlock, the day the password was typed); only values that differ.
   */
  async bookkeep(changes: Partial<Settings>): Promise<void> {
    const practice = this.requirePractice();
    const current: Readonly<Record<string, unknown>> = this.settings;
    const differing = Object.fromEntries(Object.entries(changes).filter(([key, value]) => current[key] !== value));
    if (Object.keys(differing).length === 0) return;
    await this.backup.uncounted(practice, () => practice.writeSettings(differing));
    await this.reloadSettings();
  }

  // --- helpers for screens

  /** Queues a deletion (or another change that can be taken back) under the undo bar. */
  undoable(action: Undoable): Promise<void> {
    return this.deferred.queue(action);
  }

  /** The data changed: screens that show it reload. */
  changed(): void {
    this.dataRevision += 1;
  }

  today(): string {
    return localDate(this.clock.now());
  }

  stamp(): string {
    return localStamp(this.clock.now());
  }

  requireBackend(): Backend {
    if (this.backend === null) throw new ProgramError("other", controllerTexts.outsideProgram);
    return this.backend;
  }

  requirePractice(): Practice {
    if (this.practice === null) throw new ProgramError("db-closed", "Databáza nie je otvorená.");
    return this.practice;
  }

  private moved(route: Route): void {
    this.touch();
    this.overlays.close();
    if (route.name === "client" && this.practice !== null && this.prefs.recent[0] !== route.id) {
      void this.setPrefs({ recent: withRecent(this.prefs.recent, route.id) }).catch((error: unknown) =>
        this.notices.notify(messageOf(error), "error"),
      );
    }
    const remembered = rememberedForm(route);
    if (remembered === null || this.practice === null || !this.facts.feature("controls.remember")) return;
    if (this.prefs.route !== null && sameRoute(this.prefs.route, remembered)) return;
    void this.setPrefs({ route: remembered }).catch((error: unknown) => this.notices.notify(messageOf(error), "error"));
  }

  private readonly stepSite: UpkeepSite = {
    notify: (text, level) => this.notices.notify(text, level),
    uncounted: (write) => this.backup.uncounted(this.requirePractice(), write),
  };

  private async runSteps(steps: readonly UpkeepStep[], practice: Practice): Promise<void> {
    for (const step of steps) {
      try {
        await step(practice, this.stepSite);
      } catch (error) {
        this.notices.notify(messageOf(error), "error");
      }
    }
  }

  private showError(error: unknown): void {
    this.error = messageOf(error);
    this.errorCode = error instanceof UserError || error instanceof ProgramError ? error.code : "other";
    this.phase = "error";
  }
}
