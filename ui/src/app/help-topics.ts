// The help of the program: short articles in the practice's own words, one
// or more per screen. F1 opens the first article of the current screen; the
// command bar finds articles by their titles.
import type { RouteName } from "./routes";

export interface HelpTopic {
  /** Stable address: other screens link to an article by it. */
  readonly id: string;
  readonly title: string;
  /** The screens the article explains; the first article of a screen opens with F1. */
  readonly screens: readonly RouteName[];
  readonly paragraphs: readonly string[];
}

export const HELP_TOPICS: readonly HelpTopic[] = [
  {
    id: "zaciname",
    title: "Ako sa v programe pohybovať",
    screens: ["calendar"],
    paragraphs: [
      "Vľavo je menu s obrazovkami programu. Alt+1 až Alt+9 otvorí položku menu podľa poradia, Alt+0 nastavenia.",
      "Ctrl+K otvorí príkazový riadok: napíšte meno klienta, názov obrazovky alebo úkonu, napríklad „nový klient“. Diakritiku písať netreba.",
      "Otáznik (?) ukáže zoznam klávesových skratiek, F1 pomoc k obrazovke, na ktorej práve ste.",
    ],
  },
  {
    id: "klienti",
    title: "Zoznam klientov a karta klienta",
    screens: ["clients", "client"],
    paragraphs: [
      "V zozname hľadáte podľa začiatkov mena a priezviska, aj bez diakritiky. Lomka (/) presunie kurzor do vyhľadávania.",
      "Karta klienta má záznamy, termíny a údaje. Klienta, s ktorým pracujete často, si pripnite – v príkazovom riadku (Ctrl+K) ho potom nájdete hneď navrchu.",
      "Pri maloletom klientovi uveďte zákonného zástupcu. Partner (pri párovej terapii) umožní písať spoločné zápisy za oboch.",
    ],
  },
  {
    id: "zapis",
    title: "Písanie zápisu zo sedenia",
    screens: ["note"],
    paragraphs: [
      "Zápis sa sám ukladá dve sekundy po tom, čo prestanete písať. Ctrl+S ho uloží hneď, Ctrl+Enter ho uzavrie.",
      "Uzavretý zápis sa už nemení potichu: opravu uložíte s dôvodom a pôvodné znenie ostane v histórii opráv.",
      "F11 roztiahne zápis na celé okno, aby vás nič nerušilo; Esc vás vráti späť.",
      "Keď sa program zamkne počas písania, rozpísaný text sa uloží a po odomknutí ste na karte klienta, odkiaľ v zápise pokračujete.",
    ],
  },
  {
    id: "hladanie-zapisy",
    title: "Hľadanie v zápisoch",
    screens: ["search"],
    paragraphs: [
      "Hľadanie prechádza texty zápisov, ktoré sú inak zapečatené kľúčom každého klienta. Hľadá sa len v tomto počítači, nič neodchádza na internet.",
      "Stačí napísať začiatky slov, veľkosť písmen ani diakritika nerozhodujú. Výsledky môžete zúžiť na klienta, druh záznamu alebo obdobie.",
      "Hľadať sa dá len vtedy, keď sú záznamy odomknuté.",
    ],
  },
  {
    id: "prehlad",
    title: "Prehľad, úplnosť dokumentácie a denník úkonov",
    screens: ["overview"],
    paragraphs: [
      "Úplnosť ukazuje, čo v dokumentácii chýba: termíny bez výsledku, sedenia bez zápisu, zápisy bez povinných častí a chýbajúce údaje klientov.",
      "Denník úkonov zapisuje každú zmenu dokumentácie. Každý záznam nesie odtlačok predchádzajúceho, takže zásah mimo programu sa pri kontrole ukáže.",
    ],
  },
  {
    id: "upozornenia",
    title: "Upozornenia",
    screens: [],
    paragraphs: [
      "Zoznam Upozornenia vpravo hore zhŕňa, čo na vás čaká: nedokončené zápisy, zálohy, miesto na disku a povinnosti. Číslo pri ňom hovorí, koľko vecí čaká.",
      "Kliknutím na položku sa dostanete tam, kde ju vybavíte.",
    ],
  },
  {
    id: "diskretny-rezim",
    title: "Diskrétny režim a rýchle skrytie obrazovky",
    screens: [],
    paragraphs: [
      "Ctrl+Shift+D zapne diskrétny režim: mená klientov sa všade ukazujú len ako iniciály, napríklad „J. N.“. Zamknutím sa režim vypne.",
      "Dvakrát Esc rýchlo za sebou obrazovku hneď skryje a program zamkne – aj keď práve píšete do poľa. Rozpísaný zápis sa pritom uloží.",
    ],
  },
  {
    id: "vratit",
    title: "Vrátenie zmazania",
    screens: ["tasks", "library"],
    paragraphs: [
      "Po zmazaní sa na chvíľu objaví lišta s tlačidlom „Späť“. Kým lišta svieti, zmazanie vrátite; potom sa vykoná naozaj.",
      "Zamknutie alebo zatvorenie programu dokončí všetko, čo ešte čakalo na vrátenie.",
    ],
  },
  {
    id: "starostlivost",
    title: "Úlohy, prílohy a priečinky klientov",
    screens: ["tasks", "library", "client"],
    paragraphs: [
      "Na karte klienta sú okrem záznamov aj karta s pripomienkou a plánmi, kontakty mimo sedení, úlohy a prílohy. Obrázok stačí pretiahnuť na prílohy; veľký sa pred uložením zmenší.",
      "Poznámku na neskôr zapíšete v Úlohách a neskôr ju priradíte klientovi ako úlohu alebo poznámku. Kontakty sú súčasť dokumentácie – dajú sa opraviť, nie zmazať.",
      "Klientov si môžete triediť do priečinkov (najviac 6 úrovní): v zozname klientov pretiahnite klienta na priečinok.",
    ],
  },
  {
    id: "nastavenia",
    title: "Nastavenia",
    screens: ["settings"],
    paragraphs: [
      "Nastavenia sú rozdelené podľa toho, čoho sa týkajú: vaša prax, práca s klientmi, dokumenty, bezpečnosť a zálohy, program.",
      "V časti Vzhľad zväčšíte písmo až na 140 % a zapnete vyšší kontrast. Pri veľkom písme sa menu zúži, aby obrazovke ostalo miesto.",
    ],
  },
  {
    id: "zamknutie",
    title: "Zamknutie a heslo",
    screens: [],
    paragraphs: [
      "Program sa zamkne sám po nastavenej dobe nečinnosti, alebo hneď klávesom Ctrl+L. Pri zamknutí sa rozpísaný zápis uloží a urobí sa denná záloha.",
      "Ak zabudnete heslo, záznamy odomknete obnovovacím kľúčom (slovami, ktoré ste si vytlačili pri zakladaní praxe).",
    ],
  },
  {
    id: "doklady",
    title: "Doklady, úhrady a QR platba",
    screens: ["invoices"],
    paragraphs: [
      "Doklad k sedeniu vystavíte z kalendára (Doklad k sedeniu pri termíne, ktorý prebehol) alebo tu cez Nový doklad. Čísla idú po rokoch bez medzier: 2026-0001, 2026-0002…; stornovaný doklad si svoje číslo nechá.",
      "Na neuhradenom doklade na prevod je QR kód PAY by square, ak máte v Nastaveniach › Peniaze platný IBAN. Klient ho naskenuje v aplikácii banky.",
      "Sedenia, ktoré prebehli a nemajú doklad, nájdete v záložke Bez dokladu; počet ukazujú aj Upozornenia.",
      "Neuhradené doklady majú v záložke Neuhradené text pripomienky, ktorý skopírujete a pošlete klientovi sami – program zaznamená, kedy ste pripomenuli.",
    ],
  },
  {
    id: "cennik",
    title: "Cenník, zľavy, balíky a storno poplatky",
    screens: ["invoices"],
    paragraphs: [
      "Cena sa mení odo dňa: nová cena platí pre naplánované termíny od toho dňa, ktoré nemajú iného platiteľa. Program ukáže klientov, ktorých sa zmena týka, aby ste im ju mohli oznámiť.",
      "Nový termín v kalendári dostane cenu z cenníka podľa klienta a druhu termínu, so zľavou klienta. Cenu môžete v termíne prepísať.",
      "Balík sedení predáte klientovi jedným dokladom; pri termíne potom sedenie odpočítate z balíka. Storno poplatok vystavíte za termín, na ktorý klient neprišiel alebo ho zrušil neskoro.",
    ],
  },
  {
    id: "banka-uctovnik",
    title: "Výpis z banky a podklady pre účtovníka",
    screens: ["invoices"],
    paragraphs: [
      "Výpis z internet bankingu vo formáte CSV program spáruje s neuhradenými dokladmi podľa variabilného symbolu a sumy. Úhrady potvrdíte a doklady sa označia ako uhradené.",
      "Podklady pre účtovníka uložíte ako CSV za mesiac alebo iné obdobie. Posielanie e-mailom priamo z programu potrebuje online služby, ktoré zatiaľ nie sú k dispozícii – súbor pošlite účtovníkovi sami a mesiac označte ako odoslaný.",
    ],
  },
  {
    id: "poukazky",
    title: "Darčekové poukážky",
    screens: ["invoices"],
    paragraphs: [
      "Poukážka má 9-znakový kód, napríklad K7MP 3XHR9. Kódy nemajú písmená a číslice, ktoré sa ľahko pomýlia (0, O, 1, I…); program na preklep upozorní.",
      "Poukážku uplatníte pri doklade alebo v záložke Poukážky: odpočíta sa z dokladu a zvyšok zaplatí klient. Stratenú poukážku zablokujte, vrátenú zrušte; platnosť môžete predĺžiť.",
    ],
  },
];

/** The article F1 opens on a screen: the first one of that screen, else the one about moving around. */
export function topicForScreen(screen: RouteName): HelpTopic {
  return HELP_TOPICS.find((topic) => topic.screens.includes(screen)) ?? HELP_TOPICS[0]!;
}

export function topicById(id: string): HelpTopic | null {
  return HELP_TOPICS.find((topic) => topic.id === id) ?? null;
}
