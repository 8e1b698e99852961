// What billing adds to the waiting list, against the real core.
import { describe, expect, it } from "vitest";
import { addMoneyWaiting } from "../../src/app/money-waiting";
import { WaitingSources } from "../../src/app/waiting-items";
import { hostMissing } from "../host";
import { moneyPractices } from "../practice/money/money-host";

describe.skipIf(hostMissing)("billing's waiting items", () => {
  const open = moneyPractices();

  it("count done sessions without a document until they have one, and nothing when the practice issues none", async () => {
    const { practice, money, session } = await open();
    const waiting = new WaitingSources();
    addMoneyWaiting(waiting, () => practice);
    expect(await waiting.items()).toEqual([]);
    const first = await session("2026-01-08T10:00");
    await session("2026-01-09T10:00");
    expect(await waiting.items()).toEqual([{ key: "without-invoice", level: "info", text: "2 sedenia bez dokladu", target: { name: "invoices", tab: "unbilled" } }]);
    await money.documents.issueForAppointment(first, { method: "cash", paid: true });
    expect((await waiting.items()).map((item) => item.text)).toEqual(["1 sedenie bez dokladu"]);
    await practice.setFeature("money.invoices", false);
    expect(await waiting.items()).toEqual([]);
  });
});
