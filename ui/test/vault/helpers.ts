import { expect } from "vitest";
import { UserError } from "../../src/core/errors";

export const bytesOf = (hex: string) => new Uint8Array(Buffer.from(hex, "hex"));
export const hexOf = (bytes: Uint8Array) => Buffer.from(bytes).toString("hex");

/** Awaits a promise that must fail with a "wrong-recovery" UserError carrying exactly this message. */
export async function expectWrongRecovery(promise: Promise<unknown>, message: string): Promise<void> {
  const error = await promise.then(
    () => null,
    (failure: unknown) => failure,
  );
  expect(error).toBeInstanceOf(UserError);
  expect(error).toMatchObject({ code: "wrong-recovery", message });
}
