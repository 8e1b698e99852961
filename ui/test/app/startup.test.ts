import { describe, expect, it } from "vitest";
import { decideStart, startTexts, type StartView } from "../../src/app/startup";
import { invokeThrough, type CallOutcome, type Transport } from "../../src/core/invoke";

function coreAnswering(outcome: CallOutcome) {
  const calls: string[] = [];
  const transport: Transport = {
    call: async (name) => {
      calls.push(name);
      return outcome;
    },
  };
  return { calls, call: (name: string) => invokeThrough(transport, name) };
}

describe("start-up decision", () => {
  const cases: { name: string; outcome: CallOutcome; view: StartView }[] = [
    { name: "primary instance", outcome: { ok: true, value: true }, view: { kind: "ready" } },
    { name: "second instance", outcome: { ok: true, value: false }, view: { kind: "second-instance" } },
    {
      name: "command failure",
      outcome: { ok: false, code: "other", message: "Vnútorná chyba (zámok)." },
      view: { kind: "failed", message: "Talvoris sa nepodarilo spustiť: Vnútorná chyba (zámok)." },
    },
    {
      name: "rejection by the command layer",
      outcome: { ok: false, code: null, message: "unknown command" },
      view: { kind: "failed", message: "Talvoris sa nepodarilo spustiť: unknown command" },
    },
    {
      name: "answer that is no boolean",
      outcome: { ok: true, value: "true" },
      view: { kind: "failed", message: startTexts.failed(startTexts.unexpectedAnswer) },
    },
  ];

  it.each(cases)("$name", async ({ outcome, view }) => {
    const core = coreAnswering(outcome);
    await expect(decideStart(core.call)).resolves.toEqual(view);
    expect(core.calls).toEqual(["instance_primary"]);
  });
});
