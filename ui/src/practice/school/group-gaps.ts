// The standard outputs a group activity should leave behind, by its kind,
// the practice's mode and first role: what is still missing of them.
import type { Mode, Role } from "../professions";
import type { GroupDetail } from "./groups";
import { programmeLength } from "./kinds";

export interface GapFacts {
  readonly kind: string;
  readonly closed: boolean;
  readonly planned: number;
  readonly detail: GroupDetail;
  /** The text of every meeting held. */
  readonly meetingTexts: readonly string[];
}

export interface GapContext {
  readonly mode: Mode;
  readonly role: Role;
}

const empty = (text: string) => text.trim() === "";
const RECORDED_KINDS = new Set(["prevention", "intervention", "crisis"]);
const SCHOOL_ROLE_RULES = new Set<Role>(["special", "logoped", "therapeutic", "social"]);

export function groupGaps(facts: GapFacts, context: GapContext): string[] {
  const { kind, closed, detail } = facts;
  const missing: string[] = [];
  const need = (item: string, when: boolean) => {
    if (when) missing.push(item);
  };
  need("cieľ", empty(detail.goal));
  if (RECORDED_KINDS.has(kind)) {
    const unwritten = facts.meetingTexts.filter(empty).length;
    if (unwritten === 1) missing.push("záznam zo stretnutia");
    if (unwritten > 1) missing.push(`záznamy z ${unwritten} stretnutí`);
  }
  if (kind === "crisis") {
    need("sieťovanie – odporúčané kontakty", empty(detail.consultation));
    need("kontrolné stretnutie s vyhodnotením", closed && empty(detail.evaluation));
    return missing;
  }
  const short = programmeLength(facts.meetingTexts.length, facts.planned) === "short";
  const noMembers = detail.members.length === 0;
  const prevention = kind === "prevention";
  const depistage = kind === "depistage";
  if (context.mode === "school" && SCHOOL_ROLE_RULES.has(context.role) && kind !== "intervention") {
    switch (context.role) {
      case "special":
        need("menný zoznam detí", depistage && noMembers);
        need("konzultácia výsledkov", depistage && empty(detail.consultation));
        break;
      case "logoped":
        need("vyhodnotenie preventívnej aktivity", prevention && closed && empty(detail.evaluation));
        break;
      case "therapeutic":
        need("vyhodnotenie preventívneho programu", prevention && closed && !short && empty(detail.evaluation));
        need("konzultácia k ukončeniu programu", prevention && closed && !short && empty(detail.consultation));
        break;
      case "social":
        need("menný zoznam účastníkov", prevention && !short && noMembers);
        need("vyhodnotenie preventívnej aktivity", prevention && closed && empty(detail.evaluation));
        need("plán následnej starostlivosti", depistage && empty(detail.followup));
        break;
    }
    return missing;
  }
  if (context.mode === "cpp") {
    need("program a časový harmonogram", prevention && empty(detail.methods));
    need("menný zoznam účastníkov", prevention && !short && noMembers);
    need("vyhodnotenie a naplnenie cieľov", prevention && closed && empty(detail.evaluation));
    need("záverečná správa", prevention && closed && !short && empty(detail.closing));
    need("vybrané metódy a nástroje", depistage && empty(detail.methods));
    need("výstupná konzultácia alebo správa z depistáže", depistage && empty(detail.consultation) && empty(detail.closing));
    return missing;
  }
  need("menný zoznam účastníkov", prevention && noMembers);
  need("vyhodnotenie s odporúčaniami", prevention && closed && !short && empty(detail.evaluation));
  need("konzultácia k ukončeniu programu", prevention && closed && !short && empty(detail.consultation));
  need("konzultácia výsledkov", depistage && empty(detail.consultation));
  need("plán následnej starostlivosti", depistage && empty(detail.followup));
  need("naplnenie cieľov a ukončenie", kind === "intervention" && closed && empty(detail.evaluation));
  return missing;
}
