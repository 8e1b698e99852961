// Restoring records locked by an old generation, once the old password, the
// old recovery words or two recovery shares turn up: the owners' old keys
// are rewrapped under the current master key, and what they sealed opens.
import { ProgramError, UserError } from "../../core/errors";
import { wordsToSecret } from "../../vault/recovery-words";
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { localStamp } from "../local-time";
import type { OldCredential } from "../ports";
import type { GenerationContext } from "./context";
import { KEYED_SETTINGS, keyInJson, readSetting } from "./sealed-tables";
import { startOverTexts } from "./start-over";

export const restoreTexts = {
  empty: "Zadajte staré heslo, starý obnovovací kľúč alebo dve časti.",
  oneShare: "Treba aspoň dve časti od dôveryhodných osôb (každú na nový riadok).",
  nothingLocked: "Nie sú tu žiadne záznamy zamknuté starým heslom.",
  restored: (gen: number, keys: number, failed: number) =>
    `vrátené staré záznamy (generácia ${gen}, kľúčov ${keys}${failed > 0 ? `, nevrátených ${failed}` : ""})`,
};

const SHARE_PREFIX = /^TL-/i;
const WORD = /^\p{L}+$/u;
const REFUSALS: ReadonlySet<string> = new Set(["wrong-password", "wrong-recovery"]);

export interface Restored {
  readonly gen: number;
  readonly keys: number;
  readonly failed: number;
}

interface OldKeyRow {
  owner_table: string;
  owner_id: string;
  gen: number;
  key_wrapped: string;
}

/**
 * Restores the newest generation whose archive accepts the credential:
 * recovery shares (lines beginning with their prefix), a recovery phrase of
 * 12 or 24 words, or else an old password.
 */
export async function restoreOld(context: GenerationContext, input: string): Promise<Restored> {
  const text = input.trim();
  if (text === "") throw new FieldError("credential", restoreTexts.empty);
  const generations = await context.db.all<{ gen: number; archive: string }>(
    `SELECT gen, archive FROM key_generations
      WHERE status = 'done' AND archive <> '' AND EXISTS (SELECT 1 FROM old_keys WHERE wrap_gen = key_generations.gen)
      ORDER BY gen DESC`,
  );
  if (generations.length === 0) throw new FieldError("credential", restoreTexts.nothingLocked);
  const credential = await credentialOf(context, text);
  try {
    let refusal: unknown;
    for (const { gen, archive } of generations) {
      try {
        return await restoreGeneration(context, gen, archive, credential);
      } catch (error) {
        if (!(error instanceof UserError && REFUSALS.has(error.code))) throw error;
        refusal = error;
      }
    }
    throw refusal;
  } finally {
    if ("secret" in credential) credential.secret.fill(0);
  }
}

async function credentialOf({ vault }: GenerationContext, text: string): Promise<OldCredential> {
  const tokens = text.split(/\s+/);
  if (tokens.some((token) => SHARE_PREFIX.test(token))) {
    const shares = tokens.filter((token) => SHARE_PREFIX.test(token));
    if (shares.length < 2) throw new FieldError("credential", restoreTexts.oneShare);
    if (vault.combineShares === undefined) throw new ProgramError("other", startOverTexts.unsupported);
    return { secret: await vault.combineShares(shares) };
  }
  const words = text.split(/[\s,;.]+/).filter((word) => word !== "");
  if ((words.length === 12 || words.length === 24) && words.every((word) => WORD.test(word))) {
    return { secret: await wordsToSecret(text) };
  }
  return { password: text };
}

async function restoreGeneration(
  context: GenerationContext,
  gen: number,
  archive: string,
  credential: OldCredential,
): Promise<Restored> {
  const rows = await context.db.all<OldKeyRow>(
    "SELECT owner_table, owner_id, gen, key_wrapped FROM old_keys WHERE wrap_gen = ? ORDER BY owner_id, gen",
    [gen],
  );
  const keys = rows.map((row) => ({ id: row.owner_id.split("~")[0]!, wrapped: row.key_wrapped }));
  if (context.vault.oldRewrap === undefined) throw new ProgramError("other", startOverTexts.unsupported);
  const rewrapped = await context.vault.oldRewrap(archive, credential, keys);
  const restored = rows.filter((_, index) => rewrapped[index] !== "").length;
  const failed = rows.length - restored;
  await transaction(context.db, async (tx) => {
    for (const [index, row] of rows.entries()) {
      const key = rewrapped[index] ?? "";
      if (key === "") continue;
      await tx.run("UPDATE old_keys SET key_wrapped = ?, wrap_gen = 0 WHERE owner_id = ? AND gen = ?", [
        key,
        row.owner_id,
        row.gen,
      ]);
      if (row.owner_table === "practice") await replaceKeyInSettings(tx, row.key_wrapped, key);
    }
    await tx.run("UPDATE key_generations SET restored_at = ? WHERE gen = ?", [localStamp(context.clock.now()), gen]);
    await context.log(tx, "security.old_restore", restoreTexts.restored(gen, restored, failed));
  });
  return { gen, keys: restored, failed };
}

// The keyed settings still carry the key as the old master key wrapped it.
async function replaceKeyInSettings(tx: Connection, oldKey: string, newKey: string): Promise<void> {
  for (const name of KEYED_SETTINGS) {
    const json = await readSetting(tx, name);
    if (keyInJson(json) !== oldKey) continue;
    const value = { ...(JSON.parse(json) as Record<string, unknown>), key_wrapped: newKey };
    await tx.run("UPDATE settings SET value = ? WHERE key = ?", [JSON.stringify(value), name]);
  }
}
