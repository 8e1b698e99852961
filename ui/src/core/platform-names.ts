// The system's texts name Windows facilities. This build runs in another
// desktop, so the few texts the page shows on its own (without the core, which
// renames facilities in its own messages) name this desktop's facilities
// instead. Only the facility's name changes, never the rest of a text.

// Longer phrases first: each is replaced as a whole.
const FACILITIES: readonly (readonly [windows: string, own: string])[] = [
  ["program vo Windows", "desktopový program"],
  ["programu pre Windows", "desktopového programu"],
  ["vo Windows: Nastavenia › Ochrana osobných údajov › Mikrofón", "v nastaveniach systému: Súkromie › Mikrofón"],
  ["používa Windows (Nastavenia › Systém › Zvuk › Vstup)", "používa systém (Nastavenia › Zvuk › Vstup)"],
  ["Windows Hello – rýchle odomknutie", "Rýchle odomknutie (TPM)"],
  ["Windows Hello", "Rýchle odomknutie (TPM)"],
  ["BitLocker", "LUKS"],
  ["preinštalovaní Windows", "preinštalovaní systému"],
];

export function withPlatformNames(text: string): string {
  let result = text;
  for (const [windows, own] of FACILITIES) result = result.replaceAll(windows, own);
  return result;
}
