// The name of the client whose card or note is on the screen, for the title line.
export const shownClient = $state({ name: "" });
