import { isRichDocumentPath, parseRichDocument, serializeRichDocument } from "./richDocument";

describe("rich document files", () => {
  it("writes members in order, leaving unset ones out", () => {
    const text = serializeRichDocument({
      title: "Essay",
      created: "2026-01-02T03:04:05.006Z",
      docMode: "doc",
      marginTop: 0.5,
      typography: {},
      content: '{"type":"doc","content":[]}',
    });
    expect(Object.keys(JSON.parse(text))).toEqual(["tindravel", "title", "created", "format", "contentType", "docMode", "margins", "typography", "content"]);
    expect(JSON.parse(text)).toMatchObject({ tindravel: 3, format: "rich", margins: { top: 0.5, bottom: 1, left: 1, right: 1 }, content: { type: "doc" } });
    expect(text).toContain('\n  "title": "Essay"');
  });

  it.each([
    ["a note without a top margin has no margins", { docMode: "note" as const, marginBottom: 2, content: "x" }, "margins", undefined],
    ["a blank header and footer are left out", { docMode: "note" as const, headerText: "", content: "x" }, "headerFooter", undefined],
    ["a footer alone brings the group", { docMode: "note" as const, footerText: "{page}", content: "x" }, "headerFooter", { footerText: "{page}" }],
    ["code keeps its language and plain format", { docMode: "note" as const, contentType: "python", content: "print(1)" }, "format", "plain"],
  ])("%s", (_label, doc, member, expected) => {
    expect(JSON.parse(serializeRichDocument(doc))[member]).toEqual(expected);
  });

  it.each([
    ["rich content", '{"format":"rich","content":{"type":"doc"},"docMode":"doc","margins":{"top":2}}', '{"type":"doc"}', "doc"],
    ["plain text content", '{"format":"plain","content":"hello"}', "hello", "note"],
    ["content of no known form", '{"format":"rich","content":[1]}', '{"format":"rich","content":[1]}', "note"],
  ])("reads %s", (_label, text, content, docMode) => {
    expect(parseRichDocument(text)).toMatchObject({ content, docMode });
  });

  it("is not a document when the text is not a JSON object", () => {
    expect(parseRichDocument("# heading")).toBeNull();
    expect(parseRichDocument("[1,2]")).toBeNull();
    expect([isRichDocumentPath("/a/B.TGD"), isRichDocumentPath("/a/old.tvd"), isRichDocumentPath("/a/tgd.md")]).toEqual([true, true, false]);
  });
});
