// The microphone of the web view: one channel with the browser's echo
// cancellation, noise suppression and gain control, processed in blocks of
// 4096 samples and brought to 16 kHz.
import type { Capture, Microphone } from "../app/dictation-recorder.svelte";
import { audioBuffers, wipe } from "../practice/dictation/audio-buffers";
import { resampleTo16k, SAMPLE_RATE } from "../practice/dictation/audio-frames";
import { recorderTexts } from "../practice/dictation/recorder-texts";

const BLOCK = 4096;

function refusal(error: unknown): Error {
  const name = error instanceof DOMException ? error.name : "";
  if (name === "NotAllowedError" || name === "SecurityError") return new Error(recorderTexts.denied);
  if (name === "NotFoundError" || name === "OverconstrainedError") return new Error(recorderTexts.noMicrophone);
  return new Error(recorderTexts.failedToOpen);
}

function audioContext(): AudioContext {
  try {
    return new AudioContext({ sampleRate: SAMPLE_RATE });
  } catch {
    // The device's own rate; blocks are resampled instead.
    return new AudioContext();
  }
}

export const webMicrophone: Microphone = {
  async open(onBlock, onEnded): Promise<Capture> {
    const devices = globalThis.navigator?.mediaDevices;
    if (devices?.getUserMedia === undefined) throw new Error(recorderTexts.noDevices);
    let stream: MediaStream;
    try {
      stream = await devices.getUserMedia({
        audio: { channelCount: 1, echoCancellation: true, noiseSuppression: true, autoGainControl: true },
      });
    } catch (error) {
      throw refusal(error);
    }
    const tracks = stream.getAudioTracks();
    let context: AudioContext;
    try {
      context = audioContext();
    } catch {
      for (const track of tracks) track.stop();
      throw new Error(recorderTexts.failedToOpen);
    }
    const source = context.createMediaStreamSource(stream);
    const processor = context.createScriptProcessor(BLOCK, 1, 1);
    processor.onaudioprocess = (event) => {
      const input = event.inputBuffer.getChannelData(0);
      const copy = audioBuffers.samples(input.length);
      copy.set(input);
      if (context.sampleRate === SAMPLE_RATE) return onBlock(copy);
      const block = resampleTo16k(copy, context.sampleRate, audioBuffers.samples);
      wipe(copy);
      onBlock(block);
    };
    source.connect(processor);
    processor.connect(context.destination);
    for (const track of tracks) track.addEventListener("ended", onEnded, { once: true });

    let stopped = false;
    return {
      stop() {
        if (stopped) return;
        stopped = true;
        processor.onaudioprocess = null;
        source.disconnect();
        processor.disconnect();
        for (const track of tracks) {
          track.removeEventListener("ended", onEnded);
          track.stop();
        }
        void context.close().catch(() => undefined);
      },
    };
  },
};
