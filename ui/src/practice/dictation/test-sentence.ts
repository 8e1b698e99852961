// The test sentence of the dictation settings: how many of its words came
// back. Only the counts are logged, never the recognised text.

export const TEST_SENTENCE = "Klientka prišla načas, hovorila o strese v práci a o tom, ako zle spí.";

export interface SentenceScore {
  readonly matched: number;
  readonly words: number;
  readonly extra: number;
}

function wordsOf(text: string): string[] {
  return text
    .toLowerCase()
    .normalize("NFC")
    .split(/[^\p{L}\p{N}]+/u)
    .filter((word) => word !== "");
}

export function scoreSentence(expected: string, result: string): SentenceScore {
  const wanted = wordsOf(expected);
  const heard = wordsOf(result);
  let matched = 0;
  for (const word of wanted) {
    const at = heard.indexOf(word);
    if (at === -1) continue;
    matched += 1;
    heard.splice(at, 1);
  }
  return { matched, words: wanted.length, extra: heard.length };
}

export function scoreLine(score: SentenceScore, error: string): string {
  const extra = score.extra > 0 ? `, ${score.extra} navyše` : "";
  const failure = error === "" ? "" : ` · chyba: ${error}`;
  return `skúšobná veta: zhoda ${score.matched}/${score.words} slov${extra}${failure}`;
}
