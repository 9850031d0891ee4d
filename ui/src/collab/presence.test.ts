import { collaboratorsFrom, initialsOf } from "./presence";

describe("collaborators from awareness states", () => {
  it("lists the peers that publish a user, with defaults for what they leave out", () => {
    const states = new Map<number, Record<string, unknown>>([
      [1, { user: { name: "Me", color: "#000" } }],
      [2, { user: { name: "Ada Lovelace", color: "#123456" }, cursor: { anchor: 3, head: 9 } }],
      [3, { cursor: { head: 4 } }],
      [4, { user: {} }],
      [5, { user: { name: 7, color: null }, cursor: { head: "x" } }],
    ]);
    expect(collaboratorsFrom(states, 1, 1000)).toEqual([
      { id: "2", name: "Ada Lovelace", color: "#123456", cursorPos: 9, lastActive: 1000 },
      { id: "4", name: "User 4", color: "#c0865a", cursorPos: 0, lastActive: 1000 },
      { id: "5", name: "User 5", color: "#c0865a", cursorPos: 0, lastActive: 1000 },
    ]);
  });

  it.each([
    ["Ada Lovelace", "AL"],
    ["ada  byron lovelace", "AB"],
    ["user", "U"],
    ["émile zola", "ÉZ"],
    ["😀 smile", "😀S"],
  ])("%j has the initials %j", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});
