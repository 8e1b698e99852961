// Chunks go to the core one after another: the core never sees two chunks of
// one dictation at once, and texts come back in the order they were spoken.
import { wipe } from "./audio-buffers";
import { SAMPLE_RATE } from "./audio-frames";
import { applyGain, isSilent, toPcm16 } from "./chunk-audio";
import { nextRate } from "./pace";

export interface SendPorts {
  /** Recognises 16-bit samples at 16 kHz; may wipe the bytes. */
  transcribe(pcm: Uint8Array): Promise<string>;
  /** Milliseconds on a monotonic clock. */
  now(): number;
}

export interface SendListener {
  text(words: string): void;
  /** The first failure; the queue is cancelled by then. */
  failed(message: string): void;
  /** A counter changed. */
  changed(): void;
}

export const CHUNK_FAILED = "Prepis sa nepodaril.";

export class SendQueue {
  sent = 0;
  silent = 0;
  texts = 0;
  pending = 0;
  pendingSeconds = 0;
  cancelled = false;
  /** Seconds of recognition per second of audio. */
  rate = 1;
  private measurements = 0;
  private chain: Promise<void> = Promise.resolve();

  constructor(
    private readonly ports: SendPorts,
    private readonly listener: SendListener,
  ) {}

  /** Takes the chunk over: it is wiped once converted or dropped. */
  push(chunk: Float32Array): void {
    if (this.cancelled || chunk.length === 0) return wipe(chunk);
    if (isSilent(chunk)) {
      this.silent += 1;
      wipe(chunk);
      return this.listener.changed();
    }
    applyGain(chunk);
    const seconds = chunk.length / SAMPLE_RATE;
    const pcm = toPcm16(chunk);
    this.sent += 1;
    this.pending += 1;
    this.pendingSeconds += seconds;
    this.listener.changed();
    this.chain = this.chain.then(() => this.send(pcm, seconds));
  }

  /** Resolves once every chunk pushed so far is answered or dropped. */
  drained(): Promise<void> {
    return this.chain;
  }

  cancel(): void {
    this.cancelled = true;
  }

  private async send(pcm: Uint8Array, seconds: number): Promise<void> {
    try {
      if (this.cancelled) return;
      const started = this.ports.now();
      const words = (await this.ports.transcribe(pcm)).trim();
      this.rate = nextRate(this.rate, this.measurements, (this.ports.now() - started) / 1000, seconds);
      this.measurements += 1;
      if (words !== "" && !this.cancelled) {
        this.texts += 1;
        this.listener.text(words);
      }
    } catch (error) {
      if (!this.cancelled) {
        this.cancelled = true;
        const message = error instanceof Error && error.message !== "" ? error.message : CHUNK_FAILED;
        this.listener.failed(message);
      }
    } finally {
      wipe(pcm);
      this.pending -= 1;
      this.pendingSeconds -= seconds;
      this.listener.changed();
    }
  }
}
