import { createMacroStore, MACROS_KEY, macroText, type Macro } from "./store";

let store: ReturnType<typeof createMacroStore>;
const state = () => store.getState();

const record = (...fragments: string[]) => {
  state().startRecording();
  for (const fragment of fragments) state().appendFragment(fragment);
  state().stopRecording();
};

beforeEach(() => {
  localStorage.clear();
  store = createMacroStore();
});

describe("reading the stored macros", () => {
  it.each([
    ["nothing stored", null],
    ["text that is not JSON", "{"],
    ["a list", "[]"],
    ["macros that are not a list", '{"macros": {}}'],
  ])("gives no macros for %s", (_label, stored) => {
    if (stored !== null) localStorage.setItem(MACROS_KEY, stored);
    expect(createMacroStore().getState().macros).toEqual([]);
  });

  it("keeps the valid entries in their stored order, cleaned", () => {
    localStorage.setItem(
      MACROS_KEY,
      JSON.stringify({
        macros: [
          { id: "m-2", name: " Zed ", steps: [{ type: "insertText", text: "z" }, { type: "other", text: "x" }, { type: "insertText" }] },
          { id: "m-3", steps: [] },
          { id: "m-4", name: "  ", steps: [] },
          { id: 5, name: "number id", steps: [] },
          { id: "m-6", name: "no steps" },
          { id: "m-1", name: "alpha", createdAt: 7, steps: [], extra: true },
        ],
      }),
    );
    const macros = createMacroStore().getState().macros;
    expect(macros).toEqual([
      { id: "m-2", name: "Zed", createdAt: 0, steps: [{ type: "insertText", text: "z" }] },
      { id: "m-1", name: "alpha", createdAt: 7, steps: [] },
    ]);
    expect(Object.keys(macros[0])).toEqual(["id", "name", "createdAt", "steps"]);
  });
});

describe("recording and saving", () => {
  it("captures only while recording and only text that is not empty", () => {
    state().appendFragment("before");
    state().startRecording();
    state().appendFragment("a");
    state().appendFragment("");
    state().appendFragment("\n");
    state().stopRecording();
    state().appendFragment("after");
    expect(state().recordedFragments).toEqual(["a", "\n"]);
  });

  it("saves the text as one step under the trimmed name, replacing a macro of that name in any case", () => {
    record("x");
    const older = state().saveRecording("Sig")!;
    record("y");
    state().saveRecording("beta");
    record("ab", "\n", "c");
    const saved = state().saveRecording("  SIG ")!;
    expect(saved).toMatchObject({ name: "SIG", steps: [{ type: "insertText", text: "ab\nc" }] });
    expect(saved.id).toMatch(/^macro-[0-9a-z]+-\d+$/);
    expect(saved.id).not.toBe(older.id);
    expect(state().macros.map((macro) => [macro.name, macroText(macro)])).toEqual([
      ["beta", "y"],
      ["SIG", "ab\nc"],
    ]);
    expect(state()).toMatchObject({ recording: false, recordedFragments: [], storageError: null });
    const stored = localStorage.getItem(MACROS_KEY)!;
    expect(stored).toBe(JSON.stringify({ macros: state().macros }));
    expect(Object.keys(JSON.parse(stored).macros[1])).toEqual(["id", "name", "steps", "createdAt"]);
    expect(createMacroStore().getState().macros.map((macro: Macro) => macro.name)).toEqual(["beta", "SIG"]);
  });

  it.each([
    ["a blank name", ["a"], "   "],
    ["nothing captured", [], "Name"],
  ])("saves nothing with %s and keeps the captured state", (_label, fragments, name) => {
    record(...fragments);
    expect(state().saveRecording(name)).toBeNull();
    expect(state().recordedFragments).toEqual(fragments);
    expect(state().macros).toEqual([]);
    expect(localStorage.getItem(MACROS_KEY)).toBeNull();
  });

  it("keeps the list in memory and says why when local storage refuses it, until a write succeeds", () => {
    record("kept");
    state().saveRecording("first");
    const before = localStorage.getItem(MACROS_KEY);
    // Local storage holds about five million characters per page.
    localStorage.setItem("filler", "x".repeat(5_000_000 - 400));
    record("y".repeat(500));
    state().saveRecording("second");
    expect(state().macros.map((macro) => macro.name)).toEqual(["first", "second"]);
    expect(state().storageError).toMatch(/^Macros could not be stored: /);
    expect(localStorage.getItem(MACROS_KEY)).toBe(before);
    state().deleteMacro(state().macros[1].id);
    expect(state().storageError).toBeNull();
    expect(createMacroStore().getState().macros.map((macro) => macro.name)).toEqual(["first"]);
  });
});
