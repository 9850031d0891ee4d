import { render } from "@testing-library/react";
import { StrictMode } from "react";
import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { useApiBridge } from "./ApiBridge";

type Handler = (payload: unknown) => void;

let host: FakeHost;
let listeners: Set<Handler>;
let answers: { requestId: unknown; result: unknown }[];
let refusals: number;

// The fake host with events and the answering command on top of its file commands.
beforeEach(() => {
  host = createFakeHost();
  host.install();
  const files = window.__TINDRAVEL_IPC__!;
  listeners = new Set();
  answers = [];
  refusals = 0;
  window.__TINDRAVEL_IPC__ = {
    invoke(cmd, args) {
      if (cmd !== "api_respond") return files.invoke(cmd, args);
      if (refusals > 0) {
        refusals--;
        return Promise.reject("invalid args `result` for command `api_respond`");
      }
      answers.push(args as (typeof answers)[number]);
      return Promise.resolve(null);
    },
    listen(event, handler) {
      if (event !== "api-request") return () => undefined;
      // A fresh function per subscription, so a second subscription is never merged with the first.
      const registration: Handler = (payload) => handler(payload);
      listeners.add(registration);
      return () => listeners.delete(registration);
    },
  };
});

afterEach(() => {
  delete window.__TINDRAVEL_IPC__;
});

function ApiBridge() {
  useApiBridge();
  return null;
}

const emit = (payload: unknown) => listeners.forEach((handler) => handler(payload));
const settle = () => vi.waitFor(() => expect(answers.length).toBeGreaterThan(0));

describe("the automation bridge", () => {
  it("listens once under the strict double mount and stops when unmounted", async () => {
    const view = render(
      <StrictMode>
        <ApiBridge />
      </StrictMode>,
    );
    expect(listeners.size).toBe(1);
    emit({ request_id: "api-1-2", action: "getContent", params: null });
    await settle();
    // A second answered request: a doubled answer to the first would have come before it.
    emit({ request_id: "api-1-3", action: "getContent", params: null });
    await vi.waitFor(() => expect(answers[answers.length - 1]?.requestId).toBe("api-1-3"));
    expect(answers).toEqual([
      { requestId: "api-1-2", result: { id: null, content: null } },
      { requestId: "api-1-3", result: { id: null, content: null } },
    ]);
    view.unmount();
    expect(listeners.size).toBe(0);
  });

  it.each([
    ["an unknown action", { action: "nope", params: {} }, { error: "Unknown action: nope" }],
    ["a bad param", { action: "openFile", params: { path: 1 } }, { error: "Missing or invalid string param: path" }],
    ["a host refusal", { action: "openFile", params: { path: "/ws/none.md" } }, { error: "No such file or directory (os error 2)" }],
    ["a success", { action: "setQuickOpenQuery", params: { query: "x" } }, { ok: true }],
  ])("answers %s", async (_label, request, result) => {
    render(<ApiBridge />);
    emit({ request_id: "r", ...request });
    await settle();
    expect(answers).toEqual([{ requestId: "r", result }]);
  });

  it("answers with an error when the host refused the answer", async () => {
    render(<ApiBridge />);
    refusals = 1;
    emit({ request_id: "r", action: "getTree", params: {} });
    await settle();
    expect(answers).toEqual([{ requestId: "r", result: { error: "invalid args `result` for command `api_respond`" } }]);
  });

  it("answers a quick request while a slow one waits for the host", async () => {
    host.writeText("/ws/a.md", "a");
    render(<ApiBridge />);
    const release = host.hold("fs_list_tree");
    emit({ request_id: "slow", action: "openWorkspace", params: { path: "/ws" } });
    emit({ request_id: "quick", action: "getState", params: {} });
    await settle();
    expect(answers.map((answer) => answer.requestId)).toEqual(["quick"]);
    release();
    await vi.waitFor(() => expect(answers).toHaveLength(2));
    expect(answers[1]).toEqual({ requestId: "slow", result: { ok: true, rootPath: "/ws" } });
  });

  it("does nothing outside the desktop program", () => {
    delete window.__TINDRAVEL_IPC__;
    const view = render(<ApiBridge />);
    view.unmount();
    expect(answers).toEqual([]);
  });
});
