// The window's layout at the chosen font size: "narrow" puts the menu above
// the screen, "short" saves height. Both are measured in the window's size as
// it would be at 100 % font.
export interface Layout {
  readonly narrow: boolean;
  readonly short: boolean;
}

export function layoutOf(width: number, height: number, fontPercent: number): Layout {
  return { narrow: (width * 100) / fontPercent <= 1200, short: (height * 100) / fontPercent <= 700 };
}
