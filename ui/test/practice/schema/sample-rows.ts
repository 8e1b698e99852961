// Rows a practice could have held at each schema version: each is inserted
// with the columns its table had when the migration named by `since` made it.
import type { SqlValue } from "../../../src/practice/ports";

export interface SampleRow {
  readonly since: number;
  readonly table: string;
  readonly key: string;
  readonly values: Readonly<Record<string, SqlValue>>;
}

const at = "2026-03-02T10:15";
const day = "2026-03-02";

export const SAMPLE_ROWS: readonly SampleRow[] = [
  { since: 1, table: "settings", key: "key", values: { key: "demo", value: "1" } },
  {
    since: 1,
    table: "clients",
    key: "id",
    values: { id: "C1", first_name: "Jana", last_name: "Nová", created_at: at, key_wrapped: "kC1", demo: 1 },
  },
  { since: 1, table: "appointments", key: "id", values: { id: "A1", client_id: "C1", start: at, minutes: 50, created_at: at } },
  {
    since: 1,
    table: "notes",
    key: "id",
    values: { id: "N1", client_id: "C1", appointment_id: "A1", kind: "note", date: day, sealed: "sN1", created_at: at, updated_at: at },
  },
  {
    since: 1,
    table: "invoices",
    key: "id",
    values: {
      id: "I1",
      number: "2026-0001",
      client_id: "C1",
      payer_name: "Jana Nová",
      description: "Konzultácia",
      issued: day,
      amount_cents: 5500,
      method: "cash",
      created_at: at,
    },
  },
  { since: 1, table: "journal", key: "id", values: { id: 1, at, action: "client.create", client_id: "C1", detail: "Jana Nová" } },
  {
    since: 8,
    table: "schools",
    key: "id",
    values: { id: "S1", name: "Ukážková základná škola", address: "Školská 1", created_at: at },
  },
  { since: 8, table: "schools", key: "id", values: { id: "S2", name: "ZŠ Mierová", address: "Mierová 4", created_at: at } },
  {
    since: 8,
    table: "clients",
    key: "id",
    values: { id: "C2", first_name: "Peter", last_name: "Malý", created_at: at, key_wrapped: "kC2", demo: 1, school_id: "S1", class_name: "5.A" },
  },
  {
    since: 8,
    table: "groups",
    key: "id",
    values: {
      id: "G1",
      school_id: "S2",
      kind: "intervention",
      topic: "Prevencia šikanovania",
      class_name: "5.A",
      planned: 4,
      participants: 21,
      key_wrapped: "kG1",
      sealed: "sG1",
      status: "closed",
      created_at: at,
      closed_at: day,
      demo: 1,
    },
  },
  {
    since: 8,
    table: "group_meetings",
    key: "id",
    values: { id: "GM1", group_id: "G1", date: day, minutes: 45, sealed: "sGM1", created_at: at, updated_at: at },
  },
  {
    since: 8,
    table: "school_requests",
    key: "id",
    values: {
      id: "Q1",
      number: "25/26-001",
      received: day,
      school_id: "S2",
      requester: "triedna učiteľka",
      requester_kind: "teacher",
      client_id: "C2",
      key_wrapped: "kQ1",
      sealed: "sQ1",
      created_at: at,
    },
  },
  { since: 8, table: "work_plan", key: "id", values: { id: "W1", month: "2025-09", activity: "Adaptácia prvákov", created_at: at } },
  {
    since: 9,
    table: "note_versions",
    key: "id",
    values: { id: "N1-v1", note_id: "N1", client_id: "C1", version: 1, date: day, finished: 1, sealed: "sV1", saved_at: at, replaced_at: at },
  },
  { since: 11, table: "guardians", key: "id", values: { id: "X11", client_id: "C2", position: 1, first_name: "Eva", created_at: at } },
  {
    since: 17,
    table: "care_items",
    key: "id",
    values: { id: "K1", client_id: null, kind: "quick", date: day, sealed: "sK1", created_at: at, updated_at: at },
  },
  { since: 19, table: "price_items", key: "id", values: { id: "P1", name: "Sedenie", created_at: at } },
  { since: 19, table: "price_rates", key: "item_id", values: { item_id: "P1", valid_from: day, price_cents: 5500 } },
  {
    since: 21,
    table: "files",
    key: "id",
    values: { id: "F1", owner: "client", client_id: "C1", size: 3, chunks: '["c1"]', fingerprint: "fp", meta_sealed: "sF1", created_at: at },
  },
  {
    since: 25,
    table: "groups",
    key: "id",
    values: { id: "G2", kind: "other", topic: "Pozorovanie triedy", key_wrapped: "kG2", sealed: "sG2", created_at: at, key_gen: 2 },
  },
  { since: 25, table: "key_generations", key: "gen", values: { gen: 1, status: "done", archive: "{}", created_at: at } },
  {
    since: 25,
    table: "old_keys",
    key: "owner_id",
    values: { owner_table: "clients", owner_id: "C1", gen: 1, key_wrapped: "oldC1", wrap_gen: 1 },
  },
  {
    since: 26,
    table: "phone_inbox",
    key: "id",
    values: { id: "PH1", meta_sealed: "m", data_sealed: "d", received_at: "2026-03-02T09:15:00Z" },
  },
  { since: 29, table: "note_drafts", key: "note_id", values: { note_id: "N1", client_id: "C1", sealed: "sD1", saved_at: at } },
];
