// The state of one form: whether its action runs, the correction for each
// field and a message for the form as a whole.
import { FieldError } from "../practice/errors";

export class FormState {
  busy = $state(false);
  errors = $state.raw<Readonly<Record<string, string>>>({});
  general = $state("");

  /** Runs the form's action; resolves true when it succeeded. */
  async run(action: () => Promise<void>): Promise<boolean> {
    if (this.busy) return false;
    this.busy = true;
    this.errors = {};
    this.general = "";
    try {
      await action();
      return true;
    } catch (error) {
      if (error instanceof FieldError) this.errors = { [error.field]: error.message };
      else this.general = error instanceof Error ? error.message : String(error);
      return false;
    } finally {
      this.busy = false;
    }
  }

  error(field: string): string {
    return this.errors[field] ?? "";
  }

  /** Drops a field's correction: the program itself has just set the field. */
  clear(field: string): void {
    if (!(field in this.errors)) return;
    this.errors = Object.fromEntries(Object.entries(this.errors).filter(([name]) => name !== field));
  }
}
