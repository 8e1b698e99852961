import { afterEach, describe, expect, it, vi } from "vitest";
import {
  DictationRecorder,
  type Capture,
  type DictationBackend,
  type DictationSink,
  type DictationStatus,
  type Microphone,
  type RecorderTimers,
} from "../../src/app/dictation-recorder.svelte";
import { audioBuffers } from "../../src/practice/dictation/audio-buffers";
import { recorderTexts } from "../../src/practice/dictation/recorder-texts";
import { blocksOf, roomNoise, speech } from "../practice/dictation/spoken-audio";

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function manualTimers() {
  let now = 0;
  const tasks = new Set<{ every: number | null; at: number; task: () => void }>();
  const timers: RecorderTimers = {
    now: () => now,
    every(ms, task) {
      const entry = { every: ms, at: now + ms, task };
      tasks.add(entry);
      return () => tasks.delete(entry);
    },
    after(ms, task) {
      const entry = { every: null, at: now + ms, task };
      tasks.add(entry);
      return () => tasks.delete(entry);
    },
    nextFrame: (task) => task(),
  };
  const advance = (ms: number) => {
    const until = now + ms;
    for (;;) {
      const due = [...tasks].filter((entry) => entry.at <= until).sort((a, b) => a.at - b.at)[0];
      if (due === undefined) break;
      now = due.at;
      if (due.every === null) tasks.delete(due);
      else due.at += due.every;
      due.task();
    }
    now = until;
  };
  return { timers, advance };
}

function textSink(initial: string, cursor: number | null) {
  let text = initial;
  let selection = { start: cursor ?? 0, end: cursor ?? 0 };
  const sink: DictationSink = {
    field: () => ({
      hasFocus: () => cursor !== null,
      selection: () => selection,
      select: (range) => (selection = range),
      recheckSpelling: () => undefined,
    }),
    read: () => text,
    replace: (next) => (text = next),
  };
  return { sink, text: () => text, edit: (next: string) => (text = next), selection: () => selection };
}

function setup(answers: (index: number) => Promise<string>) {
  const { timers, advance } = manualTimers();
  const sent: Uint8Array[] = [];
  const logged: string[] = [];
  const backend = {
    status: vi.fn(async (): Promise<DictationStatus> => ({ available: true, model: "ready" })),
    prepare: vi.fn(async () => undefined),
    transcribe: vi.fn(async (pcm: Uint8Array) => {
      sent.push(pcm);
      return answers(sent.length - 1);
    }),
    cancel: vi.fn(async () => undefined),
    log: (line: string) => void logged.push(line),
  } satisfies DictationBackend;
  let feed: ((block: Float32Array) => void) | null = null;
  let ended: (() => void) | null = null;
  const capture = { stop: vi.fn() } satisfies Capture;
  const microphone: Microphone = {
    open: vi.fn(async (onBlock: (block: Float32Array) => void, onEnded: () => void) => {
      feed = onBlock;
      ended = onEnded;
      return capture;
    }),
  };
  const recorder = new DictationRecorder(backend, microphone, timers);
  const speak = (audio: Float32Array | Float32Array[]) => {
    for (const block of audio instanceof Float32Array ? blocksOf(audio) : audio) feed!(block);
  };
  return { recorder, backend, capture, microphone, sent, logged, advance, speak, endTrack: () => ended!() };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.restoreAllMocks();
});

describe("dictating into a field", () => {
  it("puts the words in at the cursor, logs counts only, and can be undone", async () => {
    const { recorder, sent, logged, speak, advance, capture } = setup(async () => " Dobrý deň. Ako sa máte?");
    const field = textSink("Úvod. Záver.", 5);
    await recorder.start("text", field.sink);
    expect(recorder.phase).toBe("recording");
    speak(speech(4, { silenceAfter: 0.5 }));
    advance(4000);
    expect(recorder.seconds).toBe(4);
    await recorder.stop();

    expect(capture.stop).toHaveBeenCalled();
    expect(sent.length).toBe(1);
    expect(field.text()).toBe("Úvod. Dobrý deň. Ako sa máte? Záver.");
    expect(field.selection()).toEqual({ start: 29, end: 29 });
    expect(recorder.phase).toBe("idle");
    expect(recorder.doneKey).toBe("text");
    expect(logged).toEqual([expect.stringMatching(/^diktovanie 4 s · úseky poslané 1, ticho 0, s textom 1 · max\. hlasitosť \d+ %$/)]);
    expect(sent[0]!.every((byte) => byte === 0)).toBe(true);

    recorder.undo();
    expect(field.text()).toBe("Úvod. Záver.");
    advance(8000);
    expect(recorder.doneKey).toBeNull();
  });

  it("keeps an edit made after the dictation and tells how to undo it", async () => {
    const { recorder, speak } = setup(async () => "ahoj");
    const field = textSink("Dobrý deň, pani", 9);
    await recorder.start("text", field.sink);
    speak(speech(3, { silenceAfter: 0.5 }));
    await recorder.stop();
    expect(field.text()).toBe("Dobrý deň ahoj, pani");
    field.edit("Dobrý deň ahoj, pani Nová");
    recorder.undo();
    expect(field.text()).toBe("Dobrý deň ahoj, pani Nová");
    expect(recorder.error).toBe("Text ste medzitým upravili – vráťte ho klávesmi Ctrl+Z.");
  });

  it("sends nothing for room noise and says it heard no speech", async () => {
    const { recorder, sent, speak, logged } = setup(async () => "nikdy");
    const field = textSink("", null);
    await recorder.start("text", field.sink);
    speak(roomNoise(7));
    await recorder.stop();
    expect(sent).toEqual([]);
    expect(recorder.error).toBe(recorderTexts.noSpeech);
    expect(logged[0]).toMatch(/úseky poslané 0, ticho 2, s textom 0/);
  });

  it("says that no words came back when chunks were sent", async () => {
    const { recorder, speak } = setup(async () => "  ");
    await recorder.start("text", textSink("", null).sink);
    speak(speech(2, { silenceAfter: 0.5 }));
    await recorder.stop();
    expect(recorder.error).toBe("Prepis nevrátil žiadne slová. Skúste hovoriť zreteľne a aspoň pár sekúnd.");
  });

  it("sends chunks while the user speaks and estimates progress while finishing", async () => {
    const answers = [deferred<string>(), deferred<string>()];
    const { recorder, sent, speak, advance } = setup((index) => answers[index]!.promise);
    const field = textSink("", null);
    await recorder.start("text", field.sink);
    speak(speech(4, { silenceAfter: 2 }));
    await settle();
    expect(sent.length).toBe(1);
    expect(recorder.pending).toBe(1);
    speak(speech(3, { silenceAfter: 0.5 }));
    const stopping = recorder.stop();
    expect(recorder.phase).toBe("finishing");
    answers[0]!.resolve("Prvá veta.");
    await settle();
    expect(field.text()).toBe("Prvá veta.");
    advance(1000);
    expect(recorder.progress).toBeGreaterThan(0);
    expect(recorder.progress).toBeLessThan(0.8);
    answers[1]!.resolve("Druhá veta.");
    await stopping;
    expect(field.text()).toBe("Prvá veta. Druhá veta.");
    expect(recorder.phase).toBe("idle");
  });

  it("stops by itself after 600 seconds and when the microphone track ends", async () => {
    const first = setup(async () => "text");
    await first.recorder.start("text", textSink("", null).sink);
    first.advance(599_000);
    expect(first.recorder.phase).toBe("recording");
    first.advance(1000);
    expect(first.recorder.phase).not.toBe("recording");

    const second = setup(async () => "text");
    await second.recorder.start("text", textSink("", null).sink);
    second.endTrack();
    expect(second.recorder.phase).not.toBe("recording");
  });

  it("shows the microphone's refusal and stays idle", async () => {
    const { recorder, microphone } = setup(async () => "");
    vi.mocked(microphone.open).mockRejectedValueOnce(new Error(recorderTexts.denied));
    await recorder.start("text", textSink("", null).sink);
    expect(recorder.phase).toBe("idle");
    expect(recorder.error).toBe(recorderTexts.denied);
  });
});

describe("failures and cancelling", () => {
  it("releases the microphone at once when a chunk fails, wiping every buffer", async () => {
    const samples = vi.spyOn(audioBuffers, "samples");
    const bytes = vi.spyOn(audioBuffers, "bytes");
    const { recorder, capture, logged, advance, speak } = setup(async () => {
      throw Object.assign(new Error("Tento kúsok sa nepodarilo prepísať."), { code: "dictation" });
    });
    const field = textSink("Pred.", null);
    await recorder.start("text", field.sink);
    advance(6000);
    // The cut at 4.7 s sends the first chunk while the microphone still records.
    const blocks = blocksOf(speech(4, { silenceAfter: 2.5 }));
    const fed = blocks.length;
    speak(blocks);
    await settle();
    expect(capture.stop).toHaveBeenCalledTimes(1);
    expect(recorder.phase).toBe("idle");
    expect(recorder.error).toBe("Tento kúsok sa nepodarilo prepísať.");
    expect(field.text()).toBe("Pred.");
    expect(logged).toEqual(["diktovanie 6 s · chyba: Tento kúsok sa nepodarilo prepísať."]);
    const buffers = [
      ...blocks.slice(0, fed),
      ...samples.mock.results.map((result) => result.value as Float32Array),
      ...bytes.mock.results.map((result) => result.value as Uint8Array),
    ];
    expect(buffers.length).toBeGreaterThan(fed);
    expect(buffers.filter((buffer) => buffer.some((value) => value !== 0))).toEqual([]);
  });

  it("cancels a running recognition through the core, inserts nothing and wipes the audio", async () => {
    const samples = vi.spyOn(audioBuffers, "samples");
    const answer = deferred<string>();
    const { recorder, backend, speak, sent } = setup(() => answer.promise);
    const field = textSink("", null);
    await recorder.start("text", field.sink);
    speak(speech(4, { silenceAfter: 1.5 }));
    await settle();
    expect(sent.length).toBe(1);
    recorder.cancel();
    expect(backend.cancel).toHaveBeenCalledTimes(1);
    expect(recorder.phase).toBe("idle");
    answer.resolve("neskoro");
    await settle();
    expect(field.text()).toBe("");
    expect(sent[0]!.every((byte) => byte === 0)).toBe(true);
    for (const result of samples.mock.results) expect((result.value as Float32Array).every((value) => value === 0)).toBe(true);
  });

  it("ignores a second start while busy, and a start without a backend", async () => {
    const { recorder, microphone } = setup(async () => "");
    await recorder.start("text", textSink("", null).sink);
    await recorder.start("f:other", textSink("", null).sink);
    expect(recorder.key).toBe("text");
    expect(microphone.open).toHaveBeenCalledTimes(1);
    const none = new DictationRecorder(null, microphone, manualTimers().timers);
    await none.start("text", textSink("", null).sink);
    expect(none.phase).toBe("idle");
  });
});

describe("availability", () => {
  it.each([
    { status: { available: true, model: "ready" as const }, readOnly: false, state: "ready", hint: null, prepared: 1 },
    { status: { available: true, model: "ready" as const }, readOnly: true, state: "ready", hint: recorderTexts.noModelHint, prepared: 0 },
    { status: { available: true, model: "missing" as const }, readOnly: false, state: "no-model", hint: recorderTexts.noModelHint, prepared: 0 },
    { status: { available: false, model: "missing" as const }, readOnly: false, state: "off", hint: recorderTexts.offHint, prepared: 0 },
  ])("$status.model (read-only $readOnly) is $state", async ({ status, readOnly, state, hint, prepared }) => {
    const { recorder, backend } = setup(async () => "");
    backend.status.mockResolvedValueOnce(status);
    expect(await recorder.check(readOnly)).toBe(state);
    expect(recorder.hint(readOnly)).toBe(hint);
    expect(backend.prepare).toHaveBeenCalledTimes(prepared);
  });
});
