import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContextMenu, menuPosition } from "./ContextMenu";

afterEach(cleanup);

describe("context menu", () => {
  it.each([
    ["room enough", 100, 100, { left: 100, top: 100 }],
    ["near the lower right corner", 990, 740, { left: 800, top: 574 }],
  ])("stays inside the window: %s", (_name, x, y, position) => {
    expect(menuPosition(x, y, 5, 1000, 750)).toEqual(position);
  });

  it("runs enabled rows and closes; disabled rows do nothing; Escape closes", () => {
    const paste = vi.fn();
    const cut = vi.fn();
    const onClose = vi.fn();
    render(
      <ContextMenu
        x={10}
        y={10}
        onClose={onClose}
        items={[{ label: "Cut", action: cut, disabled: true }, { label: "", separator: true }, { label: "Paste", action: paste }]}
      />,
    );
    fireEvent.click(screen.getByText("Cut"));
    expect([cut.mock.calls.length, onClose.mock.calls.length]).toEqual([0, 0]);
    fireEvent.click(screen.getByText("Paste"));
    expect([paste.mock.calls.length, onClose.mock.calls.length]).toEqual([1, 1]);
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.mouseDown(document.body);
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
