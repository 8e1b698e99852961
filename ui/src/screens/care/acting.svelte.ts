// What the care screens do around each change: clear the last failure, run
// the change, show its message when it fails, and count a revision so the
// screen reads its data again.
import { messageOf } from "./care-view";

export class Acting {
  failure = $state("");
  revision = $state(0);

  async run(work: () => Promise<unknown>): Promise<void> {
    this.failure = "";
    try {
      await work();
      this.revision += 1;
    } catch (error) {
      this.failure = messageOf(error);
    }
  }

  /** Shows a failure of a load. */
  fail(error: unknown): void {
    this.failure = messageOf(error);
  }
}
