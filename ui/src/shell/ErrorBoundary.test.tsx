import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ErrorBoundary } from "./ErrorBoundary";

let failing = true;
function Fragile() {
  if (failing) throw new Error("render broke");
  return <p>working again</p>;
}

afterEach(cleanup);

it("catches a failed render, names itself and renders again on Try Again", () => {
  const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
  render(
    <ErrorBoundary name="root">
      <Fragile />
    </ErrorBoundary>,
  );
  expect(screen.getByRole("heading").textContent).toBe("root crashed");
  expect(screen.getByText("render broke")).toBeTruthy();
  expect(logged.mock.calls.some((call) => call[0] === "[ErrorBoundary:root]")).toBe(true);
  expect(logged.mock.calls.some((call) => call[0] === "Component stack:")).toBe(true);
  failing = false;
  fireEvent.click(screen.getByText("Try Again"));
  expect(screen.getByText("working again")).toBeTruthy();
  logged.mockRestore();
});
