// Texts and small formats of the client's file list.
export const filesTexts = {
  title: "Súbory",
  add: "Pridať súbor",
  none: "Zatiaľ žiadne súbory.",
  play: "Prehrať",
  openElsewhere: "Otvoriť v inom programe",
  added: (name: string) => `Súbor „${name}“ je uložený.`,
  editedTitle: "Upravená kópia",
  edited: (name: string) => `Kópiu súboru „${name}“ ste v inom programe upravili. Uložiť ju ako nový súbor?`,
  keepEdited: "Uložiť ako nový súbor",
  importing: (done: string, total: string) => `Ukladá sa ${done} z ${total}…`,
};

/** "850 B", "12 kB", "3,4 MB" */
export function fileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} kB`;
  return `${(bytes / (1024 * 1024)).toFixed(1).replace(".", ",")} MB`;
}
