// Saving a file that leaves the program readable (tables, documents): the
// user is told that it will not be encrypted, picks the place in the system's
// save dialog (asked again about a folder a cloud service synchronises), and
// the core writes the bytes there.
import { bytesToBase64 } from "../core/base64";
import type { CommandCall } from "../practice/core-ports";

export interface ExportFile {
  /** The proposed file name, with its extension. */
  readonly name: string;
  /** Text is written as UTF-8. */
  readonly contents: string | Uint8Array;
  /** What the file holds, for the warning: "… obsahuje {what}." */
  readonly what: string;
  readonly hint?: string;
}

export interface ExportQuestion {
  readonly title: string;
  readonly banner?: string;
  readonly text: string;
  readonly hint?: string;
  readonly ok: string;
  readonly cancel: string;
}

export interface ExportPorts {
  readonly call: CommandCall;
  /** true when the user chose the main button. */
  readonly ask: (question: ExportQuestion) => Promise<boolean>;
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
  saved: (path: string) => `Uložené: ${path}`,
};

/**
 * Saves one export file; resolves with the written path, or null when the
 * user stepped back. A failure to write is thrown with the core's message.
 */
export async function saveExport(file: ExportFile, ports: ExportPorts): Promise<string | null> {
  const warned = await ports.ask({
    title: exportTexts.title,
    banner: exportTexts.banner(file.name, file.what),
    text: exportTexts.advice,
    ...(file.hint === undefined ? {} : { hint: file.hint }),
    ok: exportTexts.save,
    cancel: exportTexts.cancel,
  });
  if (!warned) return null;
  const target = await pickOutsideCloud(file.name, ports);
  if (target === null) return null;
  const bytes = typeof file.contents === "string" ? new TextEncoder().encode(file.contents) : file.contents;
  return (await ports.call("export_write", { contents: bytesToBase64(bytes) })) as string;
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
    if (anyway) return target;
  }
}
