// How archives and times read in the pane "Zálohy".

/** "talvoris-zaloha-2026-01-05-1030.talvoris" → "5. 1. 2026 10:30"; another name as it is. */
export function archiveStamp(name: string): string {
  const parts = /^talvoris-(?:zaloha|odovzdanie)-(\d{4})-(\d{2})-(\d{2})-(\d{2})(\d{2})/u.exec(name);
  if (parts === null) return name;
  const [, year, month, day, hour, minute] = parts;
  return `${Number(day)}. ${Number(month)}. ${year} ${hour}:${minute}`;
}

/** Bytes as kB below 1 MB, else MB with one decimal and a decimal comma. */
export function sizeText(bytes: number): string {
  if (bytes < 1024 * 1024) return `${Math.max(1, Math.round(bytes / 1024))} kB`;
  return `${(bytes / (1024 * 1024)).toFixed(1).replace(".", ",")} MB`;
}

/** An ISO time as local "5. 1. 2026 10:30"; empty stays empty. */
export function localTimeText(iso: string): string {
  const time = Date.parse(iso);
  if (iso === "" || Number.isNaN(time)) return "";
  const at = new Date(time);
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${at.getDate()}. ${at.getMonth() + 1}. ${at.getFullYear()} ${pad(at.getHours())}:${pad(at.getMinutes())}`;
}
