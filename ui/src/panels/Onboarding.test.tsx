import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { RECENT_KEY } from "../workspace";
import { Onboarding, rootLabel, shortDate } from "./Onboarding";

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.useRealTimers();
});

const entry = (n: number) => ({ name: `Entry ${n}`, path: `/home/me/Work/e${n}.md`, root: n === 1 ? "C:\\Users\\me\\Work" : "/home/me/Work/", openedAt: 1_700_000_000_000 });

describe("landing page", () => {
  it.each([
    ["C:\\Users\\me\\Work", "Work"],
    ["/home/me/Work/", "Work"],
    ["/", "/"],
  ])("names the folder of %s as %s", (root, label) => {
    expect(rootLabel(root)).toBe(label);
  });

  it("writes no date for a time it cannot format", () => {
    expect(shortDate(Number.NaN)).toBe("");
    expect(shortDate(1_700_000_000_000)).not.toBe("");
  });

  it("offers three starts on an empty shelf; the space around the cards imports", () => {
    const onStart = vi.fn();
    render(<Onboarding onStart={onStart} onOpenRecent={vi.fn()} />);
    fireEvent.click(screen.getByText("A fresh page"));
    expect(onStart.mock.calls).toEqual([["new-entry"]]);
    fireEvent.click(screen.getByText("Your shelf is empty — three ways to begin a commonplace book."));
    expect(onStart.mock.calls).toEqual([["new-entry"], ["import"]]);
  });

  it("numbers the recent rows and marks the third one after 1.2 s", () => {
    vi.useFakeTimers();
    localStorage.setItem(RECENT_KEY, JSON.stringify([1, 2, 3].map(entry)));
    const onOpenRecent = vi.fn();
    const { container } = render(<Onboarding onStart={vi.fn()} onOpenRecent={onOpenRecent} />);
    const rows = () => Array.from(container.querySelectorAll(".tl-recent-row"));
    expect(rows().map((row) => row.querySelector(".tl-recent-num")!.textContent)).toEqual(["01", "02", "03"]);
    expect(rows().map((row) => row.querySelector(".tl-recent-author")!.textContent)).toEqual(["Work", "Work", "Work"]);
    expect(container.querySelector(".is-annot")).toBeNull();
    act(() => void vi.advanceTimersByTime(1200));
    expect(rows()[2].classList.contains("is-annot")).toBe(true);
    fireEvent.mouseEnter(rows()[0]);
    expect(rows()[0].classList.contains("is-annot")).toBe(true);
    fireEvent.click(rows()[1]);
    expect(onOpenRecent).toHaveBeenCalledWith(entry(2));
  });
});
