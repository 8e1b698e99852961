// The PDF writer on a 30-page extract (36 notes of about 3,400 characters),
// beside what it cannot be faster than: deflating the page text it embeds.
// The two fonts are deflated once per run and then reused, so from the
// second file on they cost nothing.
import { performance } from "node:perf_hooks";
import { zlibSync } from "fflate";
import { describe, it } from "vitest";
import type { ClientRow } from "../src/practice/clients/client-row";
import { extractPdf } from "../src/practice/exports/pdf/extract-pdf";
import type { Extract, ExtractNote } from "../src/practice/records/extract";
import { vocabularyOf } from "../src/practice/vocabulary";
import { testFonts } from "../test/practice/exports/pdf-fixture";

const RUNS = 7;
const PARAGRAPH = "Dieťa pracovalo sústredene, úlohy zvládalo s povzbudením a oddychom. ".repeat(24);

function longExtract(): Extract {
  const client = { id: "C1", first_name: "Jana", last_name: "Ďurčanská", birth_date: "2016-05-04" } as ClientRow;
  const notes: ExtractNote[] = Array.from({ length: 36 }, (_, index) => ({
    id: `N${index}`,
    client_id: "C1",
    appointment_id: null,
    kind: "note",
    date: `2026-${String(1 + Math.floor(index / 28)).padStart(2, "0")}-${String(1 + (index % 28)).padStart(2, "0")}`,
    finished: 1,
    created_at: "2026-01-01T08:00",
    updated_at: "2026-01-01T08:00",
    joint_id: null,
    key_gen: 0,
    text: `${PARAGRAPH}\n\n${PARAGRAPH}`,
    history: [],
    document: null,
  }));
  return { client, recipient: "Škola", purpose: "", issuedOn: "2026-12-13", notes, closing: "" };
}

function median(values: number[]): number {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
}

describe("PDF writer", () => {
  it("writes a 30-page extract", async () => {
    const fonts = await testFonts();
    const input = {
      extract: longExtract(),
      words: vocabularyOf("cpp", false),
      wording: "school" as const,
      practitioner: { title_before: "Mgr.", first_name: "Eva", last_name: "Nová", title_after: "", profession: "psychológ", licence_no: "", address: "", ico: "" },
      guardian: null,
      created: new Date(2026, 11, 13, 9, 0),
    };
    const text = new TextEncoder().encode(input.extract.notes.map((note) => note.text).join("\n"));
    const ours: number[] = [];
    const floor: number[] = [];
    let size = 0;
    for (let run = 0; run < RUNS; run++) {
      let start = performance.now();
      size = extractPdf(fonts, input).length;
      ours.push(performance.now() - start);
      start = performance.now();
      zlibSync(text, { level: 6 });
      floor.push(performance.now() - start);
    }
    console.log(
      `\nPDF writer, 30-page extract (${(size / 1024).toFixed(0)} KiB), median of ${RUNS}:\n` +
        `  ours  ${median(ours).toFixed(1)} ms\n  floor ${median(floor).toFixed(1)} ms  (deflate of the page text)`,
    );
  });
});
