// The outlines built in for school counselling and for the counselling and
// prevention centre. Parts are written as their ids, "*" marking a required one.
import type { Role } from "../professions";
import type { NoteKind } from "../vocabulary";
import { PART_LABELS } from "./builtin-labels";
import type { Outline, OutlineField } from "./outline";

const SCHOOL_STAFF: readonly Role[] = ["psych", "social", "logoped", "therapeutic"];

function outline(id: string, name: string, kind: NoteKind, roles: readonly Role[], parts: string): Outline {
  const fields = parts.split(" ").map((part): OutlineField => {
    const required = part.endsWith("*");
    const fieldId = required ? part.slice(0, -1) : part;
    const label = PART_LABELS[fieldId] ?? fieldId;
    return required ? { id: fieldId, label, required } : { id: fieldId, label };
  });
  return { id, name, kind, roles, fields, builtin: true };
}

export const SCHOOL_OUTLINES: readonly Outline[] = [
  outline("sch-admission", "Prijatie – vstupný rozhovor", "anamnesis", ["psych", "social"], "initiator coordinator reason* anamnesis decision* next"),
  outline("sch-consultation", "Konzultácia (jednorazová, opakovaná)", "note", SCHOOL_STAFF, "request record* conclusion"),
  outline("sch-plan", "Plán odbornej činnosti", "plan", ["psych"], "anamnesis diag-goal plan* cooperation"),
  outline("sch-results", "Výsledky psychologickej diagnostiky", "note", ["psych"], "methods results* recommendations*"),
  outline("sch-exit", "Výstupný rozhovor", "note", SCHOOL_STAFF, "record*"),
  outline("sch-goal", "Cieľ a dohoda o spolupráci", "note", SCHOOL_STAFF, "goal* contract plan"),
  outline("sch-session", "Stretnutie", "note", [], "session-goal record* conclusion"),
  outline("sch-depistage", "Depistáž", "note", ["psych"], "goal* methods consultation* followup*"),
  outline("sch-conciliar", "Konziliárne stretnutie", "note", [], "present record*"),
  outline("sch-observation", "Pozorovanie na vyučovaní", "note", [], "initiator goal record* evaluation consulted measures"),
  outline("sch-crisis", "Krízová intervencia", "note", [], "event methods record* networking* cooperation followup"),
  outline("sch-support", "Vyjadrenie k podpornému opatreniu", "note", [], "measure statement*"),
  outline("sch-end", "Ukončenie starostlivosti", "closing", [], "fulfilment* reason further feedback"),
  outline("ssp-admission", "Prijatie – špeciálnopedagogický vstupný rozhovor", "anamnesis", ["special"], "initiator reason* anamnesis decision*"),
  outline("ssp-plan", "Plán špeciálnopedagogickej starostlivosti", "plan", ["special"], "needs goals* plan* frequency cooperation"),
  outline("ssp-results", "Výsledky špeciálnopedagogickej diagnostiky", "note", ["special"], "methods results* recommendations*"),
  outline("ssp-depistage", "Špeciálnopedagogická depistáž", "note", ["special"], "goal* methods results* followup"),
  outline("ssp-consultation", "Špeciálnopedagogická konzultácia", "note", ["special"], "request record* conclusion"),
  outline("ssp-ivp", "Individuálny vzdelávací program – podklady", "plan", ["special"], "needs* goals* adjustments evaluation"),
  outline("ssp-goal", "Cieľ špeciálnopedagogickej intervencie", "note", ["special"], "goal* contract plan"),
  outline("ssp-reed-goal", "Reedukácia – cieľ", "note", ["special"], "area goal* plan"),
  outline("ssp-reed-session", "Reedukácia – stretnutie", "note", ["special"], "activities record* homework"),
  outline("ssp-reed-end", "Reedukácia – ukončenie", "note", ["special"], "fulfilment* recommendations"),
  outline("sp-plan", "Plán sociálnopedagogickej činnosti", "plan", ["social"], "goals* plan* cooperation"),
  outline("sp-results", "Výsledky sociálnopedagogickej diagnostiky", "note", ["social"], "methods results* recommendations*"),
  outline("sl-admission", "Prijatie – logopedický vstupný rozhovor", "anamnesis", ["logoped"], "initiator reason* anamnesis hearing decision*"),
  outline("sl-diag", "Logopedická diagnostika", "note", ["logoped"], "methods findings* diagnosis"),
  outline("sl-results", "Výsledky logopedického vyšetrenia", "note", ["logoped"], "results* recommendations*"),
  outline("sl-plan", "Plán logopedickej intervencie", "plan", ["logoped"], "goals* plan* frequency"),
  outline("sl-session", "Logopedická intervencia", "note", ["logoped"], "activities record* homework"),
  outline("sl-eval", "Vyhodnotenie logopedickej intervencie", "note", ["logoped"], "evaluation* recommendations"),
  outline("lp-admission", "Prijatie – liečebnopedagogický vstupný rozhovor", "anamnesis", ["therapeutic"], "initiator reason* anamnesis decision*"),
  outline("lp-plan", "Plán liečebnopedagogickej intervencie", "plan", ["therapeutic"], "goals* plan* frequency"),
  outline("lp-results", "Výsledky liečebnopedagogickej diagnostiky", "note", ["therapeutic"], "methods results* recommendations*"),
];

export const CENTRE_OUTLINES: readonly Outline[] = [
  outline("cpp-admission", "Prijatie do starostlivosti", "anamnesis", [], "initiator reason* anamnesis* coordinator* next consent"),
  outline("cpp-coordination", "Koordinácia starostlivosti", "note", [], "participants record* agreements*"),
  outline("cpp-plan", "Individuálny plán odbornej starostlivosti", "plan", [], "goal* plan* review network level"),
  outline("cpp-diagnostics", "Diagnostika – vstup", "note", [], "interview hypothesis* goal* record"),
  outline("cpp-diag-session", "Diagnostika – stretnutie", "note", [], "record*"),
  outline("cpp-diag-conclusion", "Diagnostika – záver", "note", [], "conclusion* exit* conciliar"),
  outline("cpp-report", "Správa z diagnostiky", "note", [], "reason* dates anamnesis goal* results* recommendations* support recipient"),
  outline("cpp-counselling-goal", "Poradenstvo – cieľ", "note", [], "intake goal*"),
  outline("cpp-counselling", "Poradenské stretnutie", "note", [], "record* next*"),
  outline("cpp-counselling-eval", "Poradenstvo – vyhodnotenie", "note", [], "evaluation* outcome"),
  outline("cpp-therapy-contract", "Terapia – kontrakt", "note", [], "intake* goals* informed*"),
  outline("cpp-therapy", "Terapeutické stretnutie", "note", [], "goal record*"),
  outline("cpp-therapy-end", "Terapia – ukončenie", "note", [], "evaluation* end* final"),
  outline("cpp-reeducation", "Reedukácia", "note", [], "area record*"),
  outline("cpp-reeducation-eval", "Reedukácia – vyhodnotenie", "note", [], "evaluation* result"),
  outline("cpp-logo-diag", "Logopedická diagnostika", "note", ["logoped"], "methods findings* diagnosis"),
  outline("cpp-logo-plan", "Plán logopedickej starostlivosti", "plan", ["logoped"], "goals* plan* frequency"),
  outline("cpp-logo-session", "Logopedické stretnutie", "note", ["logoped"], "activities record* homework"),
  outline("cpp-logo-eval", "Logopédia – vyhodnotenie", "note", ["logoped"], "evaluation* recommendations"),
  outline("cpp-early-review", "Včasná intervencia – posúdenie vývinu", "note", [], "development* record* recommendations"),
  outline("cpp-crisis", "Krízová intervencia", "note", [], "event record* networking* followup"),
  outline("cpp-conciliar", "Konzílium", "note", [], "goal* present* record* informed*"),
  outline("cpp-catamnesis", "Katamnéza", "note", [], "record* further"),
  outline("cpp-end", "Ukončenie odbornej starostlivosti", "closing", [], "fulfilment* reports further"),
];
