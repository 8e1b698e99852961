// Warning of a possible dual relationship: another active client with the
// same family name or the same address may be a relative or a neighbour.

/** A family name reduced to what its forms share: "Nováková" and "Novák" both give "novak". */
export function nameStem(lastName: string): string | null {
  let stem = lastName.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase().trim();
  if (stem.length > 5 && stem.endsWith("ova")) stem = stem.slice(0, -3);
  else if (stem.length > 3 && /[ay]$/.test(stem)) stem = stem.slice(0, -1);
  return stem.length < 3 ? null : stem;
}

/** An address compared on its letters and digits; too short to tell anything, null. */
export function addressKey(address: string): string | null {
  const key = address.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase().replace(/[^a-z0-9]/g, "");
  return key.length < 6 ? null : key;
}

export interface DualCandidate {
  readonly id: string;
  readonly last_name: string;
  readonly address: string;
  readonly partner_id: string | null;
}

/** The clients that share a family name or an address with the one entered, its couple left out. */
export function dualRelationships<T extends DualCandidate>(
  entered: { readonly id: string | null; readonly last_name: string; readonly address: string; readonly partner_id: string | null },
  active: readonly T[],
): T[] {
  const stem = nameStem(entered.last_name);
  const address = addressKey(entered.address);
  return active.filter((other) => {
    if (other.id === entered.id || other.id === entered.partner_id) return false;
    if (entered.id !== null && other.partner_id === entered.id) return false;
    return (stem !== null && nameStem(other.last_name) === stem) || (address !== null && addressKey(other.address) === address);
  });
}
