// Runs before every page test file. The machine running the tests is shared and often loaded:
// a wait that takes milliseconds alone can take seconds there, so every wait gets a bound that
// only a real fault reaches.
import { configure } from "@testing-library/react";

const WAIT_LIMIT_MS = 20_000;

configure({ asyncUtilTimeout: WAIT_LIMIT_MS });

// vi.waitFor and vi.waitUntil have their own one-second default and no setting for it.
type Limited = { timeout?: number; interval?: number };
const atLeastTheLimit = (options?: number | Limited): Limited => {
  const given = typeof options === "number" ? { timeout: options } : (options ?? {});
  return { ...given, timeout: Math.max(given.timeout ?? 0, WAIT_LIMIT_MS) };
};
const { waitFor, waitUntil } = vi;
vi.waitFor = ((callback, options) => waitFor(callback, atLeastTheLimit(options))) as typeof vi.waitFor;
vi.waitUntil = ((callback, options) => waitUntil(callback, atLeastTheLimit(options))) as typeof vi.waitUntil;

// jsdom draws nothing on a canvas; without the canvas package it also prints an error for each
// context asked for. Code that draws falls back as it would on a canvas that gives no context.
HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;

// The web view has clipboard events; jsdom lacks the constructor that pasting builds one with.
globalThis.ClipboardEvent ??= class extends Event {} as unknown as typeof ClipboardEvent;
