// Questions to the user, shown one at a time in the order they were asked.
// Locking declines every open question.

export const dialogTexts = {
  title: "Naozaj?",
  ok: "Áno",
  cancel: "Zrušiť",
  understood: "Rozumiem",
  required: "Toto pole treba vyplniť.",
};

export interface Question {
  readonly title?: string;
  /** A warning shown above the text in red. */
  readonly banner?: string;
  readonly text: string;
  readonly hint?: string;
  readonly ok?: string;
  readonly cancel?: string;
  /** The answer destroys something: the main button says so by its colour. */
  readonly danger?: boolean;
  /** A second way to go on, with its explanation (a bold lead word and the rest). */
  readonly alternative?: Alternative;
}

export interface Alternative {
  readonly label: string;
  readonly lead: string;
  readonly text: string;
}

export interface TextQuestion {
  readonly title?: string;
  readonly label: string;
  /** The main button, named by what it does. */
  readonly ok?: string;
  readonly value?: string;
  readonly placeholder?: string;
  readonly required?: boolean;
}

export type Dialog =
  | {
      readonly kind: "ask";
      readonly title: string;
      readonly banner: string;
      readonly text: string;
      readonly hint: string;
      readonly ok: string;
      readonly cancel: string;
      readonly danger: boolean;
      readonly alternative: Alternative | null;
    }
  | {
      readonly kind: "askText";
      readonly title: string;
      readonly label: string;
      readonly ok: string;
      readonly value: string;
      readonly placeholder: string;
      readonly required: boolean;
    }
  | { readonly kind: "tell"; readonly title: string; readonly text: string };

interface Pending {
  readonly dialog: Dialog;
  /** true/false for a question, the text or null for a text question, true for a message. */
  readonly answer: (value: boolean | string | null) => void;
}

export class Dialogs {
  current = $state.raw<Dialog | null>(null);
  private readonly queue: Pending[] = [];
  private answerCurrent: Pending["answer"] | null = null;

  ask(question: Question): Promise<boolean> {
    return this.choose(question).then((answer) => answer === true);
  }

  /** Like `ask`, with the question's alternative answered as "alternative". */
  choose(question: Question): Promise<boolean | "alternative"> {
    const dialog: Dialog = {
      kind: "ask",
      title: question.title ?? dialogTexts.title,
      banner: question.banner ?? "",
      text: question.text,
      hint: question.hint ?? "",
      ok: question.ok ?? dialogTexts.ok,
      cancel: question.cancel ?? dialogTexts.cancel,
      danger: question.danger ?? false,
      alternative: question.alternative ?? null,
    };
    return new Promise((resolve) => this.enqueue({ dialog, answer: (value) => resolve(value === "alternative" ? value : value === true) }));
  }

  /** The trimmed text, or null when the question was declined. */
  askText(question: TextQuestion): Promise<string | null> {
    const dialog: Dialog = {
      kind: "askText",
      title: question.title ?? dialogTexts.title,
      label: question.label,
      ok: question.ok ?? dialogTexts.ok,
      value: question.value ?? "",
      placeholder: question.placeholder ?? "",
      required: question.required ?? false,
    };
    return new Promise((resolve) => this.enqueue({ dialog, answer: (value) => resolve(typeof value === "string" ? value.trim() : null) }));
  }

  tell(title: string, text: string): Promise<void> {
    const dialog: Dialog = { kind: "tell", title, text };
    return new Promise((resolve) => this.enqueue({ dialog, answer: () => resolve() }));
  }

  /** The shown dialog's answer; the next queued dialog follows. */
  answer(value: boolean | string | null): void {
    const answer = this.answerCurrent;
    this.answerCurrent = null;
    this.current = null;
    answer?.(value);
    this.showNext();
  }

  /** Declines the shown dialog and every queued one. */
  cancelAll(): void {
    const declined = [...(this.answerCurrent === null ? [] : [this.answerCurrent]), ...this.queue.splice(0).map((p) => p.answer)];
    this.answerCurrent = null;
    this.current = null;
    for (const answer of declined) answer(null);
  }

  private enqueue(pending: Pending): void {
    this.queue.push(pending);
    if (this.current === null) this.showNext();
  }

  private showNext(): void {
    const next = this.queue.shift();
    if (next === undefined) return;
    this.current = next.dialog;
    this.answerCurrent = next.answer;
  }
}
