// What the price-list screens say beyond the system's own messages.
import { counted } from "../../core/plural";
import { slovakDate } from "../../practice/calendar/wall-time";

export const priceListTexts = {
  changed: (name: string, from: string) => `Nová cena položky ${name} platí od ${slovakDate(from)}.`,
  nobodyAffected: "Žiadny naplánovaný termín sa nemení.",
  affected: (count: number) => `Zmena sa týka: ${counted(count, ["klient", "klienti", "klientov"])} –`,
  announceHere:
    "Oznámenie e-mailom priamo z programu potrebuje online služby, ktoré zatiaľ nie sú k dispozícii. Oznámte zmenu klientom sami a potom ju tu označte.",
  announced: (date: string) => `Označené ako oznámené ${date}.`,
};
