import type { Migration } from "./migrations";

export const migrations21to32: readonly Migration[] = [
  // 21
  {
    script: `
    CREATE TABLE files (
      id TEXT PRIMARY KEY,
      owner TEXT NOT NULL CHECK (owner IN ('client','library')),
      client_id TEXT REFERENCES clients(id) ON DELETE CASCADE,
      note_id TEXT REFERENCES notes(id) ON DELETE SET NULL,
      kind TEXT NOT NULL DEFAULT 'file' CHECK (kind IN ('file','photo','recording','template')),
      size INTEGER NOT NULL,
      chunks TEXT NOT NULL,
      fingerprint TEXT NOT NULL,
      meta_sealed TEXT NOT NULL,
      consent_on TEXT,
      delete_after TEXT,
      created_at TEXT NOT NULL,
      CHECK ((owner = 'client') = (client_id IS NOT NULL))
    );
    CREATE INDEX files_client ON files (client_id, created_at);
    CREATE INDEX files_fingerprint ON files (fingerprint);
`,
  },
  // 22
  {
    script: `
    CREATE TABLE client_groups (
      id TEXT PRIMARY KEY,
      parent_id TEXT REFERENCES client_groups(id),
      name TEXT NOT NULL,
      created_at TEXT NOT NULL
    );
    CREATE TABLE client_group_members (
      client_id TEXT PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
      group_id TEXT NOT NULL REFERENCES client_groups(id) ON DELETE CASCADE
    );
    CREATE INDEX client_group_members_group ON client_group_members (group_id);
`,
  },
  // 23
  {
    script: `
    CREATE TABLE client_privacy (
      client_id TEXT PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
      restricted_since TEXT,
      restricted_reason TEXT NOT NULL DEFAULT '',
      request_id TEXT,
      no_retention INTEGER NOT NULL DEFAULT 0,
      no_retention_basis TEXT NOT NULL DEFAULT '',
      notified TEXT NOT NULL DEFAULT ''
    );
`,
  },
  // 24
  {
    script: `
    ALTER TABLE schools ADD COLUMN demo INTEGER NOT NULL DEFAULT 0;
    UPDATE schools SET demo = 1
      WHERE name = 'Ukážková základná škola' AND address = 'Školská 1'
        AND id IN (SELECT school_id FROM clients WHERE demo = 1);
`,
  },
  // 25
  {
    script: `
    CREATE TABLE key_generations (
      gen INTEGER PRIMARY KEY CHECK (gen >= 1),
      status TEXT NOT NULL CHECK (status IN ('pending','done')),
      archive TEXT NOT NULL DEFAULT '',
      extra TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL,
      restored_at TEXT
    );
    CREATE TABLE old_keys (
      owner_table TEXT NOT NULL CHECK (owner_table IN ('clients','groups','school_requests','practice')),
      owner_id TEXT NOT NULL,
      gen INTEGER NOT NULL,
      key_wrapped TEXT NOT NULL,
      wrap_gen INTEGER NOT NULL,
      PRIMARY KEY (owner_id, gen)
    );
    CREATE INDEX old_keys_wrap ON old_keys (wrap_gen);
    ALTER TABLE notes ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE note_versions ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE note_closings ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE care_items ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE attachments ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE files ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE issued_docs ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE client_money ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE groups ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE group_meetings ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE school_requests ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
    CREATE TRIGGER old_keys_clients AFTER DELETE ON clients BEGIN
      DELETE FROM old_keys WHERE owner_table = 'clients' AND owner_id = OLD.id;
    END;
    CREATE TRIGGER old_keys_groups AFTER DELETE ON groups BEGIN
      DELETE FROM old_keys WHERE owner_table = 'groups' AND owner_id = OLD.id;
    END;
    CREATE TRIGGER old_keys_requests AFTER DELETE ON school_requests BEGIN
      DELETE FROM old_keys WHERE owner_table = 'school_requests' AND owner_id = OLD.id;
    END;
`,
  },
  // 26
  {
    script: `
    CREATE TABLE phone_inbox (
      id TEXT PRIMARY KEY,
      meta_sealed TEXT NOT NULL,
      data_sealed TEXT NOT NULL,
      received_at TEXT NOT NULL,
      key_gen INTEGER NOT NULL DEFAULT 0
    );
`,
  },
  // 27
  {
    script: `
    ALTER TABLE schools ADD COLUMN last_grade INTEGER NOT NULL DEFAULT 0;
`,
  },
  // 28
  {
    script: `
    ALTER TABLE journal ADD COLUMN client_fp TEXT;
    ALTER TABLE journal ADD COLUMN legacy INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE journal ADD COLUMN prev TEXT;
    ALTER TABLE journal ADD COLUMN hash TEXT;
    UPDATE journal SET legacy = 1;
`,
  },
  // 29
  {
    script: `
    CREATE TABLE note_drafts (
      note_id TEXT PRIMARY KEY REFERENCES notes(id) ON DELETE CASCADE,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      sealed TEXT NOT NULL,
      saved_at TEXT NOT NULL
    );
`,
  },
  // 30
  {
    script: `
    ALTER TABLE clients ADD COLUMN school_consents TEXT NOT NULL DEFAULT '';
    ALTER TABLE school_requests ADD COLUMN appointment_id TEXT REFERENCES appointments(id) ON DELETE SET NULL;
    ALTER TABLE school_requests ADD COLUMN demo INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE work_plan ADD COLUMN demo INTEGER NOT NULL DEFAULT 0;
`,
  },
  // 31
  {
    rebuildsTables: true,
    script: `
    CREATE TABLE groups_new (
      id TEXT PRIMARY KEY,
      school_id TEXT REFERENCES schools(id) ON DELETE SET NULL,
      kind TEXT NOT NULL CHECK (kind IN ('prevention','depistage','intervention','crisis','other')),
      topic TEXT NOT NULL,
      class_name TEXT NOT NULL DEFAULT '',
      planned INTEGER NOT NULL DEFAULT 0 CHECK (planned BETWEEN 0 AND 100),
      participants INTEGER NOT NULL DEFAULT 0 CHECK (participants BETWEEN 0 AND 1000),
      key_wrapped TEXT NOT NULL,
      sealed TEXT NOT NULL,
      status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active','closed')),
      created_at TEXT NOT NULL,
      closed_at TEXT,
      demo INTEGER NOT NULL DEFAULT 0,
      key_gen INTEGER NOT NULL DEFAULT 0
    );
    INSERT INTO groups_new (id, school_id, kind, topic, class_name, planned, participants,
        key_wrapped, sealed, status, created_at, closed_at, demo, key_gen)
      SELECT id, school_id, kind, topic, class_name, planned, participants,
        key_wrapped, sealed, status, created_at, closed_at, demo, key_gen FROM groups;
    DROP TABLE groups;
    ALTER TABLE groups_new RENAME TO groups;
    CREATE TRIGGER old_keys_groups AFTER DELETE ON groups BEGIN
      DELETE FROM old_keys WHERE owner_table = 'groups' AND owner_id = OLD.id;
    END;
    ALTER TABLE school_requests ADD COLUMN kind TEXT NOT NULL DEFAULT 'care' CHECK (kind IN ('care','prevention'));
    ALTER TABLE school_requests ADD COLUMN group_id TEXT REFERENCES groups(id) ON DELETE SET NULL;
`,
  },
  // 32
  {
    script: `
    CREATE TABLE vouchers (
      id TEXT PRIMARY KEY,
      code TEXT NOT NULL UNIQUE,
      kind TEXT NOT NULL CHECK (kind IN ('amount','sessions')),
      value_cents INTEGER NOT NULL DEFAULT 0 CHECK (value_cents >= 0),
      sessions INTEGER NOT NULL DEFAULT 0 CHECK (sessions >= 0),
      item_id TEXT,
      item_name TEXT NOT NULL DEFAULT '',
      price_cents INTEGER NOT NULL CHECK (price_cents >= 0),
      issued TEXT NOT NULL,
      valid_until TEXT NOT NULL,
      buyer TEXT NOT NULL DEFAULT '',
      buyer_email TEXT NOT NULL DEFAULT '',
      recipient TEXT NOT NULL DEFAULT '',
      note TEXT NOT NULL DEFAULT '',
      invoice_id TEXT REFERENCES invoices(id) ON DELETE SET NULL,
      cancelled INTEGER NOT NULL DEFAULT 0,
      blocked INTEGER NOT NULL DEFAULT 0,
      reason TEXT NOT NULL DEFAULT '',
      demo INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE TABLE voucher_uses (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      voucher_id TEXT NOT NULL REFERENCES vouchers(id) ON DELETE CASCADE,
      used_on TEXT NOT NULL,
      amount_cents INTEGER NOT NULL DEFAULT 0 CHECK (amount_cents >= 0),
      sessions INTEGER NOT NULL DEFAULT 0 CHECK (sessions >= 0),
      appointment_id TEXT REFERENCES appointments(id) ON DELETE SET NULL,
      invoice_id TEXT REFERENCES invoices(id) ON DELETE SET NULL,
      cancelled INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE INDEX voucher_uses_voucher ON voucher_uses (voucher_id);
    CREATE INDEX voucher_uses_appt ON voucher_uses (appointment_id);
`,
  },
];
