import { render } from "svelte/server";
import { describe, expect, it } from "vitest";
import SecondInstance from "../../src/screens/SecondInstance.svelte";

// The end-to-end tests find these elements by their data-testid.
const testIds = (html: string) => [...html.matchAll(/data-testid="([^"]*)"/g)].map((match) => match[1]);
const text = (html: string) => html.replace(/<[^>]*>/g, " ").replace(/\s+/g, " ").trim();

describe("second window", () => {
  it("shows only the banner and its close button", () => {
    const { body } = render(SecondInstance);
    expect(testIds(body)).toEqual(["second-instance-banner", "close-window"]);
    expect(text(body)).toBe("Talvoris je už otvorený v inom okne. Zavrieť toto okno");
  });
});
