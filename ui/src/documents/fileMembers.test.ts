import { describe, expect, it } from "vitest";
import { changedMembers, membersOf, membersOfFile, withMembers } from "./fileMembers";

const file = {
  tindravel: 3,
  title: "T",
  docMode: "doc",
  pageSize: "a4",
  margins: { top: 6, bottom: 6, left: "wide", right: null },
  headerFooter: { headerText: "H", headerAlign: "middle" },
  typography: { noteFontSize: 20, lineHeight: null, noteFontFamily: "Cambria, Georgia, serif", pageWidth: "800", extra: 1 },
  content: { type: "doc" },
};

describe("file members", () => {
  it("reads the usable values a file holds, leaving out null and misshapen ones", () => {
    expect(membersOfFile(file)).toEqual({
      docMode: "doc",
      pageSize: "a4",
      marginTop: 6,
      marginBottom: 6,
      headerText: "H",
      noteFontSize: 20,
      noteFontFamily: "Cambria, Georgia, serif",
    });
    expect(membersOfFile({ margins: [1, 2], typography: "big", docMode: "slides" })).toEqual({});
  });

  it("holds numbers to the page setup's ranges and ignores a font value that is no font stack", () => {
    const absurd = JSON.parse(`{
      "margins": { "top": 1e308, "bottom": -1e308, "left": 1e309, "right": 0.5 },
      "typography": { "noteFontSize": 1e7, "lineHeight": 1e6, "pageWidth": -1, "paragraphSpacing": 12,
        "pagePaddingX": -5, "noteFontFamily": "serif; position:fixed; inset:0; background:#c00" }
    }`);
    expect(membersOfFile(absurd)).toEqual({
      marginTop: 17,
      marginBottom: 0,
      marginLeft: 17,
      marginRight: 0.5,
      noteFontSize: 72,
      lineHeight: 3,
      pageWidth: 300,
      paragraphSpacing: 12,
      pagePaddingX: 0,
    });
  });

  it.each([
    ["nothing changed: the file stays as it was", {}, file],
    [
      "a changed margin goes into the margins, the others as they were",
      { marginTop: 2 },
      { ...file, margins: { top: 2, bottom: 6, left: "wide", right: null } },
    ],
    [
      "changed values fill members the file lacked",
      { footerText: "{page}", paragraphSpacing: 4 },
      {
        ...file,
        headerFooter: { headerText: "H", headerAlign: "middle", footerText: "{page}" },
        typography: { ...file.typography, paragraphSpacing: 4 },
      },
    ],
    ["layout and paper", { docMode: "note" as const, pageSize: "legal" }, { ...file, docMode: "note", pageSize: "legal" }],
  ])("%s", (_name, changes, written) => {
    const before = JSON.stringify(file);
    const out = withMembers(file, changes);
    expect(out).toEqual(written);
    expect(Object.keys(out)).toEqual(Object.keys(file));
    expect(JSON.stringify(file)).toBe(before);
  });

  it("adds the member objects a file has none of", () => {
    expect(withMembers({ content: 1 }, { marginLeft: 0.5, lineHeight: 2 })).toEqual({ content: 1, margins: { left: 0.5 }, typography: { lineHeight: 2 } });
  });

  it("finds the values that differ from those opened with", () => {
    const opened = membersOf({ id: "x", content: "c", docMode: "doc", marginTop: 6, noteFontSize: 17 });
    expect(opened).toEqual({ docMode: "doc", marginTop: 6, noteFontSize: 17 });
    expect(changedMembers(opened, { ...opened, marginTop: 1, lineHeight: 2 })).toEqual({ marginTop: 1, lineHeight: 2 });
    expect(changedMembers(opened, opened)).toEqual({});
  });
});
