import type { Recognition, RecognitionConstructor, RecognitionResultEvent } from "../editors/toolbar/voice";

// A recogniser for tests: results, errors and ends are sent by the test itself.
export class FakeRecognition implements Recognition {
  static instances: FakeRecognition[] = [];
  static last = () => FakeRecognition.instances[FakeRecognition.instances.length - 1];

  lang = "";
  interimResults = false;
  continuous = false;
  maxAlternatives = 0;
  onresult: ((event: RecognitionResultEvent) => void) | null = null;
  onerror: ((event: { error: string }) => void) | null = null;
  onend: (() => void) | null = null;
  running = false;
  refuseStart: Error | null = null;

  constructor() {
    FakeRecognition.instances.push(this);
  }

  start() {
    if (this.refuseStart) throw this.refuseStart;
    if (this.running) throw new Error("recognition has already started");
    this.running = true;
  }

  stop() {
    this.running = false;
  }

  say(transcript: string, isFinal = true) {
    const result = Object.assign([{ transcript, confidence: 0.9 }], { isFinal });
    this.onresult?.({ resultIndex: 0, results: [result] });
  }

  fail(error: string) {
    this.onerror?.({ error });
  }

  end() {
    this.running = false;
    this.onend?.();
  }
}

export function installRecognition(constructor: RecognitionConstructor | undefined, name: "SpeechRecognition" | "webkitSpeechRecognition" = "SpeechRecognition") {
  delete window.SpeechRecognition;
  delete window.webkitSpeechRecognition;
  FakeRecognition.instances = [];
  if (constructor) window[name] = constructor;
}
