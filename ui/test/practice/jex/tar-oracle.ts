// The independent side of the TAR tests: GNU tar and Python's tarfile, run on
// archives written into a temporary folder.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll } from "vitest";
import { bytesToBase64 } from "../../../src/core/base64";

const run = promisify(execFile);
const SCRIPT = path.join(import.meta.dirname, "tar_oracle.py");

export interface OracleMember {
  name: string;
  size: number;
  mode: number;
  uid: number;
  gid: number;
  type: string;
  mtime: number;
  sha256: string;
}

export interface OracleReading {
  members: OracleMember[];
  /** Per header: the checksum field is six octal digits, NUL and space, and right. */
  checksums: boolean[];
  magic: string[];
  /** The archive ends with exactly two zero blocks. */
  tail: boolean;
  length: number;
}

export interface Fixtures {
  /** Long names as pax `path` records. */
  readonly pax: Uint8Array;
  /** Long names as GNU 'L' entries. */
  readonly gnu: Uint8Array;
  /** Long names split into a ustar prefix. */
  readonly ustar: Uint8Array;
}

/** A temporary folder for the file's tests, removed after them. */
export function oracleFolder(): () => string {
  let folder = "";
  beforeAll(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "talvoris-tar-"));
  });
  afterAll(() => rm(folder, { recursive: true, force: true }));
  return () => folder;
}

async function written(folder: string, bytes: Uint8Array): Promise<string> {
  const file = path.join(folder, `${crypto.randomUUID()}.tar`);
  await writeFile(file, bytes);
  return file;
}

/** `tar -tvf`: its listing and what it said on the side. */
export async function tarListing(folder: string, bytes: Uint8Array): Promise<{ lines: string[]; stderr: string }> {
  const { stdout, stderr } = await run("tar", ["-tvf", await written(folder, bytes)], { env: { ...process.env, LC_ALL: "C", TZ: "UTC" } });
  return { lines: stdout.trimEnd().split("\n"), stderr };
}

export async function pythonReading(folder: string, bytes: Uint8Array): Promise<OracleReading> {
  const { stdout } = await run("/usr/bin/python3", [SCRIPT, "read", await written(folder, bytes)]);
  return JSON.parse(stdout) as OracleReading;
}

/** The same entries written by Python's tarfile in ustar form. */
export async function pythonUstar(folder: string, entries: readonly { name: string; data: Uint8Array }[], mtime: number): Promise<Uint8Array> {
  const file = path.join(folder, `${crypto.randomUUID()}.tar`);
  const input = JSON.stringify({ mtime, entries: entries.map((entry) => ({ name: entry.name, base64: bytesToBase64(entry.data) })) });
  const child = run("/usr/bin/python3", [SCRIPT, "ustar", file]);
  child.child.stdin!.end(input);
  await child;
  return new Uint8Array(await readFile(file));
}

export async function pythonFixtures(folder: string): Promise<Fixtures> {
  await run("/usr/bin/python3", [SCRIPT, "write", folder]);
  const read = async (name: string) => new Uint8Array(await readFile(path.join(folder, name)));
  return { pax: await read("pax.jex"), gnu: await read("gnu.jex"), ustar: await read("ustar.jex") };
}
