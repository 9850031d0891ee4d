import type { Editor } from "@tiptap/core";
import { useEffect, useRef, useState } from "react";
import { IconSet } from "../../theme/icons";
import { insertPlainText } from "../rich/plainText";
import { type VoiceCommand, type VoiceStatus, VoiceTyping } from "./voice";
import "./voice.css";

// Dictated words are text, never markup.
function typeAtCaret(editor: Editor, text: string) {
  editor.commands.focus();
  insertPlainText(editor, text);
}

// What a spoken command does in the editor; false ends the dictation. Formatting and the other
// controls are recognised (their words are not typed) but do nothing.
function runCommand(editor: Editor, command: VoiceCommand): boolean {
  switch (command.type) {
    case "punctuation":
      typeAtCaret(editor, command.char);
      break;
    case "navigation":
      if (command.action === "newLine" || command.action === "newParagraph") editor.chain().focus().splitBlock().run();
      else if (command.action === "undo") editor.chain().focus().undo().run();
      else if (command.action === "redo") editor.chain().focus().redo().run();
      break;
    case "control":
      return command.action !== "stop";
  }
  return true;
}

// The toolbar's microphone: starts and stops dictation into the editor.
export function VoiceTool({ editor }: { editor: Editor }) {
  const [status, setStatus] = useState<VoiceStatus>("idle");
  const dictation = useRef<VoiceTyping | null>(null);
  const listening = status === "listening";

  const stopDictation = () => {
    dictation.current?.stop();
    dictation.current = null;
  };
  useEffect(() => stopDictation, []);

  const press = () => {
    // After an error the old recogniser may still be running; it goes before a new one starts.
    const wasListening = listening;
    stopDictation();
    if (wasListening) return;
    const next = new VoiceTyping(
      {},
      {
        onResult: (result) => {
          if (result.isFinal && result.text !== "") typeAtCaret(editor, `${result.text} `);
        },
        onCommand: (command) => {
          if (!runCommand(editor, command)) stopDictation();
        },
        onStatusChange: setStatus,
        onError: (message) => {
          console.error("Voice typing error:", message);
          setStatus("error");
        },
      },
    );
    dictation.current = next;
    next.start();
  };

  return (
    <button
      type="button"
      className={`tl-tool tl-tool--voice${listening ? " is-active" : ""}`}
      title={listening ? "Stop Voice Typing" : "Start Voice Typing (Web Speech API)"}
      aria-pressed={listening}
      onClick={press}
    >
      <IconSet.mic className={listening ? "animate-pulse" : undefined} />
    </button>
  );
}
