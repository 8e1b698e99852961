// The desktop services as the screens use them: copying with its notice,
// links to the web, what the disk says, and saving exports. Failures become
// notices; a screen only calls.
import { diskWarning, type DiskEncryption, type DiskSpace } from "../desktop/disk-notices";
import { base64ToBytes } from "../core/base64";
import { exportTexts, saveExport, type ExportFile, type SealingPorts } from "../desktop/save-export";
import { secureCopy, type PageClipboard } from "../desktop/secure-copy";
import { printInFrame } from "../desktop/print-frame";
import { openWeb } from "../desktop/web-links";
import type { CommandCall } from "../practice/core-ports";
import type { PrintAction } from "../practice/exports/print-sources";
import { coreFileStore, type FileStore } from "../practice/files/file-store";
import type { Dialogs } from "./dialogs.svelte";
import type { Notices } from "./notices.svelte";

export interface DesktopPorts {
  readonly call: CommandCall;
  readonly clipboard: PageClipboard;
  /** Runs `task` once after `ms` milliseconds. */
  readonly later: (ms: number, task: () => void) => void;
}

export interface DesktopShell {
  readonly notices: Notices;
  readonly dialogs: Dialogs;
  /** The practice's "security.clipboard": copies are marked secret and cleared. */
  readonly secureClipboard: () => boolean;
  /** The open practice's journal, locked or not: printing is journalled either way. */
  readonly journal: () => ((action: string, detail: string, clientId: string | null) => Promise<void>) | null;
  /** The records are unlocked: an export may be saved encrypted, and is logged to this journal. */
  readonly unlockedJournal: () => {
    readonly log: (action: string, detail: string, clientId?: string | null) => Promise<void>;
    readonly stamp: () => string;
  } | null;
}

/** What the disk says; a part the core could not tell is null. */
export interface DiskState {
  readonly space: DiskSpace | null;
  readonly warning: string | null;
  readonly encryption: DiskEncryption | null;
}

export const desktopTexts = {
  copyFailed: (reason: string) => `Kopírovanie sa nepodarilo: ${reason}`,
  saveFailed: (reason: string) => `Súbor sa nepodarilo uložiť: ${reason}`,
  printFailed: (reason: string) => `Tlač sa nepodarila: ${reason}`,
};

export type { PrintAction };

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export class Desktop {
  constructor(
    private readonly ports: DesktopPorts,
    private readonly shell: DesktopShell,
  ) {}

  /** The core's encrypted file store. */
  get fileStore(): FileStore {
    return coreFileStore(this.ports.call);
  }

  /** Copies with its notice; false when the copy failed (the notice says why). */
  async copy(text: string): Promise<boolean> {
    try {
      this.shell.notices.notify(await secureCopy(text, this.shell.secureClipboard(), this.ports));
      return true;
    } catch (error) {
      this.shell.notices.notify(desktopTexts.copyFailed(messageOf(error)), "error");
      return false;
    }
  }

  async openWeb(url: string): Promise<void> {
    const failure = await openWeb(url, this.ports.call);
    if (failure !== null) this.shell.notices.notify(failure, "warn");
  }

  /** Free space and encryption; `hasBackupTargets` when backups also go to a USB disk or a NAS. */
  async disk(hasBackupTargets: boolean): Promise<DiskState> {
    const [space, encryption] = await Promise.all([
      this.ports.call("disk_space", {}).then((answer) => answer as DiskSpace, () => null),
      this.ports.call("disk_encryption_status", {}).then((answer) => answer as DiskEncryption, () => null),
    ]);
    return { space, warning: space === null ? null : diskWarning(space, hasBackupTargets), encryption };
  }

  /**
   * Prints a page of our own through a hidden frame; printing a card, a note
   * or notes is journalled (`print.card`, `print.note`, `print.notes`) before
   * the page goes to the printer, so no printed page is missing from the journal.
   */
  async print(html: string, logged: { readonly action: PrintAction; readonly clientId: string | null; readonly detail: string } | null = null): Promise<void> {
    try {
      if (logged !== null) await this.shell.journal()?.(logged.action, logged.detail, logged.clientId);
      printInFrame(html, { document, later: this.ports.later });
    } catch (error) {
      this.shell.notices.notify(desktopTexts.printFailed(messageOf(error)), "error");
    }
  }

  /** Saves an export through the warning and the save dialog; says where it went, or why not. */
  async saveExport(file: ExportFile): Promise<string | null> {
    const journal = this.shell.unlockedJournal();
    const sealing: SealingPorts | null =
      journal === null
        ? null
        : {
            secret: async () => base64ToBytes((await this.ports.call("vault_recovery_secret", {})) as string),
            now: journal.stamp,
            log: (what) => journal.log("export.encrypted", what),
          };
    try {
      const saved = await saveExport(file, { call: this.ports.call, ask: (question) => this.shell.dialogs.choose(question), sealing });
      if (saved !== null) this.shell.notices.notify(exportTexts.saved(saved.path, saved.encrypted));
      return saved?.path ?? null;
    } catch (error) {
      this.shell.notices.notify(desktopTexts.saveFailed(messageOf(error)), "error");
      return null;
    }
  }
}
