import { describe, expect, it } from "vitest";
import { searchItem } from "../../src/app/main-menu";
import { routeTitle } from "../../src/app/routes";
import { searchEntry } from "../../src/app/search-entry";
import { PRIVATE, SCHOOL } from "./facts";

describe("the way to the notes search", () => {
  it.each([
    [PRIVATE, "  pánik ", "Hľadať „pánik“ v zápisoch →", "pánik"],
    [SCHOOL, "úzkosť", "Hľadať „úzkosť“ v záznamoch →", "úzkosť"],
  ])("offers the search in the command bar", (facts, query, label, searched) => {
    expect(searchEntry(query, facts)).toMatchObject({ label, route: { name: "search", query: searched } });
  });

  it("offers nothing for fewer than two characters", () => {
    expect(searchEntry(" p ", PRIVATE)).toBeNull();
  });

  it("sits beside Settings in the menu, under the screen's own title", () => {
    const item = searchItem(PRIVATE)!;
    expect(item.route).toEqual({ name: "search", query: "" });
    expect(item.label).toBe(routeTitle(item.route, PRIVATE));
    expect(searchItem(SCHOOL)!.label).toBe("Hľadať v záznamoch");
  });
});
