// The page's side of the desktop services, against the real core.
import { afterEach, describe, expect, it } from "vitest";
import { clipboardText, copyNotices, secureCopy, type PageClipboard } from "../../src/desktop/secure-copy";
import { diskWarning, encryptionSentence, formatFree } from "../../src/desktop/disk-notices";
import { openWeb } from "../../src/desktop/web-links";
import { hostMissing, startHost, type Host } from "../host";

const GIB = 1024 ** 3;
const MIB = 1024 ** 2;

class MemoryClipboard implements PageClipboard {
  text = "";
  writes: string[] = [];
  async writeText(text: string): Promise<void> {
    this.text = text;
    this.writes.push(text);
  }
  async readText(): Promise<string> {
    return this.text;
  }
}

describe("clipboard text", () => {
  it.each([
    ["a\r\nb", "a\nb"],
    ["a\rb", "a\nb"],
    ["a\tb\n", "a\tb\n"],
    ["a\u0000b\u0007c\u000bd\u001fe\u007f", "abcde"],
    ["Ďakujem – ✓", "Ďakujem – ✓"],
  ])("%j becomes %j", (text, expected) => {
    expect(clipboardText(text)).toBe(expected);
  });
});

describe("disk notices", () => {
  it.each([
    [5 * GIB, "5,0 GB"],
    [1.5 * GIB, "1,5 GB"],
    [GIB, "1,0 GB"],
    [GIB - 1, "1023 MB"],
    [300 * MIB + 5, "300 MB"],
    [10, "1 MB"],
  ])("%d bytes are %s", (bytes, text) => {
    expect(formatFree(bytes)).toBe(text);
  });

  const warning = (dataFree: number, backupFree: number, catalogBytes: number, targets = false) =>
    diskWarning({ dataFree, backupFree, catalogBytes }, targets);

  it("stays quiet while both have room for three times the catalogue, at least 1 GiB", () => {
    expect(warning(2 * GIB, 2 * GIB, 100 * MIB)).toBeNull();
    expect(warning(GIB, GIB, 300 * MIB)).toBeNull();
    expect(warning(3 * GIB - 1, 10 * GIB, GIB)).not.toBeNull();
  });

  it.each([
    [500 * MIB, 10 * GIB, false, "pre záznamy – voľných 500 MB", ""],
    [10 * GIB, 700 * MIB, false, "pre zálohy – voľných 700 MB", " Kópiu zálohy môžete uložiť na USB disk (Nastavenia › Zálohy › Uložiť kópiu zálohy)."],
    [10 * GIB, 700 * MIB, true, "pre zálohy – voľných 700 MB", " Zálohy sa ukladajú aj na USB disk či NAS."],
    [900 * MIB, 200 * MIB, true, "pre záznamy aj zálohy – voľných 200 MB", " Zálohy sa ukladajú aj na USB disk či NAS."],
  ])("warns about %d / %d bytes free", (dataFree, backupFree, targets, middle, tail) => {
    expect(warning(dataFree, backupFree, 10 * MIB, targets)).toBe(
      `Na disku dochádza miesto ${middle}. Uvoľnite miesto (vysypte Kôš, zmažte veľké súbory), inak sa nebudú dať ukladať zálohy ani zápisy.${tail}`,
    );
  });

  it("describes disk encryption", () => {
    expect(encryptionSentence({ drive: "/", state: "on" })).toBe(
      "Disk / je šifrovaný. Záznamy v aplikácii Talvoris sú šifrované aj bez neho.",
    );
    for (const state of ["off", "unknown", "suspended"]) {
      expect(encryptionSentence({ drive: "/", state })).toBe(
        "Nepovinné – oplatí sa najmä na notebooku. Záznamy v aplikácii Talvoris sú šifrované aj bez neho.",
      );
    }
  });
});

describe.skipIf(hostMissing)("desktop services through talvoris-host", () => {
  const started: Host[] = [];
  const start = async (args: string[]) => {
    const host = await startHost({ args });
    started.push(host);
    return host;
  };
  afterEach(async () => {
    await Promise.all(started.splice(0).map((host) => host.close()));
  });

  it("copies through the core when it can, else through the page and clears it later", async () => {
    const later: (() => void)[] = [];
    const clipboard = new MemoryClipboard();
    const withCore = await start(["--test-desktop"]);
    const ports = (host: Host) => ({
      call: (name: string, args: Record<string, unknown>) => host.invoke(name, args),
      clipboard,
      later: (_ms: number, task: () => void) => later.push(task),
    });
    await expect(secureCopy("heslo\r\n", true, ports(withCore))).resolves.toBe(copyNotices.cleared);
    expect(clipboard.writes).toEqual([]);

    const withoutClipboard = await start([]);
    await expect(secureCopy("heslo\r\n", true, ports(withoutClipboard))).resolves.toBe(copyNotices.cleared);
    expect(clipboard.text).toBe("heslo\n");
    later.shift()!();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(clipboard.text).toBe("");

    await secureCopy("iné", true, ports(withoutClipboard));
    await clipboard.writeText("niečo, čo skopíroval niekto iný");
    later.shift()!();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(clipboard.text).toBe("niečo, čo skopíroval niekto iný");

    await expect(secureCopy("a\rb", false, ports(withoutClipboard))).resolves.toBe(copyNotices.plain);
    expect(clipboard.text).toBe("a\nb");
    expect(later).toEqual([]);
  });

  it("opens allowed pages and gives the address of the others", async () => {
    const host = await start(["--test-desktop"]);
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    await expect(openWeb("https://www.talvoris.sk/pomoc.html", call)).resolves.toBeNull();
    await expect(openWeb("https://www.talvoris.sk/", call)).resolves.toBeNull();
    await expect(openWeb("https://example.org/x?y", call)).resolves.toBe(
      "Stránku sa nepodarilo otvoriť – adresa: example.org/x?y",
    );
  });
});
