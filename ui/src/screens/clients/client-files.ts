// Texts and small formats of the client's attachments.
export const filesTexts = {
  title: "Prílohy",
  add: "Pridať súbor",
  none: "Zatiaľ žiadne súbory.",
  play: "Prehrať",
  show: "Zobraziť",
  hide: "Skryť",
  rename: "Premenovať",
  renameTitle: "Premenovať prílohu",
  renameLabel: "Nový názov",
  remove: "Zmazať",
  removeAsk: (name: string) => `Zmazať prílohu „${name}“?`,
  removed: "Príloha je zmazaná.",
  openElsewhere: "Otvoriť v inom programe",
  added: (name: string) => `Súbor „${name}“ je uložený.`,
  deleteSourceTitle: "Zmazať pôvodný súbor?",
  deleteSource: (path: string) => `Súbor je bezpečne uložený v programe. Kópia ostala v priečinku ${path} – zmazať ju?`,
  deleteSourceOk: "Zmazať kópiu",
  editedTitle: "Upravená kópia",
  edited: (name: string) => `Kópiu súboru „${name}“ ste v inom programe upravili. Uložiť ju ako nový súbor?`,
  keepEdited: "Uložiť ako nový súbor",
  importing: (done: string, total: string) => `Ukladá sa ${done} z ${total}…`,
  dropHint: "Obrázok môžete sem aj pretiahnuť alebo vložiť (Ctrl+V).",
  recordingUntil: (date: string) => `nahrávka, zmaže sa ${date}`,
};

/** "850 B", "12 kB", "3,4 MB" */
export function fileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} kB`;
  return `${(bytes / (1024 * 1024)).toFixed(1).replace(".", ",")} MB`;
}

/** How the card shows a stored file inline: a picture, a PDF in a frame, a recording through a blob, or not at all. */
export function inlineKind(mime: string): "picture" | "pdf" | "media" | null {
  if (mime.startsWith("image/")) return "picture";
  if (mime === "application/pdf") return "pdf";
  if (mime.startsWith("audio/") || mime.startsWith("video/")) return "media";
  return null;
}
