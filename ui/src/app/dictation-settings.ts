// What the dictation settings say about the model, its download and the
// speed test. No DOM: the section draws these texts.
import type { DictationStatus } from "./dictation-recorder.svelte";

/** The table's two models, and "custom": a model file the user added herself. */
export type ModelKind = "accurate" | "fast" | "custom";

export interface ModelRow {
  readonly kind: ModelKind;
  readonly name: string;
  readonly license: string;
  readonly bytes: number;
  readonly ready: boolean;
  readonly offered: boolean;
}

export interface FullDictationStatus extends DictationStatus {
  readonly modelName: string;
  readonly modelLicense: string;
  readonly modelBytes: number;
  readonly downloading: boolean;
  readonly selected: ModelKind;
  readonly models: readonly ModelRow[];
}

export interface BenchmarkResult {
  readonly audioSeconds: number;
  readonly seconds: number;
  readonly threads: number;
  readonly system: string;
  readonly model: ModelKind;
}

const LABELS: Readonly<Record<ModelKind, string>> = { fast: "Rýchly", accurate: "Presný", custom: "Vlastný" };
export const modelLabel = (kind: ModelKind) => LABELS[kind];
export const modelSize = (bytes: number) => `${Math.round(bytes / 1_000_000)} MB`;

const DESCRIPTIONS: Readonly<Record<Exclude<ModelKind, "custom">, string>> = {
  fast: "menší model, prepis približne 5× rýchlejší; menej presný pri menách a odborných výrazoch",
  accurate: "väčší model s najpresnejším prepisom slovenčiny; prepis trvá približne toľko ako reč, na pomalšom počítači dlhšie",
};

export const dictationSettingsTexts = {
  heading: "Model reči",
  notAvailable: "nie je v tejto zostave",
  notOffered: (kind: ModelKind, bytes: number) =>
    `${modelLabel(kind)} model sa už nepoužíva – diktuje sa rýchlym. Môžete ho zmazať a uvoľniť ${modelSize(bytes)}.`,
  choice: (row: ModelRow) =>
    row.kind === "custom"
      ? `${modelLabel(row.kind)} – ${row.name} · ${row.license} (${modelSize(row.bytes)})`
      : `${modelLabel(row.kind)} – ${DESCRIPTIONS[row.kind]} (${modelSize(row.bytes)}${row.ready ? ", stiahnutý" : ""})`,
  delete: "Zmazať",
  deleteTitle: (kind: ModelKind, bytes: number) => `Zmazať ${modelLabel(kind).toLowerCase()} model (${modelSize(bytes)})?`,
  deleteText: (kind: ModelKind) =>
    kind === "custom"
      ? "Z tohto počítača sa zmaže. Diktovať ním pôjde až po novom pridaní zo súboru."
      : "Z tohto počítača sa zmaže. Diktovať ním pôjde až po novom stiahnutí.",
  deleteOk: "Zmazať model",
  deleteKeep: "Ponechať",
  deleted: (kind: ModelKind) => `${modelLabel(kind)} model je zmazaný.`,
  download: (kind: ModelKind) => `Stiahnuť ${modelLabel(kind).toLowerCase()} model na diktovanie`,
  downloadNote: (bytes: number) => `${modelSize(bytes)}, raz`,
  downloading: (done: number, total: number) =>
    `Sťahuje sa… ${Math.floor((done / Math.max(1, total)) * 100)} % (${modelSize(done)} z ${modelSize(total)})`,
  cancelDownload: "Zrušiť sťahovanie",
  downloaded: (kind: ModelKind, recordLocative: string) =>
    `${modelLabel(kind)} model je stiahnutý a overený. Diktovať môžete tlačidlom s mikrofónom v ${recordLocative}.`,
  cancelled: "Sťahovanie je zrušené.",
  addFile: "Pridať model zo súboru…",
  addFileNote: "vlastný model pre whisper.cpp (súbor .bin)",
  adding: (done: number, total: number) => `Pridáva sa… ${Math.floor((done / Math.max(1, total)) * 100)} %`,
  added: (name: string) => `Model ${name} je pridaný a overený. Diktovať ním budete, keď ho vyberiete v zozname.`,
  benchmark: "Vyskúšať rýchlosť",
  benchmarkRunning: "Skúšam prepis 5 s zvuku v tomto počítači – na pomalom počítači to môže trvať aj minútu…",
  copyLog: "Kopírovať záznam pre podporu",
  logCopied: "Záznam diktovania je skopírovaný – vložte ho do správy pre podporu.",
  testHeading: "Skúšobná veta",
  testPrompt: "Prečítajte do poľa nahlas túto vetu:",
  testField: "Skúšobné pole",
  testScore: (matched: number, words: number) => `Zhoda ${matched} z ${words} slov.`,
};

/** "zapnuté · rýchly model stiahnutý (264 MB)"; "…" while the status loads. A model of the user's own is added, not downloaded. */
export function statusLine(status: FullDictationStatus | null, enabled: boolean): string {
  if (status === null) return "…";
  if (!status.available) return dictationSettingsTexts.notAvailable;
  const custom = status.selected === "custom";
  const state = status.model === "ready" ? (custom ? "pridaný" : "stiahnutý") : custom ? "nie je pridaný" : "nie je stiahnutý";
  return `${enabled ? "zapnuté" : "vypnuté"} · ${modelLabel(status.selected).toLowerCase()} model ${state} (${modelSize(status.modelBytes)})`;
}

/** The speed test's verdict: good while recognition takes at most six times the audio. */
export function benchmarkVerdict(result: BenchmarkResult): { good: boolean; text: string } {
  const t = result.seconds / result.audioSeconds;
  const avx2 = result.system.includes("AVX2 = 1");
  const seconds = result.seconds.toFixed(1).replace(".", ",");
  const threads = `${result.threads} ${result.threads >= 5 ? "vlákien" : "vlákna"}`;
  let text =
    `${result.audioSeconds} s zvuku sa prepísalo za ${seconds} s ` +
    `(${modelLabel(result.model).toLowerCase()} model, ${threads}${avx2 ? "" : ", bez AVX2"}).`;
  const tryFast = result.model === "accurate" ? " Skúste rýchly model (voľba vyššie)." : "";
  if (t <= 2) return { good: true, text: text + " Diktovanie bude plynulé." };
  if (t <= 6) return { good: true, text: text + tryFast + " Prepis bude pomalší – diktujte kratšie úseky, text dobehne o chvíľu." };
  text += " Prepis je nezvyčajne pomalý" + (avx2 ? "" : " – procesor nemá AVX2") + ".";
  return { good: false, text: text + tryFast + " Pošlite nám tento výsledok cez Pomocník › Podpora." };
}
