// What the window shows first. Only one process may work on the practice's
// data; any other shows a banner and asks the core nothing more.

export type StartView =
  | { readonly kind: "ready" }
  | { readonly kind: "second-instance" }
  | { readonly kind: "failed"; readonly message: string };

export type CommandCall = (name: string) => Promise<unknown>;

export const startTexts = {
  secondInstance: "Talvoris je už otvorený v inom okne.",
  closeWindow: "Zavrieť toto okno",
  title: "Talvoris",
  preparing: "Pripravuje sa…",
  failed: (cause: string) => `Talvoris sa nepodarilo spustiť: ${cause}`,
  unexpectedAnswer: "jadro programu odpovedalo v neznámom tvare.",
};

export async function decideStart(call: CommandCall): Promise<StartView> {
  let primary: unknown;
  try {
    primary = await call("instance_primary");
  } catch (error) {
    return { kind: "failed", message: startTexts.failed(error instanceof Error ? error.message : String(error)) };
  }
  if (primary === true) return { kind: "ready" };
  if (primary === false) return { kind: "second-instance" };
  return { kind: "failed", message: startTexts.failed(startTexts.unexpectedAnswer) };
}
