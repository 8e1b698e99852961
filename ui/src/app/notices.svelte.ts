// Short messages to the user that stay until dismissed, newest last.

export type NoticeLevel = "info" | "warn" | "error";

export interface Notice {
  readonly id: number;
  readonly text: string;
  readonly level: NoticeLevel;
  /** A notice with a key stands once: a new one with the same key replaces it. */
  readonly key?: string;
}

export class Notices {
  list = $state.raw<readonly Notice[]>([]);
  private nextId = 1;

  notify(text: string, level: NoticeLevel = "info", key?: string): void {
    const kept = key === undefined ? this.list : this.list.filter((notice) => notice.key !== key);
    this.list = [...kept, { id: this.nextId++, text, level, ...(key === undefined ? {} : { key }) }];
  }

  /** Takes away the notice with this key, when there is one. */
  withdraw(key: string): void {
    this.list = this.list.filter((notice) => notice.key !== key);
  }

  dismiss(id: number): void {
    this.list = this.list.filter((notice) => notice.id !== id);
  }

  clear(): void {
    this.list = [];
  }
}
