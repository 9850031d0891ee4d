import {
  findNamedSession,
  parseNamedSessions,
  removeNamedSession,
  renameNamedSessionInList,
  serializeNamedSessions,
  upsertNamedSession,
  type NamedSession,
} from "./namedSessions";

const session = (name: string, openPaths: string[] = []): NamedSession => ({
  name,
  openPaths,
  activePath: openPaths[0] ?? null,
  caretPositions: {},
  savedAt: 1,
});

const names = (list: NamedSession[]) => list.map((entry) => entry.name);

describe("named session lists", () => {
  it("replaces a session of the same name in any case and spacing, keeping the list sorted", () => {
    const list = [session("chapter 3 ", ["/ws/old.md"]), session("Appendix"), session("Zebra")];
    const saved = upsertNamedSession(list, session("Chapter 3", ["/ws/new.md"]));
    expect(names(saved)).toEqual(["Appendix", "Chapter 3", "Zebra"]);
    expect(findNamedSession(saved, " CHAPTER 3")?.openPaths).toEqual(["/ws/new.md"]);
  });

  it.each([
    ["another letter case of its own name", ["Notes", "Plan"], "Notes", "notes", ["notes", "Plan"]],
    ["a free name, sorted again", ["Alpha", "Notes"], "Alpha", "  Zulu ", ["Notes", "Zulu"]],
    ["the name of another session", ["Notes", "Plan"], "Notes", "plan", null],
    ["a blank name", ["Notes"], "Notes", "   ", null],
    ["a session that is not there", ["Notes"], "Other", "New", null],
    ["the same name", ["Notes"], "Notes", " Notes ", null],
  ])("renaming to %s", (_label, before, oldName, newName, after) => {
    const list = before.map((name) => session(name));
    const renamed = renameNamedSessionInList(list, oldName, newName);
    if (after === null) expect(renamed).toBe(list);
    else expect(names(renamed)).toEqual(after);
  });

  it("removes every session of the name, and nothing when there is none", () => {
    const list = [session("a"), session("A "), session("b")];
    expect(names(removeNamedSession(list, "a"))).toEqual(["b"]);
    expect(names(removeNamedSession(list, "c"))).toEqual(["a", "A ", "b"]);
  });
});

describe("the sessions file", () => {
  it.each([
    ["an empty text", ""],
    ["text that is not JSON", "{"],
    ["a list", "[]"],
    ["sessions that are not a list", '{"sessions": {}}'],
  ])("reads %s as no sessions", (_label, text) => {
    expect(parseNamedSessions(text)).toEqual([]);
  });

  it("drops bad entries, cleans the rest and sorts them by name", () => {
    const text = JSON.stringify({
      sessions: [
        { name: "no paths" },
        { name: "   ", openPaths: [] },
        { name: 7, openPaths: [] },
        "text",
        {
          extra: true,
          savedAt: "yesterday",
          caretPositions: { "/a.md": 3, "/b.md": -1, "/c.md": "4", "/d.md": 1.5e400 },
          activePath: 9,
          openPaths: ["/a.md", 3, null, "/b.md"],
          name: "  Zed ",
        },
        { name: "alpha", openPaths: [], caretPositions: [], activePath: "/x.md", savedAt: 5 },
      ],
    });
    expect(parseNamedSessions(text)).toEqual([
      { name: "alpha", openPaths: [], activePath: "/x.md", caretPositions: {}, savedAt: 5 },
      {
        name: "Zed",
        openPaths: ["/a.md", "/b.md"],
        activePath: null,
        caretPositions: { "/a.md": 3, "/b.md": 0, "/c.md": 0, "/d.md": 0 },
        savedAt: 0,
      },
    ]);
  });

  it("is written with a two-space indent, keys in order, without a final line break", () => {
    const parsed = parseNamedSessions(
      JSON.stringify({ sessions: [{ savedAt: 2, caretPositions: { "/a.md": 1 }, activePath: "/a.md", openPaths: ["/a.md"], name: "One" }] }),
    );
    expect(serializeNamedSessions(parsed)).toBe(
      [
        "{",
        '  "sessions": [',
        "    {",
        '      "name": "One",',
        '      "openPaths": [',
        '        "/a.md"',
        "      ],",
        '      "activePath": "/a.md",',
        '      "caretPositions": {',
        '        "/a.md": 1',
        "      },",
        '      "savedAt": 2',
        "    }",
        "  ]",
        "}",
      ].join("\n"),
    );
  });
});
