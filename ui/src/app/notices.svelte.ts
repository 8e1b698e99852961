// Short messages to the user that stay until dismissed, newest last.

export type NoticeLevel = "info" | "warn" | "error";

export interface Notice {
  readonly id: number;
  readonly text: string;
  readonly level: NoticeLevel;
}

export class Notices {
  list = $state.raw<readonly Notice[]>([]);
  private nextId = 1;

  notify(text: string, level: NoticeLevel = "info"): void {
    this.list = [...this.list, { id: this.nextId++, text, level }];
  }

  dismiss(id: number): void {
    this.list = this.list.filter((notice) => notice.id !== id);
  }

  clear(): void {
    this.list = [];
  }
}
