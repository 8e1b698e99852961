// What lies over the screen besides dialogs: the command bar, the list of
// keyboard shortcuts, the help, and the offer of quick unlock after a new
// practice is set up. One at a time; locking closes it.
export type Overlay =
  | { readonly kind: "palette" }
  | { readonly kind: "keyMap" }
  | { readonly kind: "help"; readonly topic: string }
  | { readonly kind: "quickUnlockOffer" };

export class Overlays {
  shown = $state.raw<Overlay | null>(null);

  open(overlay: Overlay): void {
    this.shown = overlay;
  }

  close(): void {
    this.shown = null;
  }
}
