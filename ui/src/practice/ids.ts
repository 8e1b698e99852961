// Row identifiers: 10 characters of millisecond time, then 16 random
// characters, in Crockford's base 32, so that ids sort by creation time.
// Ids are not made monotonic within one millisecond.
import type { Clock } from "./ports";

const ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
const TIME_CHARACTERS = 10;
const RANDOM_CHARACTERS = 16;

export function ulid(clock: Clock): string {
  let time = clock.now().getTime();
  let head = "";
  for (let i = 0; i < TIME_CHARACTERS; i += 1) {
    head = ALPHABET[time % 32] + head;
    time = Math.floor(time / 32);
  }
  let tail = "";
  for (const byte of crypto.getRandomValues(new Uint8Array(RANDOM_CHARACTERS))) tail += ALPHABET[byte % 32];
  return head + tail;
}

export function noteTemplateId(clock: Clock): string {
  return `t-${ulid(clock)}`;
}

export function templateFieldId(clock: Clock): string {
  return `f-${ulid(clock).slice(-8).toLowerCase()}`;
}

export function guardianId(clock: Clock, position: 1 | 2): string {
  return `${ulid(clock)}${position}`;
}

export function noteVersionId(noteId: string, version: number): string {
  return `${noteId}-v${version}`;
}

/** A statement row is matched once: the same booking, amount, symbol and line give the same id. */
export function bankPaymentId(booked: string, amountCents: number, variableSymbol: string, line: number): string {
  return [booked, amountCents, variableSymbol, line].join("|");
}
