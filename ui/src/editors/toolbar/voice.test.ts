import { afterEach, describe, expect, it } from "vitest";
import { spokenCommand, speechRecognitionSupported, type VoiceStatus, VoiceTyping } from "./voice";
import { FakeRecognition, installRecognition } from "../../test/fakeRecognition";

afterEach(() => installRecognition(undefined));

describe("spoken commands", () => {
  it.each([
    ["period", { type: "punctuation", char: "." }],
    ["  Exclamation POINT ", { type: "punctuation", char: "!" }],
    ["dash", { type: "punctuation", char: "\u2014" }],
    ["open parenthesis", { type: "punctuation", char: "(" }],
    ["close quote", { type: "punctuation", char: "\u201D" }],
    ["ellipsis", { type: "punctuation", char: "\u2026" }],
    ["bold", { type: "formatting", format: "bold" }],
    ["new paragraph", { type: "navigation", action: "newParagraph" }],
    ["redo", { type: "navigation", action: "redo" }],
    ["Stop Recording", { type: "control", action: "stop" }],
    ["delete last", { type: "control", action: "delete" }],
    ["select all", { type: "control", action: "selectAll" }],
    ["stop", null],
    ["the period", null],
    ["open", null],
    ["new line please", null],
  ])("%j is %j", (phrase, command) => {
    expect(spokenCommand(phrase)).toEqual(command);
  });
});

describe("dictation", () => {
  function dictation() {
    const statuses: VoiceStatus[] = [];
    const errors: string[] = [];
    const results: string[] = [];
    const voice = new VoiceTyping({}, { onResult: (result) => results.push(result.text), onStatusChange: (status) => statuses.push(status), onError: (message) => errors.push(message) });
    return { voice, statuses, errors, results };
  }

  it("finds a recogniser installed after load", () => {
    expect(speechRecognitionSupported()).toBe(false);
    installRecognition(FakeRecognition, "webkitSpeechRecognition");
    expect(speechRecognitionSupported()).toBe(true);
  });

  it("reports a missing recogniser as an error", () => {
    const { voice, statuses, errors } = dictation();
    voice.start();
    expect(errors).toEqual(["Speech recognition not supported in this browser"]);
    expect(statuses).toEqual(["error"]);
  });

  it("keeps listening through silence and reports a restart that fails", () => {
    installRecognition(FakeRecognition);
    const { voice, statuses, errors, results } = dictation();
    voice.start();
    const recogniser = FakeRecognition.last();
    expect([recogniser.lang, recogniser.interimResults, recogniser.continuous, recogniser.maxAlternatives]).toEqual(["en-US", true, true, 1]);

    recogniser.fail("no-speech");
    recogniser.end();
    expect(recogniser.running).toBe(true);
    expect(voice.getStatus()).toBe("listening");
    recogniser.say("  still here ", false);
    recogniser.say("  still here ");
    expect(results).toEqual(["  still here ", "Still here"]);

    recogniser.refuseStart = new Error("microphone unplugged");
    recogniser.end();
    expect(errors).toEqual(["Failed to start recognition: Error: microphone unplugged"]);
    expect(statuses).toEqual(["listening", "error"]);
    // The failed recogniser is dropped: a late end leaves the error shown.
    recogniser.end();
    expect(voice.getStatus()).toBe("error");
  });

  it("ends in idle after a recogniser error once the recogniser stops", () => {
    installRecognition(FakeRecognition);
    const { voice, statuses, errors } = dictation();
    voice.start();
    FakeRecognition.last().fail("not-allowed");
    FakeRecognition.last().end();
    expect(errors).toEqual(["Speech recognition error: not-allowed"]);
    expect(statuses).toEqual(["listening", "error", "idle"]);
  });
});
