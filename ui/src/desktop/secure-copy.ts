// Copying text out of the program. With the practice's "security.clipboard"
// on, the core puts it on the clipboard marked as a secret and clears it
// again; where that fails, the page's own clipboard is used and cleared here.
import type { CommandCall } from "../practice/core-ports";

/** The page's clipboard, as far as copying needs it. */
export interface PageClipboard {
  writeText(text: string): Promise<void>;
  readText(): Promise<string>;
}

export interface CopyPorts {
  readonly call: CommandCall;
  readonly clipboard: PageClipboard;
  /** Runs `task` once after `ms` milliseconds. */
  readonly later: (ms: number, task: () => void) => void;
}

export const CLEAR_AFTER_SECONDS = 60;

export const copyNotices = {
  cleared: `Skopírované. Schránka sa o ${CLEAR_AFTER_SECONDS} s vymaže.`,
  plain: "Skopírované.",
};

/** CR LF and lone CR become LF; control characters other than tab and LF go. */
export function clipboardText(text: string): string {
  return text
    .replace(/\r\n?/g, "\n")
    .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g, "");
}

/**
 * Copies the text and resolves with the notice that tells the user so; a
 * failure of the page's clipboard (the last resort) is thrown.
 */
export async function secureCopy(text: string, secure: boolean, ports: CopyPorts): Promise<string> {
  const clean = clipboardText(text);
  if (!secure) {
    await ports.clipboard.writeText(clean);
    return copyNotices.plain;
  }
  try {
    await ports.call("clipboard_secure", { text: clean, clearAfter: CLEAR_AFTER_SECONDS });
    return copyNotices.cleared;
  } catch {
    // The system clipboard is out of reach; the page's own is the fallback.
  }
  await ports.clipboard.writeText(clean);
  ports.later(CLEAR_AFTER_SECONDS * 1000, () => {
    void clearIfStill(clean, ports.clipboard);
  });
  return copyNotices.cleared;
}

async function clearIfStill(text: string, clipboard: PageClipboard): Promise<void> {
  try {
    if ((await clipboard.readText()) === text) await clipboard.writeText("");
  } catch {
    // Reading may be refused once the window lost focus; then it stays.
  }
}
