import { describe, expect, it } from "vitest";
import { rowsFromTable } from "../../src/core/rowTable";

// Each table beside the same rows as the core writes them as objects; the
// decoded rows must be what JSON.parse makes of those.
const tables: Array<[string, string, string]> = [
  ["ordinary rows", '[["id","meno","suma","poznamka"],["a","Žofia",12.5,null],["b","Ľuboš",-3,{"k":[1]}]]',
    '[{"id":"a","meno":"Žofia","suma":12.5,"poznamka":null},{"id":"b","meno":"Ľuboš","suma":-3,"poznamka":{"k":[1]}}]'],
  ["names that Object.prototype has", '[["__proto__","constructor","toString","hasOwnProperty"],[{"polluted":true},1,"t",null]]',
    '[{"__proto__":{"polluted":true},"constructor":1,"toString":"t","hasOwnProperty":null}]'],
  ["names that read as indexes", '[["b","2","a","1"],[1,2,3,4]]', '[{"b":1,"2":2,"a":3,"1":4}]'],
  ["rows without members", "[[],[],[]]", "[{},{}]"],
  ["no rows", '[["a"]]', "[]"],
];

describe("rows sent as a table", () => {
  it.each(tables)("turns %s into the objects JSON.parse would give", (_, table, objects) => {
    const rows = rowsFromTable(JSON.parse(table))!;
    const expected = JSON.parse(objects) as object[];
    expect(rows).toStrictEqual(expected);
    rows.forEach((row, index) => {
      expect(Object.getPrototypeOf(row)).toBe(Object.prototype);
      expect(Reflect.ownKeys(row as object)).toEqual(Reflect.ownKeys(expected[index]!));
    });
  });

  it("keeps a __proto__ member an own member and leaves every prototype alone", () => {
    const [row] = rowsFromTable(JSON.parse('[["__proto__","id"],[{"isAdmin":true},"a"]]')) as Array<Record<string, unknown>>;
    expect(Object.getOwnPropertyDescriptor(row, "__proto__")).toEqual({ value: { isAdmin: true }, writable: true, enumerable: true, configurable: true });
    expect(Object.getPrototypeOf(row)).toBe(Object.prototype);
    expect(row!["isAdmin"]).toBeUndefined();
    expect(({} as Record<string, unknown>)["isAdmin"]).toBeUndefined();
    expect(JSON.stringify(row)).toBe('{"__proto__":{"isAdmin":true},"id":"a"}');
  });

  const malformed: Array<[string, unknown]> = [
    ["no array", { a: 1 }],
    ["an empty array", []],
    ["names that are no array", ["a", [1]]],
    ["a name that is no text", [["a", 1], [1, 2]]],
    ["a row that is no array", [["a"], { a: 1 }]],
    ["a row with a value fewer", [["a", "b"], [1]]],
    ["a row with a value more", [["a"], [1, 2]]],
  ];
  it.each(malformed)("refuses %s", (_, table) => {
    expect(rowsFromTable(table)).toBeNull();
  });
});
