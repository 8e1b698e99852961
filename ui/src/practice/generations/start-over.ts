// Starting over with a new password and recovery secret when both old ones
// are lost. The vault puts a new master key around the same database key;
// here every owner gets a new key and the old ones are filed away, so that
// what was sealed before can come back once an old credential turns up.
import { ProgramError, UserError } from "../../core/errors";
import { transaction, type Connection } from "../connection";
import { localLabel, localStamp } from "../local-time";
import { storeSettings } from "../settings/store";
import type { GenerationContext } from "./context";
import { KEYED_SETTINGS, keyInJson, OWNER_TABLES, readSetting, SEALED_TABLES } from "./sealed-tables";

export const startOverTexts = {
  unsupported: "Táto verzia programu začať s novým heslom nevie.",
  impossible: "Prísny režim alebo chýbajúci kľúč v trezore Windows – bez hesla sa nedá začať odznova.",
};

/** Starts over with a new password and recovery secret; resolves with the new generation's number. */
export async function startOver(context: GenerationContext, password: string, secret: Uint8Array): Promise<number> {
  const { db, vault, clock } = context;
  if (vault.startOver === undefined) throw new ProgramError("other", startOverTexts.unsupported);
  if (!(await vault.status()).canStartOver) throw new UserError("start-over", startOverTexts.impossible);
  const [next] = await db.all<{ gen: number }>("SELECT coalesce(max(gen), 0) + 1 AS gen FROM key_generations");
  const gen = next!.gen;
  const now = clock.now();
  await db.run("INSERT INTO key_generations (gen, status, created_at) VALUES (?, 'pending', ?)", [gen, localStamp(now)]);
  let archive: string;
  try {
    archive = await vault.startOver(gen, localLabel(now), password, secret);
  } catch (error) {
    await db.run("DELETE FROM key_generations WHERE gen = ? AND status = 'pending'", [gen]);
    throw error;
  }
  // Should this fail, the vault has started over already; the pending row
  // lets the next unlock finish the work from the vault's archive.
  await transaction(db, (tx) => fileAwayKeys(context, tx, gen, archive));
  return gen;
}

/** Finishes start overs an interruption left pending; whether any was finished. */
export async function completePending(context: GenerationContext): Promise<boolean> {
  const { db, vault } = context;
  const pending = await db.all<{ gen: number }>("SELECT gen FROM key_generations WHERE status = 'pending' ORDER BY gen");
  let completed = false;
  for (const { gen } of pending) {
    const archive = (await vault.oldArchive?.(gen)) ?? null;
    if (archive === null) {
      await db.run("DELETE FROM key_generations WHERE gen = ? AND status = 'pending'", [gen]);
      continue;
    }
    await transaction(db, (tx) => fileAwayKeys(context, tx, gen, archive));
    completed = true;
  }
  return completed;
}

async function fileAwayKeys(context: GenerationContext, tx: Connection, gen: number, archive: string): Promise<void> {
  const { vault, clock } = context;
  await tx.run("INSERT OR IGNORE INTO key_generations (gen, status, created_at) VALUES (?, 'pending', ?)", [
    gen,
    localStamp(clock.now()),
  ]);
  // Keys restored earlier were wrapped under the master key that is now the old one.
  await tx.run("UPDATE old_keys SET wrap_gen = ? WHERE wrap_gen = 0", [gen]);
  for (const table of OWNER_TABLES) {
    await tx.run(
      `INSERT INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) SELECT '${table}', id, ?1, key_wrapped, ?1 FROM ${table}`,
      [gen],
    );
  }
  const practiceKey = await readSetting(tx, "inbox_key_wrapped");
  if (practiceKey !== "") await fileOldPracticeKey(tx, "practice", gen, practiceKey);
  for (const name of KEYED_SETTINGS) {
    const key = keyInJson(await readSetting(tx, name));
    if (key !== null && key !== practiceKey) await fileOldPracticeKey(tx, `practice~${name}`, gen, key);
  }
  for (const table of SEALED_TABLES) {
    const holding = table.only === undefined ? "" : ` AND ${table.only}`;
    await tx.run(`UPDATE ${table.table} SET key_gen = ? WHERE key_gen = 0${holding}`, [gen]);
  }
  for (const table of OWNER_TABLES) {
    for (const { id } of await tx.all<{ id: string }>(`SELECT id FROM ${table}`)) {
      await tx.run(`UPDATE ${table} SET key_wrapped = ? WHERE id = ?`, [await vault.newClientKey(id), id]);
    }
  }
  const extra = JSON.stringify({
    inbox_pub: await readSetting(tx, "inbox_pub"),
    inbox_priv_sealed: await readSetting(tx, "inbox_priv_sealed"),
  });
  const newPracticeKey = practiceKey === "" ? "" : await vault.newClientKey("practice");
  await storeSettings(tx, { inbox_key_wrapped: newPracticeKey, inbox_pub: "", inbox_priv_sealed: "" });
  await tx.run("UPDATE key_generations SET status = 'done', archive = ?, extra = ? WHERE gen = ?", [archive, extra, gen]);
  await context.log(tx, "security.start_over", `nové heslo a obnovovací kľúč, staré záznamy odložené (generácia ${gen})`);
}

async function fileOldPracticeKey(tx: Connection, ownerId: string, gen: number, key: string): Promise<void> {
  await tx.run(
    "INSERT OR IGNORE INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) VALUES ('practice', ?1, ?2, ?3, ?2)",
    [ownerId, gen, key],
  );
}
