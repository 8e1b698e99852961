/** The program's version, from package.json at build time. */
declare const __TALVORIS_VERSION__: string;
