// Saving a file that leaves the program readable (tables, documents): the
// user is told that it will not be encrypted, picks the place in the system's
// save dialog (asked again about a folder a cloud service synchronises), and
// the core writes the bytes there. A file marked encryptable can instead be
// saved sealed with the recovery secret, while the records are unlocked.
import { bytesToBase64 } from "../core/base64";
import type { CommandCall } from "../practice/core-ports";
import { ENCRYPTED_EXTENSION, mimeOf, sealSingleFile } from "./encrypted-file";

export interface ExportFile {
  /** The proposed file name, with its extension. */
  readonly name: string;
  /** Text is written as UTF-8. */
  readonly contents: string | Uint8Array;
  /** What the file holds, for the warning: "… obsahuje {what}." */
  readonly what: string;
  readonly hint?: string;
  /** The archive may keep it encrypted: "Uložiť zašifrovane" is offered. */
  readonly encryptable?: boolean;
  /** By default by the name's extension. */
  readonly mime?: string;
}

/** The second way out of the warning: the button and its explanation (a bold lead word and the rest). */
export interface ExportAlternative {
  readonly label: string;
  readonly lead: string;
  readonly text: string;
}

export interface ExportQuestion {
  readonly title: string;
  readonly banner?: string;
  readonly text: string;
  readonly hint?: string;
  readonly ok: string;
  readonly cancel: string;
  readonly alternative?: ExportAlternative;
}

/** What saving encrypted needs; absent while the records are locked. */
export interface SealingPorts {
  /** The recovery secret; the caller zeroes it. */
  readonly secret: () => Promise<Uint8Array>;
  /** Local YYYY-MM-DDTHH:MM. */
  readonly now: () => string;
  readonly log: (what: string) => Promise<void>;
}

export interface ExportPorts {
  readonly call: CommandCall;
  /** true for the main button, "alternative" for the second way, false when the user stepped back. */
  readonly ask: (question: ExportQuestion) => Promise<boolean | "alternative">;
  readonly sealing?: SealingPorts | null;
}

export interface SavedExport {
  readonly path: string;
  readonly encrypted: boolean;
}

interface PickedTarget {
  readonly name: string;
  readonly path: string;
  readonly cloud: string | null;
}

export const exportTexts = {
  title: "Súbor nebude šifrovaný",
  banner: (name: string, what: string) =>
    `${name} obsahuje ${what}. Uložený súbor otvorí každý, kto sa k nemu dostane (USB, e-mail, zdieľaný priečinok) – bez hesla.`,
  advice: "Uložte ho len na zabezpečené miesto (šifrovaný disk), neposielajte ho obyčajným e-mailom a keď ho už nepotrebujete, zmažte ho.",
  save: "Uložiť nešifrovane…",
  cancel: "Zrušiť",
  cloudTitle: "Uložiť do cloudu?",
  cloud: (service: string, name: string) =>
    `Priečinok sa synchronizuje do služby ${service} – nešifrovaný súbor „${name}“ sa nahrá aj do cloudu (a ostane v jeho histórii a koši). ` +
    "Ak to nechcete, vyberte iné miesto, napríklad šifrovaný USB disk.",
  cloudAnyway: "Uložiť aj tak",
  elsewhere: "Vybrať iné miesto",
  saved: (path: string, encrypted = false) => `Uložené${encrypted ? " zašifrovane" : ""}: ${path}`,
  encrypt: "Uložiť zašifrovane",
  encryptLead: "Zašifrovane",
  encryptText: (name: string) =>
    ` sa uloží ako „${name}${ENCRYPTED_EXTENSION}“ – otvoríte ho svojimi obnovovacími slovami aj bez aplikácie Talvoris (verejný nástroj na otváranie záloh). Je to na váš archív, nie na posielanie iným.`,
};

/**
 * Saves one export file; resolves with where it went, or null when the user
 * stepped back. A failure to write is thrown with the core's message.
 */
export async function saveExport(file: ExportFile, ports: ExportPorts): Promise<SavedExport | null> {
  const sealing = file.encryptable === true ? (ports.sealing ?? null) : null;
  const answer = await ports.ask({
    title: exportTexts.title,
    banner: exportTexts.banner(file.name, file.what),
    text: exportTexts.advice,
    ...(file.hint === undefined ? {} : { hint: file.hint }),
    ok: exportTexts.save,
    cancel: exportTexts.cancel,
    ...(sealing === null ? {} : { alternative: { label: exportTexts.encrypt, lead: exportTexts.encryptLead, text: exportTexts.encryptText(file.name) } }),
  });
  if (answer === "alternative" && sealing !== null) return saveEncrypted(file, sealing, ports.call);
  if (answer !== true) return null;
  const target = await pickOutsideCloud(file.name, ports);
  if (target === null) return null;
  const bytes = typeof file.contents === "string" ? new TextEncoder().encode(file.contents) : file.contents;
  return { path: (await ports.call("export_write", { contents: bytesToBase64(bytes) })) as string, encrypted: false };
}

// Sealed, the file needs no place chosen with care: the core writes it into
// the program's folder among the documents and says where.
async function saveEncrypted(file: ExportFile, sealing: SealingPorts, call: CommandCall): Promise<SavedExport> {
  const secret = await sealing.secret();
  let archive: string;
  try {
    archive = await sealSingleFile(secret, file.name, file.mime ?? mimeOf(file.name), file.contents, sealing.now());
  } finally {
    secret.fill(0);
  }
  const path = (await call("file_save", { name: file.name + ENCRYPTED_EXTENSION, contents: archive })) as string;
  await sealing.log(file.what);
  return { path, encrypted: true };
}

/** The save dialog, opened again for as long as the user turns a cloud folder down. */
async function pickOutsideCloud(name: string, ports: ExportPorts): Promise<PickedTarget | null> {
  for (;;) {
    const target = (await ports.call("export_pick", { name })) as PickedTarget | null;
    if (target === null || target.cloud === null) return target;
    const anyway = await ports.ask({
      title: exportTexts.cloudTitle,
      text: exportTexts.cloud(target.cloud, target.name),
      ok: exportTexts.cloudAnyway,
      cancel: exportTexts.elsewhere,
    });
    if (anyway === true) return target;
  }
}
