// Starting over, restoring and forgetting old records, with the real vault:
// what a start over locks, what an old credential brings back, what
// forgetting gives up.
import { describe, expect, it } from "vitest";
import { UserError } from "../../../src/core/errors";
import { transaction } from "../../../src/practice/connection";
import { FieldError } from "../../../src/practice/errors";
import { Practice } from "../../../src/practice/practice";
import { PRACTICE_OWNER, type Owner } from "../../../src/practice/sealed";
import { secretToWords } from "../../../src/vault/recovery-words";
import { hostMissing } from "../../host";
import { addClient, PASSWORD, practiceHosts, SettableClock, type PracticeHost } from "../practice-host";

const NEW_PASSWORD = "celkom nové heslo 7";
const OLD_KEY = new UserError("old-key", "Zamknuté starým heslom – vrátite to v Nastaveniach › Bezpečnosť › Staré záznamy.");

interface Sample {
  practice: Practice;
  client: Owner;
  group: Owner;
  /** Sealed values made before the start over, by table. */
  sealed: { note: string; group: string; care: string; draft: string };
}

// A practice with one sealed value in each kind of place a start over touches.
async function samplePractice(host: PracticeHost, clock: SettableClock): Promise<Sample> {
  const practice = await Practice.open(host.db, host.vault, clock);
  const { db, vault } = practice;
  const client = await addClient(practice, "01JF00000000000000000000JA");
  const group: Owner = { table: "groups", id: "01JF00000000000000000000GR" };
  await db.run("INSERT INTO groups (id, kind, topic, key_wrapped, sealed, created_at) VALUES (?, 'prevention', 'Téma', ?, '', ?)", [
    group.id,
    await vault.newClientKey(group.id),
    practice.stamp(),
  ]);
  const sealed = {
    note: await practice.sealed.seal(db, client, "note", "N1", "starý zápis"),
    group: await practice.sealed.seal(db, group, "note", "detail", '{"goal":"cieľ"}'),
    care: await practice.sealed.seal(db, PRACTICE_OWNER, "note", "care-K1", "rýchla poznámka"),
    draft: await practice.sealed.seal(db, client, "note", "N1-draft", "rozpísané"),
  };
  const stamp = practice.stamp();
  await transaction(db, async (tx) => {
    await tx.run("UPDATE groups SET sealed = ? WHERE id = ?", [sealed.group, group.id]);
    await tx.run("INSERT INTO notes (id, client_id, kind, date, sealed, created_at, updated_at) VALUES ('N1', ?, 'note', ?, ?, ?, ?)", [
      client.id,
      practice.today(),
      sealed.note,
      stamp,
      stamp,
    ]);
    await tx.run("INSERT INTO care_items (id, kind, date, sealed, created_at, updated_at) VALUES ('K1', 'quick', ?, ?, ?, ?)", [
      practice.today(),
      sealed.care,
      stamp,
      stamp,
    ]);
    await tx.run("INSERT INTO client_money (client_id, discount_sealed) VALUES (?, ?)", [
      client.id,
      await practice.sealed.seal(tx, client, "note", `${client.id}-discount`, "Študenti"),
    ]);
  });
  return { practice, client, group, sealed };
}

const newSecret = () => crypto.getRandomValues(new Uint8Array(16));

describe.skipIf(hostMissing)("key generations", () => {
  const start = practiceHosts();
  const clock = new SettableClock(new Date(2026, 0, 5, 9, 30));

  it("locks earlier records after a start over until the old password restores them; new ones open at once", async () => {
    const { practice, client, group, sealed } = await samplePractice(await start(), clock);
    const { db } = practice;

    expect(await practice.startOver(NEW_PASSWORD, newSecret())).toBe(1);

    await expect(practice.sealed.open(db, client, "note", "N1", sealed.note)).rejects.toEqual(OLD_KEY);
    await expect(practice.sealed.open(db, group, "note", "detail", sealed.group)).rejects.toEqual(OLD_KEY);
    await expect(practice.sealed.open(db, PRACTICE_OWNER, "note", "care-K1", sealed.care)).rejects.toEqual(OLD_KEY);
    const fresh = await practice.sealed.seal(db, client, "note", "N2", "nový zápis");
    await expect(practice.sealed.open(db, client, "note", "N2", fresh)).resolves.toBe("nový zápis");
    expect(await db.all("SELECT key_gen FROM notes UNION ALL SELECT key_gen FROM client_money", [])).toEqual([
      { key_gen: 1 },
      { key_gen: 1 },
    ]);
    expect(await practice.oldGenerations()).toEqual([
      { gen: 1, created_at: "2026-01-05T09:30", restored_at: null, archived: true, locked: 3 },
    ]);

    await expect(practice.restoreOld("nie to staré heslo")).rejects.toMatchObject({ code: "wrong-password" });
    clock.set(new Date(2026, 0, 6, 8, 0));
    expect(await practice.restoreOld(`  ${PASSWORD}\n`)).toEqual({ gen: 1, keys: 3, failed: 0 });

    await expect(practice.sealed.open(db, client, "note", "N1", sealed.note)).resolves.toBe("starý zápis");
    await expect(practice.sealed.open(db, group, "note", "detail", sealed.group)).resolves.toBe('{"goal":"cieľ"}');
    await expect(practice.sealed.open(db, PRACTICE_OWNER, "note", "care-K1", sealed.care)).resolves.toBe("rýchla poznámka");
    expect(await practice.oldGenerations()).toEqual([
      { gen: 1, created_at: "2026-01-05T09:30", restored_at: "2026-01-06T08:00", archived: true, locked: 0 },
    ]);
    expect(await db.all("SELECT action, detail FROM journal ORDER BY id", [])).toEqual([
      { action: "security.start_over", detail: "nové heslo a obnovovací kľúč, staré záznamy odložené (generácia 1)" },
      { action: "security.old_restore", detail: "vrátené staré záznamy (generácia 1, kľúčov 3)" },
    ]);
  });

  it("forgets what an old generation still locks, and gives up drafts that no key opens any more", async () => {
    const practiceHost = await start();
    const { practice, client, group, sealed } = await samplePractice(practiceHost, clock);
    const { db } = practice;
    await practice.startOver(NEW_PASSWORD, newSecret());
    await expect(practice.sealed.openOrNull(db, client, "note", "N1-draft", sealed.draft)).rejects.toEqual(OLD_KEY);

    expect(await practice.forgetOld(1)).toBe(4);

    expect(await db.all("SELECT id FROM notes UNION ALL SELECT id FROM care_items", [])).toEqual([]);
    expect(await db.all("SELECT discount_sealed, key_gen FROM client_money", [])).toEqual([{ discount_sealed: null, key_gen: 0 }]);
    const [row] = await db.all<{ sealed: string; key_gen: number }>("SELECT sealed, key_gen FROM groups", []);
    expect(row!.key_gen).toBe(0);
    await expect(practice.sealed.open(db, group, "note", "detail", row!.sealed)).resolves.toBe("{}");
    await expect(practice.sealed.openOrNull(db, client, "note", "N1-draft", sealed.draft)).resolves.toBeNull();
    expect(await db.all("SELECT count(*) AS n FROM old_keys", [])).toEqual([{ n: 0 }]);
    expect(await practice.oldGenerations()).toMatchObject([{ gen: 1, archived: false, locked: 0 }]);
    expect(await practiceHost.host.invoke("vault_old_archive", { gen: 1 })).toBeNull();
    await expect(practice.restoreOld(PASSWORD)).rejects.toEqual(
      new FieldError("credential", "Nie sú tu žiadne záznamy zamknuté starým heslom."),
    );
    const [entry] = await db.all("SELECT detail FROM journal WHERE action = 'security.old_forget'", []);
    expect(entry).toEqual({ detail: "zmazané staré záznamy a archív starého hesla (generácia 1, záznamov 4)" });
  });

  it("restores with the old recovery words or two recovery shares, and says what else it needs", async () => {
    const practiceHost = await start();
    const { practice, client, sealed } = await samplePractice(practiceHost, clock);
    const shares = await practiceHost.host.invoke<string[]>("trusted_split", { current: PASSWORD });
    await practice.startOver(NEW_PASSWORD, newSecret());

    for (const [input, message] of [
      ["", "Zadajte staré heslo, starý obnovovací kľúč alebo dve časti."],
      [shares[0]!, "Treba aspoň dve časti od dôveryhodných osôb (každú na nový riadok)."],
    ]) {
      await expect(practice.restoreOld(input!)).rejects.toEqual(new FieldError("credential", message!));
    }
    expect(await practice.restoreOld(`${shares[2]}\n\n${shares[0]}`)).toMatchObject({ gen: 1, failed: 0 });
    await expect(practice.sealed.open(practice.db, client, "note", "N1", sealed.note)).resolves.toBe("starý zápis");

    // Two more start overs. The restored keys of generation 1 are now wrapped by
    // the master key that start over 2 replaced, so the password made by start
    // over 1 brings them back; the recovery words of start over 2 open only
    // generation 3, and the password walks past it to generation 2.
    const secondSecret = newSecret();
    const words = await secretToWords(secondSecret);
    await practice.startOver("ešte novšie heslo 8", secondSecret);
    await practice.startOver("a ešte jedno heslo 9", newSecret());
    await expect(practice.sealed.open(practice.db, client, "note", "N1", sealed.note)).rejects.toEqual(OLD_KEY);
    expect(await practice.restoreOld(words.join(" "))).toMatchObject({ gen: 3, failed: 0 });
    await expect(practice.sealed.open(practice.db, client, "note", "N1", sealed.note)).rejects.toEqual(OLD_KEY);
    expect(await practice.restoreOld(NEW_PASSWORD)).toMatchObject({ gen: 2, failed: 0 });
    await expect(practice.sealed.open(practice.db, client, "note", "N1", sealed.note)).resolves.toBe("starý zápis");
  });

  it("finishes a start over that the vault made but the database did not record", async () => {
    const { practice, client, sealed } = await samplePractice(await start(), clock);
    const { db, vault } = practice;
    await db.run("INSERT INTO key_generations (gen, status, created_at) VALUES (1, 'pending', '2026-01-05T09:30'), (2, 'pending', '2026-01-05T09:31')");
    await vault.startOver!(1, "2026-01-05-0930", NEW_PASSWORD, newSecret());

    expect(await practice.completePending()).toBe(true);

    expect(await db.all("SELECT gen, status FROM key_generations", [])).toEqual([{ gen: 1, status: "done" }]);
    await expect(practice.sealed.open(db, client, "note", "N1", sealed.note)).rejects.toEqual(OLD_KEY);
    expect(await practice.completePending()).toBe(false);
  });

  it("refuses to start over in strict mode and leaves no generation behind", async () => {
    const practiceHost = await start();
    const practice = await Practice.open(practiceHost.db, practiceHost.vault, clock);
    await practiceHost.host.invoke("vault_set_strict", { on: true });
    await expect(practice.startOver(NEW_PASSWORD, newSecret())).rejects.toEqual(
      new UserError("start-over", "Prísny režim alebo chýbajúci kľúč v trezore Windows – bez hesla sa nedá začať odznova."),
    );
    expect(await practice.db.all("SELECT * FROM key_generations", [])).toEqual([]);
    const { startOver: _unsupported, ...olderVault } = practiceHost.vault;
    const withoutStartOver = await Practice.open(practiceHost.db, olderVault, clock);
    await expect(withoutStartOver.startOver(NEW_PASSWORD, newSecret())).rejects.toMatchObject({
      message: "Táto verzia programu začať s novým heslom nevie.",
    });
  });
});

