import type { Migration } from "./migrations";

export const migrations11to20: readonly Migration[] = [
  // 11
  {
    script: `
    CREATE TABLE guardians (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      position INTEGER NOT NULL CHECK (position IN (1, 2)),
      title_before TEXT NOT NULL DEFAULT '',
      first_name TEXT NOT NULL,
      last_name TEXT NOT NULL DEFAULT '',
      title_after TEXT NOT NULL DEFAULT '',
      relation TEXT NOT NULL DEFAULT '',
      phone TEXT,
      email TEXT,
      reminders INTEGER NOT NULL DEFAULT 0,
      conflict INTEGER NOT NULL DEFAULT 0,
      conflict_note TEXT NOT NULL DEFAULT '',
      ended_on TEXT,
      created_at TEXT NOT NULL
    );
    CREATE UNIQUE INDEX guardians_active ON guardians (client_id, position) WHERE ended_on IS NULL;
    ALTER TABLE clients ADD COLUMN adult_decided_on TEXT;
`,
  },
  // 12
  {
    script: `
    ALTER TABLE notes ADD COLUMN joint_id TEXT;
    CREATE INDEX notes_joint ON notes (joint_id);
`,
  },
  // 13
  {
    script: `
    CREATE TABLE note_closings (
      note_id TEXT PRIMARY KEY REFERENCES notes(id) ON DELETE CASCADE,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      missing TEXT NOT NULL,
      sealed TEXT NOT NULL,
      closed_at TEXT NOT NULL
    );
`,
  },
  // 14
  {
    script: `
    ALTER TABLE clients ADD COLUMN appts_token TEXT;
    ALTER TABLE appointments ADD COLUMN confirmed_at TEXT;
    ALTER TABLE appointments ADD COLUMN cancelled_by TEXT NOT NULL DEFAULT '';
    ALTER TABLE appointments ADD COLUMN cancel_late INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE freed_slots (
      id TEXT PRIMARY KEY,
      start TEXT NOT NULL,
      minutes INTEGER NOT NULL,
      place TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL,
      offered_to TEXT,
      offered_at TEXT,
      closed INTEGER NOT NULL DEFAULT 0
    );
`,
  },
  // 15
  {
    script: `
    CREATE TABLE extract_requests (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      who TEXT NOT NULL CHECK (who IN ('client','guardian')),
      purpose TEXT NOT NULL,
      received_at TEXT NOT NULL,
      status TEXT NOT NULL DEFAULT 'new' CHECK (status IN ('new','done','rejected')),
      paused INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE extract_links (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      recipient TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL,
      expires_at TEXT NOT NULL,
      downloaded_at TEXT
    );
`,
  },
  // 16
  {
    script: `
    ALTER TABLE appointments ADD COLUMN workplace_id TEXT;
    ALTER TABLE appointments ADD COLUMN online_url TEXT NOT NULL DEFAULT '';
    CREATE TABLE blocks (
      id TEXT PRIMARY KEY,
      start TEXT NOT NULL,
      stop TEXT NOT NULL,
      kind TEXT NOT NULL CHECK (kind IN ('block','vacation','sick','education','other')),
      all_day INTEGER NOT NULL DEFAULT 0,
      note TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL
    );
    CREATE INDEX blocks_start ON blocks (start);
    CREATE TABLE waitlist (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      note TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL,
      closed_at TEXT
    );
    CREATE TABLE messages (
      id TEXT PRIMARY KEY,
      client_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      kind TEXT NOT NULL DEFAULT 'message',
      channel TEXT NOT NULL CHECK (channel IN ('email','sms')),
      recipient TEXT NOT NULL,
      subject TEXT NOT NULL DEFAULT '',
      sent_at TEXT NOT NULL,
      status TEXT NOT NULL DEFAULT 'sent' CHECK (status IN ('scheduled','sent','delivered','failed')),
      status_at TEXT,
      detail TEXT NOT NULL DEFAULT ''
    );
    CREATE INDEX messages_client ON messages (client_id, sent_at);
    ALTER TABLE clients ADD COLUMN unsub_token TEXT;
`,
  },
  // 17
  {
    script: `
    ALTER TABLE clients ADD COLUMN paused_on TEXT;
    ALTER TABLE clients ADD COLUMN prefs TEXT NOT NULL DEFAULT '';
    CREATE TABLE care_items (
      id TEXT PRIMARY KEY,
      client_id TEXT REFERENCES clients(id) ON DELETE CASCADE,
      kind TEXT NOT NULL CHECK (kind IN ('card','contact','task','quick','journal')),
      date TEXT NOT NULL,
      due TEXT,
      priority INTEGER NOT NULL DEFAULT 0 CHECK (priority BETWEEN 0 AND 3),
      done_at TEXT,
      sealed TEXT NOT NULL,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE INDEX care_items_client ON care_items (client_id, kind, date);
    CREATE TABLE attachments (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      note_id TEXT REFERENCES notes(id) ON DELETE SET NULL,
      kind TEXT NOT NULL DEFAULT 'file' CHECK (kind IN ('file','photo','recording')),
      size INTEGER NOT NULL,
      meta_sealed TEXT NOT NULL,
      data_sealed TEXT NOT NULL,
      consent_on TEXT,
      delete_after TEXT,
      created_at TEXT NOT NULL
    );
    CREATE INDEX attachments_client ON attachments (client_id, created_at);
`,
  },
  // 18
  {
    script: `
    CREATE TABLE evupp_records (
      id TEXT PRIMARY KEY,
      date TEXT NOT NULL,
      employee TEXT NOT NULL DEFAULT '',
      client_id TEXT REFERENCES clients(id) ON DELETE CASCADE,
      activity TEXT NOT NULL,
      subkind TEXT NOT NULL DEFAULT '',
      minutes INTEGER NOT NULL DEFAULT 0,
      form TEXT NOT NULL DEFAULT 'individual' CHECK (form IN ('individual','group')),
      group_ids TEXT NOT NULL DEFAULT '[]',
      participants INTEGER NOT NULL DEFAULT 0,
      kindergarten INTEGER NOT NULL DEFAULT 0,
      co_worker TEXT NOT NULL DEFAULT '',
      reason TEXT NOT NULL DEFAULT '',
      level INTEGER CHECK (level IN (3,4)),
      appointment_id TEXT REFERENCES appointments(id) ON DELETE SET NULL,
      note_id TEXT REFERENCES notes(id) ON DELETE SET NULL,
      transcribed_at TEXT,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE INDEX evupp_date ON evupp_records (date);
`,
  },
  // 19
  {
    script: `
    CREATE TABLE price_items (
      id TEXT PRIMARY KEY,
      category TEXT NOT NULL DEFAULT '',
      name TEXT NOT NULL,
      kind TEXT NOT NULL DEFAULT 'session' CHECK (kind IN ('session','extension','service','package','cancel')),
      appt_kind TEXT NOT NULL DEFAULT '',
      minutes INTEGER NOT NULL DEFAULT 0,
      max_persons INTEGER NOT NULL DEFAULT 0,
      sessions INTEGER NOT NULL DEFAULT 0,
      therapist TEXT NOT NULL DEFAULT '',
      position INTEGER NOT NULL DEFAULT 0,
      archived INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE TABLE price_rates (
      item_id TEXT NOT NULL REFERENCES price_items(id) ON DELETE CASCADE,
      valid_from TEXT NOT NULL,
      price_cents INTEGER NOT NULL CHECK (price_cents >= 0),
      announced_at TEXT,
      PRIMARY KEY (item_id, valid_from)
    );
    CREATE TABLE discount_groups (
      id TEXT PRIMARY KEY,
      name TEXT NOT NULL,
      percent INTEGER NOT NULL CHECK (percent BETWEEN 1 AND 100),
      archived INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE payers (
      id TEXT PRIMARY KEY,
      name TEXT NOT NULL,
      address TEXT NOT NULL DEFAULT '',
      ico TEXT NOT NULL DEFAULT '',
      dic TEXT NOT NULL DEFAULT '',
      ic_dph TEXT NOT NULL DEFAULT '',
      email TEXT NOT NULL DEFAULT '',
      peppol_id TEXT NOT NULL DEFAULT '',
      contract TEXT NOT NULL DEFAULT '',
      sessions INTEGER NOT NULL DEFAULT 0,
      price_cents INTEGER NOT NULL DEFAULT 0,
      description TEXT NOT NULL DEFAULT '',
      archived INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE TABLE client_money (
      client_id TEXT PRIMARY KEY REFERENCES clients(id) ON DELETE CASCADE,
      discount_pct INTEGER NOT NULL DEFAULT 0 CHECK (discount_pct BETWEEN 0 AND 100),
      discount_sealed TEXT,
      payer_id TEXT REFERENCES payers(id) ON DELETE SET NULL,
      payer_code TEXT NOT NULL DEFAULT '',
      price_item TEXT
    );
    CREATE TABLE packages (
      id TEXT PRIMARY KEY,
      client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
      item_id TEXT,
      name TEXT NOT NULL,
      sessions INTEGER NOT NULL CHECK (sessions >= 1),
      price_cents INTEGER NOT NULL CHECK (price_cents >= 0),
      bought_on TEXT NOT NULL,
      invoice_id TEXT,
      closed INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE package_uses (
      package_id TEXT NOT NULL REFERENCES packages(id) ON DELETE CASCADE,
      appointment_id TEXT NOT NULL REFERENCES appointments(id) ON DELETE CASCADE,
      PRIMARY KEY (appointment_id)
    );
    CREATE TABLE appt_extras (
      id TEXT PRIMARY KEY,
      appointment_id TEXT NOT NULL REFERENCES appointments(id) ON DELETE CASCADE,
      item_id TEXT,
      label TEXT NOT NULL,
      price_cents INTEGER NOT NULL CHECK (price_cents >= 0),
      created_at TEXT NOT NULL
    );
    ALTER TABLE appointments ADD COLUMN payer_id TEXT;
    ALTER TABLE appointments ADD COLUMN price_item TEXT;
    ALTER TABLE appointments ADD COLUMN payer_invoice TEXT;
    ALTER TABLE invoices ADD COLUMN payer_id TEXT;
    ALTER TABLE invoices ADD COLUMN paid_where TEXT NOT NULL DEFAULT '';
    ALTER TABLE invoices ADD COLUMN ekasa_no TEXT NOT NULL DEFAULT '';
    ALTER TABLE invoices ADD COLUMN vs TEXT NOT NULL DEFAULT '';
    ALTER TABLE invoices ADD COLUMN items TEXT NOT NULL DEFAULT '';
    ALTER TABLE invoices ADD COLUMN period TEXT NOT NULL DEFAULT '';
    ALTER TABLE invoices ADD COLUMN due TEXT;
    CREATE TABLE invoice_events (
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      invoice_id TEXT NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
      at TEXT NOT NULL,
      action TEXT NOT NULL,
      channel TEXT NOT NULL DEFAULT '',
      recipient TEXT NOT NULL DEFAULT '',
      detail TEXT NOT NULL DEFAULT ''
    );
    CREATE INDEX invoice_events_invoice ON invoice_events (invoice_id, at);
    CREATE TABLE bank_payments (
      id TEXT PRIMARY KEY,
      booked TEXT NOT NULL,
      amount_cents INTEGER NOT NULL,
      vs TEXT NOT NULL DEFAULT '',
      invoice_id TEXT REFERENCES invoices(id) ON DELETE SET NULL,
      imported_at TEXT NOT NULL
    );
`,
  },
  // 20
  {
    script: `
    CREATE TABLE doc_templates (
      id TEXT PRIMARY KEY,
      kind TEXT NOT NULL,
      name TEXT NOT NULL,
      body TEXT NOT NULL,
      builtin_id TEXT,
      builtin_version INTEGER,
      price_item TEXT,
      archived INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE TABLE doc_assets (
      id TEXT PRIMARY KEY CHECK (id IN ('logo','stamp','signature')),
      data TEXT NOT NULL,
      updated_at TEXT NOT NULL
    );
    CREATE TABLE doc_seen (
      builtin_id TEXT PRIMARY KEY,
      version INTEGER NOT NULL
    );
    CREATE TABLE issued_docs (
      id TEXT PRIMARY KEY,
      client_id TEXT REFERENCES clients(id) ON DELETE CASCADE,
      template_id TEXT NOT NULL,
      kind TEXT NOT NULL,
      title TEXT NOT NULL,
      recipient TEXT NOT NULL DEFAULT '',
      basis TEXT NOT NULL DEFAULT '',
      consent_on TEXT,
      sealed TEXT NOT NULL,
      sha256 TEXT NOT NULL,
      issued_at TEXT NOT NULL
    );
    CREATE INDEX issued_docs_client ON issued_docs (client_id, issued_at);
    CREATE TABLE contacts (
      id TEXT PRIMARY KEY,
      kind TEXT NOT NULL DEFAULT 'colleague' CHECK (kind IN ('colleague','service','crisis')),
      title_before TEXT NOT NULL DEFAULT '',
      first_name TEXT NOT NULL DEFAULT '',
      last_name TEXT NOT NULL DEFAULT '',
      title_after TEXT NOT NULL DEFAULT '',
      organization TEXT NOT NULL DEFAULT '',
      profession TEXT NOT NULL DEFAULT '',
      address TEXT NOT NULL DEFAULT '',
      phone TEXT,
      email TEXT NOT NULL DEFAULT '',
      note TEXT NOT NULL DEFAULT '',
      archived INTEGER NOT NULL DEFAULT 0,
      created_at TEXT NOT NULL
    );
    CREATE TABLE gdpr_requests (
      id TEXT PRIMARY KEY,
      client_id TEXT REFERENCES clients(id) ON DELETE SET NULL,
      requester TEXT NOT NULL DEFAULT '',
      kind TEXT NOT NULL CHECK (kind IN ('access','rectification','erasure','restriction','portability','objection')),
      received_on TEXT NOT NULL,
      due_on TEXT NOT NULL,
      extended INTEGER NOT NULL DEFAULT 0,
      status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open','done','rejected')),
      closed_on TEXT,
      note TEXT NOT NULL DEFAULT '',
      created_at TEXT NOT NULL
    );
`,
  },
];
