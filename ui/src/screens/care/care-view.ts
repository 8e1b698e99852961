// Small formats the care screens share.
import { PRIORITY_LABELS } from "../../practice/care/care-texts";

export const PRIORITY_CHOICES = [1, 2, 3].map((value) => ({ value: String(value), label: PRIORITY_LABELS[value]! }));

export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** What a client row carries when dragged onto a folder. */
export const CLIENT_DRAG_TYPE = "application/x-talvoris-client";
