import { create } from "zustand";
import { isPlainObject } from "../support/json";

// Text macros: what the writer recorded once, kept in local storage for every workspace.
export const MACROS_KEY = "tindravel.macros";

export interface MacroStep {
  type: "insertText";
  text: string;
}

export interface Macro {
  id: string;
  name: string;
  steps: MacroStep[];
  createdAt: number;
}

export interface MacroState {
  macros: Macro[];
  panelOpen: boolean;
  recording: boolean;
  recordedFragments: string[];
  // Why the list could not be stored; it stays in memory meanwhile.
  storageError: string | null;

  setPanelOpen(open: boolean): void;
  startRecording(): void;
  stopRecording(): void;
  appendFragment(text: string): void;
  discardRecording(): void;
  saveRecording(name: string): Macro | null;
  deleteMacro(id: string): void;
}

export const macroText = (macro: Macro) => macro.steps.map((step) => step.text).join("");

let createdInPage = 0;
const newMacroId = (now: number) => `macro-${now.toString(36)}-${++createdInPage}`;

function readMacro(entry: unknown): Macro | null {
  if (!isPlainObject(entry) || typeof entry.id !== "string" || typeof entry.name !== "string" || entry.name.trim() === "") return null;
  if (!Array.isArray(entry.steps)) return null;
  return {
    id: entry.id,
    name: entry.name.trim(),
    createdAt: typeof entry.createdAt === "number" ? entry.createdAt : 0,
    steps: entry.steps
      .filter((step) => isPlainObject(step) && step.type === "insertText" && typeof step.text === "string")
      .map((step) => ({ type: "insertText", text: (step as { text: string }).text })),
  };
}

// The stored list, in its stored order; anything unreadable counts as no macros.
export function readStoredMacros(): Macro[] {
  let parsed: unknown;
  try {
    const raw = window.localStorage.getItem(MACROS_KEY);
    if (raw === null) return [];
    parsed = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!isPlainObject(parsed) || !Array.isArray(parsed.macros)) return [];
  return parsed.macros.map(readMacro).filter((macro): macro is Macro => macro !== null);
}

// Stores the list; gives the reason when local storage refuses it.
function storeMacros(macros: Macro[]): string | null {
  try {
    window.localStorage.setItem(MACROS_KEY, JSON.stringify({ macros }));
    return null;
  } catch (error) {
    return `Macros could not be stored: ${error instanceof Error ? error.message : String(error)}`;
  }
}

const sameMacroName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export function createMacroStore() {
  return create<MacroState>()((set, get) => ({
    macros: readStoredMacros(),
    panelOpen: false,
    recording: false,
    recordedFragments: [],
    storageError: null,

    setPanelOpen: (panelOpen) => set({ panelOpen }),
    startRecording: () => set({ recording: true, recordedFragments: [] }),
    stopRecording: () => set({ recording: false }),
    appendFragment(text) {
      if (get().recording && text !== "") set((state) => ({ recordedFragments: [...state.recordedFragments, text] }));
    },
    discardRecording: () => set({ recording: false, recordedFragments: [] }),

    // A name used before, in any letter case, replaces the older macro.
    saveRecording(name) {
      const trimmed = name.trim();
      const text = get().recordedFragments.join("");
      if (trimmed === "" || text === "") return null;
      const now = Date.now();
      const macro: Macro = { id: newMacroId(now), name: trimmed, steps: [{ type: "insertText", text }], createdAt: now };
      const macros = [...get().macros.filter((other) => !sameMacroName(other.name, trimmed)), macro].sort((a, b) =>
        a.name.localeCompare(b.name),
      );
      set({ macros, recording: false, recordedFragments: [], storageError: storeMacros(macros) });
      return macro;
    },

    deleteMacro(id) {
      const macros = get().macros.filter((macro) => macro.id !== id);
      set({ macros, storageError: storeMacros(macros) });
    },
  }));
}

export const useMacroStore = createMacroStore();
