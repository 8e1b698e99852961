// Failures of domain operations that the user corrects: each names the field.
import { UserError } from "../core/errors";

export class FieldError extends UserError {
  constructor(
    readonly field: string,
    message: string,
  ) {
    super("field", message);
  }
}

export const READ_ONLY_MESSAGE =
  "Program je v režime pre kontrolu – len na čítanie. Zmeny urobíte po ukončení režimu (Prehľad › Ukončiť režim pre kontrolu).";

/** What every writing operation fails with while an inspection runs. */
export function readOnlyError(): FieldError {
  return new FieldError("inspection", READ_ONLY_MESSAGE);
}
