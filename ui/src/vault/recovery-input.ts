// One field on the recovery screens takes either the recovery words or the
// code scanned from the printed sheet's QR code.
import { codeToSecret, isRecoveryCode } from "./recovery-code";
import { wordsToSecret } from "./recovery-words";

/** The recovery secret named by the text; the caller zeroes it. Failures are UserErrors with code "wrong-recovery". */
export function readRecoveryInput(text: string): Promise<Uint8Array> {
  return isRecoveryCode(text) ? codeToSecret(text) : wordsToSecret(text);
}
