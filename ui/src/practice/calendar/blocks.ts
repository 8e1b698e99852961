// Blocked time and absences: whole days (holiday, sickness, training) or a
// few hours, and the appointments an absence hits.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { APPOINTMENT_COLUMNS, BLOCK_COLUMNS, BLOCK_KINDS, type AppointmentRow, type BlockKind, type BlockRow } from "./rows";
import { addDays, dayOf, daysBetween, intersects, isStamp, minutesBetween } from "./wall-time";

export const blockTexts = {
  kind: "Neznámy druh.",
  days: "Zadajte dni od – do.",
  year: "Vyhradiť sa dá najviac jeden rok naraz – rozdeľte obdobie.",
  times: "Zadajte čas od – do.",
  missing: "Blok neexistuje.",
};

export type BlockInput =
  | { readonly kind: BlockKind; readonly from: string; readonly to?: string; readonly note?: string }
  | { readonly kind: BlockKind; readonly start: string; readonly stop: string; readonly note?: string };

interface CheckedBlock {
  readonly kind: BlockKind;
  readonly start: string;
  readonly stop: string;
  readonly all_day: number;
  readonly note: string;
}

const MAX_DAYS = 366;
const MAX_JUMPS = 400;

function checkBlock(input: BlockInput): CheckedBlock {
  if (!Object.hasOwn(BLOCK_KINDS, input.kind)) throw new FieldError("kind", blockTexts.kind);
  const note = (input.note ?? "").trim().slice(0, 300);
  if ("from" in input) {
    const to = input.to ?? input.from;
    if (!isDate(input.from) || !isDate(to) || to < input.from) throw new FieldError("from", blockTexts.days);
    if (daysBetween(input.from, to) + 1 > MAX_DAYS) throw new FieldError("to", blockTexts.year);
    return { kind: input.kind, start: `${input.from}T00:00`, stop: `${addDays(to, 1)}T00:00`, all_day: 1, note };
  }
  if (!isStamp(input.start) || !isStamp(input.stop) || input.stop <= input.start) throw new FieldError("start", blockTexts.times);
  return { kind: input.kind, start: input.start, stop: input.stop, all_day: 0, note };
}

const detail = (block: CheckedBlock | BlockRow) => `${BLOCK_KINDS[block.kind]} ${block.start} – ${block.stop}`;

export class Blocks {
  constructor(private readonly scope: PracticeScope) {}

  async create(input: BlockInput): Promise<BlockRow> {
    this.scope.requireEditable();
    const block = checkBlock(input);
    const id = ulid(this.scope.clock);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("INSERT INTO blocks (id, start, stop, kind, all_day, note, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)", [
        id,
        block.start,
        block.stop,
        block.kind,
        block.all_day,
        block.note,
        this.scope.stamp(),
      ]);
      await this.scope.log("block.create", null, detail(block), tx);
    });
    return (await this.block(id))!;
  }

  async update(id: string, input: BlockInput): Promise<BlockRow> {
    this.scope.requireEditable();
    const block = checkBlock(input);
    await transaction(this.scope.db, async (tx) => {
      const changed = await tx.run("UPDATE blocks SET start = ?, stop = ?, kind = ?, all_day = ?, note = ? WHERE id = ?", [
        block.start,
        block.stop,
        block.kind,
        block.all_day,
        block.note,
        id,
      ]);
      if (changed === 0) throw new FieldError("id", blockTexts.missing);
      await this.scope.log("block.update", null, detail(block), tx);
    });
    return (await this.block(id))!;
  }

  async delete(id: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const [block] = await tx.all<BlockRow>(`SELECT ${BLOCK_COLUMNS} FROM blocks WHERE id = ?`, [id]);
      if (block === undefined) throw new FieldError("id", blockTexts.missing);
      await tx.run("DELETE FROM blocks WHERE id = ?", [id]);
      await this.scope.log("block.delete", null, detail(block), tx);
    });
  }

  async block(id: string): Promise<BlockRow | null> {
    const [row] = await this.scope.db.all<BlockRow>(`SELECT ${BLOCK_COLUMNS} FROM blocks WHERE id = ?`, [id]);
    return row ?? null;
  }

  /** Blocks reaching into [from, to). */
  between(from: string, to: string, db: Connection = this.scope.db): Promise<BlockRow[]> {
    return db.all<BlockRow>(`SELECT ${BLOCK_COLUMNS} FROM blocks WHERE start < ? AND stop > ? ORDER BY start`, [to, from]);
  }

  /** The planned appointments the block's time takes away. */
  async hitBy(block: Pick<BlockRow, "start" | "stop">): Promise<AppointmentRow[]> {
    const rows = await this.scope.db.all<AppointmentRow>(
      `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE status = 'planned' AND start >= ? AND start < ? ORDER BY start`,
      [`${addDays(dayOf(block.start), -1)}T00:00`, block.stop],
    );
    const length = minutesBetween(block.start, block.stop);
    return rows.filter((row) => intersects(row.start, row.minutes, block.start, length));
  }

  /** The day an absence covering `day` ends (the first day back), or null when the practice is not away. */
  async absentUntil(day: string = this.scope.today()): Promise<string | null> {
    let current = day;
    for (let jump = 0; jump < MAX_JUMPS; jump += 1) {
      const [covering] = await this.scope.db.all<{ stop: string }>(
        "SELECT max(stop) AS stop FROM blocks WHERE all_day = 1 AND kind <> 'block' AND start <= ? AND stop > ?",
        [`${current}T00:00`, `${current}T00:00`],
      );
      if (covering?.stop == null) break;
      current = dayOf(covering.stop);
    }
    return current === day ? null : current;
  }
}
