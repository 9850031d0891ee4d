import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeRecognition, installRecognition } from "../../test/fakeRecognition";
import { richExtensions } from "../rich/richExtensions";
import { VoiceTool } from "./VoiceTool";

const START = "Start Voice Typing (Web Speech API)";
const STOP = "Stop Voice Typing";

let editor: Editor;
let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  installRecognition(FakeRecognition);
  editor = new Editor({ extensions: richExtensions(""), content: "<p></p>" });
  consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  editor.destroy();
  consoleError.mockRestore();
  installRecognition(undefined);
});

const tool = () => screen.getByRole("button");
const blocks = () => editor.state.doc.content.content.map((block) => block.textContent);
const say = (...phrases: string[]) => act(() => phrases.forEach((phrase) => FakeRecognition.last().say(phrase)));

function startDictation() {
  render(<VoiceTool editor={editor} />);
  fireEvent.click(tool());
  expect(tool().getAttribute("title")).toBe(STOP);
  expect(tool().getAttribute("aria-pressed")).toBe("true");
  expect(tool().classList.contains("is-active")).toBe(true);
}

describe("voice tool", () => {
  it.each([
    [["hello world"], ["Hello world "]],
    [["hello world", "how are you"], ["Hello world How are you "]],
    [["hello", "period"], ["Hello ."]],
    [["ask a question", "question mark"], ["Ask a question ?"]],
    [["the last period"], ["The last period "]],
    [["bold"], [""]],
    [["one", "new paragraph", "two"], ["One ", "Two "]],
    [["one", "undo"], [""]],
    [["one", "undo", "redo", "new line", "two"], ["One ", "Two "]],
    [["<b>loud</b> &amp; clear", "open quote"], ["<b>loud</b> &amp; clear \u201C"]],
  ])("dictating %j gives %j", (phrases, expected) => {
    startDictation();
    say(...phrases);
    expect(blocks()).toEqual(expected);
    let marks = 0;
    editor.state.doc.descendants((node) => void (marks += node.marks.length));
    expect(marks).toBe(0);
    expect(tool().getAttribute("title")).toBe(STOP);
  });

  it("shows no interim result", () => {
    startDictation();
    act(() => FakeRecognition.last().say("hel", false));
    expect(blocks()).toEqual([""]);
  });

  it.each([
    ["the spoken stop", () => say("stop listening")],
    ["a press", () => fireEvent.click(tool())],
    ["unmounting", () => cleanup()],
  ])("ends dictation on %s", (_, end) => {
    startDictation();
    const recogniser = FakeRecognition.last();
    end();
    expect(recogniser.running).toBe(false);
    if (screen.queryByRole("button")) expect(tool().getAttribute("title")).toBe(START);
    // A late end from the stopped recogniser starts nothing again.
    act(() => recogniser.end());
    expect(FakeRecognition.instances.map((each) => each.running)).toEqual([false]);
  });

  it("keeps listening through silence", () => {
    startDictation();
    act(() => {
      FakeRecognition.last().fail("no-speech");
      FakeRecognition.last().end();
    });
    expect(FakeRecognition.last().running).toBe(true);
    expect(tool().getAttribute("title")).toBe(STOP);
    expect(consoleError).not.toHaveBeenCalled();
  });

  it("shows the idle microphone after a failed restart, and a new press starts afresh", () => {
    startDictation();
    const first = FakeRecognition.last();
    first.refuseStart = new Error("microphone unplugged");
    act(() => first.end());
    expect(consoleError).toHaveBeenCalledWith("Voice typing error:", "Failed to start recognition: Error: microphone unplugged");
    expect(tool().getAttribute("title")).toBe(START);
    expect(tool().getAttribute("aria-pressed")).toBe("false");

    fireEvent.click(tool());
    expect(FakeRecognition.instances).toHaveLength(2);
    expect(FakeRecognition.last().running).toBe(true);
    say("again");
    expect(blocks()).toEqual(["Again "]);
  });

  it("stops a recogniser that reported an error before a new press starts another", () => {
    startDictation();
    const first = FakeRecognition.last();
    act(() => first.fail("network"));
    expect(consoleError).toHaveBeenCalledWith("Voice typing error:", "Speech recognition error: network");
    expect(tool().getAttribute("title")).toBe(START);

    fireEvent.click(tool());
    expect(first.running).toBe(false);
    act(() => first.end());
    expect(tool().getAttribute("title")).toBe(STOP);
    say("only once");
    expect(blocks()).toEqual(["Only once "]);
  });

  it("reports a missing recogniser", () => {
    installRecognition(undefined);
    render(<VoiceTool editor={editor} />);
    fireEvent.click(tool());
    expect(consoleError).toHaveBeenCalledWith("Voice typing error:", "Speech recognition not supported in this browser");
    expect(tool().getAttribute("title")).toBe(START);
  });
});
