// One recorder per screen that offers dictation: it opens the microphone,
// cuts the audio at pauses while the user speaks, sends each chunk to the
// core and puts the words in at the cursor of the field being dictated into.
// The audio stays in memory and is wiped as soon as it has been used.
import { wipe } from "../practice/dictation/audio-buffers";
import { blockLevel } from "../practice/dictation/audio-frames";
import { Chunker } from "../practice/dictation/chunker";
import type { RecorderPhase } from "../practice/dictation/dictation-keys";
import { insertDictated, type TextRange } from "../practice/dictation/insertion";
import { finishingProgress } from "../practice/dictation/pace";
import { failureLine, recorderTexts, summaryLine } from "../practice/dictation/recorder-texts";
import { SendQueue } from "../practice/dictation/send-queue";

export const MAX_SECONDS = 600;
export const DONE_MS = 8000;
const QUIET_LEVEL = 0.25;
const PROGRESS_MS = 200;

/** The text field being dictated into, as far as the recorder touches it. */
export interface DictationField {
  hasFocus(): boolean;
  selection(): TextRange;
  select(range: TextRange): void;
  /** Switches spell checking off and on, so that new words are checked. */
  recheckSpelling(): void;
}

export interface DictationSink {
  field(): DictationField | null;
  read(): string;
  replace(text: string): void;
}

/** An open microphone. */
export interface Capture {
  /** Stops the track and the audio processing; safe to call twice. */
  stop(): void;
}

export interface Microphone {
  /**
   * Opens the microphone. Blocks arrive at 16 kHz as copies the recorder
   * owns. A failure is thrown with the user's message.
   */
  open(onBlock: (block: Float32Array) => void, onEnded: () => void): Promise<Capture>;
}

export interface DictationStatus {
  readonly available: boolean;
  readonly model: "ready" | "missing";
}

export interface DictationBackend {
  status(): Promise<DictationStatus>;
  prepare(): Promise<void>;
  transcribe(pcm: Uint8Array): Promise<string>;
  cancel(): Promise<void>;
  /** Fire and forget. */
  log(line: string): void;
}

export interface RecorderTimers {
  /** Milliseconds on a monotonic clock. */
  now(): number;
  every(ms: number, task: () => void): () => void;
  after(ms: number, task: () => void): () => void;
  nextFrame(task: () => void): void;
}

export type Availability = "unknown" | "ready" | "no-model" | "off";

interface Session {
  readonly sink: DictationSink;
  readonly queue: SendQueue;
  readonly chunker: Chunker;
  capture: Capture | null;
  /** The microphone is no longer wanted (stopped, cancelled or failed). */
  closed: boolean;
  textBefore: string | null;
  stopTimers: (() => void)[];
}

interface UndoState {
  readonly sink: DictationSink;
  readonly before: string;
  readonly after: string;
  readonly until: number;
}

export class DictationRecorder {
  key = $state<string | null>(null);
  phase = $state<RecorderPhase>("idle");
  seconds = $state(0);
  pending = $state(0);
  error = $state("");
  progress = $state(0);
  level = $state(0);
  peak = $state(0);
  quiet = $state(0);
  doneKey = $state<string | null>(null);
  /** The target of the latest dictation, which its error belongs to. */
  lastKey = $state<string | null>(null);
  availability = $state<Availability>("unknown");

  private range: TextRange = { start: 0, end: 0 };
  private undoState: UndoState | null = null;
  private session: Session | null = null;
  private clearDone: (() => void) | null = null;
  /** Told when a dictation has ended, with its error or an empty text; a cancel is no end. */
  onFinish: ((key: string, error: string) => void) | null = null;

  constructor(
    private readonly backend: DictationBackend | null,
    private readonly microphone: Microphone,
    private readonly timers: RecorderTimers,
  ) {}

  get busy(): boolean {
    return this.phase !== "idle";
  }

  /** Reads whether dictation is ready and, when it is, lets the core load the model early. */
  async check(readOnly: boolean): Promise<Availability> {
    if (this.backend === null) return (this.availability = "off");
    try {
      const status = await this.backend.status();
      this.availability = !status.available ? "off" : status.model === "ready" ? "ready" : "no-model";
    } catch {
      this.availability = "off";
    }
    if (this.availability === "ready" && !readOnly) void this.backend.prepare().catch(() => undefined);
    return this.availability;
  }

  /** The hint of a field that cannot be dictated into, or null when it can. */
  hint(readOnly: boolean): string | null {
    if (this.availability === "ready" && !readOnly) return null;
    return this.availability === "off" ? recorderTexts.offHint : recorderTexts.noModelHint;
  }

  async start(key: string, sink: DictationSink): Promise<void> {
    if (this.backend === null || this.busy) return;
    const backend = this.backend;
    this.forgetDone();
    this.key = key;
    this.lastKey = key;
    this.phase = "starting";
    this.error = "";
    this.seconds = 0;
    this.level = 0;
    this.peak = 0;
    this.quiet = 0;
    this.progress = 0;
    this.pending = 0;
    this.undoState = null;
    const field = sink.field();
    const length = sink.read().length;
    this.range = field !== null && field.hasFocus() ? field.selection() : { start: length, end: length };

    const session: Session = {
      sink,
      chunker: new Chunker(),
      queue: new SendQueue(
        { transcribe: (pcm) => backend.transcribe(pcm), now: () => this.timers.now() },
        {
          text: (words) => this.insert(session, words),
          failed: (message) => this.fail(session, message),
          changed: () => {
            if (this.session === session) this.pending = session.queue.pending;
          },
        },
      ),
      capture: null,
      closed: false,
      textBefore: null,
      stopTimers: [],
    };
    this.session = session;
    let capture: Capture;
    try {
      capture = await this.microphone.open(
        (block) => this.onBlock(session, block),
        () => {
          if (this.session === session) void this.stop();
        },
      );
    } catch (error) {
      if (this.session !== session) return;
      this.session = null;
      this.reset();
      this.error = error instanceof Error ? error.message : recorderTexts.failedToOpen;
      return;
    }
    session.capture = capture;
    if (session.closed) return capture.stop();
    this.phase = "recording";
    session.stopTimers.push(this.timers.every(1000, () => this.tick(session)));
  }

  async stop(): Promise<void> {
    const session = this.session;
    if (session === null || (this.phase !== "starting" && this.phase !== "recording")) return;
    this.closeMicrophone(session);
    this.phase = "finishing";
    session.queue.push(session.chunker.finish());
    const stoppedAt = this.timers.now();
    const updateProgress = () => {
      const since = (this.timers.now() - stoppedAt) / 1000;
      this.progress = finishingProgress(since, session.queue.pendingSeconds, session.queue.rate);
    };
    updateProgress();
    session.stopTimers.push(this.timers.every(PROGRESS_MS, updateProgress));
    await session.queue.drained();
    if (this.session !== session) return;
    const key = this.key;
    this.end(session);
    const { sent, silent, texts } = session.queue;
    this.backend?.log(summaryLine(this.seconds, sent, silent, texts, this.peak, ""));
    if (texts === 0) {
      this.error = sent > 0 ? recorderTexts.noWords : recorderTexts.noSpeech;
      this.onFinish?.(key ?? "", this.error);
      return;
    }
    this.undoState = {
      sink: session.sink,
      before: session.textBefore ?? "",
      after: session.sink.read(),
      until: this.timers.now() + DONE_MS,
    };
    this.doneKey = key;
    this.clearDone = this.timers.after(DONE_MS, () => this.forgetDone());
    this.onFinish?.(key ?? "", "");
  }

  /** Throws away everything not yet inserted. */
  cancel(): void {
    const session = this.session;
    if (session === null) return;
    const running = session.queue.pending > 0;
    session.queue.cancel();
    if (running) void this.backend?.cancel().catch(() => undefined);
    this.end(session);
  }

  undo(): void {
    const state = this.undoState;
    if (state === null || this.timers.now() > state.until) return;
    if (state.sink.read() !== state.after) {
      this.error = recorderTexts.editedSince;
      return;
    }
    state.sink.replace(state.before);
    this.forgetDone();
  }

  destroy(): void {
    this.cancel();
    this.forgetDone();
  }

  private onBlock(session: Session, block: Float32Array): void {
    if (this.session !== session || session.closed) return wipe(block);
    const level = blockLevel(block);
    this.level = 0.6 * this.level + 0.4 * level;
    this.peak = Math.max(this.peak, this.level);
    for (const chunk of session.chunker.push(block)) session.queue.push(chunk);
  }

  private tick(session: Session): void {
    if (this.session !== session || this.phase !== "recording") return;
    this.seconds += 1;
    this.quiet = this.level < QUIET_LEVEL ? this.quiet + 1 : 0;
    if (this.seconds >= MAX_SECONDS) void this.stop();
  }

  private insert(session: Session, words: string): void {
    if (this.session !== session) return;
    const current = session.sink.read();
    session.textBefore ??= current;
    const inserted = insertDictated(current, this.range, words);
    session.sink.replace(inserted.text);
    this.range = inserted.range;
    const field = session.sink.field();
    if (field === null) return;
    if (field.hasFocus()) this.timers.nextFrame(() => field.select(inserted.range));
    field.recheckSpelling();
  }

  // A failed chunk ends the dictation at once, microphone included; text already inserted stays.
  private fail(session: Session, message: string): void {
    if (this.session !== session) return;
    const key = this.key;
    this.end(session);
    this.error = message;
    this.backend?.log(failureLine(this.seconds, message));
    this.onFinish?.(key ?? "", message);
  }

  private closeMicrophone(session: Session): void {
    session.closed = true;
    session.capture?.stop();
    for (const stop of session.stopTimers.splice(0)) stop();
  }

  /** Back to idle; whatever audio is still buffered is wiped. */
  private end(session: Session): void {
    this.closeMicrophone(session);
    session.chunker.clear();
    this.session = null;
    this.reset();
  }

  private reset(): void {
    this.phase = "idle";
    this.key = null;
    this.pending = 0;
    this.progress = 0;
    this.level = 0;
  }

  private forgetDone(): void {
    this.clearDone?.();
    this.clearDone = null;
    this.doneKey = null;
    this.undoState = null;
  }
}
