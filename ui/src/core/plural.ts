// Slovak counts take one of three forms: 1, 2 to 4, and everything else
// (0 and 5 upwards): "1 heslo", "3 heslá", "7 hesiel".

export type PluralForms = readonly [one: string, few: string, many: string];

export function pluralForm(count: number, forms: PluralForms): string {
  if (count === 1) return forms[0];
  if (count >= 2 && count <= 4) return forms[1];
  return forms[2];
}

/** The count and its noun: "2 nesprávne heslá". */
export function counted(count: number, forms: PluralForms): string {
  return `${count} ${pluralForm(count, forms)}`;
}
