import type { Migration } from "./migrations";

export const migrations1to10: readonly Migration[] = [
  // 1
  {
    script: `
    CREATE TABLE settings (
      key TEXT PRIMARY KEY,
      value TEXT NOT NULL
    );
    CREATE TABLE clients (
      id TEXT PRIMARY KEY,
      title_before TEXT NOT NULL DEFAULT '',
      first_name TEXT NOT NULL,
      last_name TEXT NOT NULL,
      title_after TEXT NOT NULL DEFAULT '',
      birth_date TEXT,
      phone TEXT,
      email TEXT,
      address TEXT NOT NULL DEFAULT '',
      guardian_name TEXT NOT NULL DEFAULT '',
      guardian_relation TEXT NOT NULL DEFAULT '',
      guardian_phone TEXT,
      guardian_email TEXT,
      partner_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active','closed')),
      created_at TEXT NOT NULL,
      closed_at TEXT,
      closing_reason TEXT NOT NULL DEFAULT '',
      last_contact TEXT,
      retention_extended_until TEXT,
      retention_reason TEXT NOT NULL DEFAULT '',
      key_wrapped TEXT NOT NULL,
      demo INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX clients_name ON clients (last_name, first_name);
    CREATE TABLE appointments (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      partner_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      start TEXT NOT NULL,
      minutes INTEGER NOT NULL CHECK (minutes BETWEEN 5 AND 600),
      kind TEXT NOT NULL DEFAULT 'individual',
      place TEXT NOT NULL DEFAULT '',
      status TEXT NOT NULL DEFAULT 'planned' CHECK (status IN ('planned','done','cancelled','no_show')),
      price_cents INTEGER NOT NULL DEFAULT 0 CHECK (price_cents >= 0),
      memo TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL
    );
    CREATE INDEX appointments_start ON appointments (start);
    CREATE INDEX appointments_client ON appointments (client_id, start);
    CREATE TABLE notes (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      appointment_id TEXT REFERENCES appointments(id) ON DELETE SET NULL,
      kind TEXT NOT NULL CHECK (kind IN ('note','anamnesis','plan','closing')),
      date TEXT NOT NULL,
      sealed TEXT NOT NULL,
      finished INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE INDEX notes_client ON notes (client_id, date);
    CREATE TABLE invoices (
      id TEXT PRIMARY KEY,
      number TEXT NOT NULL UNIQUE,
      client_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      appointment_id TEXT REFERENCES appointments(id) ON DELETE SET NULL,
      payer_name TEXT NOT NULL,
      payer_address TEXT NOT NULL DEFAULT '',
      description TEXT NOT NULL,
      issued TEXT NOT NULL,
      amount_cents INTEGER NOT NULL CHECK (amount_cents > 0),
      method TEXT NOT NULL CHECK (method IN ('transfer','cash','card')),
      paid_on TEXT,
      cancelled INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE INDEX invoices_issued ON invoices (issued);
    CREATE TABLE journal (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      at TEXT NOT NULL,
      action TEXT NOT NULL,
      client_id TEXT,
      detail TEXT NOT NULL DEFAULT ''
    );
`,
  },
  // 2
  {
    script: `
    ALTER TABLE clients ADD COLUMN reminders INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE requests (
      id TEXT PRIMARY KEY,
      rid TEXT NOT NULL,
      received_at TEXT NOT NULL,
      contact TEXT NOT NULL,
      sealed TEXT,
      status TEXT NOT NULL DEFAULT 'new' CHECK (status IN ('new','waitlist','done')),
      client_id TEXT REFERENCES clients(id) ON DELETE SET NULL
    );
`,
  },
  // 3
  {
    script: `
    ALTER TABLE clients ADD COLUMN reminder_lang TEXT NOT NULL DEFAULT 'sk' CHECK (reminder_lang IN ('sk','en'));
    ALTER TABLE clients ADD COLUMN informed_on TEXT;
    CREATE TABLE education (
      id TEXT PRIMARY KEY,
      kind TEXT NOT NULL CHECK (kind IN ('education','supervision')),
      date TEXT NOT NULL,
      title TEXT NOT NULL DEFAULT '',
      hours REAL NOT NULL DEFAULT 0 CHECK (hours >= 0),
      credits REAL NOT NULL DEFAULT 0 CHECK (credits >= 0),
      person TEXT NOT NULL DEFAULT '',
      note TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL
    );
    CREATE INDEX education_date ON education (kind, date);
`,
  },
  // 4
  {
    script: `
    CREATE TABLE note_templates (
      id TEXT PRIMARY KEY,
      name TEXT NOT NULL,
      kind TEXT NOT NULL CHECK (kind IN ('note','anamnesis','plan','closing')),
      fields TEXT NOT NULL,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
`,
  },
  // 5
  {
    script: `
    CREATE TABLE series (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      freq TEXT NOT NULL CHECK (freq IN ('weekly','biweekly','monthly')),
      first TEXT NOT NULL,
      count INTEGER NOT NULL CHECK (count BETWEEN 1 AND 200),
      minutes INTEGER NOT NULL,
      kind TEXT NOT NULL DEFAULT 'individual',
      place TEXT NOT NULL DEFAULT '',
      invite_seq INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    ALTER TABLE appointments ADD COLUMN series_id TEXT REFERENCES series(id) ON DELETE SET NULL;
    ALTER TABLE appointments ADD COLUMN series_at TEXT;
    ALTER TABLE appointments ADD COLUMN invite_seq INTEGER NOT NULL DEFAULT 0;
    CREATE INDEX appointments_series ON appointments (series_id, series_at);
`,
  },
  // 6
  {
    script: `
    ALTER TABLE appointments ADD COLUMN room_id INTEGER;
    ALTER TABLE appointments ADD COLUMN center_appt TEXT;
    ALTER TABLE appointments ADD COLUMN center_version INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE appointments ADD COLUMN center_sent TEXT NOT NULL DEFAULT '';
    ALTER TABLE appointments ADD COLUMN center_origin TEXT NOT NULL DEFAULT '';
    CREATE UNIQUE INDEX appointments_center ON appointments (center_appt);
    CREATE TABLE center_pending (
      id TEXT PRIMARY KEY,
      kind TEXT NOT NULL CHECK (kind IN ('new','conflict')),
      data TEXT NOT NULL,
      received_at TEXT NOT NULL
    );
    CREATE TABLE center_cancelled (
      center_appt TEXT PRIMARY KEY,
      version INTEGER NOT NULL,
      data TEXT NOT NULL
    );
`,
  },
  // 7
  {
    script: `
    ALTER TABLE clients ADD COLUMN sms_reminders INTEGER NOT NULL DEFAULT 0;
`,
  },
  // 8
  {
    script: `
    CREATE TABLE schools (
      id TEXT PRIMARY KEY,
      name TEXT NOT NULL,
      address TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL
    );
    ALTER TABLE clients ADD COLUMN school_id TEXT REFERENCES schools(id) ON DELETE SET NULL;
    ALTER TABLE clients ADD COLUMN class_name TEXT NOT NULL DEFAULT '';
    ALTER TABLE clients ADD COLUMN area TEXT NOT NULL DEFAULT '';
    CREATE TABLE groups (
      id TEXT PRIMARY KEY,
      school_id TEXT REFERENCES schools(id) ON DELETE SET NULL,
      kind TEXT NOT NULL CHECK (kind IN ('prevention','depistage','intervention','other')),
      topic TEXT NOT NULL,
      class_name TEXT NOT NULL DEFAULT '',
      planned INTEGER NOT NULL DEFAULT 0 CHECK (planned BETWEEN 0 AND 100),
      participants INTEGER NOT NULL DEFAULT 0 CHECK (participants BETWEEN 0 AND 1000),
      key_wrapped TEXT NOT NULL,
      sealed TEXT NOT NULL,
      status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active','closed')),
      created_at TEXT NOT NULL,
      closed_at TEXT,
      demo INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE group_meetings (
      id TEXT PRIMARY KEY,
      group_id TEXT NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
      date TEXT NOT NULL,
      minutes INTEGER NOT NULL DEFAULT 45 CHECK (minutes BETWEEN 5 AND 600),
      sealed TEXT NOT NULL,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE INDEX group_meetings_group ON group_meetings (group_id, date);
    CREATE TABLE school_requests (
      id TEXT PRIMARY KEY,
      number TEXT NOT NULL UNIQUE,
      received TEXT NOT NULL,
      school_id TEXT REFERENCES schools(id) ON DELETE SET NULL,
      requester TEXT NOT NULL,
      requester_kind TEXT NOT NULL CHECK (requester_kind IN ('parent','teacher','pupil','other')),
      client_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      closed_on TEXT,
      key_wrapped TEXT NOT NULL,
      sealed TEXT NOT NULL,
      created_at TEXT NOT NULL
    );
    CREATE TABLE work_plan (
      id TEXT PRIMARY KEY,
      month TEXT NOT NULL,
      school_id TEXT REFERENCES schools(id) ON DELETE SET NULL,
      activity TEXT NOT NULL,
      partner TEXT NOT NULL DEFAULT '',
      output TEXT NOT NULL DEFAULT '',
      done INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE INDEX work_plan_month ON work_plan (month);
`,
  },
  // 9
  {
    script: `
    CREATE TABLE note_versions (
      id TEXT PRIMARY KEY,
      note_id TEXT NOT NULL REFERENCES notes(id) ON DELETE CASCADE,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      version INTEGER NOT NULL CHECK (version >= 1),
      date TEXT NOT NULL,
      finished INTEGER NOT NULL,
      sealed TEXT NOT NULL,
      saved_at TEXT NOT NULL,
      replaced_at TEXT NOT NULL,
      UNIQUE (note_id, version)
    );
`,
  },
  // 10
  {
    script: `
    ALTER TABLE clients ADD COLUMN informed_how TEXT NOT NULL DEFAULT '';
    ALTER TABLE clients ADD COLUMN consent_on TEXT;
    ALTER TABLE clients ADD COLUMN online_ref TEXT;
    CREATE UNIQUE INDEX clients_online_ref ON clients (online_ref);
    CREATE TABLE information_sends (
      client_id TEXT PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
      lang TEXT NOT NULL CHECK (lang IN ('sk','en')),
      version TEXT NOT NULL,
      sent_to TEXT NOT NULL,
      sent_at TEXT NOT NULL,
      opened_at TEXT,
      confirmed_at TEXT
    );
`,
  },
];
