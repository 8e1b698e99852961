// How fast this computer recognises speech, and what the progress bar shows
// while the last chunks are being recognised.

/** Seconds of recognition per second of audio; the first measurement counts as it is, later ones half. */
export function nextRate(previous: number, measurements: number, elapsedSeconds: number, chunkSeconds: number): number {
  const measured = elapsedSeconds / Math.max(1, chunkSeconds);
  return measurements === 0 ? measured : (previous + measured) / 2;
}

/**
 * The progress 0..0.95 after `since` seconds of finishing: linear to 0.8 over
 * the expected time, then creeping towards 0.95.
 */
export function finishingProgress(since: number, pendingSeconds: number, rate: number): number {
  const expected = Math.max(2, pendingSeconds * rate * 1.2);
  if (since < expected) return (0.8 * since) / expected;
  return Math.min(0.95, 0.8 + 0.15 * (1 - Math.exp(-(since - expected) / expected)));
}
