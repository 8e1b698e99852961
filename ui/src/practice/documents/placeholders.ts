// Placeholders of document templates: {{name}} with optional spaces inside.
// A filled value is trimmed; an empty one leaves "[" + label + "]" in the
// text and is reported as missing. {{podpis}} stays for the signature block.
import type { Vocabulary } from "../vocabulary";

const FIXED_LABELS: Readonly<Record<string, string>> = {
  dnes: "Dnešný dátum",
  "prax.meno": "Moje meno a titul",
  "prax.odbornost": "Moja odbornosť",
  "prax.reg_cislo": "Moje registračné číslo",
  "prax.adresa": "Moja adresa",
  "prax.ico": "Moje IČO",
  "prax.email": "Môj e-mail",
  "klient.datum_narodenia": "Dátum narodenia",
  "zastupca.meno": "Zákonný zástupca",
  "adresat.meno": "Adresát",
  "adresat.adresa": "Adresa adresáta",
  dovod: "Dôvod",
  text: "Text pri vydaní",
  "ziadost.druh": "Druh žiadosti",
  "ziadost.prijata": "Dátum prijatia žiadosti",
  lehota: "Lehota na vybavenie",
  "vysetrenie.datumy": "Dátumy vyšetrenia",
  "vysetrenie.anamneza": "Anamnéza",
  "vysetrenie.casti": "Časti vyšetrenia",
  "vysetrenie.zaver": "Záver",
  "vysetrenie.po": "Podporné opatrenia",
  "vysetrenie.odporucania": "Odporúčania",
  "vysetrenie.kontrola": "Kontrolné vyšetrenie",
  "vysetrenie.spoluautori": "Spoluautori správy",
  "po.druh": "Druh podporného opatrenia",
  "po.navrh": "Návrh podporného opatrenia",
  "po.rozsah": "Rozsah podporného opatrenia",
  "po.ziadatel": "Žiadateľ",
  "po.dorucenie": "Doručenie",
  "po.odovodnenie": "Odôvodnenie",
  "starostlivost.obdobie": "Obdobie starostlivosti",
  "starostlivost.formy": "Formy starostlivosti",
};

/** Every placeholder with its label; the client's labels use the mode's noun in genitive. */
export function placeholderLabels(words: Vocabulary): Record<string, string> {
  const noun = words.one.gen;
  return {
    ...FIXED_LABELS,
    "klient.meno": `Krstné meno ${noun}`,
    "klient.priezvisko": `Priezvisko ${noun}`,
    "klient.cele_meno": `Meno ${noun}`,
    "klient.adresa": `Adresa ${noun}`,
    "klient.trieda": `Trieda ${noun}`,
    "klient.skola": `Škola ${noun}`,
  };
}

export const SIGNATURE = "podpis";

// The lines an examination report leaves out when their value is empty.
const OPTIONAL_LINES = new Set([
  "vysetrenie.datumy",
  "vysetrenie.anamneza",
  "vysetrenie.zaver",
  "vysetrenie.odporucania",
  "vysetrenie.kontrola",
  "vysetrenie.spoluautori",
  "po.odovodnenie",
]);

const PLACEHOLDER = /\{\{\s*([a-z_.]+)\s*\}\}/g;
const LONE_PLACEHOLDER = /^(?:\*\*[^*]*\*\*\s*)?\{\{\s*([a-z_.]+)\s*\}\}$/;

export interface Filled {
  readonly text: string;
  /** The labels left in brackets, each once, in the order they first appear. */
  readonly missing: string[];
}

const valueOf = (values: Readonly<Record<string, string>>, name: string) => (values[name] ?? "").trim();

export function fillTemplate(body: string, values: Readonly<Record<string, string>>, labels: Readonly<Record<string, string>>): Filled {
  const missing = new Set<string>();
  const text = withoutEmptyLines(body.replace(/\r\n?/g, "\n"), values).replace(PLACEHOLDER, (whole, name: string) => {
    if (name === SIGNATURE) return "{{podpis}}";
    const label = labels[name];
    // A name the program does not know is the user's own text.
    if (label === undefined) return whole;
    const value = valueOf(values, name);
    if (value !== "") return value;
    missing.add(label);
    return `[${label}]`;
  });
  return { text, missing: [...missing] };
}

/**
 * An empty optional part of an examination report goes with its line, and
 * with a "## " heading right above it; the blank lines left are squeezed.
 */
function withoutEmptyLines(body: string, values: Readonly<Record<string, string>>): string {
  const kept: string[] = [];
  for (const line of body.split("\n")) {
    const lone = LONE_PLACEHOLDER.exec(line.trim());
    if (lone === null || !OPTIONAL_LINES.has(lone[1]!) || valueOf(values, lone[1]!) !== "") {
      kept.push(line);
      continue;
    }
    let above = kept.length - 1;
    while (above >= 0 && kept[above]!.trim() === "") above -= 1;
    if (above >= 0 && kept[above]!.trimStart().startsWith("## ")) kept.splice(above, 1);
  }
  return kept.join("\n").replace(/\n{3,}/g, "\n\n");
}
