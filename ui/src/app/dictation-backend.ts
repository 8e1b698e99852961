// The core's dictation commands, as the recorder and the dictation settings use them.
import { invoke, invokeRaw } from "../core/invoke";
import type { DictationBackend, DictationStatus } from "./dictation-recorder.svelte";

export const coreDictation: DictationBackend = {
  status: () => invoke<DictationStatus>("dictation_status"),
  prepare: async () => {
    await invoke("dictation_prepare");
  },
  transcribe: (pcm) => invokeRaw<string>("dictation_transcribe", pcm, { "x-sample-rate": "16000" }),
  cancel: async () => {
    await invoke("dictation_cancel");
  },
  log: (line) => {
    void invoke("dictation_log", { line }).catch(() => undefined);
  },
};
