// The wording of the built-in templates. The common ones are written for a
// private practice; school and centre wording comes from the phrase
// replacements in builtins.ts, so these texts use exactly those phrases.

/** Replaced by the school law's clause in school modes. */
export const PRIVATE_CONFIDENTIALITY = "mlčanlivosť – § 11 zák. 242/2025 Z. z.";
export const SCHOOL_CONFIDENTIALITY = "mlčanlivosť – § 4 ods. 1 písm. b) zák. 138/2019 Z. z.";

export const COMMON_BODIES = {
  referral: `# Odporúčací list

**Adresát:** {{adresat.meno}}
{{adresat.adresa}}

Odporúčam klienta/klientku **{{klient.cele_meno}}**, nar. {{klient.datum_narodenia}}, na odborné posúdenie a ďalšiu starostlivosť.

## Dôvod odporúčania
{{dovod}}

## Doterajšia spolupráca
{{text}}

Klient/ka súhlasí s odovzdaním týchto údajov. Údaje odovzdávam v nevyhnutnom rozsahu (${PRIVATE_CONFIDENTIALITY}).

V prípade otázok ma kontaktujte na {{prax.email}}.

{{dnes}}

{{podpis}}`,
  confirmation: `# Potvrdenie o návšteve

Potvrdzujem, že klienta/klientku **{{klient.cele_meno}}**, nar. {{klient.datum_narodenia}}, som prijal/a dňa {{dnes}}.

{{text}}

Potvrdenie sa vydáva na žiadosť a neobsahuje údaje o obsahu ani dôvode návštevy.

{{podpis}}`,
  "gdpr-info": `# Informácie o spracúvaní osobných údajov

**Prevádzkovateľ:** {{prax.meno}}, {{prax.adresa}}, IČO {{prax.ico}}, e-mail {{prax.email}}

## Účel a právny základ
Osobné údaje klienta/klientky spracúvam na účel poskytovania odbornej starostlivosti a vedenia dokumentácie, ktorú mi ukladá zákon (čl. 6 ods. 1 písm. c) a čl. 9 ods. 2 písm. h) GDPR).

## Doba uchovávania
Dokumentáciu uchovávam počas lehoty, ktorú určuje zákon; potom ju zlikvidujem.

## Príjemcovia
Údaje odovzdávam iným osobám len so súhlasom alebo keď to ustanovuje zákon.

## Vaše práva
Máte právo na prístup k údajom, ich opravu, vymazanie, obmedzenie spracúvania, prenosnosť a právo namietať. Sťažnosť môžete podať Úradu na ochranu osobných údajov SR.

Klient/ka súhlasí s poskytnutím týchto informácií a potvrdzuje ich prevzatie.

{{dnes}}

{{podpis}}`,
  "gdpr-record": `# Záznam o spracovateľských činnostiach

**Prevádzkovateľ:** {{prax.meno}}, {{prax.adresa}}, IČO {{prax.ico}}

## Účel spracúvania
Poskytovanie odbornej starostlivosti a vedenie dokumentácie.

## Kategórie
- Dotknuté osoby: klienti, ich zákonní zástupcovia.
- Osobné údaje: identifikačné a kontaktné údaje, údaje o zdraví v rozsahu dokumentácie.

## Príjemcovia
Osoby, ktorým údaje odovzdávam so súhlasom alebo keď to ustanovuje zákon.

## Lehoty na vymazanie
Podľa lehôt uchovávania dokumentácie, ktoré určuje zákon.

## Bezpečnostné opatrenia
Šifrovaná databáza a šifrované zálohy, prístup chránený heslom, záznamy zapečatené kľúčom každého klienta.

Aktualizované: {{dnes}}

{{podpis}}`,
  "gdpr-answer": `# Odpoveď na žiadosť podľa GDPR

**Adresát:** {{adresat.meno}}
{{adresat.adresa}}

Dňa {{ziadost.prijata}} som prijal/a vašu žiadosť: {{ziadost.druh}}.

{{text}}

Žiadosť vybavujem v lehote do {{lehota}}.

{{dnes}}

{{podpis}}`,
} as const;

export const SCHOOL_BODIES = {
  "sch-consent-minor": `# Informovaný súhlas zákonného zástupcu

**Žiak/žiačka:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}, trieda {{klient.trieda}}
**Škola:** {{klient.skola}}
**Zákonný zástupca:** {{zastupca.meno}}

Súhlasím, aby školský psychológ poskytoval môjmu dieťaťu odbornú starostlivosť (rozhovory, pozorovanie, orientačnú diagnostiku a poradenstvo) a viedol o nej dokumentáciu.

Beriem na vedomie, že údaje sú dôverné a odovzdávajú sa len s mojím súhlasom alebo keď to ustanovuje zákon. Súhlas môžem kedykoľvek odvolať.

Dátum: {{dnes}}

Podpis zákonného zástupcu: ______________________

{{podpis}}`,
  "sch-consent-adult": `# Informovaný súhlas plnoletého žiaka

**Žiak/žiačka:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}, trieda {{klient.trieda}}
**Škola:** {{klient.skola}}

Súhlasím, aby mi školský psychológ poskytoval odbornú starostlivosť a viedol o nej dokumentáciu.

Beriem na vedomie, že údaje sú dôverné a odovzdávajú sa len s mojím súhlasom alebo keď to ustanovuje zákon. Súhlas môžem kedykoľvek odvolať.

Dátum: {{dnes}}

Podpis žiaka: ______________________

{{podpis}}`,
  "sch-contract": `# Poradenský kontrakt

**Žiak/žiačka:** {{klient.cele_meno}}, trieda {{klient.trieda}}

## Cieľ spolupráce
{{text}}

## Dohoda
- Stretnutia prebiehajú v škole v dohodnutom čase.
- Obsah stretnutí je dôverný; výnimkou je ohrozenie zdravia alebo života.
- Spoluprácu môže ktorákoľvek strana ukončiť.

Dátum: {{dnes}}

Podpis žiaka: ______________________

{{podpis}}`,
  "sch-support-statement": `# Vyjadrenie k poskytnutiu podporného opatrenia

**Žiak/žiačka:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}, trieda {{klient.trieda}}
**Škola:** {{klient.skola}}

**Druh podporného opatrenia:** {{po.druh}}
**Návrh:** {{po.navrh}}
**Rozsah:** {{po.rozsah}}
**Žiadateľ:** {{po.ziadatel}}

## Odôvodnenie
**Odôvodnenie:** {{po.odovodnenie}}

Vyjadrenie vypracoval školský psychológ na základe vlastných zistení.

{{dnes}}

{{podpis}}`,
  "sch-diag-report": `# Správa z orientačnej diagnostiky

**Žiak/žiačka:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}, trieda {{klient.trieda}}
**Škola:** {{klient.skola}}

## Dátumy
**Dátumy:** {{vysetrenie.datumy}}

## Dôvod
{{dovod}}

## Zistenia
{{vysetrenie.casti}}

## Záver
{{vysetrenie.zaver}}

## Odporúčania
{{vysetrenie.odporucania}}

Správa je podkladom pre centrum poradenstva a prevencie; nenahrádza diagnostické vyšetrenie.

{{dnes}}

{{podpis}}`,
};

export const CENTRE_BODIES = {
  "cpp-diag-report": `# Správa z diagnostického vyšetrenia

**Dieťa:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}
**Škola:** {{klient.skola}}, trieda {{klient.trieda}}
**Zákonný zástupca:** {{zastupca.meno}}

## Dátumy vyšetrenia
{{vysetrenie.datumy}}

## Dôvod vyšetrenia
{{dovod}}

## Anamnéza
{{vysetrenie.anamneza}}

## Výsledky vyšetrenia
{{vysetrenie.casti}}

## Záver
{{vysetrenie.zaver}}

## Podporné opatrenia
{{vysetrenie.po}}

## Odporúčania
{{vysetrenie.odporucania}}

## Kontrolné vyšetrenie
{{vysetrenie.kontrola}}

## Spoluautori
{{vysetrenie.spoluautori}}

{{dnes}}

{{podpis}}`,
  "cpp-support-statement": `# Vyjadrenie na účel poskytnutia podporného opatrenia

**Dieťa:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}
**Škola:** {{klient.skola}}, trieda {{klient.trieda}}

**Druh podporného opatrenia:** {{po.druh}}
**Návrh:** {{po.navrh}}
**Rozsah:** {{po.rozsah}}
**Žiadateľ:** {{po.ziadatel}}
**Doručenie:** {{po.dorucenie}}

## Odôvodnenie
{{po.odovodnenie}}

{{dnes}}

{{podpis}}`,
  "cpp-progress-report": `# Správa o priebehu odbornej starostlivosti

**Dieťa:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}
**Zákonný zástupca:** {{zastupca.meno}}

**Obdobie:** {{starostlivost.obdobie}}
**Formy starostlivosti:** {{starostlivost.formy}}

## Priebeh
{{text}}

{{dnes}}

{{podpis}}`,
  "cpp-school-info": `# Informácia škole o potrebách dieťaťa

**Adresát:** {{adresat.meno}}
{{adresat.adresa}}

**Dieťa:** {{klient.cele_meno}}, nar. {{klient.datum_narodenia}}, trieda {{klient.trieda}}

Podľa § 130 ods. 8 zákona č. 245/2008 Z. z. informujeme školu o potrebách dieťaťa v rozsahu nevyhnutnom na výchovu a vzdelávanie:

{{text}}

O tejto informácii bezodkladne informujeme zákonného zástupcu.

{{dnes}}

{{podpis}}`,
};
