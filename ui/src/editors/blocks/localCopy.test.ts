import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useLocalCopy } from "./localCopy";

function field(initial: string) {
  const write = vi.fn();
  const hook = renderHook(({ value }) => useLocalCopy(value, write), { initialProps: { value: initial } });
  return { write, hook, copy: () => hook.result.current };
}

describe("a field's local copy of an attribute", () => {
  it("writes back only text the user changed", () => {
    const { write, copy } = field("old");
    act(() => copy().focus());
    act(() => copy().commit());
    expect(write).not.toHaveBeenCalled();
    act(() => copy().focus());
    act(() => copy().change("new"));
    act(() => copy().commit());
    expect(write).toHaveBeenCalledExactlyOnceWith("new");
  });

  it("follows the attribute while the field is not being edited (undo, a peer)", () => {
    const { hook, write, copy } = field("a");
    hook.rerender({ value: "b" });
    expect(copy().text).toBe("b");
    // Focused without typing: a peer's text shows once the field is left, and is not overwritten.
    act(() => copy().focus());
    hook.rerender({ value: "c" });
    act(() => copy().commit());
    expect(copy().text).toBe("c");
    expect(write).not.toHaveBeenCalled();
  });

  it("keeps what the user is typing when the attribute changes meanwhile", () => {
    const { hook, write, copy } = field("a");
    act(() => copy().focus());
    act(() => copy().change("mine"));
    hook.rerender({ value: "theirs" });
    expect(copy().text).toBe("mine");
    act(() => copy().commit());
    expect(write).toHaveBeenCalledExactlyOnceWith("mine");
  });
});
