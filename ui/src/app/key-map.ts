// The list of keyboard shortcuts that "?" shows, in the order a user learns them.
export interface KeyGroup {
  readonly label: string;
  readonly keys: readonly (readonly [keys: string, what: string])[];
}

export const KEY_MAP: readonly KeyGroup[] = [
  {
    label: "Všade",
    keys: [
      ["Ctrl+K", "príkazový riadok: klienti, obrazovky, úkony, nastavenia"],
      ["F1", "pomoc k tejto obrazovke"],
      ["?", "tento zoznam skratiek"],
      ["/", "hľadať klienta"],
      ["Alt+1 … Alt+9", "položky menu podľa poradia"],
      ["Alt+0", "nastavenia"],
      ["Alt+N", "nový termín"],
      ["Alt+K", "nový klient"],
      ["Alt+← alebo Backspace", "späť na predošlú obrazovku"],
      ["Ctrl+Shift+D", "diskrétny režim: mená len ako iniciály"],
      ["Ctrl+L", "zamknúť"],
      ["Esc Esc", "hneď skryť obrazovku a zamknúť"],
    ],
  },
  {
    label: "V zápise",
    keys: [
      ["Ctrl+S", "uložiť rozpracovaný zápis"],
      ["Ctrl+Enter", "uzavrieť zápis"],
      ["F11", "písať na celom okne (Esc ukončí)"],
    ],
  },
  {
    label: "V kalendári",
    keys: [
      ["← →", "predošlé a ďalšie obdobie"],
      ["T", "dnes"],
      ["1 2 3", "deň, týždeň, mesiac"],
    ],
  },
  {
    label: "V otázke",
    keys: [
      ["Ctrl+Enter", "potvrdiť hlavné tlačidlo"],
      ["Esc", "zavrieť"],
    ],
  },
];
