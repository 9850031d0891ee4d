// Dictation through the web view's speech recogniser: final results become text, a fixed set of
// spoken phrases become commands, and the recogniser is restarted whenever it ends on its own.

export type VoiceStatus = "idle" | "listening" | "paused" | "error";

export interface VoiceTypingOptions {
  language: string;
  interimResults: boolean;
  autoPunctuation: boolean;
  voiceCommands: boolean;
  continuous: boolean;
}

export const DEFAULT_VOICE_OPTIONS: VoiceTypingOptions = {
  language: "en-US",
  interimResults: true,
  autoPunctuation: true,
  voiceCommands: true,
  continuous: true,
};

export interface VoiceResult {
  text: string;
  isFinal: boolean;
  confidence: number;
}

export type VoiceCommand =
  | { type: "punctuation"; char: string }
  | { type: "formatting"; format: "bold" | "italic" | "underline" }
  | { type: "navigation"; action: "newLine" | "newParagraph" | "tab" | "undo" | "redo" }
  | { type: "control"; action: "stop" | "pause" | "resume" | "delete" | "selectAll" };

export interface VoiceTypingCallbacks {
  onResult: (result: VoiceResult) => void;
  onStatusChange: (status: VoiceStatus) => void;
  onError: (message: string) => void;
  onCommand?: (command: VoiceCommand) => void;
}

const punctuation = (char: string): VoiceCommand => ({ type: "punctuation", char });
const navigation = (action: "newLine" | "newParagraph" | "tab" | "undo" | "redo"): VoiceCommand => ({ type: "navigation", action });
const control = (action: "stop" | "pause" | "resume" | "delete" | "selectAll"): VoiceCommand => ({ type: "control", action });

// Tried in order; a pattern must match the whole trimmed phrase, in any case.
export const SPOKEN_COMMANDS: ReadonlyArray<readonly [string, VoiceCommand]> = [
  ["period", punctuation(".")],
  ["comma", punctuation(",")],
  ["question mark", punctuation("?")],
  ["exclamation (mark|point)", punctuation("!")],
  ["colon", punctuation(":")],
  ["semicolon", punctuation(";")],
  ["dash", punctuation("\u2014")],
  ["hyphen", punctuation("-")],
  ["open (paren|parenthesis|bracket)", punctuation("(")],
  ["close (paren|parenthesis|bracket)", punctuation(")")],
  ["open quote", punctuation("\u201C")],
  ["close quote", punctuation("\u201D")],
  ["ellipsis", punctuation("\u2026")],
  ["bold", { type: "formatting", format: "bold" }],
  ["italic", { type: "formatting", format: "italic" }],
  ["underline", { type: "formatting", format: "underline" }],
  ["new line", navigation("newLine")],
  ["new paragraph", navigation("newParagraph")],
  ["tab", navigation("tab")],
  ["undo", navigation("undo")],
  ["redo", navigation("redo")],
  ["stop (listening|dictation|recording)", control("stop")],
  ["pause", control("pause")],
  ["resume", control("resume")],
  ["delete (that|last)", control("delete")],
  ["select all", control("selectAll")],
];

const COMMAND_MATCHERS = SPOKEN_COMMANDS.map(([pattern, command]) => [new RegExp(`^(?:${pattern})$`, "i"), command] as const);

export function spokenCommand(transcript: string): VoiceCommand | null {
  const phrase = transcript.trim();
  return COMMAND_MATCHERS.find(([matcher]) => matcher.test(phrase))?.[1] ?? null;
}

// The part of the platform's recogniser that dictation uses.
interface RecognitionAlternative {
  transcript: string;
  confidence: number;
}
interface RecognitionResult {
  readonly isFinal: boolean;
  readonly length: number;
  [index: number]: RecognitionAlternative;
}
export interface RecognitionResultEvent {
  resultIndex: number;
  results: { readonly length: number; [index: number]: RecognitionResult };
}
export interface Recognition {
  lang: string;
  interimResults: boolean;
  continuous: boolean;
  maxAlternatives: number;
  onresult: ((event: RecognitionResultEvent) => void) | null;
  onerror: ((event: { error: string }) => void) | null;
  onend: (() => void) | null;
  start(): void;
  stop(): void;
}
export type RecognitionConstructor = new () => Recognition;

declare global {
  interface Window {
    SpeechRecognition?: RecognitionConstructor;
    webkitSpeechRecognition?: RecognitionConstructor;
  }
}

// Read at each call, so a recogniser installed after load is found.
function recognitionConstructor(): RecognitionConstructor | undefined {
  return window.SpeechRecognition ?? window.webkitSpeechRecognition;
}

export function speechRecognitionSupported(): boolean {
  return recognitionConstructor() !== undefined;
}

export const NOT_SUPPORTED_MESSAGE = "Speech recognition not supported in this browser";

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export class VoiceTyping {
  private readonly options: VoiceTypingOptions;
  private recognition: Recognition | null = null;
  private status: VoiceStatus = "idle";

  constructor(
    options: Partial<VoiceTypingOptions>,
    private readonly callbacks: VoiceTypingCallbacks,
  ) {
    this.options = { ...DEFAULT_VOICE_OPTIONS, ...options };
  }

  getStatus(): VoiceStatus {
    return this.status;
  }

  start() {
    const Recognition = recognitionConstructor();
    if (!Recognition) {
      this.fail(NOT_SUPPORTED_MESSAGE);
      return;
    }
    this.drop();
    try {
      const recognition = new Recognition();
      recognition.lang = this.options.language;
      recognition.interimResults = this.options.interimResults;
      recognition.continuous = this.options.continuous;
      recognition.maxAlternatives = 1;
      recognition.onresult = (event) => this.takeResults(event);
      recognition.onerror = (event) => this.takeError(event.error);
      recognition.onend = () => this.ended();
      this.recognition = recognition;
      recognition.start();
      this.setStatus("listening");
    } catch (error) {
      this.failToStart(error);
    }
  }

  stop() {
    this.drop();
    this.setStatus("idle");
  }

  pause() {
    this.recognition?.stop();
    this.setStatus("paused");
  }

  resume() {
    if (this.status === "paused") this.start();
  }

  private takeResults(event: RecognitionResultEvent) {
    for (let index = event.resultIndex; index < event.results.length; index++) {
      const result = event.results[index];
      const { transcript, confidence } = result[0];
      if (result.isFinal && this.options.voiceCommands) {
        const command = spokenCommand(transcript);
        if (command) {
          this.callbacks.onCommand?.(command);
          continue;
        }
      }
      const text = result.isFinal && this.options.autoPunctuation ? capitalised(transcript.trim()) : transcript;
      this.callbacks.onResult({ text, isFinal: result.isFinal, confidence });
    }
  }

  private takeError(code: string) {
    if (code === "no-speech" || code === "aborted") return;
    this.fail(`Speech recognition error: ${code}`);
  }

  // The recogniser ends on its own after silence; dictation goes on until it is stopped.
  private ended() {
    if (this.status === "listening" && this.options.continuous && this.recognition) {
      try {
        this.recognition.start();
      } catch (error) {
        this.failToStart(error);
      }
      return;
    }
    if (this.status !== "paused") this.setStatus("idle");
  }

  // A dropped recogniser is silenced first: its late events must not move the status again.
  private drop() {
    const recognition = this.recognition;
    this.recognition = null;
    if (!recognition) return;
    recognition.onresult = recognition.onerror = recognition.onend = null;
    recognition.stop();
  }

  private failToStart(error: unknown) {
    this.drop();
    this.fail(`Failed to start recognition: ${error}`);
  }

  private fail(message: string) {
    this.callbacks.onError(message);
    this.setStatus("error");
  }

  private setStatus(status: VoiceStatus) {
    this.status = status;
    this.callbacks.onStatusChange(status);
  }
}
