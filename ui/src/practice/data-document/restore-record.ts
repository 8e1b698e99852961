// The last section of an import: what needs every other row in place. Cards
// from before guardians had rows of their own get them, and the restore
// itself goes into the journal, stamped with the time the document was made.
import { completeGuardianRows } from "../clients/guardians";
import type { DataSection } from "./section";

export const restoreRecordSection: DataSection = {
  name: "backup.restore",
  async exportData() {
    return {};
  },
  async importData({ practice, tx, document }) {
    await completeGuardianRows(practice, tx);
    await practice.log("backup.restore", null, document.exportedAt, tx);
  },
};
