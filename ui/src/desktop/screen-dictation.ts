// Dictation on one screen: its recorder, whether its fields can be dictated
// into (and why not), and Ctrl+Space for the field that has the focus.
import { coreDictation } from "../app/dictation-backend";
import { DictationRecorder, type DictationSink } from "../app/dictation-recorder.svelte";
import { bindDictationKeys, browserTimers } from "./dictation-field";
import { webMicrophone } from "./web-microphone";

/** A field of the screen that dictation writes into. */
export interface DictatedField {
  readonly key: string;
  readonly sink: DictationSink;
}

export interface ScreenDictationOptions {
  readOnly(): boolean;
  /** Shows the hint of a field that cannot be dictated into, for Ctrl+Space pressed there. */
  notify(hint: string): void;
  /** Opens the dictation settings, offered beside a field while no model is there. */
  openSettings(): void;
  /** The field an element is, when it is not one of the registered ones. */
  fieldOf?(element: Element): DictatedField | null;
}

export class ScreenDictation {
  readonly recorder = new DictationRecorder(coreDictation, webMicrophone, browserTimers);

  /** By the data-testid of their text element. */
  private readonly fields = new Map<string, DictatedField>();
  private readonly unbindKeys: () => void;

  constructor(private readonly options: ScreenDictationOptions) {
    void this.recorder.check(options.readOnly());
    this.unbindKeys = bindDictationKeys(
      this.recorder,
      (element) => {
        const field = element === null ? null : (this.fields.get(element.getAttribute("data-testid") ?? "") ?? options.fieldOf?.(element) ?? null);
        return field === null ? null : { ...field, ready: this.ready, hint: this.hint };
      },
      (hint) => options.notify(hint),
    );
  }

  /** Why the screen's fields cannot be dictated into; null when they can or while that is not known yet. */
  get hint(): string | null {
    return this.recorder.availability === "unknown" ? null : this.recorder.hint(this.options.readOnly());
  }

  get ready(): boolean {
    return this.hint === null && this.recorder.availability === "ready";
  }

  /** Makes the text element with that data-testid a dictated field until the returned function is called. */
  register(testid: string, field: DictatedField): () => void {
    this.fields.set(testid, field);
    return () => {
      if (this.fields.get(testid) === field) this.fields.delete(testid);
    };
  }

  openSettings(): void {
    this.options.openSettings();
  }

  destroy(): void {
    this.unbindKeys();
    this.recorder.destroy();
  }
}
