import { pushRecentFile, readRecentFiles, RECENT_KEY } from "./localState";

beforeEach(() => localStorage.clear());

describe("recent files", () => {
  it("keeps at most 8, newest first, one per path", () => {
    for (let i = 1; i <= 10; i++) pushRecentFile({ name: `f${i}`, path: `/ws/f${i}`, root: "/ws" });
    pushRecentFile({ name: "f5", path: "/ws/f5", root: "/ws" });
    expect(readRecentFiles().map((entry) => entry.name)).toEqual(["f5", "f10", "f9", "f8", "f7", "f6", "f4", "f3"]);
  });

  it.each([
    ["not JSON", "{oops"],
    ["not a list", '{"path":"/a"}'],
  ])("reads %s as empty", (_label, stored) => {
    localStorage.setItem(RECENT_KEY, stored);
    expect(readRecentFiles()).toEqual([]);
  });

  it("drops malformed entries", () => {
    const good = { name: "a", path: "/a", root: "/", openedAt: 1 };
    localStorage.setItem(RECENT_KEY, JSON.stringify([good, null, { ...good, openedAt: "1" }, { name: "b", path: "/b" }]));
    expect(readRecentFiles()).toEqual([good]);
  });
});
