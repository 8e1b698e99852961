// The leave package's ZIP, written as its files are made: each file is
// deflated as it is added and only the compressed bytes stay in memory, so a
// large practice never holds all its PDFs at once.
import { strToU8, Zip, ZipDeflate } from "fflate";
import { joinBytes } from "../../core/bytes";
import { ProgramError } from "../../core/errors";

export class PackageZip {
  private readonly output: Uint8Array[] = [];
  private failure: Error | null = null;
  private readonly zip = new Zip((error, data) => {
    if (error !== null) this.failure ??= error;
    else this.output.push(data);
  });
  private readonly names = new Set<string>();

  constructor(private readonly modified: Date) {}

  /**
   * Adds one file; text is written as UTF-8. A PDF is deflated inside
   * already: the quickest level keeps it from costing time for nothing.
   * A second file of the same name is a fault of the caller.
   */
  add(name: string, contents: string | Uint8Array): void {
    if (this.names.has(name)) throw new ProgramError("other", `Súbor ${name} je v balíku dvakrát.`);
    this.names.add(name);
    const file = new ZipDeflate(name, { level: name.endsWith(".pdf") ? 1 : 6 });
    file.mtime = this.modified;
    this.zip.add(file);
    file.push(typeof contents === "string" ? strToU8(contents) : contents, true);
    this.check();
  }

  has(name: string): boolean {
    return this.names.has(name);
  }

  finish(): Uint8Array {
    this.zip.end();
    this.check();
    return joinBytes(this.output);
  }

  private check(): void {
    if (this.failure !== null) throw new ProgramError("other", `Balík sa nepodarilo zbaliť: ${this.failure.message}`);
  }
}
