// A recovery key being made: fresh random bytes and the words the user
// writes down. The bytes are zeroed when the key is replaced or discarded.
import { secretToWords } from "../vault/recovery-words";

export type WordCount = 12 | 24;

export class NewRecoveryKey {
  words = $state.raw<readonly string[]>([]);
  private secret: Uint8Array | null = null;

  async generate(count: WordCount): Promise<void> {
    this.discard();
    const secret = crypto.getRandomValues(new Uint8Array(count === 24 ? 32 : 16));
    this.secret = secret;
    this.words = await secretToWords(secret);
  }

  /** Lends the bytes to `work`; they stay for a retry until discarded. */
  use<T>(work: (secret: Uint8Array) => Promise<T>): Promise<T> {
    if (this.secret === null) throw new Error("no recovery key was generated");
    return work(this.secret);
  }

  discard(): void {
    this.secret?.fill(0);
    this.secret = null;
    this.words = [];
  }
}
