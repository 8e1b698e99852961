// Which statements the write guard stops during an inspection: everything
// that may change stored data, never a plain read.
import { describe, expect, it } from "vitest";
import { writesData } from "../../src/practice/connection";

describe("the write guard's view of a statement", () => {
  it.each([
    ["SELECT * FROM clients", false],
    ["  select 1", false],
    ["WITH x AS (SELECT 1) SELECT * FROM x", false],
    ["EXPLAIN QUERY PLAN SELECT 1", false],
    ["PRAGMA foreign_keys", false],
    ["PRAGMA table_info(clients)", false],
    ["SELECT name FROM pragma_table_info(?)", false],
    ["INSERT INTO clients (id) VALUES (?)", true],
    ["UPDATE clients SET first_name = 'X'", true],
    ["DELETE FROM appointments", true],
    ["REPLACE INTO settings VALUES ('a', 'b')", true],
    ["WITH old AS (SELECT id FROM notes) DELETE FROM notes WHERE id IN old", true],
    ["PRAGMA user_version = 40", true],
    ["CREATE TABLE t (a)", true],
    ["DROP TABLE clients", true],
    ["ALTER TABLE clients ADD COLUMN x", true],
    ["VACUUM", true],
  ])("%s → %s", (sql, writes) => {
    expect(writesData(sql)).toBe(writes);
  });
});
