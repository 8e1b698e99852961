// Reading members of a data document that came from outside: anything may be
// missing or of the wrong shape, and is then read as empty.

export const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

/** The objects of a list member; a missing member or an entry that is no object is left out. */
export const objectsOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value.filter(isRecord) as T[]) : []);
