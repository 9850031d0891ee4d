import { Editor, type JSONContent } from "@tiptap/core";
import { EditorContent } from "@tiptap/react";
import { act, cleanup, fireEvent, render, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { MICROPHONE_UNAVAILABLE, NOTHING_RECORDED } from "./AudioRecordingView";
import { recorderType, RECORDER_TYPES } from "./recorder";

// jsdom has no microphone, recorder or audio analysis: these stand in for the web view's.
class FakeTrack {
  stopped = false;
  stop() {
    this.stopped = true;
  }
}

const tracks: FakeTrack[] = [];
const contexts: FakeContext[] = [];
let supported: string[] = [];
let recorded: Blob[] = [];
let chosenType: string | undefined;
// While set, the microphone answers only when this is resolved.
let microphoneAnswer: Promise<void> | null = null;

class FakeContext {
  closed = false;
  constructor() {
    contexts.push(this);
  }
  createAnalyser() {
    return { fftSize: 0, frequencyBinCount: 128, getByteTimeDomainData: (samples: Uint8Array) => samples.fill(128) };
  }
  createMediaStreamSource() {
    return { connect: () => undefined };
  }
  close() {
    this.closed = true;
    return Promise.resolve();
  }
}

class FakeRecorder {
  static isTypeSupported = (type: string) => supported.includes(type);
  state = "inactive";
  mimeType: string;
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  onstop: ((event: Event) => void) | null = null;
  constructor(_stream: unknown, options?: { mimeType?: string }) {
    chosenType = options?.mimeType;
    this.mimeType = options?.mimeType ?? "audio/default";
  }
  start() {
    this.state = "recording";
  }
  stop() {
    this.state = "inactive";
    for (const data of recorded) this.ondataavailable?.({ data });
    this.onstop?.(new Event("stop"));
  }
}

function installMedia(allowed: boolean) {
  Object.defineProperty(navigator, "mediaDevices", {
    configurable: true,
    value: {
      getUserMedia: async () => {
        await microphoneAnswer;
        if (!allowed) throw new Error("denied");
        const track = new FakeTrack();
        tracks.push(track);
        return { getTracks: () => [track] };
      },
    },
  });
  Object.assign(globalThis, { MediaRecorder: FakeRecorder, AudioContext: FakeContext });
}

const editors: Editor[] = [];
afterEach(() => {
  cleanup();
  editors.splice(0).forEach((editor) => editor.destroy());
  tracks.length = 0;
  contexts.length = 0;
  recorded = [];
  supported = [];
  microphoneAnswer = null;
  vi.restoreAllMocks();
});

const WAIT = { timeout: 20_000 };

function showEditor(content: JSONContent[]) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: { type: "doc", content } });
  editors.push(editor);
  render(createElement(EditorContent, { editor }));
  return editor;
}

const button = (editor: Editor, label: string) =>
  waitFor(() => {
    const found = Array.from(editor.view.dom.querySelectorAll("button")).find((element) => element.textContent === label || element.title === label);
    if (!found) throw new Error(`no ${label} yet`);
    return found;
  }, WAIT);

const recording = (editor: Editor) => editor.getJSON().content!.find((node) => node.type === "audioRecordingBlock")!.attrs!;

describe("the recorder's type", () => {
  it.each([
    [RECORDER_TYPES, "audio/webm"],
    [["audio/ogg", "audio/mp4"], "audio/ogg"],
    [["audio/mp4"], "audio/mp4"],
    [[] as string[], undefined],
  ])("with %j supported it is %s", (types, expected) => {
    expect(recorderType((type) => types.includes(type))).toBe(expected);
  });
});

describe("the recording view", () => {
  it("records, keeps the recording as a data address, and Re-record clears it but keeps the title", async () => {
    installMedia(true);
    supported = ["audio/ogg"];
    recorded = [new Blob([new Uint8Array([1, 2, 3])], { type: "audio/ogg" })];
    const editor = showEditor([{ type: "audioRecordingBlock", attrs: { title: "Memo" } }]);
    fireEvent.click(await button(editor, "Record"));
    fireEvent.click(await button(editor, "Stop"));
    await waitFor(() => expect(recording(editor).dataUrl).toMatch(/^data:audio\/ogg;base64,/), WAIT);
    expect(chosenType).toBe("audio/ogg");
    expect(recording(editor)).toMatchObject({ title: "Memo", duration: 0 });
    expect(tracks.map((track) => track.stopped)).toEqual([true]);
    expect(contexts.map((context) => context.closed)).toEqual([true]);

    fireEvent.click(await button(editor, "Re-record"));
    await button(editor, "Record");
    expect(recording(editor)).toEqual({ dataUrl: null, duration: null, title: "Memo" });
  });

  it.each([
    ["the microphone is refused", false, [], MICROPHONE_UNAVAILABLE],
    ["nothing came from the recorder", true, [new Blob([])], NOTHING_RECORDED],
  ])("stays idle with a message when %s", async (_name, allowed, pieces, message) => {
    installMedia(allowed);
    recorded = pieces;
    const editor = showEditor([{ type: "audioRecordingBlock" }]);
    fireEvent.click(await button(editor, "Record"));
    if (allowed) fireEvent.click(await button(editor, "Stop"));
    await waitFor(() => expect(editor.view.dom.querySelector(".tl-media-error")?.textContent).toBe(message), WAIT);
    await button(editor, "Record");
    expect(recording(editor).dataUrl).toBeNull();
  });

  it("ignores Record pressed again before the microphone answers, and Stop lets go of everything", async () => {
    installMedia(true);
    let answer!: () => void;
    microphoneAnswer = new Promise((resolve) => (answer = resolve));
    const started = vi.spyOn(window, "setInterval");
    const cleared = vi.spyOn(window, "clearInterval");
    const editor = showEditor([{ type: "audioRecordingBlock" }]);
    const record = await button(editor, "Record");
    fireEvent.click(record);
    fireEvent.click(record);
    await act(async () => answer());
    fireEvent.click(await button(editor, "Stop"));
    await button(editor, "Record");
    expect(tracks.map((track) => track.stopped)).toEqual([true]);
    expect(contexts.map((context) => context.closed)).toEqual([true]);
    const timers = started.mock.results.map((result) => result.value);
    expect(timers.filter((timer) => !cleared.mock.calls.some(([id]) => id === timer))).toEqual([]);
  });

  it("lets go of the microphone when the block is removed while recording", async () => {
    installMedia(true);
    const editor = showEditor([{ type: "audioRecordingBlock" }]);
    fireEvent.click(await button(editor, "Record"));
    await button(editor, "Stop");
    await act(async () => {
      editor.commands.setContent("<p></p>");
    });
    await waitFor(() => expect(tracks.map((track) => track.stopped)).toEqual([true]), WAIT);
    expect(contexts.map((context) => context.closed)).toEqual([true]);
  });
});
