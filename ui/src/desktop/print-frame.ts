// Printing a page without leaving the screen: the page goes into a hidden
// frame, which is focused and printed a moment after it loaded, and removed
// a minute later, when the system's print dialog has long taken its copy.
const PRINT_DELAY_MS = 250;
const REMOVE_AFTER_MS = 60_000;

export function printHtml(html: string): void {
  // A blob: frame, the kind the window's policy lets a page open.
  const url = URL.createObjectURL(new Blob([html], { type: "text/html" }));
  const frame = document.createElement("iframe");
  frame.setAttribute("aria-hidden", "true");
  frame.tabIndex = -1;
  frame.style.cssText = "position: fixed; right: 0; bottom: 0; width: 0; height: 0; border: 0; visibility: hidden;";
  frame.addEventListener(
    "load",
    () => {
      setTimeout(() => {
        frame.contentWindow?.focus();
        frame.contentWindow?.print();
      }, PRINT_DELAY_MS);
    },
    { once: true },
  );
  setTimeout(() => {
    frame.remove();
    URL.revokeObjectURL(url);
  }, REMOVE_AFTER_MS);
  frame.src = url;
  document.body.append(frame);
}
