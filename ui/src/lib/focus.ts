// Puts the keyboard focus on an element when it appears, for the first field
// of a screen: the user can type at once without reaching for the mouse.

export function focusOnMount(node: HTMLElement, enabled: boolean | undefined): void {
  if (enabled) queueMicrotask(() => node.focus());
}
