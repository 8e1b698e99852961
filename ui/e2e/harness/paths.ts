// Where the suite finds the program and writes what it keeps (screenshots).
import path from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");

export const programBinary = process.env["TALVORIS_PROGRAM"] ?? path.join(repoRoot, "build/bin/talvoris");
