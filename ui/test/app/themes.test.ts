// Contrast of the three themes, read from the stylesheet itself: text at
// least 4.5:1 against every background it is shown on (WCAG AA), field
// borders and the focus ring at least 3:1.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";

const css = readFileSync(new URL("../../src/app.css", import.meta.url), "utf8");

function themeColours(theme: string): Record<string, string> {
  const block = new RegExp(`\\[data-theme="${theme}"\\] \\{([^}]*)\\}`).exec(css)?.[1];
  if (block === undefined) throw new Error(`no block for the theme ${theme}`);
  return Object.fromEntries([...block.matchAll(/--([\w-]+):\s*(#[0-9a-f]{6});/g)].map((match) => [match[1]!, match[2]!]));
}

function luminance(hex: string): number {
  const value = Number.parseInt(hex.slice(1), 16);
  const [r, g, b] = [value >> 16, (value >> 8) & 255, value & 255].map((channel) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (light + 0.05) / (dark + 0.05);
}

const TEXT_ON: readonly [string, readonly string[]][] = [
  ["text", ["page", "surface", "sunken", "accent-soft", "danger-surface", "warn-surface"]],
  ["muted", ["page", "surface", "sunken"]],
  ["accent", ["page", "surface", "accent-soft"]],
  ["on-accent", ["accent"]],
  ["danger", ["page", "surface", "danger-surface"]],
  ["surface", ["danger"]],
];
const BOUNDARY_ON: readonly [string, readonly string[]][] = [
  ["field-line", ["page", "surface", "sunken"]],
  ["focus", ["page", "surface", "sunken"]],
];

describe.each(["zapisnik", "ordinacia", "vecer"])("the theme %s", (theme) => {
  const colours = themeColours(theme);
  const pairs = (table: typeof TEXT_ON) => table.flatMap(([fore, backs]) => backs.map((back) => [fore, back] as const));

  it.each(pairs(TEXT_ON))("shows %s on %s at 4.5:1", (fore, back) => {
    expect(contrast(colours[fore]!, colours[back]!)).toBeGreaterThanOrEqual(4.5);
  });

  it.each(pairs(BOUNDARY_ON))("draws %s on %s at 3:1", (fore, back) => {
    expect(contrast(colours[fore]!, colours[back]!)).toBeGreaterThanOrEqual(3);
  });
});
