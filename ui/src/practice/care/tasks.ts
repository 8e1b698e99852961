// Tasks (of a client or of the practice), quick notes waiting to be assigned,
// and the practitioner's personal journal.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { careTexts, PRIORITY_LABELS } from "./care-texts";
import type { CareItem, CareItems, CareRow } from "./care-items";
import { requireClient } from "./client-check";

export interface TaskBody {
  readonly text: string;
  readonly note?: string;
}

export interface TextBody {
  readonly text: string;
}

export interface TaskInput {
  readonly clientId: string | null;
  readonly text: string;
  readonly note?: string;
  readonly priority?: number;
  readonly due?: string | null;
}

/** A task brought from elsewhere keeps its dates and state. */
export interface ImportedTask extends TaskInput {
  readonly date: string;
  readonly doneAt?: string | null;
  readonly createdAt?: string;
}

export interface TaskChanges {
  readonly text?: string;
  readonly note?: string;
  readonly priority?: number;
  readonly due?: string | null;
}

export interface TaskFilter {
  /** A client's tasks, the practice's (null), or all (undefined). */
  readonly clientId?: string | null | undefined;
  /** Only done (true) or only open (false) tasks; both when undefined. */
  readonly done?: boolean;
}

export interface TaskCounts {
  readonly open: number;
  readonly urgent: number;
  readonly overdue: number;
  /** Due today or before. */
  readonly due: number;
}

const UPDATE_PART_LABELS = { text: "text", due: "termín", priority: "dôležitosť" } as const;

/** Open first, then the more important, then those with a due date by the date, then the older. */
export function taskOrder(a: CareItem<TaskBody>, b: CareItem<TaskBody>): number {
  return (
    Number(a.done_at !== null) - Number(b.done_at !== null) ||
    b.priority - a.priority ||
    Number(a.due === null) - Number(b.due === null) ||
    (a.due ?? "").localeCompare(b.due ?? "") ||
    a.created_at.localeCompare(b.created_at) ||
    a.id.localeCompare(b.id)
  );
}

function taskBody(text: string, note: string | undefined): TaskBody {
  const trimmed = text.trim();
  if (trimmed === "") throw new FieldError("text", careTexts.taskText);
  const cleanNote = (note ?? "").trim();
  return cleanNote === "" ? { text: trimmed } : { text: trimmed, note: cleanNote };
}

function checkedDue(due: string | null | undefined): string | null {
  if (due === undefined || due === null || due === "") return null;
  if (!isDate(due)) throw new FieldError("due", careTexts.taskDue);
  return due;
}

export class Tasks {
  constructor(
    private readonly scope: PracticeScope,
    private readonly items: CareItems,
  ) {}

  addTask(input: TaskInput): Promise<string> {
    return this.storeTask(input, this.scope.today(), null, undefined);
  }

  importTask(input: ImportedTask): Promise<string> {
    if (!isDate(input.date)) throw new FieldError("date", careTexts.badDate);
    return this.storeTask(input, input.date, input.doneAt ?? null, input.createdAt);
  }

  async updateTask(id: string, changes: TaskChanges): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.taskRow(id, tx);
      const current = (await this.items.open(tx, row)) as TaskBody;
      const body = taskBody(changes.text ?? current.text, changes.note ?? current.note);
      const due = changes.due === undefined ? row.due : checkedDue(changes.due);
      const priority = changes.priority === undefined ? row.priority : Math.min(3, Math.max(1, Math.round(changes.priority)));
      const parts = [
        body.text !== current.text || body.note !== current.note ? UPDATE_PART_LABELS.text : null,
        due !== row.due ? UPDATE_PART_LABELS.due : null,
        priority !== row.priority ? UPDATE_PART_LABELS.priority : null,
      ].filter((part) => part !== null);
      await this.items.update(tx, row, { body, due, priority });
      await this.scope.log("care.task.update", row.client_id, parts.join(", "), tx);
    });
  }

  /** Moves a task to another client or to the practice; it is sealed again with the new owner's key. */
  async setTaskClient(id: string, clientId: string | null): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.taskRow(id, tx);
      if (clientId !== null) await requireClient(this.scope, tx, clientId);
      if (row.client_id === clientId) return;
      await this.items.reown(tx, row, clientId);
      await this.scope.log("care.task.client", clientId, "", tx);
    });
  }

  async setTaskDone(id: string, done: boolean): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.taskRow(id, tx);
      await this.items.update(tx, row, { doneAt: done ? this.scope.stamp() : null });
      await this.scope.log(done ? "care.task.done" : "care.task.reopen", row.client_id, "", tx);
    });
  }

  async tasks(filter: TaskFilter = {}): Promise<CareItem<TaskBody>[]> {
    const all = await this.items.list<TaskBody>("task", filter.clientId);
    return all.filter((task) => filter.done === undefined || (task.done_at !== null) === filter.done).sort(taskOrder);
  }

  /** Counts of the open tasks of everyone the practice may show. */
  async openTaskCounts(): Promise<TaskCounts> {
    const today = this.scope.today();
    const rows = (
      await this.scope.db.all<{ client_id: string | null; priority: number; due: string | null }>(
        "SELECT client_id, priority, due FROM care_items WHERE kind = 'task' AND done_at IS NULL AND key_gen = 0",
      )
    ).filter((row) => row.client_id === null || this.scope.isVisible(row.client_id));
    return {
      open: rows.length,
      urgent: rows.filter((row) => row.priority === 3).length,
      overdue: rows.filter((row) => row.due !== null && row.due < today).length,
      due: rows.filter((row) => row.due !== null && row.due <= today).length,
    };
  }

  async clientTaskCount(clientId: string): Promise<number> {
    if (!this.scope.isVisible(clientId)) return 0;
    const [row] = await this.scope.db.all<{ count: number }>(
      "SELECT count(*) AS count FROM care_items WHERE kind = 'task' AND client_id = ? AND done_at IS NULL AND key_gen = 0",
      [clientId],
    );
    return row?.count ?? 0;
  }

  // --- quick notes

  async addQuick(text: string): Promise<string> {
    this.scope.requireEditable();
    const body = { text: text.trim() };
    return transaction(this.scope.db, async (tx) => {
      const id = await this.items.insert(tx, { clientId: null, kind: "quick", date: this.scope.today(), body });
      await this.scope.log("care.quick", null, "", tx);
      return id;
    });
  }

  async updateQuick(id: string, text: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.kindRow(id, "quick", tx);
      await this.items.update(tx, row, { body: { text: text.trim() } });
      await this.scope.log("care.quick.update", row.client_id, "", tx);
    });
  }

  /** Quick notes of the practice (waiting to be assigned) or of a client, newest first. */
  async quickNotes(clientId: string | null = null): Promise<CareItem<TextBody>[]> {
    return (await this.items.list<TextBody>("quick", clientId)).reverse();
  }

  /** Gives an unassigned quick note to a client: sealed with the client's key, as a task or kept a note. */
  async assignQuick(id: string, clientId: string, as: "note" | "task"): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.kindRow(id, "quick", tx);
      if (row.client_id !== null) throw new FieldError("item", careTexts.quickAssigned);
      await requireClient(this.scope, tx, clientId);
      await this.items.reown(tx, row, clientId, as === "task" ? { priority: 1 } : {});
      if (as === "task") await tx.run("UPDATE care_items SET kind = 'task' WHERE id = ?", [id]);
      await this.scope.log("care.quick.assign", clientId, as === "task" ? careTexts.asTask : careTexts.asNote, tx);
    });
  }

  // --- personal journal

  /** The personal journal, newest first. */
  async journal(): Promise<CareItem<TextBody>[]> {
    return (await this.items.list<TextBody>("journal", null)).reverse();
  }

  /** Adds an entry (no id) or rewrites one. */
  async saveJournal(entry: { id?: string; date: string; text: string }): Promise<string> {
    this.scope.requireEditable();
    const text = entry.text.trim();
    if (text === "") throw new FieldError("text", careTexts.journalText);
    if (!isDate(entry.date)) throw new FieldError("date", careTexts.badDate);
    return transaction(this.scope.db, async (tx) => {
      if (entry.id === undefined) {
        const id = await this.items.insert(tx, { clientId: null, kind: "journal", date: entry.date, body: { text } });
        await this.scope.log("care.journal", null, "", tx);
        return id;
      }
      const row = await this.kindRow(entry.id, "journal", tx);
      await this.items.update(tx, row, { body: { text }, date: entry.date });
      await this.scope.log("care.journal.update", null, "", tx);
      return row.id;
    });
  }

  private async storeTask(input: TaskInput, date: string, doneAt: string | null, createdAt: string | undefined): Promise<string> {
    this.scope.requireEditable();
    const body = taskBody(input.text, input.note);
    const priority = input.priority ?? 1;
    if (!Number.isInteger(priority) || priority < 1 || priority > 3) throw new FieldError("priority", careTexts.priority);
    const due = checkedDue(input.due);
    return transaction(this.scope.db, async (tx) => {
      if (input.clientId !== null) await requireClient(this.scope, tx, input.clientId);
      const id = await this.items.insert(tx, { clientId: input.clientId, kind: "task", date, body, due, priority, doneAt, ...(createdAt === undefined ? {} : { createdAt }) });
      await this.scope.log("care.task", input.clientId, PRIORITY_LABELS[priority] ?? "", tx);
      return id;
    });
  }

  private taskRow(id: string, db = this.scope.db): Promise<CareRow> {
    return this.kindRow(id, "task", db);
  }

  private async kindRow(id: string, kind: CareRow["kind"], db = this.scope.db): Promise<CareRow> {
    const row = await this.items.row(id, db);
    if (row.kind !== kind) throw new FieldError("item", careTexts.noItem);
    return row;
  }
}
