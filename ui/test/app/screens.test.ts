import { render } from "svelte/server";
import { describe, expect, it } from "vitest";
import { startTexts } from "../../src/app/startup";
import SecondInstance from "../../src/screens/SecondInstance.svelte";
import Start from "../../src/screens/Start.svelte";
import StartFailed from "../../src/screens/StartFailed.svelte";

// The end-to-end tests find these elements by their data-testid.
const testIds = (html: string) => [...html.matchAll(/data-testid="([^"]*)"/g)].map((match) => match[1]);
const text = (html: string) => html.replace(/<[^>]*>/g, " ").replace(/\s+/g, " ").trim();

describe("start screens", () => {
  it("shows only the banner and its close button in a second window", () => {
    const { body } = render(SecondInstance);
    expect(testIds(body)).toEqual(["second-instance-banner", "close-window"]);
    expect(text(body)).toBe(`${startTexts.secondInstance} ${startTexts.closeWindow}`);
  });

  it("shows the neutral start page in the primary window", () => {
    const { body } = render(Start);
    expect(testIds(body)).toEqual(["start-page"]);
    expect(text(body)).toBe("Talvoris Pripravuje sa…");
  });

  it("shows why the start failed", () => {
    const message = startTexts.failed("Vnútorná chyba (zámok).");
    const { body } = render(StartFailed, { props: { message } });
    expect(testIds(body)).toEqual(["start-failed"]);
    expect(text(body)).toBe("Talvoris sa nepodarilo spustiť: Vnútorná chyba (zámok).");
  });
});
