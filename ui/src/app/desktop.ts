// The desktop services as the screens use them: copying with its notice,
// links to the web, what the disk says, and saving exports. Failures become
// notices; a screen only calls.
import { diskWarning, type DiskEncryption, type DiskSpace } from "../desktop/disk-notices";
import { exportTexts, saveExport, type ExportFile } from "../desktop/save-export";
import { secureCopy, type PageClipboard } from "../desktop/secure-copy";
import { openWeb } from "../desktop/web-links";
import type { CommandCall } from "../practice/core-ports";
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
};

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

  /** Saves an export through the warning and the save dialog; says where it went, or why not. */
  async saveExport(file: ExportFile): Promise<string | null> {
    try {
      const path = await saveExport(file, { call: this.ports.call, ask: (question) => this.shell.dialogs.ask(question) });
      if (path !== null) this.shell.notices.notify(exportTexts.saved(path));
      return path;
    } catch (error) {
      this.shell.notices.notify(desktopTexts.saveFailed(messageOf(error)), "error");
      return null;
    }
  }
}
