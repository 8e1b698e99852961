// What a test started is undone after it, newest first, even when the test
// failed half-way; one failing step does not stop the others. What a
// beforeAll started is undone after the file.
import { afterAll, afterEach, beforeEach } from "vitest";

type Step = () => Promise<unknown>;

const fileSteps: Step[] = [];
const testSteps: Step[] = [];
let inTest = false;

export function deferCleanup(step: Step): void {
  (inTest ? testSteps : fileSteps).push(step);
}

async function undo(steps: Step[]): Promise<void> {
  const failures: unknown[] = [];
  for (let step = steps.pop(); step !== undefined; step = steps.pop()) {
    try {
      await step();
    } catch (error) {
      failures.push(error);
    }
  }
  if (failures.length > 0) throw new AggregateError(failures, "cleanup failed");
}

beforeEach(() => {
  inTest = true;
});

afterEach(async () => {
  inTest = false;
  await undo(testSteps);
});

afterAll(() => undo(fileSteps));
