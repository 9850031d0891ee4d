import { describe, expect, it } from "vitest";
import { indexTexts } from "./findInFilesIndex";

const files = Array.from({ length: 70 }, (_, i) => `/w/${String(i).padStart(2, "0")}.${i % 10 === 3 ? "png" : "md"}`);

// Answers each run of reads later than the runs asked for after it.
function reverseReader(fail: (paths: string[]) => boolean) {
  const asked: string[][] = [];
  const read = (paths: string[]) =>
    new Promise<(string | null)[]>((resolve, reject) => {
      asked.push(paths);
      const answer = () => (fail(paths) ? reject(new Error("gone")) : resolve(paths.map((path) => (path.endsWith("7.md") ? null : `text of ${path}`))));
      setTimeout(answer, (10 - asked.length) * 5);
    });
  return { read, asked };
}

describe("indexTexts", () => {
  it("adds the texts in tree order whatever order the runs of reads come back in", async () => {
    const { read, asked } = reverseReader((paths) => paths.includes("/w/41.md"));
    const added: string[] = [];
    const tabs = [
      { path: "/w/05.md", content: "unsaved" },
      { path: "/elsewhere.md", content: "outside" },
    ];
    await indexTexts(files, tabs, read, (item) => added.push(`${item.path}=${item.content}`));

    const readPaths = asked.flat();
    expect(readPaths.length).toBe(new Set(readPaths).size);
    expect(readPaths.some((path) => path.endsWith(".png") || path === "/w/05.md")).toBe(false);
    const failedRun = asked.find((paths) => paths.includes("/w/41.md"))!;
    const expected = files
      .filter((path) => !path.endsWith(".png") && !path.endsWith("7.md") && !failedRun.includes(path))
      .map((path) => (path === "/w/05.md" ? `${path}=unsaved` : `${path}=text of ${path}`));
    expect(added).toEqual([...expected, "/elsewhere.md=outside"]);
    expect(asked.length).toBeGreaterThan(1);
  });

  it("stops asking for texts once they are no longer wanted", async () => {
    const asked: string[][] = [];
    let wanted = true;
    const read = async (paths: string[]) => {
      asked.push(paths);
      wanted = false;
      return paths.map(() => "x");
    };
    const added: string[] = [];
    await indexTexts(files, [], read, (item) => added.push(item.path), () => wanted);
    expect(added).toEqual([]);
    expect(asked.length).toBeLessThanOrEqual(8);
  });
});
