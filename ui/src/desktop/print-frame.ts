// Printing a page of our own (a document, a card, notes): the HTML goes into
// a hidden frame that may show dialogs but runs no script, the frame gets
// the focus, and the print dialog opens after 250 ms, when the frame's
// images are laid out. The frame goes away after 60 s, long after the dialog
// took its copy of the page. The page is a blob: address, the one kind of
// frame the shell's navigation policy and the page's frame-src admit.
export const PRINT_DELAY_MS = 250;
export const FRAME_LIFETIME_MS = 60_000;

/** What printing needs of the page; the window in the program, a fake in tests. */
export interface PrintHost {
  readonly document: Document;
  readonly later: (ms: number, task: () => void) => void;
}

export function printInFrame(html: string, host: PrintHost): void {
  const frame = host.document.createElement("iframe");
  // Same origin so that this page may call print() on it; no scripts, so the page cannot act.
  frame.setAttribute("sandbox", "allow-same-origin allow-modals");
  frame.setAttribute("aria-hidden", "true");
  frame.tabIndex = -1;
  frame.style.cssText = "position: fixed; right: 0; bottom: 0; width: 0; height: 0; border: 0; visibility: hidden;";
  const address = URL.createObjectURL(new Blob([html], { type: "text/html" }));
  frame.src = address;
  frame.addEventListener(
    "load",
    () => {
      host.later(PRINT_DELAY_MS, () => {
        frame.contentWindow?.focus();
        frame.contentWindow?.print();
      });
    },
    { once: true },
  );
  host.document.body.append(frame);
  host.later(FRAME_LIFETIME_MS, () => {
    frame.remove();
    URL.revokeObjectURL(address);
  });
}
