// The data layer of one open practice. It runs on any database, vault and
// clock: the practice database, the scratch database of a restore test,
// a settable clock in tests.
import { transaction, unguardedTransaction, Connection } from "./connection";
import { FieldError, readOnlyError } from "./errors";
import { appendJournal } from "./journal/append";
import type { GenerationContext } from "./generations/context";
import { forgetOld, oldGenerations, type OldGeneration } from "./generations/old-generations";
import { restoreOld, type Restored } from "./generations/restore-old";
import { completePending, startOver } from "./generations/start-over";
import { localDate, localStamp } from "./local-time";
import type { Clock, Database, Vault } from "./ports";
import { isCoachingOnly, modeOf, practiceRoles, type Mode, type Role } from "./professions";
import { migrate } from "./schema/migrate";
import { SealedValues } from "./sealed";
import { SETTINGS_DEFAULTS, type Settings, type SettingsChanges } from "./settings/defaults";
import { FEATURES, isOn, isSwitchable, storedChoices, type FeatureId } from "./settings/features";
import { readSettings, storeSettings } from "./settings/store";
import { checkBasicSettings, checkUserSettings, WRITABLE_DURING_INSPECTION } from "./settings/validation";
import { Clients } from "./clients/clients";
import { completeGuardianRows } from "./clients/guardians";
import { checkJournal, type JournalCheck } from "./journal/check";
import { chainLegacyJournal } from "./journal/legacy-chain";
import { sealJournal } from "./journal/seal";
import { journalCsv } from "./journal/journal-csv";
import { allJournalEntries, journalEntries, type JournalListEntry } from "./journal/listing";
import { Calendar } from "./calendar/calendar";
import { Completeness } from "./completeness/completeness";
import { Money } from "./money/money";
import { Imports } from "./imports";
import { Notes } from "./notes/notes";
import { modeDefaultNoteOutline } from "./outlines/offer";
import { Outlines } from "./outlines/outlines";
import type { FileStore } from "./files/file-store";
import { setMode } from "./practice-mode";
import type { PracticeScope } from "./scope";
import { vocabularyOf, type Vocabulary } from "./vocabulary";
import { activityReport } from "./records/activity-report";
import { Duties } from "./records/duties";
import { Documents } from "./documents/documents";
import { Education } from "./records/education";
import { makeExtract, type Extract, type ExtractSelection } from "./records/extract";
import { GdprRequests } from "./records/gdpr";
import { endInspection, inspectionTexts, startInspection, type InspectionInput } from "./records/inspection";
import { Privacy } from "./records/privacy";
import { Retentions } from "./records/retention";
import { Register } from "./register/register";
import type { SettingKey } from "./settings/defaults";
import { SchoolRecords } from "./school/school-records";

export const practiceTexts = {
  featureFixed: "Táto funkcia sa v tejto kartotéke nedá prepnúť.",
  featureState: (label: string, on: boolean) => `${label}: ${on ? "zapnuté" : "vypnuté"}`,
  programReset: "predvolené nastavenia programu",
};

/** A running inspection (setting `inspection`); `clientIds` null means all clients. */
export interface Inspection {
  readonly since: string;
  readonly by: string;
  readonly basis: string;
  readonly clientIds: readonly string[] | null;
}

// Resetting the program's settings leaves the lock at 55 minutes, not at the default of 10.
const RESET_LOCK_MINUTES = 55;

// The settings that decide the roles, and so which note outlines are offered.
const OUTLINE_DECIDING: readonly (keyof Settings)[] = ["profession", "disciplines", "profile"];

export class Practice implements PracticeScope {
  readonly sealed: SealedValues;
  readonly clients: Clients;
  readonly notes: Notes;
  readonly outlines: Outlines;
  readonly completeness: Completeness;
  readonly imports: Imports;
  readonly calendar: Calendar;
  readonly retention: Retentions;
  readonly privacy: Privacy;
  readonly gdpr: GdprRequests;
  readonly register: Register;
  readonly education: Education;
  readonly duties: Duties;
  readonly money: Money;
  readonly schoolRecords: SchoolRecords;
  readonly documents: Documents;
  private readonly generations: GenerationContext;
  private record: Settings = { ...SETTINGS_DEFAULTS };
  private roleList: readonly Role[] = [];

  private constructor(
    readonly db: Connection,
    readonly vault: Vault,
    readonly clock: Clock,
    /** The core's file store; null where the practice has none (a restore test's scratch database). */
    readonly files: FileStore | null,
  ) {
    this.sealed = new SealedValues(vault);
    this.generations = {
      db,
      vault,
      clock,
      sealed: this.sealed,
      log: (tx, action, detail) => this.log(action, null, detail, tx),
    };
    this.clients = new Clients(this);
    this.notes = new Notes(this, this.clients);
    this.outlines = new Outlines(this);
    this.completeness = new Completeness(this);
    this.imports = new Imports(this, this.clients, this.notes);
    this.calendar = new Calendar(this, this.clients, this.imports);
    this.retention = new Retentions(this);
    this.privacy = new Privacy(this, this.retention);
    this.gdpr = new GdprRequests(this);
    this.register = new Register(this);
    this.education = new Education(this);
    this.duties = new Duties(this, this.education);
    this.clients.retention = this.retention;
    this.completeness.sources.push(() => this.retention.findings());
    this.money = new Money(this);
    this.documents = new Documents(this, this.gdpr);
    this.calendar.documentOffer = (id) => this.money.documents.offersDocument(id);
    this.documents.issuing.billing = async (tx, clientId, itemId) => (await this.money.documents.billItem(clientId, itemId, tx))?.number ?? null;
    this.calendar.appointments.pricing = (tx, ids, fromList) => this.money.pricing.priceCreated(ids, fromList, tx);
    this.completeness.sources.push(() => this.money.documents.missingDocuments());
    this.schoolRecords = new SchoolRecords(this);
    this.completeness.sources.push((db) => this.schoolRecords.groupFindings(db));
  }

  /** Brings the database to the current schema and reads the settings. */
  static async open(database: Database, vault: Vault, clock: Clock, files: FileStore | null = null): Promise<Practice> {
    // Every write passes the practice's guard: nothing changes while an inspection runs.
    let opened: Practice | null = null;
    const db = Connection.over(database, () => opened?.requireEditable());
    await migrate(db);
    await chainLegacyJournal(db);
    const practice = new Practice(db, vault, clock, files);
    opened = practice;
    await practice.reload();
    // Completing rows an older version left is upkeep, not a change, and runs during an inspection too.
    await unguardedTransaction(db, (tx) => completeGuardianRows(practice, tx));
    return practice;
  }

  /**
   * Reads the settings again, for when they were written around this object
   * (restore, synchronisation); inside a transaction pass its scope.
   */
  // Everything is read through `db`: inside a transaction, the shared connection would wait for it to end.
  async reload(db: Connection = this.db): Promise<Settings> {
    this.record = await readSettings(db);
    this.roleList = practiceRoles(this.mode, this.record.disciplines, this.record.profession);
    await this.privacy.load(db);
    return { ...this.record };
  }

  /**
   * This practice with every read and write going through `db` (the scope of
   * a transaction or of a consistent read), with the same settings.
   */
  async through(db: Connection): Promise<Practice> {
    const bound = new Practice(db, this.vault, this.clock, this.files);
    await bound.reload(db);
    return bound;
  }

  // --- time

  today(): string {
    return localDate(this.clock.now());
  }

  stamp(): string {
    return localStamp(this.clock.now());
  }

  // --- mode

  get mode(): Mode {
    return modeOf(this.record.mode);
  }

  get school(): boolean {
    return this.mode !== "private";
  }

  get cpp(): boolean {
    return this.mode === "cpp";
  }

  /** A private practice whose roles leave out psychology. */
  get coach(): boolean {
    return isCoachingOnly(this.mode, this.roleList);
  }

  get roles(): readonly Role[] {
    return this.roleList;
  }

  get words(): Vocabulary {
    return vocabularyOf(this.mode, this.coach);
  }

  /** The settings as last read; `settings()` reads them anew. */
  get current(): Readonly<Settings> {
    return this.record;
  }

  /** Chooses private practice, school or centre; only before records of another mode exist. */
  setMode(mode: string): Promise<void> {
    return setMode(this, mode);
  }

  // --- inspection

  get inspection(): Inspection | null {
    return inspectionOf(this.record.inspection);
  }

  /** A restricted client stays hidden unless opened for the session; an inspection limited to some clients shows only those. */
  isVisible(clientId: string): boolean {
    if (this.privacy.hides(clientId)) return false;
    const limit = this.inspection?.clientIds ?? null;
    return limit === null || limit.includes(clientId);
  }

  visible(clientId: string): boolean {
    return this.isVisible(clientId);
  }

  startInspection(input: InspectionInput): Promise<void> {
    return startInspection(this, input);
  }

  /** Ends the inspection with the records password; reachable while everything else is read-only. */
  endInspection(password: string): Promise<void> {
    return endInspection(this, (given) => {
      // A vault that cannot check the password cannot end an inspection.
      if (this.vault.verifyPassword === undefined) throw new FieldError("password", inspectionTexts.password);
      return this.vault.verifyPassword(given);
    }, password);
  }

  /** The private practice's report of the activity given to a client; by default from the first done session to today. */
  activityReport(clientId: string, period: { from?: string; to?: string } = {}) {
    return activityReport(this, clientId, period);
  }

  /** An extract of the client's documentation, with the notes chosen and checked. */
  extract(clientId: string, selection: ExtractSelection): Promise<Extract> {
    return makeExtract(this, clientId, selection);
  }

  /** Every writing operation calls this first: nothing changes while an inspection runs. */
  requireEditable(): void {
    if (this.inspection !== null) throw readOnlyError();
  }

  // --- settings

  settings(): Promise<Settings> {
    return this.reload();
  }

  /** Saves what the user edited in the settings, after every check. */
  async saveSettings(changes: SettingsChanges): Promise<void> {
    await this.store(checkUserSettings(changes, this.mode, this.inspection !== null));
    await this.reload();
    if (OUTLINE_DECIDING.some((key) => key in changes)) await this.refitNoteOutline();
  }

  /** A default note outline the new roles no longer offer gives way to the mode's own. */
  private async refitNoteOutline(): Promise<void> {
    const stored = this.record.note_template;
    if (stored === "" || (await this.outlines.defaultNoteOutline()) === stored) return;
    await storeSettings(this.db, { note_template: modeDefaultNoteOutline({ mode: this.mode, roles: this.roleList, coachingOnly: this.coach }) });
    await this.reload();
  }

  /** Writes settings the program itself keeps; only the IČO and the lock time are checked. */
  async writeSettings(changes: SettingsChanges): Promise<void> {
    checkBasicSettings(changes);
    await this.store(changes);
    await this.reload();
  }

  // The records the program keeps during an inspection too (backups, unlocks) pass the write guard.
  private async store(changes: SettingsChanges): Promise<void> {
    const ownRecords = Object.keys(changes).every((key) => WRITABLE_DURING_INSPECTION.has(key as SettingKey));
    if (ownRecords) await unguardedTransaction(this.db, (tx) => storeSettings(tx, changes));
    else await storeSettings(this.db, changes);
  }

  async resetProgramSettings(): Promise<void> {
    this.requireEditable();
    const defaults = SETTINGS_DEFAULTS;
    await transaction(this.db, async (tx) => {
      await storeSettings(tx, {
        lock_minutes: RESET_LOCK_MINUTES,
        updates_auto: defaults.updates_auto,
        updates_on_close: defaults.updates_on_close,
        security_log: defaults.security_log,
        features: defaults.features,
        cal_view: defaults.cal_view,
        cal_names: defaults.cal_names,
        ui: defaults.ui,
      });
      await this.log("settings.reset", null, practiceTexts.programReset, tx);
    });
    await this.reload();
  }

  // --- feature switches

  featureOn(id: FeatureId): boolean {
    return isOn(id, this.featureContext(), storedChoices(this.record.features));
  }

  async setFeature(id: FeatureId, on: boolean): Promise<void> {
    this.requireEditable();
    if (!isSwitchable(id, this.featureContext())) throw new FieldError("features", practiceTexts.featureFixed);
    // Read and written in one transaction, so two switches at once both stay.
    await transaction(this.db, async (tx) => {
      const choices = storedChoices((await readSettings(tx)).features);
      await storeSettings(tx, { features: JSON.stringify({ ...choices, [id]: on }) });
      await this.log("settings.feature", null, practiceTexts.featureState(FEATURES[id].label, on), tx);
    });
    await this.reload();
  }

  private featureContext() {
    return { mode: this.mode, coachingOnly: this.coach };
  }

  // --- journal

  /**
   * Appends a journal entry stamped now. Inside a transaction pass its
   * scope as `db`: the shared connection waits for the transaction to end.
   */
  async log(action: string, clientId: string | null, detail: string, db: Connection = this.db): Promise<void> {
    if (action === "security.unlock_failed" && !this.record.security_log) return;
    // The journal records reading, printing and exports during an inspection too.
    await unguardedTransaction(db, async (tx) => {
      await appendJournal(tx, { at: this.stamp(), action, clientId, detail });
      await sealJournal(tx, this.sealed);
    });
  }

  /** A client's journal entries newest first, or the practice's newest. */
  journal(clientId: string | null = null): Promise<JournalListEntry[]> {
    return journalEntries(this, clientId);
  }

  /** The whole journal the practice may show, oldest first, as a CSV table. */
  async journalCsv(): Promise<string> {
    return journalCsv(await allJournalEntries(this), this.words);
  }

  /** Walks the hash chain and says whether, and from which entry, the journal was changed. */
  journalCheck(): Promise<JournalCheck> {
    return checkJournal(this.db, this.sealed);
  }

  /** Seals the journal as it stands: after a check found it whole, so entries written while locked are covered too. */
  renewJournalSeal(): Promise<void> {
    return unguardedTransaction(this.db, (tx) => sealJournal(tx, this.sealed));
  }

  // --- key generations

  /** Starts over with a new password and recovery secret; the caller zeroes the secret. Resolves with the generation. */
  startOver(password: string, secret: Uint8Array): Promise<number> {
    return startOver(this.generations, password, secret);
  }

  /** Finishes start overs that an interruption left pending; called at unlock. */
  completePending(): Promise<boolean> {
    return completePending(this.generations);
  }

  /** Restores records locked by an old generation with an old password, recovery words or shares. */
  restoreOld(credential: string): Promise<Restored> {
    return restoreOld(this.generations, credential);
  }

  oldGenerations(): Promise<OldGeneration[]> {
    return oldGenerations(this.generations);
  }

  async forgetOld(gen: number): Promise<number> {
    this.requireEditable();
    return forgetOld(this.generations, gen);
  }
}

function inspectionOf(stored: string): Inspection | null {
  if (stored === "") return null;
  const unreadable: Inspection = { since: "", by: "", basis: "", clientIds: null };
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return unreadable;
  }
  if (typeof parsed !== "object" || parsed === null) return unreadable;
  const fields = parsed as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const clientIds = Array.isArray(fields["clientIds"])
    ? fields["clientIds"].filter((id): id is string => typeof id === "string")
    : null;
  return { since: text(fields["since"]), by: text(fields["by"]), basis: text(fields["basis"]), clientIds };
}
