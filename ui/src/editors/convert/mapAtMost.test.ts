import { describe, expect, it } from "vitest";
import { mapAtMost } from "./mapAtMost";

// Steps that finish in the order given by `finishOrder`, each only when released, so the test
// sees how many are pending at every moment. Before each release the started steps have run on.
async function run(count: number, limit: number, finishOrder: number[]) {
  const pending = new Map<number, () => void>();
  let most = 0;
  const done = mapAtMost(Array.from({ length: count }, (_, i) => i), limit, (i) => {
    most = Math.max(most, pending.size + 1);
    return new Promise<string>((resolve) => pending.set(i, () => resolve(`r${i}`)));
  });
  for (const i of finishOrder) {
    await new Promise((settled) => setTimeout(settled));
    expect(pending.has(i)).toBe(true);
    pending.get(i)!();
    pending.delete(i);
  }
  return { results: await done, most };
}

describe("mapAtMost", () => {
  it.each([
    ["no items", 0, 4, []],
    ["fewer items than the limit", 2, 4, [1, 0]],
    ["items finishing in order", 6, 4, [0, 1, 2, 3, 4, 5]],
    ["items finishing out of order", 7, 4, [3, 1, 4, 0, 6, 2, 5]],
    ["one at a time", 3, 1, [0, 1, 2]],
  ])("keeps the order and the limit with %s", async (_, count, limit, finishOrder) => {
    const { results, most } = await run(count, limit, finishOrder);
    expect(results).toEqual(Array.from({ length: count }, (_, i) => `r${i}`));
    expect(most).toBe(Math.min(count, limit));
  });

  it("rejects when a step rejects", async () => {
    await expect(mapAtMost([1, 2, 3], 2, async (i) => (i === 2 ? Promise.reject(new Error("no")) : i))).rejects.toThrow("no");
  });
});
