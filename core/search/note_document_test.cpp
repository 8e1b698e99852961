/*
 * Checks the three renderers of opened record JSON against table cases: free text passes through,
 * structured notes are flattened into their filled parts and free text, escapes are decoded,
 * malformed JSON is refused, nesting depth is bounded, versions get their reason line, and
 * attachment metadata is reduced to its name. Every renderer is called through one helper that
 * turns a false return into a fixed marker string, so success and failure are compared as plain
 * strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "search/note_document.h"

namespace talvoris::search {
namespace {

// No rendered case produces this text, so it can stand for a false return in the expected column
// of the tables.
constexpr std::string_view kUnreadable = "<unreadable>";

// Works for any callable with the renderers' signature, so both the plain functions and the
// function pointers of the second table use it; the rendered view is copied out before the
// SecretText goes out of scope.
template <typename Render>
std::string rendered(Render render, std::string_view opened) {
  SecretText out;
  if (!render(opened, out)) return std::string(kUnreadable);
  return std::string(out.view());
}

TEST(NoteDocument, RendersAStructuredNoteAsItReads) {
  struct Case {
    std::string name;
    std::string opened;
    std::string expected;
  };
  // In the second case part b's value is only spaces, so trimming empties it and it is left out,
  // while the other values and the free text are trimmed before being joined by blank lines. In
  // the fourth case the numeric value and the non-object part yield nothing, but the part with no
  // label still renders, with an empty label.
  const Case cases[] = {
      {"free text as it is", "  Pánik pri \"vstupe\" \n", "  Pánik pri \"vstupe\" \n"},
      {"filled parts and the free text",
       R"({"format":"talvoris-zapis","v":1,"template":"t","fields":[)"
       R"({"id":"a","label":"Zakázka","value":" úzkosť \n"},)"
       R"({"id":"b","label":"Postup","value":"  "},)"
       R"({"id":"c","label":"Cieľ","value":"spánok","required":true}],"text":"\n voľný text "})",
       "Zakázka:\núzkosť\n\nCieľ:\nspánok\n\nvoľný text"},
      {"escapes decoded",
       R"({"format":"talvoris-zapis","fields":[{"label":"\u010cas","value":"a\"b\\c\/\n\ud83d\ude00"}],"text":""})",
       "Čas:\na\"b\\c/\n😀"},
      {"a value that is no text, a part that is no object, a label missing",
       R"({"format":"talvoris-zapis","fields":[{"label":"x","value":5},7,{"value":"bez nadpisu"}],"text":null})",
       ":\nbez nadpisu"},
      {"nested values skipped",
       R"({"format":"talvoris-zapis","x":{"a":[1,-2.5e3,true,false,null,{"b":"c"}]},"text":"t"})", "t"},
      {"the later of two members", R"({"format":"talvoris-zapis","text":"prvý","text":"druhý"})", "druhý"},
      {"white space inside the format marker is no structured note",
       R"({ "format":"talvoris-zapis","text":"x"})", R"({ "format":"talvoris-zapis","text":"x"})"},
      {"a broken structured note", R"({"format":"talvoris-zapis","text":"x")", std::string(kUnreadable)},
      {"a lone surrogate", R"({"format":"talvoris-zapis","text":"\ud83d"})", std::string(kUnreadable)},
      {"a raw control character", "{\"format\":\"talvoris-zapis\",\"text\":\"a\tb\"}",
       std::string(kUnreadable)},
      {"something after the object", R"({"format":"talvoris-zapis","text":"x"} x)",
       std::string(kUnreadable)},
      {"a trailing comma", R"({"format":"talvoris-zapis","text":"x",})", std::string(kUnreadable)},
      {"a bad number", R"({"format":"talvoris-zapis","n":01,"text":"x"})", std::string(kUnreadable)},
  };
  for (const Case& c : cases) EXPECT_EQ(rendered(render_note, c.opened), c.expected) << c.name;
}

TEST(NoteDocument, RefusesNestingBeyondItsDepth) {
  // 100 nested arrays are refused while 20 are accepted; the shallow document also shows that
  // nested values standing before "text" are skipped rather than breaking the read.
  std::string deep = R"({"format":"talvoris-zapis","x":)" + std::string(100, '[') +
                     std::string(100, ']') + "}";
  EXPECT_EQ(rendered(render_note, deep), kUnreadable);
  std::string shallow = R"({"format":"talvoris-zapis","x":)" + std::string(20, '[') +
                        std::string(20, ']') + R"(,"text":"ok"})";
  EXPECT_EQ(rendered(render_note, shallow), "ok");
}

TEST(NoteDocument, RendersVersionsAndAttachmentNames) {
  struct Case {
    std::string name;
    bool (*render)(std::string_view, SecretText&);
    std::string opened;
    std::string expected;
  };
  // In the third case the version's text is itself an escaped structured note: it is rendered as a
  // note first, and the reason is appended after it. An empty reason adds no line at all.
  const Case cases[] = {
      {"a version with its reason", render_version, R"({"text":"Pánik","reason":"preklep"})",
       "Pánik\n\nDôvod opravy: preklep"},
      {"a version without a reason", render_version, R"({"text":"Pánik","reason":""})", "Pánik"},
      {"a version of a structured note", render_version,
       R"({"text":"{\"format\":\"talvoris-zapis\",\"fields\":[{\"label\":\"A\",\"value\":\"b\"}],\"text\":\"c\"}","reason":"r"})",
       "A:\nb\n\nc\n\nDôvod opravy: r"},
      {"a version that is no object", render_version, R"("Pánik")", std::string(kUnreadable)},
      {"an attachment's name", attachment_name, R"({"type":"application/pdf","name":"správa.pdf","size":3})",
       "správa.pdf"},
      {"an attachment without a name", attachment_name, R"({"type":"x"})", std::string(kUnreadable)},
      {"metadata that is not JSON", attachment_name, "správa.pdf", std::string(kUnreadable)},
  };
  for (const Case& c : cases) EXPECT_EQ(rendered(c.render, c.opened), c.expected) << c.name;
}

}  // namespace
}  // namespace talvoris::search
