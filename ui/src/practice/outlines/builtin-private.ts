// The outlines built into the program for a private practice and for coaching.
import { lawFields, type Outline, type OutlineField } from "./outline";

const field = (id: string, label: string, required = false): OutlineField => (required ? { id, label, required } : { id, label });

const HOMEWORK = field("homework", "Domáca úloha a dohoda na ďalšie sedenie");

const outline = (id: string, name: string, kind: Outline["kind"], fields: OutlineField[]): Outline => ({
  id,
  name,
  kind,
  roles: [],
  fields,
  builtin: true,
});

export const PRIVATE_OUTLINES: readonly Outline[] = [
  outline("law", "Podľa zákona (§ 14)", "note", [...lawFields("Individuálna psychologická konzultácia"), HOMEWORK]),
  outline("kbt", "Kognitívno-behaviorálna terapia (KBT)", "note", [
    ...lawFields("Individuálna psychoterapia – kognitívno-behaviorálna terapia"),
    field("kbt-situations", "Situácie, automatické myšlienky, emócie a správanie"),
    HOMEWORK,
  ]),
  outline("gestalt", "Gestalt terapia", "note", [
    ...lawFields("Individuálna psychoterapia – gestalt terapia"),
    field("gestalt-process", "Proces a kontakt v sedení"),
    field("gestalt-experiment", "Experiment a jeho priebeh"),
  ]),
  outline("pca", "Na človeka zameraný prístup (PCA)", "note", [
    ...lawFields("Individuálna psychoterapia – prístup zameraný na človeka"),
    field("pca-experience", "Prežívanie a sebaexplorácia klienta"),
    field("pca-relationship", "Terapeutický vzťah"),
  ]),
  outline("systemic", "Systemická terapia", "note", [
    ...lawFields("Psychoterapia – systemická terapia"),
    field("sys-system", "Systém, vzťahy a vzorce"),
    field("sys-hypotheses", "Hypotézy"),
    HOMEWORK,
  ]),
  outline("psychodynamic", "Psychodynamická terapia", "note", [
    ...lawFields("Individuálna psychoterapia – psychodynamická terapia"),
    field("pd-themes", "Opakujúce sa témy a konflikty"),
    field("pd-transference", "Prenos a protiprenos"),
    field("pd-defences", "Obranné mechanizmy a odpor"),
    field("pd-dreams", "Sny, fantázie a voľné asociácie"),
  ]),
  outline("anamnesis", "Anamnéza", "anamnesis", [
    field("reason", "Dôvod príchodu a zakázka"),
    field("personal", "Osobná anamnéza"),
    field("family", "Rodinná anamnéza"),
    field("health", "Zdravotný stav a liečba"),
    field("resources", "Zdroje a podpora"),
    field("expectations", "Očakávania od spolupráce"),
  ]),
  outline("plan", "Plán spolupráce", "plan", [
    field("goals", "Ciele spolupráce"),
    field("methods", "Metódy a postup"),
    field("frequency", "Frekvencia a predpokladaný rozsah"),
    field("review", "Kedy a ako plán vyhodnotíme"),
  ]),
  outline("closing", "Záverečná správa", "closing", [
    field("course", "Priebeh spolupráce"),
    field("outcome", "Výsledok a naplnenie cieľov"),
    field("reason", "Dôvod ukončenia"),
    field("recommendations", "Odporúčania"),
  ]),
];

export const COACHING_OUTLINES: readonly Outline[] = [
  outline("coach-session", "Koučovacie stretnutie", "note", [
    field("topic", "Téma stretnutia", true),
    field("progress", "Posun od minulého stretnutia"),
    field("situation", "Súčasná situácia"),
    field("options", "Možnosti a riešenia"),
    field("agreement", "Dohoda a ďalšie kroky", true),
  ]),
  outline("coach-counselling", "Poradenské stretnutie", "note", [
    field("topic", "Téma stretnutia", true),
    field("situation", "Súčasná situácia"),
    field("advice", "Odporúčania"),
    field("agreement", "Dohoda a ďalšie kroky"),
  ]),
  outline("coach-intro", "Úvodné stretnutie – kontrakt", "anamnesis", [
    field("goals", "Ciele spolupráce", true),
    field("rules", "Pravidlá spolupráce"),
    field("frequency", "Frekvencia stretnutí"),
    field("price", "Cena a platby"),
    field("expectations", "Očakávania"),
  ]),
];
