// The recorder's own texts. Those that name a Windows facility pass through
// the platform's naming table.
import { withPlatformNames } from "../../core/platform-names";

const twoDigits = (value: number) => String(value).padStart(2, "0");

export const recorderTexts = {
  noDevices: "Mikrofón v tomto okne nie je k dispozícii.",
  denied: withPlatformNames("Program nemá prístup k mikrofónu. Povoľte ho vo Windows: Nastavenia › Ochrana osobných údajov › Mikrofón."),
  noMicrophone: "Počítač nemá pripojený mikrofón. Pripojte ho (alebo slúchadlá s mikrofónom) a skúste znova.",
  failedToOpen: "Mikrofón sa nepodarilo zapnúť.",
  noWords: "Prepis nevrátil žiadne slová. Skúste hovoriť zreteľne a aspoň pár sekúnd.",
  noSpeech: withPlatformNames(
    "Nezachytil som reč – mikrofón bol veľmi tichý. Hovorte bližšie k mikrofónu alebo skontrolujte, ktorý mikrofón používa Windows (Nastavenia › Systém › Zvuk › Vstup).",
  ),
  editedSince: "Text ste medzitým upravili – vráťte ho klávesmi Ctrl+Z.",
  offHint: withPlatformNames("Diktovanie je súčasťou programu pre Windows."),
  noModelHint: "Diktovanie zapnete v Nastavenia › Diktovanie.",
  idleTitle:
    "Diktovať do tohto poľa (text sa vloží na miesto kurzora). Podržte Ctrl+medzerník a hovorte, pustením vložíte text. Prepis prebehne v tomto počítači, zvuk sa neukladá.",
  idleName: (label: string) => `Diktovať – ${label}`,
  stopTitle: "Zastaviť – dopíše sa posledná veta (aj Ctrl+medzerník; Esc nahrávku zahodí)",
  stopName: (label: string) => `Zastaviť diktovanie – ${label}`,
  starting: "Zapínam mikrofón…",
  recording: (seconds: number) => `Nahrávam ${Math.floor(seconds / 60)}:${twoDigits(seconds % 60)}`,
  level: "Hlasitosť mikrofónu",
  tooQuiet: "Takmer vás nepočujem – hovorte bližšie k mikrofónu.",
  transcribing: "· prepisujem…",
  finishing: "Prepisujem posledné slová v tomto počítači…",
  progress: "Priebeh prepisu",
  percent: (progress: number) => `${Math.round(progress * 100)} %`,
  inserted: "Text je vložený",
  undo: "Vrátiť späť",
  openSettings: "Nastavenia diktovania",
};

/** The log's line after a dictation; it counts, and never quotes what was said. */
export function summaryLine(seconds: number, sent: number, silent: number, texts: number, peak: number, error: string): string {
  const failure = error === "" ? "" : ` · chyba: ${error}`;
  return `diktovanie ${seconds} s · úseky poslané ${sent}, ticho ${silent}, s textom ${texts} · max. hlasitosť ${Math.round(peak * 100)} %${failure}`;
}

export function failureLine(seconds: number, error: string): string {
  return `diktovanie ${seconds} s · chyba: ${error}`;
}
