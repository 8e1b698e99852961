// The care companion of a practice: the quick card, contacts, tasks, quick
// notes and the personal journal, pauses and preferences, stored files, and
// the care settings. Each area is its own object; this one holds them together.
import { storeSettings } from "../settings/store";
import { Attachments } from "../files/attachments";
import type { FileStore } from "../files/file-store";
import { FileUpkeep } from "../files/file-upkeep";
import type { PracticeScope } from "../scope";
import { Cards } from "./card";
import { CareItems } from "./care-items";
import { parseCareSettings, storedCare, type CareSettings } from "./care-settings";
import { ClientCare } from "./client-care";
import { Contacts } from "./contacts";
import { Tasks } from "./tasks";

export class Care {
  readonly items: CareItems;
  readonly cards: Cards;
  readonly contacts: Contacts;
  readonly tasks: Tasks;
  readonly clients: ClientCare;
  readonly files: Attachments;
  readonly fileUpkeep: FileUpkeep;

  constructor(
    private readonly scope: PracticeScope,
    store: FileStore,
  ) {
    this.items = new CareItems(scope);
    this.cards = new Cards(scope, this.items);
    this.contacts = new Contacts(scope, this.items);
    this.tasks = new Tasks(scope, this.items);
    this.clients = new ClientCare(scope);
    this.files = new Attachments(scope, store);
    this.fileUpkeep = new FileUpkeep(scope, store);
  }

  settings(): CareSettings {
    return parseCareSettings(this.scope.current.care);
  }

  /** Writes the given care settings over the stored ones; what is read back is checked again. */
  async saveSettings(changes: Partial<CareSettings>): Promise<CareSettings> {
    this.scope.requireEditable();
    await storeSettings(this.scope.db, { care: JSON.stringify({ ...storedCare(this.scope.current.care), ...changes }) });
    await this.scope.reload();
    return this.settings();
  }

  /** Clients long absent, by the practice's number of days. */
  absent() {
    return this.clients.absent(this.settings());
  }

  /** Sessions on the day and in the week of `start` against the practice's limits. */
  load(start: string, ignoreId = "") {
    return this.clients.load(this.settings(), start, ignoreId);
  }
}
