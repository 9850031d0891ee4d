import { describe, expect, it } from "vitest";
import { copyShadowContent } from "./pdfExport";

describe("the export's copy of the column", () => {
  it("holds what shadow roots show, in place, as plain markup", () => {
    const source = document.createElement("div");
    source.innerHTML = `<p>before</p><div class="equation-block"><div class="equation-formula"></div></div><p>after <b>x</b></p>`;
    source.querySelector(".equation-formula")!.attachShadow({ mode: "open" }).innerHTML = `<style>.katex { font-size: 1.2em; }</style><div><span class="katex">a+b</span></div>`;
    const copy = source.cloneNode(true) as HTMLElement;
    copyShadowContent(source, copy);
    expect(copy.querySelector(".equation-formula")!.shadowRoot).toBeNull();
    expect(copy.querySelector(".equation-formula .katex")!.textContent).toBe("a+b");
    expect(copy.querySelector(".equation-formula style")!.textContent).toContain("1.2em");
    expect(copy.querySelector("p:last-child")!.innerHTML).toBe("after <b>x</b>");
    // The page's own formula keeps its content.
    expect(source.querySelector(".equation-formula")!.shadowRoot!.querySelector(".katex")).not.toBeNull();
  });

  it("writes a sheet the roots adopt into each copied host", () => {
    const source = document.createElement("div");
    source.innerHTML = `<div class="equation-formula"></div><div class="equation-formula"></div>`;
    const holder = document.createElement("style");
    holder.textContent = ".katex { font-size: 1.2em; }";
    document.head.append(holder);
    // The page's engine adopts sheets; this one only parses them.
    for (const host of source.querySelectorAll(".equation-formula")) {
      const root = host.attachShadow({ mode: "open" });
      Object.defineProperty(root, "adoptedStyleSheets", { value: [holder.sheet] });
      root.innerHTML = `<div><span class="katex">a</span></div>`;
    }
    const copy = source.cloneNode(true) as HTMLElement;
    copyShadowContent(source, copy);
    holder.remove();
    for (const host of copy.querySelectorAll(".equation-formula")) {
      expect(host.firstElementChild!.tagName).toBe("STYLE");
      expect(host.firstElementChild!.textContent).toContain("font-size: 1.2em");
      expect(host.querySelector(".katex")!.textContent).toBe("a");
    }
  });
});
