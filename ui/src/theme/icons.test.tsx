import { render } from "@testing-library/react";
import { ICON_NAMES, IconSet } from "./icons";

describe("icons", () => {
  it("defines the 67 names in order", () => {
    expect(ICON_NAMES).toHaveLength(67);
    expect([ICON_NAMES[0], ICON_NAMES[24], ICON_NAMES[66]]).toEqual(["alert-circle", "focus", "record-dot"]);
  });

  it("draws every icon as one svg with its own class hooks and the caller's overrides", () => {
    for (const name of ICON_NAMES) {
      const Icon = IconSet[name];
      const { container, unmount } = render(<Icon size={8} className="extra" aria-hidden="false" data-x="y" />);
      const svg = container.querySelector("svg")!;
      expect(svg.namespaceURI).toBe("http://www.w3.org/2000/svg");
      expect(svg.getAttribute("class")).toBe(`tl-icon tl-icon-${name} extra`);
      expect([svg.getAttribute("width"), svg.getAttribute("height"), svg.getAttribute("viewBox")]).toEqual(["8", "8", "0 0 24 24"]);
      expect([svg.getAttribute("stroke-width"), svg.getAttribute("aria-hidden"), svg.getAttribute("data-x")]).toEqual(["1.75", "false", "y"]);
      expect(svg.children.length).toBeGreaterThan(0);
      expect(Icon.displayName).toBe(name);
      unmount();
    }
  });

  it("fills only the dot of record-dot", () => {
    const { container } = render(<IconSet.check />);
    expect(container.querySelector("svg")!.getAttribute("class")).toBe("tl-icon tl-icon-check");
    const Dot = IconSet["record-dot"];
    const filled = render(<Dot />).container.querySelectorAll('circle[fill="currentColor"]');
    expect(filled).toHaveLength(1);
    expect(filled[0].getAttribute("r")).toBe("3.5");
  });
});
