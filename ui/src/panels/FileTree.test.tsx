import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { TreeEntry } from "../workspace";
import { FileTree, type FileTreeProps } from "./FileTree";

const file = (path: string): TreeEntry => ({ children: [], isDirectory: false, name: path.split("/").pop()!, path });
const dir = (path: string, children: TreeEntry[]): TreeEntry => ({ children, isDirectory: true, name: path.split("/").pop()!, path });

const TREE = [dir("/ws/notes", [file("/ws/notes/a.md"), file("/ws/notes/b.md")]), file("/ws/top.md")];

function setup(tree: TreeEntry[] = TREE) {
  const props: FileTreeProps = {
    tree,
    rootPath: "/ws",
    activePath: null,
    onOpenFile: vi.fn(),
    onCreateFile: vi.fn(),
    onCreateFolder: vi.fn(),
    onRename: vi.fn(),
    onMove: vi.fn(),
    onDelete: vi.fn(),
  };
  const view = render(<FileTree {...props} />);
  return { props, view };
}

const row = (name: string) => screen.getByText(name, { selector: ".tl-tree-name" }).closest(".tl-tree-row") as HTMLElement;
const names = () => Array.from(document.querySelectorAll(".tl-tree-name")).map((node) => node.textContent);

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("FileTree", () => {
  it.each([
    ["a cancelled prompt", null, undefined],
    ["a blank answer", "   ", undefined],
    ["an answer with spaces around it", "  c.md ", "c.md"],
  ])("renames on %s", (_label, answer, expected) => {
    vi.spyOn(window, "prompt").mockReturnValue(answer);
    const { props } = setup();
    fireEvent.click(row("a.md").querySelector(".tl-tree-action")!);
    expect(window.prompt).toHaveBeenCalledWith("Rename entry", "a.md");
    if (expected) expect(props.onRename).toHaveBeenCalledWith("/ws/notes/a.md", expected);
    else expect(props.onRename).not.toHaveBeenCalled();
    expect(props.onOpenFile).not.toHaveBeenCalled();
  });

  it("moves a dropped entry into the folder of the row it lands on", () => {
    const { props } = setup();
    fireEvent.drop(row("b.md"));
    expect(props.onMove).not.toHaveBeenCalled();
    fireEvent.dragStart(row("a.md"), { dataTransfer: { setData: () => undefined } });
    fireEvent.drop(row("a.md"));
    expect(props.onMove).not.toHaveBeenCalled();
    fireEvent.dragStart(row("a.md"), { dataTransfer: { setData: () => undefined } });
    fireEvent.drop(row("b.md"));
    expect(props.onMove).toHaveBeenCalledWith("/ws/notes/a.md", "/ws/notes");
    fireEvent.dragStart(row("top.md"), { dataTransfer: { setData: () => undefined } });
    fireEvent.drop(row("notes"));
    expect(props.onMove).toHaveBeenLastCalledWith("/ws/top.md", "/ws/notes");
  });

  it("keeps a collapsed folder collapsed when the tree is listed again", () => {
    const { props, view } = setup();
    expect(names()).toEqual(["notes", "a.md", "b.md", "top.md"]);
    fireEvent.click(row("notes"));
    expect(names()).toEqual(["notes", "top.md"]);
    view.rerender(<FileTree {...props} tree={structuredClone(TREE)} />);
    expect(names()).toEqual(["notes", "top.md"]);
    fireEvent.click(row("top.md"));
    expect(props.onOpenFile).toHaveBeenCalledWith("/ws/top.md");
  });

  it("draws only the rows near the view of a large tree", () => {
    const files = Array.from({ length: 5000 }, (_, i) => file(`/ws/f${String(i).padStart(4, "0")}.md`));
    setup(files);
    expect(names().length).toBeLessThan(200);
    expect(names()[0]).toBe("f0000.md");
    const body = row("f0000.md").parentElement!.parentElement!;
    fireEvent.scroll(body, { target: { scrollTop: 31 * 3000 } });
    expect(names()).toContain("f3000.md");
    expect(names()).not.toContain("f0000.md");
  });
});
