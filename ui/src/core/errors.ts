// A failure reported by the core, sorted by who has to act on it.

// Codes that mean "correct what you typed"; every other code is a fault of the program.
const USER_CODES: ReadonlySet<string> = new Set([
  "wrong-password",
  "wrong-recovery",
  "weak-password",
  "locked",
  "record",
  "share",
  "old-key",
]);

/** Shown next to the input the user has to correct; no error report. */
export class UserError extends Error {
  override readonly name = "UserError";
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(message);
  }
}

/** Any other failure: an error report with its code ("other" when it has none). */
export class ProgramError extends Error {
  override readonly name = "ProgramError";
  constructor(
    readonly code: string,
    message: string,
    options?: ErrorOptions,
  ) {
    super(message, options);
  }
}

/** `code` is null for failures without one: rejections by the command layer, a broken channel. */
export function sortFailure(code: string | null, message: string, options?: ErrorOptions): UserError | ProgramError {
  if (code !== null && USER_CODES.has(code)) return new UserError(code, message);
  return new ProgramError(code ?? "other", message, options);
}
