import { afterEach, describe, expect, it, vi } from "vitest";
import { holdBackgroundWork, inBackground } from "./backgroundWork";

afterEach(() => vi.useRealTimers());

describe("background work", () => {
  it("runs in a later task when nothing holds it", () => {
    vi.useFakeTimers();
    const task = vi.fn();
    inBackground(task);
    expect(task).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(task).toHaveBeenCalledOnce();
  });

  it("waits until every hold is released, a release counting once however often it is called", () => {
    vi.useFakeTimers();
    const first = holdBackgroundWork();
    const second = holdBackgroundWork();
    const task = vi.fn();
    inBackground(task);
    vi.runAllTimers();
    first();
    first();
    vi.runAllTimers();
    expect(task).not.toHaveBeenCalled();
    second();
    vi.runAllTimers();
    expect(task).toHaveBeenCalledOnce();
  });

  it("runs nothing that was cancelled, before or while held", () => {
    vi.useFakeTimers();
    const early = vi.fn();
    inBackground(early)();
    const release = holdBackgroundWork();
    const held = vi.fn();
    const cancel = inBackground(held);
    vi.runAllTimers();
    cancel();
    release();
    vi.runAllTimers();
    expect(early).not.toHaveBeenCalled();
    expect(held).not.toHaveBeenCalled();
  });
});
